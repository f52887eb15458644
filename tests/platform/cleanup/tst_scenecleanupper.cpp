// Cleaning up a saved scene without a window: the levels and frames of the
// sheet, the cleaned level written with the progress of every frame, the
// scene's levels naming their cleaned files, a stop between frames, and the
// outputs the run refuses to touch without a person's answer.

#include "countingscanreader.h"
#include "scanscene.h"

#include "levelupdater.h"
#include "scenecleanupper.h"

#include "preferences.h"
#include "tenv.h"
#include "tiio.h"

#include "kravorasterformats.h"
#include "tpalette.h"
#include "tsystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray bytesOf(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isInk(const TKravoImageP &image, const TPoint &scanPoint) {
  const TPoint p = ScanFixture::toCamera(scanPoint);
  return image->getRaster()->pixels(p.y)[p.x].getTone() < 128;
}

}  // namespace

class SceneCleanupperTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  QString m_folder;
  TFilePath m_scenePath;

  TFilePath out(const QString &name) const { return TFilePath(m_folder + "/out/" + name); }

  std::unique_ptr<KravoScene> load() {
    auto scene = std::make_unique<KravoScene>();
    scene->load(m_scenePath, false);
    return scene;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    TEnv::setProfileDir(m_dir.filePath("profile"));
    Preferences::instance()->load();
    initImageIo();
  }
  void cleanupTestCase() { TEnv::setProfileDir(QString()); }

  void init() {
    m_folder = m_dir.filePath(QTest::currentTestFunction() + QString("_") +
                              (QTest::currentDataTag() ? QTest::currentDataTag() : ""));
    QVERIFY(QDir().mkpath(m_folder));
    m_scenePath = ScanScene::write(m_folder, 3);
    QVERIFY(!m_scenePath.isEmpty());
  }

  // Every frame once, progress after each, lines to ink and dust to paper;
  // the scene's level then names the cleaned level and keeps its scans, and
  // the unpainted copy is made as the dialog makes it.
  void cleansTheSheet() {
    std::unique_ptr<KravoScene> scene = load();
    TXshSimpleLevel *sl = scene->getXsheet()->getCell(0, 0).getSimpleLevel();
    QVERIFY(sl);
    const TFilePath scans = sl->getPath();
    SceneCleanupper cleanupper(scene.get(), 2);
    cleanupper.buildList();
    QCOMPARE(cleanupper.frameCount(), 3);
    QString error;
    QVERIFY2(cleanupper.analyze(&error), qPrintable(error));
    QList<QPair<int, int>> steps;
    QCOMPARE(cleanupper.run([&](int done, int total) { steps << qMakePair(done, total); },
                            nullptr, &error),
             SceneCleanupper::Done);
    QCOMPARE(steps, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));

    TXshSimpleLevelP cleaned = ScanScene::readCleaned(out("A.wbn"));
    QCOMPARE(cleaned->getFrameCount(), 3);
    TKravoImageP image = cleaned->getFrame(TFrameId(2));
    QVERIFY(image);
    QCOMPARE(image->getRaster()->getSize(), TDimension(500, 350));
    QVERIFY(isInk(image, ScanFixture::onLine()));
    for (const TPoint &p : ScanFixture::specks()) QVERIFY(!isInk(image, p));
    QVERIFY(TSystem::doesExistFileOrLevel(out("nopaint/A_np.wbn")));

    QCOMPARE(sl->getType(), int(KVX_XSHLEVEL));
    QCOMPARE(scene->decodeFilePath(sl->getPath()), out("A.wbn"));
    QCOMPARE(sl->getScannedPath(), scans);
  }

  // Cleaning a level decodes each of its scans once, the first one (which
  // gives the scans' resolution) included.
  void eachScanDecodedOnce() {
    std::unique_ptr<KravoScene> scene = load();
    SceneCleanupper cleanupper(scene.get(), 2);
    cleanupper.buildList();
    QString error;
    QVERIFY2(cleanupper.analyze(&error), qPrintable(error));
    CountingScanReader::Scope counting;
    QCOMPARE(cleanupper.run(nullptr, nullptr, &error), SceneCleanupper::Done);
    const std::map<TFrameId, int> once{{TFrameId(1), 1}, {TFrameId(2), 1}, {TFrameId(3), 1}};
    QCOMPARE(counting.loads(), once);
  }

  // The cleaned level and its unpainted copy are written from the frames as
  // they were when their jobs were made: painting the level meanwhile does
  // not reach them, whether the updater copies the frame or is given a copy
  // of its own (the unpainted copy then reading it back from the file).
  void writesKeepTheirFrames_data() {
    QTest::addColumn<bool>("owned");
    QTest::newRow("copied by the updater") << false;
    QTest::newRow("the updater's own") << true;
  }
  void writesKeepTheirFrames() {
    QFETCH(bool, owned);
    std::unique_ptr<KravoScene> scene = load();
    {
      SceneCleanupper cleanupper(scene.get(), 2);
      cleanupper.buildList();
      QString error;
      QVERIFY(cleanupper.analyze(&error));
      QCOMPARE(cleanupper.run(nullptr, nullptr, &error), SceneCleanupper::Done);
    }
    QVERIFY(TSystem::doesExistFileOrLevel(out("nopaint/A_np.wbn")));
    TXshSimpleLevel *sl = scene->getXsheet()->getCell(0, 0).getSimpleLevel();
    TKravoImageP live   = sl->getFrame(TFrameId(2), false);
    QVERIFY(live);
    QVERIFY(isInk(live, ScanFixture::onLine()));
    LevelUpdater updater;
    updater.open(sl);
    // The updater's own frame is told apart by a painted line pixel, which
    // the unpainted copy can only have from the cleaned level's file.
    const TPoint speck = ScanFixture::toCamera(ScanFixture::specks().front());
    const TPoint line  = ScanFixture::toCamera(ScanFixture::onLine());
    const int paint    = owned ? 3 : 0;
    if (owned) {
      TKravoImageP own(live->cloneImage());
      TPixelCM32 &pixel = own->getRaster()->pixels(line.y)[line.x];
      pixel             = TPixelCM32(pixel.getInk(), paint, pixel.getTone());
      updater.updateOwned(TFrameId(2), TImageP(own));
    } else
      updater.update(TFrameId(2), TImageP(live));
    const std::function<void()> write = updater.detach();
    const std::function<QString()> copy =
        SceneCleanupper::unpaintedCopyJob(out("A.wbn"), sl, {TFrameId(2)}, false, owned);
    live->getRaster()->fill(TPixelCM32(0, 1, 255));
    write();
    QCOMPARE(copy(), QString());
    for (const char *name : {"A.wbn", "nopaint/A_np.wbn"}) {
      TKravoImageP written = ScanScene::readCleaned(out(name))->getFrame(TFrameId(2));
      QVERIFY2(written, name);
      QVERIFY2(isInk(written, ScanFixture::onLine()), name);
      QCOMPARE(written->getRaster()->pixels(speck.y)[speck.x].getPaint(), 0);
      QCOMPARE(written->getRaster()->pixels(line.y)[line.x].getPaint(), paint);
    }
  }

  // A range of rows cleans the drawings exposed there only.
  void rangeOfRows() {
    std::unique_ptr<KravoScene> scene = load();
    SceneCleanupper cleanupper(scene.get(), 1);
    cleanupper.buildList(1, 1);
    QCOMPARE(int(cleanupper.levels().size()), 1);
    QCOMPARE(cleanupper.levels()[0].m_frames, std::vector<TFrameId>{TFrameId(2)});
    QString error;
    QVERIFY(cleanupper.analyze(&error));
    QCOMPARE(cleanupper.run(nullptr, nullptr, &error), SceneCleanupper::Done);
    QCOMPARE(ScanScene::readCleaned(out("A.wbn"))->getFids(), std::vector<TFrameId>{TFrameId(2)});
  }

  // A stop before the first frame or after one leaves no cleaned level: the
  // level under way is never written in part.
  void stopWritesNothing_data() {
    QTest::addColumn<int>("stopAfter");
    QTest::newRow("before the first frame") << 0;
    QTest::newRow("after one frame") << 1;
  }
  void stopWritesNothing() {
    QFETCH(int, stopAfter);
    std::unique_ptr<KravoScene> scene = load();
    SceneCleanupper cleanupper(scene.get(), 2);
    cleanupper.buildList();
    QString error;
    QVERIFY(cleanupper.analyze(&error));
    std::atomic<bool> stop{stopAfter == 0};
    int steps = 0;
    QCOMPARE(cleanupper.run(
                 [&](int done, int) {
                   ++steps;
                   if (done == stopAfter) stop = true;
                 },
                 &stop, &error),
             SceneCleanupper::Cancelled);
    QCOMPARE(steps, stopAfter);
    QVERIFY(!TSystem::doesExistFileOrLevel(out("A.wbn")));
  }

  // A second run updates the cleaned level's frames and keeps the palette
  // the user painted with, as the dialog's first overwrite answer does.
  void secondRunKeepsThePalette() {
    {
      std::unique_ptr<KravoScene> scene = load();
      SceneCleanupper first(scene.get(), 2);
      first.buildList(0, 0);
      QString error;
      QVERIFY(first.analyze(&error));
      QCOMPARE(first.run(nullptr, nullptr, &error), SceneCleanupper::Done);
    }
    const TFilePath palettePath = out("A.qsd");
    TPaletteP painted = KravoRasterFormats::loadPalette(palettePath);
    QVERIFY(painted);
    const TPixel32 paint(10, 200, 30);
    painted->getPage(0)->addStyle(paint);
    KravoRasterFormats::savePalette(palettePath, painted.getPointer());

    std::unique_ptr<KravoScene> scene = load();
    SceneCleanupper second(scene.get(), 2);
    second.buildList();
    QString error;
    QVERIFY2(second.analyze(&error), qPrintable(error));
    QVERIFY(second.levels()[0].m_outputExists);
    QCOMPARE(second.run(nullptr, nullptr, &error), SceneCleanupper::Done);
    QCOMPARE(ScanScene::readCleaned(out("A.wbn"))->getFrameCount(), 3);
    TPaletteP kept = KravoRasterFormats::loadPalette(palettePath);
    bool hasPaint  = false;
    for (int i = 0; i < kept->getStyleCount(); ++i)
      hasPaint |= kept->getStyle(i)->getMainColor() == paint;
    QVERIFY(hasPaint);
  }

  // What the dialog would ask about fails the run before anything is
  // written: scans written over, an existing level that cannot be read or
  // has another size.
  void refusedOutputs_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    QTest::newRow("over its own scans") << "scans" << "would overwrite its own scans";
    QTest::newRow("unreadable level") << "garbage" << "There were errors opening";
    QTest::newRow("other size") << "size" << "does not match";
  }
  void refusedOutputs() {
    QFETCH(QString, how);
    QFETCH(QString, message);
    std::unique_ptr<KravoScene> scene = load();
    CleanupParameters *params = scene->getProperties()->getCleanupParameters();
    QString kept;
    if (how == "scans") {
      params->m_lineProcessingMode = CleanupParameters::lpNone;
      params->m_lpNoneFormat       = "png";
      params->m_path               = TFilePath(m_folder + "/scans");
      kept                         = m_folder + "/scans/A.0001.png";
    } else {
      QVERIFY(QDir().mkpath(m_folder + "/out"));
      kept = out("A.wbn").getQString();
      if (how == "garbage") {
        QFile file(kept);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a level");
      } else {
        SceneCleanupper first(scene.get(), 1);
        first.buildList(0, 0);
        QString error;
        QVERIFY(first.analyze(&error));
        QCOMPARE(first.run(nullptr, nullptr, &error), SceneCleanupper::Done);
        scene = load();
        params = scene->getProperties()->getCleanupParameters();
        params->m_camera.setRes(TDimension(250, 175));
      }
    }
    const QByteArray before = bytesOf(kept);
    QVERIFY(!before.isEmpty());
    SceneCleanupper cleanupper(scene.get(), 1);
    cleanupper.buildList();
    QString error;
    QVERIFY(!cleanupper.analyze(&error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(bytesOf(kept), before);
  }

  // The levels the dialog would not clean up are not listed.
  void onlyScansAreListed() {
    std::unique_ptr<KravoScene> scene = load();
    TXshSimpleLevel *drawn = new TXshSimpleLevel(L"drawn");
    drawn->setType(KVX_XSHLEVEL);
    drawn->setScene(scene.get());
    scene->getLevelSet()->insertLevel(drawn);
    scene->getXsheet()->setCell(0, 1, TXshCell(TXshLevelP(drawn), TFrameId(1)));
    SceneCleanupper cleanupper(scene.get(), 1);
    cleanupper.buildList();
    QCOMPARE(int(cleanupper.levels().size()), 1);
    QCOMPARE(cleanupper.levels()[0].m_sl->getName(), std::wstring(L"A"));
  }
};

QTEST_MAIN(SceneCleanupperTest)
#include "tst_scenecleanupper.moc"
