// Cleaning up a saved scene without a window: the levels and frames of the
// sheet, the cleaned level written with the progress of every frame, the
// scene's levels naming their cleaned files, a stop between frames, the
// outputs the run refuses to touch without a person's answer, and the level
// file written from frames encoded on the pool.

#include "countingscanreader.h"
#include "scanscene.h"

#include "cleanupframequeue.h"
#include "levelupdater.h"
#include "scenecleanupper.h"
#include "wbnio.h"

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

// The level file without its write stamp (bytes 56 to 63 of the header),
// which is new on every write.
QByteArray withoutStamp(const QByteArray &bytes) {
  return bytes.size() > 64 ? bytes.left(56) + bytes.mid(64) : bytes;
}

// A small drawing: ink and paint in a save box placed by seed.
TImageP smallFrame(int seed) {
  TRasterCM32P ras(64, 48);
  ras->clear();
  const TRect box(2 + seed, 10, 40 + seed, 29);
  for (int y = box.y0; y <= box.y1; ++y)
    for (int x = box.x0; x <= box.x1; ++x)
      ras->pixels(y)[x] = TPixelCM32(1, (x + y) % 3, (x * 7 + y * seed) % 256);
  TKravoImageP image(ras, box);
  image->setDpi(120, 120);
  return TImageP(image);
}

// A wbn level "L" at path with a palette of its own, as a cleanup run
// writes into.
TXshSimpleLevelP wbnLevel(const TFilePath &path) {
  TXshSimpleLevelP sl(new TXshSimpleLevel(L"L"));
  sl->setType(KVX_XSHLEVEL);
  sl->setPath(path);
  sl->setPalette(new TPalette);
  return sl;
}

// The stored frames of a wbn level file, entry and block.
std::map<TFrameId, WbnIo::EncodedFrame> storedFrames(const TFilePath &path) {
  std::map<TFrameId, WbnIo::EncodedFrame> frames;
  QFile file(path.getQString());
  if (!file.open(QIODevice::ReadOnly)) return frames;
  for (const auto &item : WbnIo::readTable(file, WbnIo::readHeader(file, path), path))
    frames[item.first] = {item.second, WbnIo::readBlock(file, item.second, path)};
  return frames;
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
  // not reach them, whether the updater copies the frame, is given a copy
  // of its own or the frame encoded (the unpainted copy then reading it back
  // from the file).
  void writesKeepTheirFrames_data() {
    QTest::addColumn<bool>("owned");
    QTest::addColumn<bool>("encoded");
    QTest::newRow("copied by the updater") << false << false;
    QTest::newRow("the updater's own") << true << false;
    QTest::newRow("encoded") << false << true;
  }
  void writesKeepTheirFrames() {
    QFETCH(bool, owned);
    QFETCH(bool, encoded);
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
    } else if (encoded)
      updater.updateEncoded(TFrameId(2), WbnIo::encode(updater.path(), TFrameId(2), live));
    else
      updater.update(TFrameId(2), TImageP(live));
    const std::function<void()> write = updater.detach();
    const std::function<QString()> copy = SceneCleanupper::unpaintedCopyJob(
        out("A.wbn"), sl, {TFrameId(2)}, false, owned || encoded);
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

  // A wbn level given its frames encoded is written byte for byte (but the
  // write stamp) as from the frames themselves, palette included; the
  // frames the file held that no update replaced are kept as stored.
  void encodedFramesWriteTheSameFile() {
    const TFilePath before(m_folder + "/before/L.wbn");
    TPaletteP palette(new TPalette);
    palette->getPage(0)->addStyle(TPixel32(10, 20, 30));
    {
      TXshSimpleLevelP level(new TXshSimpleLevel(L"L"));
      level->setType(KVX_XSHLEVEL);
      level->setPalette(palette.getPointer());
      for (int f : {1, 4, 5}) level->setFrame(TFrameId(f), smallFrame(f));
      level->save(before);
    }
    std::map<bool, TFilePath> written;
    for (bool encoded : {false, true}) {
      const QString folder = m_folder + (encoded ? "/encoded" : "/copied");
      const TFilePath path(folder + "/L.wbn");
      QVERIFY(QDir().mkpath(folder));
      QVERIFY(QFile::copy(before.getQString(), path.getQString()));
      QVERIFY(QFile::copy(before.withType("qsd").getQString(), path.withType("qsd").getQString()));
      TXshSimpleLevelP sl(new TXshSimpleLevel(L"L"));
      sl->setType(KVX_XSHLEVEL);
      sl->setPath(path);
      TPaletteP run(palette->clone());
      run->getPage(0)->addStyle(TPixel32(0, 200, 0));
      sl->setPalette(run.getPointer());
      LevelUpdater updater;
      updater.open(sl.getPointer());
      for (int f : {1, 2, 3}) {
        const TImageP image = smallFrame(10 + f);
        if (encoded)
          updater.updateEncoded(TFrameId(f), WbnIo::encode(path, TFrameId(f), image));
        else
          updater.updateOwned(TFrameId(f), image);
      }
      updater.close();
      written[encoded] = path;
    }
    const QByteArray copied = withoutStamp(bytesOf(written[false].getQString()));
    QVERIFY(!copied.isEmpty());
    QCOMPARE(withoutStamp(bytesOf(written[true].getQString())), copied);
    QCOMPARE(bytesOf(written[true].withType("qsd").getQString()),
             bytesOf(written[false].withType("qsd").getQString()));
    QVERIFY(bytesOf(written[true].withType("qsd").getQString()) !=
            bytesOf(before.withType("qsd").getQString()));
    const auto stored = storedFrames(before), now = storedFrames(written[true]);
    QCOMPARE(int(now.size()), 5);
    for (int f : {4, 5}) {
      const WbnIo::FrameEntry &was = stored.at(TFrameId(f)).entry, &is = now.at(TFrameId(f)).entry;
      QCOMPARE(now.at(TFrameId(f)).block, stored.at(TFrameId(f)).block);
      QCOMPARE(is.saveBox, was.saveBox);
      QCOMPARE(int(is.codec), int(was.codec));
      QCOMPARE(is.codeLength, was.codeLength);
    }
  }

  // The frames of the file that no update replaces are copied, never
  // decoded: one this program cannot read stays as it is stored instead of
  // becoming an empty drawing.
  void untouchedFramesNeverDecoded() {
    const TFilePath path = out("L.wbn");
    WbnIo::EncodedFrame unreadable = WbnIo::encode(path, TFrameId(4), smallFrame(4));
    // Its first word a run longer than the save box.
    QCOMPARE(int(unreadable.entry.codec), int(WbnIo::RunCode));
    unreadable.block.replace(0, 4, QByteArray(4, '\xff'));
    QVERIFY(QDir().mkpath(path.getParentDir().getQString()));
    WbnIo::writeFrames(path, {{TFrameId(4), unreadable}}, false);
    TXshSimpleLevelP sl = wbnLevel(path);
    LevelUpdater updater;
    updater.open(sl.getPointer());
    updater.updateEncoded(TFrameId(1), WbnIo::encode(path, TFrameId(1), smallFrame(1)));
    updater.close();
    const auto stored = storedFrames(path);
    QCOMPARE(int(stored.size()), 2);
    const WbnIo::EncodedFrame &kept = stored.at(TFrameId(4));
    QCOMPARE(kept.block, unreadable.block);
    QCOMPARE(kept.entry.codeLength, unreadable.entry.codeLength);
    QCOMPARE(kept.entry.saveBox, unreadable.entry.saveBox);
  }

  // A frame the pool cannot encode for the wbn level fails the level's
  // write at close with the reason; the previous files stay as they were.
  void encodeFailureToldAtClose() {
    std::unique_ptr<KravoScene> scene = load();
    const TFilePath path = out("L.wbn");
    {
      TXshSimpleLevelP level(new TXshSimpleLevel(L"L"));
      level->setType(KVX_XSHLEVEL);
      level->setPalette(new TPalette);
      level->setFrame(TFrameId(1), smallFrame(1));
      level->save(path);
    }
    const QByteArray frames = bytesOf(path.getQString());
    const QByteArray palette = bytesOf(path.withType("qsd").getQString());
    QVERIFY(!frames.isEmpty() && !palette.isEmpty());

    CleanupFrameQueue queue(2);
    queue.start(*scene->getProperties()->getCleanupParameters(),
                TPointD(ScanFixture::dpi, ScanFixture::dpi), true, path);
    const TFrameId good(2), bad(3, QString(WbnIo::kMaxLetterSize + 1, 'x'));
    queue.enqueue(good, ScanFixture::makeScan());
    queue.enqueue(bad, ScanFixture::makeScan());
    std::map<TFrameId, CleanedFrame> results;
    while (!queue.isEmpty()) {
      const TFrameId fid = queue.frontFid();
      results[fid]       = queue.front().result();
      queue.pop();
    }
    const CleanedFrame &encoded = results[good];
    QVERIFY(encoded.m_image && encoded.m_encoded && !encoded.m_copy && !encoded.m_encodeError);
    QCOMPARE(encoded.m_encoded->block, WbnIo::encode(path, good, encoded.m_image).block);
    const CleanedFrame &failed = results[bad];
    QVERIFY(failed.m_image && !failed.m_encoded && failed.m_encodeError);

    TXshSimpleLevelP sl = wbnLevel(path);
    LevelUpdater updater;
    updater.open(sl.getPointer());
    QStringList warnings;
    for (const TFrameId &fid : {good, bad})
      SceneCleanupper::storeCleanedFrame(sl.getPointer(), fid, results[fid], true, false, updater,
                                         warnings);
    QString error;
    try {
      updater.close();
    } catch (const TException &e) {
      error = QString::fromStdWString(e.getMessage());
    }
    QVERIFY2(error.contains("cannot be saved"), qPrintable(error));
    QCOMPARE(bytesOf(path.getQString()), frames);
    QCOMPARE(bytesOf(path.withType("qsd").getQString()), palette);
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
