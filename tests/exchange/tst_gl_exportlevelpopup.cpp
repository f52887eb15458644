// The Export Level dialog: its options panel's camera arithmetic and
// records, what the column selection offers, exporting one level or the
// levels of several columns (a run that wrote nothing or was cancelled is
// no success), and the preview as a person sees it.

#include "../dialogshot.h"
#include "exchangefixture.h"
#include "exportlevelpopup.h"

#include "columnselection.h"
#include "tselectionhandle.h"

#include "colorfield.h"
#include "intlineedit.h"
#include "lineedit.h"
#include "measureddoublelineedit.h"

#include "stage.h"
#include "tcamera.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "timage.h"
#include "traster.h"

#include "tiio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

using namespace IoCmd;

namespace {

class CountProgress final : public ProgressCallbacks {
public:
  int cancelAt = -1;  // cancels once a level has reported this value
  int value    = 0;
  void setProcessedName(const QString &) override {}
  void setRange(int, int) override {}
  void setValue(int v) override { value = v; }
  bool canceled() const override { return cancelAt >= 0 && value >= cancelAt; }
};

TXshSimpleLevelP makeLevel(const std::wstring &name, int type, int frames) {
  TXshSimpleLevelP level(new TXshSimpleLevel(name));
  level->setType(type);
  for (int f = 1; f <= frames; ++f) {
    if (type == PLI_XSHLEVEL) {
      level->setFrame(TFrameId(f), TVectorImageP(new TVectorImage()));
    } else {
      TRaster32P ras(8, 6);
      ras->fill(TPixel32(200, 0, 0, 255));
      level->setFrame(TFrameId(f), TRasterImageP(new TRasterImage(ras)));
    }
  }
  return level;
}

QStringList filesIn(const QString &folder) {
  return QDir(folder).entryList(QDir::Files, QDir::Name);
}

void typeInto(QLineEdit *field, const QString &text) {
  field->setText(text);
  emit field->editingFinished();
}

}  // namespace

class TestExportLevelPopup : public QObject {
  Q_OBJECT

  ExchangeFixture m_fixture;
  TXsheet *m_xsh = nullptr;
  std::unique_ptr<TColumnSelection> m_columns;
  int m_run = 0;

  QString freshFolder() {
    const QString folder = m_fixture.dir.filePath(QString("out%1").arg(++m_run));
    QDir().mkpath(folder);
    return folder;
  }

  // Columns: 0 vector "v1", 1 vector "v2", 2 raster "r" (3 frames), 3 empty,
  // 4 raster "r" again.
  void freshScene() {
    KravoScene *scene = ExchangeFixture::freshCurrentScene(false);
    m_xsh             = scene->getXsheet();
    TApp::instance()->getCurrentXsheet()->setXsheet(m_xsh);
    const TXshSimpleLevelP v1 = makeLevel(L"v1", PLI_XSHLEVEL, 2);
    const TXshSimpleLevelP v2 = makeLevel(L"v2", PLI_XSHLEVEL, 1);
    const TXshSimpleLevelP r  = makeLevel(L"r", OVL_XSHLEVEL, 3);
    for (int f = 0; f < 2; ++f) m_xsh->setCell(f, 0, TXshCell(v1.getPointer(), TFrameId(f + 1)));
    m_xsh->setCell(0, 1, TXshCell(v2.getPointer(), TFrameId(1)));
    for (int f = 0; f < 3; ++f) {
      m_xsh->setCell(f, 2, TXshCell(r.getPointer(), TFrameId(f + 1)));
      m_xsh->setCell(f, 4, TXshCell(r.getPointer(), TFrameId(f + 1)));
    }
    TApp::instance()->getCurrentLevel()->setLevel(r.getPointer());
  }

  TXshSimpleLevel *levelOf(int col) { return m_xsh->getCell(0, col).getSimpleLevel(); }

  void selectColumns(const std::set<int> &cols) {
    TSelectionHandle *handle = TApp::instance()->getCurrentSelection();
    if (cols.empty()) {
      handle->setSelection(nullptr);
      return;
    }
    if (!m_columns) m_columns.reset(new TColumnSelection());
    handle->setSelection(nullptr);
    m_columns->selectNone();
    m_columns->selectColumns(cols);
    handle->setSelection(m_columns.get());
  }

  static QStringList formats(ExportLevelPopup &popup) {
    QStringList items;
    auto *combo = popup.findChild<QComboBox *>("ExportLevelFormat");
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_fixture.setUp());
    initImageIo();
  }
  void init() {
    RkGui::ScriptedAnswers::clear();
    freshScene();
  }
  void cleanup() { selectColumns({}); }

  void cameraFields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("hRes");
    QTest::addColumn<int>("vRes");
    QTest::addColumn<QString>("dpi");
    QTest::newRow("scale 50%") << "ExportLevelScale" << "50" << 960 << 540 << "DPI: 60";
    QTest::newRow("new h res keeps ratio") << "ExportLevelHRes" << "1280" << 1280 << 720
                                           << "DPI: 80";
    QTest::newRow("new v res keeps ratio") << "ExportLevelVRes" << "540" << 960 << 540
                                           << "DPI: 60";
    QTest::newRow("width 0 gives no v res") << "ExportLevelWidth" << "0" << 0 << 1080 << "DPI: 0";
  }
  void cameraFields() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    TCamera *camera =
        m_xsh->getStageObject(m_xsh->getStageObjectTree()->getCurrentCameraId())->getCamera();
    camera->setSize(TDimensionD(16, 9));
    camera->setRes(TDimension(1920, 1080));

    ExportLevelOptionsPanel panel;
    QCOMPARE(panel.m_hResFld->getValue(), 1920);
    QCOMPARE(panel.m_vResFld->getValue(), 1080);
    typeInto(panel.findChild<QLineEdit *>(field), typed);
    QTEST(panel.m_hResFld->getValue(), "hRes");
    QTEST(panel.m_vResFld->getValue(), "vRes");
    QTEST(panel.m_dpiLabel->text(), "dpi");
    // The scale is a one-shot multiplier.
    QCOMPARE(panel.m_resScale->getValue(), 1.0);
    const ExportLevelOptions opts = panel.getOptions();
    QCOMPARE(opts.m_camera.getRes().lx, panel.m_hResFld->getValue());
    QCOMPARE(opts.m_camera.getRes().ly, panel.m_vResFld->getValue());
  }

  void thicknessRecord_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<QList<double>>("transform");
    const double inch = Stage::inch;
    QTest::newRow("scale") << 0 << 0.5 << 2.0 << QList<double>{0, 0.5, 0, 2.0};
    QTest::newRow("add zero is identity") << 1 << 0.0 << 0.0 << QList<double>{0, 1, 0, 1};
    QTest::newRow("add") << 1 << 0.5 << -1.0 << QList<double>{0.5 * inch, 1, -inch, 1};
    QTest::newRow("constant") << 2 << 0.25 << 1.0 << QList<double>{0.25 * inch, 0, inch, 0};
  }
  void thicknessRecord() {
    QFETCH(int, mode);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(QList<double>, transform);
    ExportLevelOptionsPanel panel;
    panel.m_thicknessTransformMode->setCurrentIndex(mode);
    // Only the fields of the mode show, one for each end.
    QCOMPARE(panel.m_fromThicknessScale->isVisibleTo(&panel), mode == 0);
    QCOMPARE(panel.m_toThicknessDisplacement->isVisibleTo(&panel), mode != 0);
    (mode == 0 ? panel.m_fromThicknessScale : panel.m_fromThicknessDisplacement)->setValue(start);
    (mode == 0 ? panel.m_toThicknessScale : panel.m_toThicknessDisplacement)->setValue(end);
    const ExportLevelOptions opts = panel.getOptions();
    QCOMPARE(opts.m_thicknessTransform[0][0], transform[0]);
    QCOMPARE(opts.m_thicknessTransform[0][1], transform[1]);
    QCOMPARE(opts.m_thicknessTransform[1][0], transform[2]);
    QCOMPARE(opts.m_thicknessTransform[1][1], transform[3]);
  }

  // A half-transparent background reaches the export premultiplied, and a
  // format without alpha makes it opaque.
  void backgroundFollowsTheFormat() {
    ExportLevelPopup popup;
    auto *combo = popup.findChild<QComboBox *>("ExportLevelFormat");
    combo->setCurrentText("png");
    popup.exportOptions()->m_bgColorField->setColor(TPixel32(255, 0, 0, 128));
    QCOMPARE(popup.getOptions("png").m_bgColor, TPixel32(128, 0, 0, 128));
    combo->setCurrentText("jpg");
    QCOMPARE(popup.getOptions("jpg").m_bgColor, TPixel32(255, 0, 0, 255));
  }

  void selectionDecidesWhatIsOffered_data() {
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<bool>("wbn");
    QTest::addColumn<bool>("nameEnabled");
    QTest::addColumn<bool>("vectorOptions");
    QTest::newRow("two vector columns") << QList<int>{0, 1} << true << false << true;
    QTest::newRow("vector, raster and empty") << QList<int>{0, 2, 3} << false << false << true;
    QTest::newRow("raster columns only") << QList<int>{2, 4} << false << false << false;
    QTest::newRow("one vector column") << QList<int>{1} << true << true << true;
    QTest::newRow("no column, raster level") << QList<int>{} << false << true << false;
  }
  void selectionDecidesWhatIsOffered() {
    QFETCH(QList<int>, columns);
    if (columns.size() == 1) TApp::instance()->getCurrentLevel()->setLevel(levelOf(0));
    selectColumns(std::set<int>(columns.begin(), columns.end()));
    ExportLevelPopup popup;
    popup.show();
    QTEST(formats(popup).contains("wbn"), "wbn");
    QTEST(popup.findChild<RkGui::LineEdit *>("FileBrowserPopupNameField")->isEnabled(),
          "nameEnabled");
    popup.findChild<QTabBar *>("ExportLevelTabBar")->setCurrentIndex(1);
    QTEST(popup.exportOptions()->m_pliOptions->isEnabled(), "vectorOptions");
    // The sheet's columns stay selected while the dialog shows, and come back after.
    QCOMPARE(TApp::instance()->getCurrentSelection()->getSelection() == m_columns.get(),
             !columns.isEmpty());
    popup.hide();
    QCOMPARE(TApp::instance()->getCurrentSelection()->getSelection() == m_columns.get(),
             !columns.isEmpty());
  }

  void retasLocksTga() {
    ExportLevelPopup popup;
    auto *combo = popup.findChild<QComboBox *>("ExportLevelFormat");
    QCOMPARE(formats(popup), (QStringList{"bmp", "jpg", "png", "tga", "tif"}));
    QCOMPARE(combo->currentText(), QString("bmp"));
    auto *retas = popup.findChild<QCheckBox *>("ExportLevelRetas");
    retas->setChecked(true);
    QCOMPARE(combo->currentText(), QString("tga"));
    QVERIFY(!combo->isEnabled());
    QVERIFY(popup.getOptions("tga").m_forRetas);
    retas->setChecked(false);
    QVERIFY(combo->isEnabled());
    QCOMPARE(combo->currentText(), QString("tga"));
  }

  void exportsTheCurrentLevel() {
    const QString folder = freshFolder();
    ExportLevelPopup popup;
    popup.findChild<QComboBox *>("ExportLevelFormat")->setCurrentText("png");
    popup.show();
    QVERIFY(popup.swatch()->image());
    popup.setFolder(TFilePath(folder));
    popup.findChild<RkGui::LineEdit *>("FileBrowserPopupNameField")->setText("shot");
    popup.onOkPressed();
    QCOMPARE(filesIn(folder), (QStringList{"shot.0001.png", "shot.0002.png", "shot.0003.png"}));
    QVERIFY(!popup.isVisible());
  }

  // Several columns: one level per column named after it. A run that writes
  // nothing, is cancelled between two levels or is stopped is no success.
  void severalColumns_data() {
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<int>("cancelAt");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("two levels") << QList<int>{2, 4} << -1 << true
                                << QStringList{"r.0001.png", "r.0002.png", "r.0003.png"};
    QTest::newRow("only empty columns") << QList<int>{3, 7} << -1 << false << QStringList{};
    QTest::newRow("cancelled after the first level")
        << QList<int>{2, 4} << 3 << false
        << QStringList{"r.0001.png", "r.0002.png", "r.0003.png"};
    QTest::newRow("cancelled as the last level ends")
        << QList<int>{2} << 3 << false
        << QStringList{"r.0001.png", "r.0002.png", "r.0003.png"};
  }
  void severalColumns() {
    QFETCH(QList<int>, columns);
    QFETCH(int, cancelAt);
    const QString folder = freshFolder();
    MultiExportOverwriteCB overwrite;
    overwrite.m_yesToAll = true;
    CountProgress progress;
    progress.cancelAt = cancelAt;
    const TFilePath base = TFilePath(folder + "/a.png").withFrame(TFrameId(TFrameId::EMPTY_FRAME),
                                                                 TFrameId::USE_CURRENT_FORMAT);
    QTEST(exportColumnLevels(base, m_xsh, std::set<int>(columns.begin(), columns.end()),
                             ExportLevelOptions(), &overwrite, &progress),
          "result");
    QTEST(filesIn(folder), "files");
  }

  // The same level in two columns meets its own files: "Continue to All"
  // answers for the rest of that export, "Stop Exporting" ends it unsuccessfully.
  void overwriteQuestionOfSeveralColumns_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("visible");
    QTest::newRow("continue to all") << 2 << true << false;
    QTest::newRow("stop") << 3 << false << true;
  }
  void overwriteQuestionOfSeveralColumns() {
    QFETCH(int, answer);
    const QString folder = freshFolder();
    selectColumns({2, 4});
    ExportLevelPopup popup;
    popup.findChild<QComboBox *>("ExportLevelFormat")->setCurrentText("png");
    popup.show();
    popup.setFolder(TFilePath(folder));
    // The disabled name field still supplies the chosen path.
    popup.findChild<RkGui::LineEdit *>("FileBrowserPopupNameField")->setText("ignored");
    RkGui::ScriptedAnswers::push(answer);
    popup.onOkPressed();
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked[0].startsWith("Warning: file "));
    QTEST(popup.isVisible(), "visible");
    QCOMPARE(filesIn(folder), (QStringList{"r.0001.png", "r.0002.png", "r.0003.png"}));
    popup.hide();
  }

  void previewShowsTheFrame() {
    ExportLevelPopup popup;
    popup.findChild<QComboBox *>("ExportLevelFormat")->setCurrentText("png");
    popup.resize(900, 700);
    popup.findChild<QTabBar *>("ExportLevelTabBar")->setCurrentIndex(1);
    const QImage first = shootShownWindow(&popup, QDir(m_fixture.dir.path()), "exportlevel.png");
    QVERIFY(!first.isNull());
    // Actual pixel size then a few zoom steps make the 8 x 6 frame large.
    popup.swatch()->zoomView(20, TPointD(popup.swatch()->width() / 2.0,
                                         popup.swatch()->height() / 2.0));
    popup.swatch()->update();
    const QImage shot = shootShownWindow(&popup, QDir(m_fixture.dir.path()), "exportlevel2.png");
    const QColor centre =
        shot.pixelColor(popup.swatch()->mapTo(&popup, popup.swatch()->rect().center()));
    QVERIFY2(centre.red() > 150 && centre.green() < 60 && centre.blue() < 60,
             qPrintable(centre.name()));
    // Without a level there is nothing to export.
    TApp::instance()->getCurrentLevel()->setLevel(nullptr);
    QVERIFY(!popup.findChild<QPushButton *>("FileBrowserPopupOkButton")->isEnabled());
    QVERIFY(!popup.swatch()->image());
  }
};

QTEST_MAIN(TestExportLevelPopup)
#include "tst_gl_exportlevelpopup.moc"
