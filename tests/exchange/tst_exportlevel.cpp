// Level export: the names of the frame files, the overwrite question asked
// once, cancelling, a background under raster frames, and a failed write
// said with its reason.

#include "exchangefixture.h"
#include "exportlevelcommand.h"

#include "tiio.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "timage.h"
#include "tpalette.h"
#include "traster.h"

using namespace IoCmd;

namespace {

class AnswerOverwrite final : public OverwriteCallbacks {
public:
  bool answer = true;
  QStringList asked;
  bool overwriteRequest(const TFilePath &fp) override {
    asked << QFileInfo(fp.getQString()).fileName();
    return answer;
  }
};

class CountProgress final : public ProgressCallbacks {
public:
  int cancelAt = -1;  // cancels once this many frames are written
  int value    = 0;
  void setProcessedName(const QString &) override {}
  void setRange(int, int) override {}
  void setValue(int v) override { value = v; }
  bool canceled() const override { return cancelAt >= 0 && value >= cancelAt; }
};

// A raster level of frames 1 to count, 4 x 4 half-transparent red pixels.
TXshSimpleLevelP rasterLevel(int count) {
  TXshSimpleLevelP level(new TXshSimpleLevel(L"A"));
  level->setType(OVL_XSHLEVEL);
  for (int f = 1; f <= count; ++f) {
    TRaster32P ras(4, 4);
    ras->fill(TPixel32(128, 0, 0, 128));
    level->setFrame(TFrameId(f), TRasterImageP(new TRasterImage(ras)));
  }
  return level;
}

QStringList filesIn(const QString &folder) {
  return QDir(folder).entryList(QDir::Files, QDir::Name);
}

}  // namespace

class TestExportLevel : public QObject {
  Q_OBJECT

  ExchangeFixture m_fixture;
  int m_run = 0;

  QString freshFolder() {
    const QString folder = m_fixture.dir.filePath(QString("out%1").arg(++m_run));
    QDir().mkpath(folder);
    return folder;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_fixture.setUp());
    initImageIo();
  }
  void init() { RkGui::ScriptedAnswers::clear(); }

  void framePath_data() {
    QTest::addColumn<bool>("retas");
    QTest::addColumn<int>("padding");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("name");
    QTest::newRow("retas") << true << 4 << "." << "A0012a.tga";
    QTest::newRow("four zeros") << false << 4 << "." << "A.0012a.tga";
    QTest::newRow("underscore, three") << false << 3 << "_" << "A_012a.tga";
  }
  void framePath() {
    QFETCH(bool, retas);
    QFETCH(int, padding);
    QFETCH(QString, separator);
    QFETCH(QString, name);
    ExportLevelOptions opts;
    opts.m_forRetas          = retas;
    opts.m_formatTemplateFId = TFrameId(TFrameId::EMPTY_FRAME, QString(), padding,
                                        separator.toLatin1().at(0));
    const QString folder = m_fixture.dir.filePath("F");
    const TFilePath out =
        exportedFramePath(TFilePath(folder + "/A..tga"), TFrameId(12, "a"), opts);
    // Retas names sit in the chosen folder, never behind a backslash.
    QCOMPARE(out.getParentDir(), TFilePath(folder));
    QCOMPARE(QFileInfo(out.getQString()).fileName(), name);
  }

  // Every frame is written; an existing first frame is asked about once,
  // later existing frames are replaced without a question.
  void exportFrames_data() {
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("files");
    QTest::newRow("new folder") << "" << true << true << ""
                                << "A.0001.png A.0002.png A.0003.png";
    QTest::newRow("frame 1 kept") << "A.0001.png" << false << false << "A.0001.png"
                                  << "A.0001.png";
    QTest::newRow("frame 1 replaced") << "A.0001.png" << true << true << "A.0001.png"
                                      << "A.0001.png A.0002.png A.0003.png";
    QTest::newRow("frame 3 replaced silently")
        << "A.0003.png" << false << true << "" << "A.0001.png A.0002.png A.0003.png";
  }
  void exportFrames() {
    QFETCH(QString, existing);
    QFETCH(bool, answer);
    QFETCH(bool, result);
    QFETCH(QString, asked);
    QFETCH(QString, files);
    const QString folder = freshFolder();
    if (!existing.isEmpty()) ExchangeFixture::writeBytes(folder + "/" + existing, "x");
    TXshSimpleLevelP level = rasterLevel(3);
    AnswerOverwrite overwrite;
    overwrite.answer = answer;
    CountProgress progress;
    QCOMPARE(exportLevel(TFilePath(folder + "/A..png"), level.getPointer(), ExportLevelOptions(),
                         &overwrite, &progress),
             result);
    QCOMPARE(overwrite.asked.join(' '), asked);
    QCOMPARE(filesIn(folder).join(' '), files);
    if (!existing.isEmpty() && result)
      QVERIFY(ExchangeFixture::readBytes(folder + "/" + existing) != "x");
  }

  // Cancelling stops before the next frame; what was written stays.
  void cancel() {
    const QString folder = freshFolder();
    TXshSimpleLevelP level = rasterLevel(4);
    AnswerOverwrite overwrite;
    CountProgress progress;
    progress.cancelAt = 2;
    QVERIFY(!exportLevel(TFilePath(folder + "/A..png"), level.getPointer(), ExportLevelOptions(),
                         &overwrite, &progress));
    QCOMPARE(filesIn(folder), (QStringList{"A.0001.png", "A.0002.png"}));
  }

  // A background lies under the pixels of a copy; the level keeps its own.
  void background() {
    TXshSimpleLevelP level = rasterLevel(1);
    ExportLevelOptions opts;
    opts.m_bgColor = TPixel32(0, 0, 255, 255);
    TRasterImageP out = exportedImage("png", *level, TFrameId(1), opts);
    QVERIFY(out);
    const TPixel32 pixel = TRaster32P(out->getRaster())->pixels(0)[0];
    QCOMPARE(int(pixel.r), 128);
    QCOMPARE(int(pixel.b), 127);
    QCOMPARE(int(pixel.m), 255);
    TRasterImageP own = level->getFrame(TFrameId(1), false);
    QCOMPARE(int(TRaster32P(own->getRaster())->pixels(0)[0].m), 128);
    // Frames without dpi take the default level dpi.
    double dpix, dpiy;
    out->getDpi(dpix, dpiy);
    QVERIFY(dpix > 0 && dpiy > 0);
  }

  // A target that cannot be written says so, with its path.
  void unwritable() {
    const QString folder = m_fixture.dir.filePath("missing/deeper");
    TXshSimpleLevelP level = rasterLevel(2);
    AnswerOverwrite overwrite;
    CountProgress progress;
    QVERIFY(!exportLevel(TFilePath(folder + "/A..png"), level.getPointer(), ExportLevelOptions(),
                         &overwrite, &progress));
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].startsWith("Couldn't export the level to " + folder), qPrintable(asked[0]));
  }

  // A palette with no level file beside it is not the export's to delete.
  void wbnKeepsForeignPalette() {
    const QString folder = freshFolder();
    ExchangeFixture::writeBytes(folder + "/A.qsd", "someone's palette");
    TXshSimpleLevelP level = rasterLevel(1);
    AnswerOverwrite overwrite;
    CountProgress progress;
    exportLevel(TFilePath(folder + "/A.wbn"), level.getPointer(), ExportLevelOptions(),
                &overwrite, &progress);
    QVERIFY(overwrite.asked.isEmpty());
    QCOMPARE(ExchangeFixture::readBytes(folder + "/A.qsd"), QByteArray("someone's palette"));
  }
};

QTEST_MAIN(TestExportLevel)
#include "tst_exportlevel.moc"
