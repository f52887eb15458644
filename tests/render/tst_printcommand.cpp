// Print Current Frame to a PDF printer: one page, the frame on it.

#include "../platform/scenemodel/renderscenefixture.h"

#include "dialogs.h"
#include "printcommand.h"
#include "tapp.h"
#include "tenv.h"
#include "tframehandle.h"
#include "tscenehandle.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class PrintCommandTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    TEnv::setProfileDir(m_dir.filePath("profile"));
  }

  // The frame fills one page whatever the page's shape, so no page is added
  // for a frame wider or taller than it.
  void onePage_data() {
    QTest::addColumn<bool>("landscape");
    QTest::newRow("portrait page") << false;
    QTest::newRow("landscape page") << true;
  }
  void onePage() {
    QFETCH(bool, landscape);
    TApp::instance()->getCurrentScene()->setScene(RenderSceneFixture::makeScene().release());
    TApp::instance()->getCurrentFrame()->setFrame(1);
    RkGui::ScriptedAnswers::clear();

    const QString pdf = m_dir.filePath(QString("frame-%1.pdf").arg(landscape));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QVERIFY(printCurrentFrame(printer));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());

    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Binary streams hold NULs: the whole file, not up to the first one.
    const QByteArray bytes = file.readAll();
    const QString text     = QString::fromLatin1(bytes.constData(), bytes.size());
    QCOMPARE(text.count(QRegularExpression("/Type\\s*/Page\\b")), 1);
    QVERIFY(text.contains(QRegularExpression("/Count\\s+1\\b")));
    // The frame went in as a picture.
    QVERIFY(text.contains(QRegularExpression("/Subtype\\s*/Image")));
  }
};

QTEST_MAIN(PrintCommandTest)
#include "tst_printcommand.moc"
