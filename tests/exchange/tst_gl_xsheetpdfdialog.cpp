// The Export Xsheet PDF dialog with its preview, as a person sees it.

#include "../desktopopencatcher.h"
#include "../dialogshot.h"
#include "exchangefixture.h"
#include "exportxsheetpdf.h"

#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "filefield.h"

#include <QFontComboBox>

class TestXsheetPdfDialog : public QObject {
  Q_OBJECT
  ExchangeFixture m_fixture;
  // "Open containing folder" reaches this instead of the desktop.
  DesktopOpenCatcher m_opened;

private slots:
  void initTestCase() { QVERIFY(m_fixture.setUp()); }

  void shownWithItsPreview() {
    KravoScene *scene = ExchangeFixture::freshCurrentScene(false);
    scene->setScenePath(TFilePath(m_fixture.scenesFolder() + "/cut.zmr"));
    TXsheet *xsh = scene->getXsheet();
    TApp::instance()->getCurrentXsheet()->setXsheet(xsh);
    TXshSimpleLevel *sl = new TXshSimpleLevel(L"walk");
    sl->setType(PLI_XSHLEVEL);
    const TXshLevelP level(sl);
    for (int r = 0; r < 200; ++r) xsh->setCell(r, 0, TXshCell(level, TFrameId(1 + r / 8)));

    ExportXsheetPdfPopup popup;
    for (QFontComboBox *fonts : popup.findChildren<QFontComboBox *>())
      fonts->setCurrentFont(QFont("DejaVu Sans"));
    popup.resize(1300, 850);
    const QImage shot = shootShownWindow(&popup, QDir(m_fixture.dir.path()), "xsheetpdf.png");
    QVERIFY(!shot.isNull());
    // The black preview area holds a white page.
    const QRect preview = popup.findChild<QScrollArea *>("XsheetPdfPreviewArea")->geometry();
    const QImage area   = shot.copy(preview);
    int white = 0;
    for (int y = 0; y < area.height(); y += 4)
      for (int x = 0; x < area.width(); x += 4)
        if (qGray(area.pixel(x, y)) > 250) ++white;
    QVERIFY(white > (area.width() / 4) * (area.height() / 4) / 4);

    // A finished export offers the folder that received it.
    const QString out = m_fixture.dir.filePath("out");
    popup.findChild<RkGui::FileField *>("SaveInField")->setPath(out);
    RkGui::ScriptedAnswers::push(1);  // "Create folder"
    RkGui::ScriptedAnswers::push(2);  // "Open containing folder"
    popup.onExport();
    QVERIFY(QFileInfo::exists(out + "/cut.pdf"));
    QCOMPARE(m_opened.urls().size(), 1);
    QCOMPARE(m_opened.urls().first().toLocalFile(), out);
  }
};

QTEST_MAIN(TestXsheetPdfDialog)
#include "tst_gl_xsheetpdfdialog.moc"
