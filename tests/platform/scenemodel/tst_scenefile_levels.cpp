// The level side of scene files: drawing levels read and written through
// the level registry, their hook files and companions, and sound levels.

#include "hookset.h"
#include "kravoscene.h"
#include "texception.h"
#include "tfilestatus.h"
#include "tlevelio.h"
#include "tlevelset.h"
#include "tproject.h"
#include "traster.h"
#include "tsoundio.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "tsoundtrackwriter.h"
#include "tsystem.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A one-file test format, "qlv": a line "<number> <letter> <width>" per
// frame. Its frames are raster images as wide as the stored width, so a
// test can tell which frame was read. A width of 0 makes the writer fail.
int g_framesRead = 0;

class QlvImageReader final : public TImageReader {
  int m_width;

public:
  QlvImageReader(const TFilePath &path, int width) : TImageReader(path), m_width(width) {}
  TImageP load() override {
    ++g_framesRead;
    return TImageP(new TRasterImage(TRaster32P(m_width, 1)));
  }
};

class QlvLevelReader final : public TLevelReader {
  std::map<TFrameId, int> m_widths;

public:
  using TLevelReader::TLevelReader;
  TLevelP loadInfo() override {
    QFile file(getFilePath().getQString());
    if (!file.open(QIODevice::ReadOnly)) throw TException("cannot open");
    TLevelP level;
    for (const QByteArray &line : file.readAll().split('\n')) {
      if (line.isEmpty()) continue;
      const QList<QByteArray> parts = line.split(' ');
      if (parts.size() != 3) throw TException(getFilePath().getWideString() + L": damaged");
      const TFrameId fid(parts[0].toInt(), parts[1] == "-" ? QString() : QString(parts[1]));
      m_widths[fid] = parts[2].toInt();
      level->setFrame(fid, TImageP());
    }
    return level;
  }
  TSmartPointerT<TImageReader> getFrameReader(const TFrameId &fid) override {
    auto it = m_widths.find(fid);
    if (it == m_widths.end()) return TSmartPointerT<TImageReader>();
    return TSmartPointerT<TImageReader>(new QlvImageReader(getFilePath(), it->second));
  }
};

class QlvLevelWriter;

class QlvImageWriter final : public TImageWriter {
  QlvLevelWriter *m_level;
  TFrameId m_fid;

public:
  QlvImageWriter(QlvLevelWriter *level, const TFilePath &path, const TFrameId &fid)
      : TImageWriter(path), m_level(level), m_fid(fid) {}
  void save(const TImageP &image) override;
};

// Collects the frames and writes the file, aside first, when it is done.
class QlvLevelWriter final : public TLevelWriter {
public:
  QByteArray m_text;
  using TLevelWriter::TLevelWriter;
  ~QlvLevelWriter() override {
    QFile file(getFilePath().getQString() + ".tmp");
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(m_text);
    file.close();
    TSystem::renameFile(getFilePath(), TFilePath(file.fileName()), true);
  }
  TSmartPointerT<TImageWriter> getFrameWriter(const TFrameId &fid) override {
    return TSmartPointerT<TImageWriter>(new QlvImageWriter(this, getFilePath(), fid));
  }
};

void QlvImageWriter::save(const TImageP &image) {
  TRasterImageP raster(image);
  const int width = raster && raster->getRaster() ? raster->getRaster()->getLx() : -1;
  if (width == 0) throw TException("the frame cannot be written");
  m_level->m_text += QByteArray::number(m_fid.getNumber()) + ' ' +
                     (m_fid.getLetter().isEmpty() ? QByteArray("-") : m_fid.getLetter().toUtf8()) +
                     ' ' + QByteArray::number(width) + '\n';
}

QByteArray readAll(const TFilePath &path) {
  QFile file(path.getQString());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const TFilePath &path, const QByteArray &bytes) {
  TSystem::touchParentDir(path);
  QFile file(path.getQString());
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

int widthOf(const TImageP &image) {
  TRasterImageP raster(image);
  return raster && raster->getRaster() ? raster->getRaster()->getLx() : -1;
}

}  // namespace

class SceneFileLevelsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::shared_ptr<TProject> m_project;

  TFilePath root() const { return TFilePath(m_dir.path()); }
  TFilePath drawings() const { return root() + "proj/drawings"; }

  TXshSimpleLevel *newLevel(KravoScene &scene, const wchar_t *name, const TFilePath &path) {
    scene.setProject(m_project);
    scene.setScenePath(root() + "proj/scenes/levels.zmr");
    return scene.createNewLevel(OVL_XSHLEVEL, name, TDimension(8, 8), 72, path)->getSimpleLevel();
  }

private slots:
  void initTestCase();
  void loadReadsTheFrameTableAndImagesOnDemand();
  void invalidateFramesRereadsOnlyFileImages();
  void levelsWithoutReadableFiles_data();
  void levelsWithoutReadableFiles();
  void damagedLevelFileThrows();
  void saveWritesEveryFrame();
  void saveFromTheOldPath();
  void failedSaveKeepsThePreviousFile();
  void saveWithoutAWriterThrows();
  void hookPaths_data();
  void hookPaths();
  void hooksTravelWithTheLevel();
  void companionFiles();
  void sceneLoadReadsLevelsAndReportsBadOnes();
  void soundLevelReadsItsTrack();
};

void SceneFileLevelsTest::initTestCase() {
  QVERIFY(m_dir.isValid());
  m_project = std::make_shared<TProject>();
  QVERIFY(m_project->save(root() + "proj/proj.zmrproject"));
  Tiio::defineLevelReader("qlv", [](const TFilePath &p) { return new QlvLevelReader(p); });
  Tiio::defineLevelWriter("qlv", [](const TFilePath &p, TPropertyGroup *g) {
    return new QlvLevelWriter(p, g);
  });
}

void SceneFileLevelsTest::loadReadsTheFrameTableAndImagesOnDemand() {
  writeAll(drawings() + "walk.qlv", "1 - 10\n2 - 20\n2 b 25\n5 - 50\n");
  KravoScene scene;
  TXshSimpleLevel *sl = newLevel(scene, L"walk", TFilePath("+drawings/walk.qlv"));
  sl->setDirtyFlag(true);
  g_framesRead = 0;
  sl->load();
  const std::vector<TFrameId> expected = {TFrameId(1), TFrameId(2), TFrameId(2, 'b'), TFrameId(5)};
  QCOMPARE(sl->getFids(), expected);
  QVERIFY(!sl->getDirtyFlag());
  QCOMPARE(g_framesRead, 0);
  QCOMPARE(widthOf(sl->getFrame(TFrameId(2, 'b'))), 25);
  QCOMPARE(widthOf(sl->getFrame(TFrameId(2, 'b'))), 25);
  QCOMPARE(g_framesRead, 1);
  QVERIFY(!sl->getFrame(TFrameId(3)));

  // Renumbered frames keep their own images.
  QVERIFY(sl->renumber({TFrameId(11), TFrameId(12), TFrameId(13), TFrameId(15)}));
  QCOMPARE(widthOf(sl->getFrame(TFrameId(12))), 20);
  QCOMPARE(widthOf(sl->getFrame(TFrameId(15))), 50);
}

void SceneFileLevelsTest::levelsWithoutReadableFiles_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QByteArray>("content");
  QTest::newRow("missing file") << "+drawings/nothing.qlv" << QByteArray();
  QTest::newRow("no format for the type") << "+drawings/strange.zzz" << QByteArray("12345");
}

void SceneFileLevelsTest::levelsWithoutReadableFiles() {
  QFETCH(QString, path);
  QFETCH(QByteArray, content);
  KravoScene scene;
  TXshSimpleLevel *sl = newLevel(scene, L"x", TFilePath(path));
  if (!content.isEmpty()) writeAll(scene.decodeFilePath(TFilePath(path)), content);
  sl->setFrame(TFrameId(1), TImageP());
  sl->load();
  QVERIFY(sl->isEmpty());
  QCOMPARE(sl->getPath(), TFilePath(path));
}

void SceneFileLevelsTest::invalidateFramesRereadsOnlyFileImages() {
  writeAll(drawings() + "sub.qlv", "1 - 10\n2 - 20\n3 - 30\n");
  KravoScene scene;
  TXshSimpleLevel *sl = newLevel(scene, L"sub", TFilePath("+drawings/sub.qlv"));
  sl->load();
  const TImageP read = sl->getFrame(TFrameId(1));
  const TImageP edited = sl->getFrame(TFrameId(2), true);
  const TImageP mine(new TRasterImage(TRaster32P(7, 1)));
  sl->setFrame(TFrameId(3), mine);
  g_framesRead = 0;
  sl->invalidateFrames();
  // Frame 1 comes from the file again; the frame handed out for a change
  // and the one set in memory stay as they were.
  QVERIFY(sl->getFrame(TFrameId(1)).getPointer() != read.getPointer());
  QCOMPARE(widthOf(sl->getFrame(TFrameId(1))), 10);
  QCOMPARE(g_framesRead, 1);
  QVERIFY(sl->getFrame(TFrameId(2)).getPointer() == edited.getPointer());
  QVERIFY(sl->getFrame(TFrameId(3)).getPointer() == mine.getPointer());
  QCOMPARE(g_framesRead, 1);

  // A level with unsaved changes keeps every image.
  const TImageP again = sl->getFrame(TFrameId(1));
  sl->setDirtyFlag(true);
  sl->invalidateFrames();
  QVERIFY(sl->getFrame(TFrameId(1)).getPointer() == again.getPointer());
}

void SceneFileLevelsTest::damagedLevelFileThrows() {
  writeAll(drawings() + "damaged.qlv", "1 - 10\nthis line is damaged\n");
  KravoScene scene;
  TXshSimpleLevel *sl = newLevel(scene, L"damaged", TFilePath("+drawings/damaged.qlv"));
  QVERIFY_EXCEPTION_THROWN(sl->load(), TException);
  QVERIFY(sl->isEmpty());
}

void SceneFileLevelsTest::saveWritesEveryFrame() {
  KravoScene scene;
  TXshSimpleLevel *sl = newLevel(scene, L"fresh", TFilePath("+drawings/fresh.qlv"));
  sl->setFrame(TFrameId(1), TRasterImageP(TRaster32P(3, 1)));
  sl->setFrame(TFrameId(4, 'a'), TRasterImageP(TRaster32P(7, 1)));
  // A frame known by its id only becomes an empty drawing of the level's size.
  sl->setFrame(TFrameId(6), TImageP());
  sl->setDirtyFlag(true);
  sl->save();
  QVERIFY(!sl->getDirtyFlag());
  QCOMPARE(readAll(drawings() + "fresh.qlv"), QByteArray("1 - 3\n4 a 7\n6 - 8\n"));

  KravoScene other;
  TXshSimpleLevel *again = newLevel(other, L"fresh", TFilePath("+drawings/fresh.qlv"));
  again->load();
  QCOMPARE(again->getFids(), sl->getFids());
  QCOMPARE(widthOf(again->getFrame(TFrameId(4, 'a'))), 7);
}

void SceneFileLevelsTest::saveFromTheOldPath() {
  // Frames not in memory come from the old file.
  writeAll(drawings() + "old.qlv", "1 - 11\n2 - 12\n");
  KravoScene scene;
  TXshSimpleLevel *sl = newLevel(scene, L"moved", TFilePath("+drawings/new.qlv"));
  sl->setFrame(TFrameId(1), TImageP());
  sl->setFrame(TFrameId(2), TRasterImageP(TRaster32P(99, 1)));
  sl->getFrame(TFrameId(1));  // nothing in memory for frame 1
  sl->save(drawings() + "new.qlv", drawings() + "old.qlv", true);
  QCOMPARE(readAll(drawings() + "new.qlv"), QByteArray("1 - 11\n2 - 99\n"));
  QCOMPARE(readAll(drawings() + "old.qlv"), QByteArray("1 - 11\n2 - 12\n"));
}

void SceneFileLevelsTest::failedSaveKeepsThePreviousFile() {
  writeAll(drawings() + "keep.qlv", "1 - 10\n2 - 20\n");
  KravoScene scene;
  TXshSimpleLevel *sl = newLevel(scene, L"keep", TFilePath("+drawings/keep.qlv"));
  sl->load();
  // A frame the writer refuses.
  sl->setFrame(TFrameId(3), TRasterImageP(TRaster32P(0, 0)));
  QVERIFY_EXCEPTION_THROWN(sl->save(), TException);
  QCOMPARE(readAll(drawings() + "keep.qlv"), QByteArray("1 - 10\n2 - 20\n"));
  QCOMPARE(widthOf(sl->getFrame(TFrameId(2))), 20);
}

void SceneFileLevelsTest::saveWithoutAWriterThrows() {
  KravoScene scene;
  TXshSimpleLevel *sl = newLevel(scene, L"nowriter", TFilePath("+drawings/nowriter.zzz"));
  sl->setFrame(TFrameId(1), TRasterImageP(TRaster32P(2, 2)));
  QVERIFY_EXCEPTION_THROWN(sl->save(), TException);
  QVERIFY(!TFileStatus(drawings() + "nowriter.zzz").doesExist());
}

void SceneFileLevelsTest::hookPaths_data() {
  QTest::addColumn<QString>("level");
  QTest::addColumn<QString>("hooks");
  QTest::newRow("one file") << "/a/b/walk.pli" << "/a/b/walk_hooks.xml";
  QTest::newRow("sequence") << "/a/b/x..png" << "/a/b/x_hooks.xml";
  QTest::newRow("frame file") << "/a/b/x.0003.png" << "/a/b/x_hooks.xml";
  QTest::newRow("dots in the name") << "/a/b/my.level.wbn" << "/a/b/my.level_hooks.xml";
}

void SceneFileLevelsTest::hookPaths() {
  QFETCH(QString, level);
  QFETCH(QString, hooks);
  QCOMPARE(TXshSimpleLevel::getHookPath(TFilePath(level)), TFilePath(hooks));
  QVERIFY(TXshSimpleLevel::getExistingHookFile(TFilePath(level)).isEmpty());
}

void SceneFileLevelsTest::hooksTravelWithTheLevel() {
  KravoScene scene;
  TXshSimpleLevel *sl = newLevel(scene, L"hooked", TFilePath("+drawings/hooked.qlv"));
  for (int f = 1; f <= 3; ++f) sl->setFrame(TFrameId(f), TRasterImageP(TRaster32P(f, 1)));
  HookSet *hooks = sl->getHookSet();
  hooks->addHook();  // hook 0 stays empty
  Hook *hook = hooks->addHook();
  hook->setAPos(TFrameId(1), TPointD(1.5, -2));
  hook->setAPos(TFrameId(3), TPointD(4, 5));
  hook->setBPos(TFrameId(2), TPointD(0.25, 0.75));
  hook->setTrackerRegionSize(12, 6);
  sl->save();
  const TFilePath hookFile = drawings() + "hooked_hooks.xml";
  QCOMPARE(TXshSimpleLevel::getExistingHookFile(drawings() + "hooked.qlv"), hookFile);

  KravoScene other;
  TXshSimpleLevel *again = newLevel(other, L"hooked", TFilePath("+drawings/hooked.qlv"));
  again->load();
  QCOMPARE(again->getHookSet()->getHookCount(), 2);
  QVERIFY(again->getHookSet()->getHook(0)->isEmpty());
  const Hook *read = again->getHookSet()->getHook(1);
  for (int f = 1; f <= 3; ++f) {
    QCOMPARE(read->getAPos(TFrameId(f)), hook->getAPos(TFrameId(f)));
    QCOMPARE(read->getBPos(TFrameId(f)), hook->getBPos(TFrameId(f)));
  }
  QCOMPARE(read->getTrackerRegionWidth(), 12.0);

  // A level whose hooks are gone takes its hook file with them.
  sl->getHookSet()->clearHooks();
  sl->save();
  QVERIFY(!TFileStatus(hookFile).doesExist());
}

void SceneFileLevelsTest::companionFiles() {
  const TFilePath folder = root() + "companions";
  for (const char *name : {"k.wbn", "k.qsd", "k.hst", "k_hooks.xml", "s.0001.png", "s.0002.png",
                           "s_hooks.xml", "other.0001.png", "lonely.pli"})
    writeAll(folder + name, "x");
  TFilePathSet files;
  TXshSimpleLevel::getFiles(folder + "k.wbn", files);
  QCOMPARE(files, TFilePathSet({folder + "k.wbn", folder + "k.qsd", folder + "k.hst",
                                folder + "k_hooks.xml"}));
  files.clear();
  TXshSimpleLevel::getFiles(folder + "s..png", files);
  QCOMPARE(files, TFilePathSet({folder + "s.0001.png", folder + "s.0002.png",
                                folder + "s_hooks.xml"}));
  files.clear();
  TXshSimpleLevel::getFiles(folder + "lonely.pli", files);
  QCOMPARE(files, TFilePathSet({folder + "lonely.pli"}));
  files.clear();
  TXshSimpleLevel::getFiles(folder + "missing.pli", files);
  QVERIFY(files.empty());
}

void SceneFileLevelsTest::sceneLoadReadsLevelsAndReportsBadOnes() {
  writeAll(drawings() + "good.qlv", "1 - 4\n2 - 5\n");
  writeAll(drawings() + "bad.qlv", "not a frame table\n");
  const TFilePath scenePath = root() + "proj/scenes/withlevels.zmr";
  {
    KravoScene scene;
    scene.setProject(m_project);
    TXshLevel *good = scene.createNewLevel(OVL_XSHLEVEL, L"good", TDimension(8, 8), 72,
                                           TFilePath("+drawings/good.qlv"));
    TXshLevel *bad  = scene.createNewLevel(OVL_XSHLEVEL, L"bad", TDimension(8, 8), 72,
                                           TFilePath("+drawings/bad.qlv"));
    scene.getTopXsheet()->setCell(0, 0, TXshCell(good, TFrameId(2)));
    scene.getTopXsheet()->setCell(0, 1, TXshCell(bad, TFrameId(1)));
    scene.save(scenePath);
  }
  KravoScene loaded;
  QString message;
  try {
    loaded.load(scenePath);
  } catch (const TException &e) {
    message = QString::fromStdWString(e.getMessage());
  }
  QVERIFY2(message.contains("bad") && !message.contains("good"), qPrintable(message));
  TXshSimpleLevel *good = loaded.getLevelSet()->getLevel(L"good")->getSimpleLevel();
  QCOMPARE(good->getFrameCount(), 2);
  QCOMPARE(widthOf(loaded.getTopXsheet()->getCell(0, 0).getImage(false)), 5);
  QVERIFY(loaded.getLevelSet()->getLevel(L"bad")->getSimpleLevel()->isEmpty());

  // Without resources, no level file is opened.
  KravoScene bare;
  bare.loadNoResources(scenePath);
  QVERIFY(bare.getLevelSet()->getLevel(L"good")->getSimpleLevel()->isEmpty());
}

void SceneFileLevelsTest::soundLevelReadsItsTrack() {
  initSoundIo();
  TSoundTrackFormat format;
  format.m_sampleRate   = 8000;
  format.m_bitPerSample = 16;
  format.m_channelCount = 1;
  format.m_signedSample = true;
  TSoundTrackP track    = TSoundTrack::create(format, 8000);  // one second
  const TFilePath wav   = root() + "proj/extras/voice.wav";
  TSystem::touchParentDir(wav);
  TSoundTrackWriter::save(wav, track);

  const TFilePath scenePath = root() + "proj/scenes/sound.zmr";
  {
    KravoScene scene;
    scene.setProject(m_project);
    scene.getProperties()->getOutputProperties()->setFrameRate(12);
    TXshSoundLevel *sound = new TXshSoundLevel(L"voice");
    sound->setPath(TFilePath("+extras/voice.wav"));
    scene.getLevelSet()->insertLevel(sound);
    scene.getTopXsheet()->setCell(0, 0, TXshCell(sound, TFrameId(1)));
    scene.save(scenePath);
  }
  KravoScene loaded;
  loaded.load(scenePath);
  TXshSoundLevel *sound = loaded.getLevelSet()->getLevel(L"voice")->getSoundLevel();
  QVERIFY(sound->getSoundTrack());
  QCOMPARE(sound->getSoundTrack()->getSampleCount(), TINT32(8000));
  QCOMPARE(sound->getFrameRate(), 12.0);
  QCOMPARE(sound->getFrameCount(), 12);

  // Written back through the sound library.
  const TFilePath copy = root() + "proj/extras/copy.wav";
  sound->save(copy);
  QVERIFY(TFileStatus(copy).doesExist());
  TXshSoundLevel reread(L"copy");
  reread.loadSoundTrack(copy);
  QCOMPARE(reread.getSoundTrack()->getSampleCount(), TINT32(8000));
}

QTEST_GUILESS_MAIN(SceneFileLevelsTest)
#include "tst_scenefile_levels.moc"
