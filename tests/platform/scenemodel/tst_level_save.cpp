// Saving a level kept in one file ("wbn", "pli") writes it whole, once, from
// the level in memory: erased or renumbered frames do not come back (nor do
// the frame files of a picture sequence), a failed
// save says why and leaves the level dirty and the old file whole, and the
// file keeps the mode of the one it replaces.

#include "filesizelimit.h"
#include "hookset.h"
#include "imagebuilder.h"
#include "texception.h"
#include "tiio.h"
#include "timage.h"
#include "traster.h"
#include "tlevelio.h"
#include "tpalette.h"
#include "tstroke.h"
#include "tsystem.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>
#include <csignal>
#include <random>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

typedef QMap<int, int> Frames;  // number -> mark

namespace {

// A drawing that carries its mark: the ink of pixel (3, 3) of a colour-mapped
// frame, the stroke count of a vector one.
TImageP markedFrame(const QString &type, int mark, TPalette *palette) {
  if (type == "png") {
    TRaster32P raster(8, 8);
    raster->fill(TPixel32(0, 0, 0, 255));
    raster->pixels(3)[3] = TPixel32(mark, 0, 0, 255);
    return TRasterImageP(TRasterP(raster));
  }
  if (type == "wbn") {
    TRasterCM32P raster(8, 8);
    raster->clear();
    raster->pixels(3)[3] = TPixelCM32(mark, 0, 0);
    TKravoImageP image(raster, raster->getBounds());
    image->setDpi(120, 120);
    image->setPalette(palette);
    return image;
  }
  TVectorImageP image(new TVectorImage);
  for (int s = 0; s < mark; ++s) {
    std::vector<TThickPoint> points{TThickPoint(s, 0, 1), TThickPoint(s, 5, 1),
                                    TThickPoint(s + 1, 10, 1)};
    image->addStroke(new TStroke(points));
  }
  image->setPalette(palette);
  return image;
}

int markOf(const TImageP &image) {
  if (TKravoImageP kravo = image) return kravo->getCMapped()->pixels(3)[3].getInk();
  if (TVectorImageP vector = image) return int(vector->getStrokeCount());
  if (TRasterImageP raster = image) return TRaster32P(raster->getRaster())->pixels(3)[3].r;
  return -1;
}

int levelType(const QString &type) {
  return type == "wbn" ? KVX_XSHLEVEL : type == "png" ? OVL_XSHLEVEL : PLI_XSHLEVEL;
}

// Frame number -> mark, as the file holds them.
QMap<int, int> framesOnDisk(const QString &type, const TFilePath &path) {
  TXshLevelP handle(new TXshSimpleLevel(L"reopened"));
  TXshSimpleLevel &sl = *handle->getSimpleLevel();
  sl.setType(levelType(type));
  sl.setPath(path);
  sl.load();
  QMap<int, int> frames;
  for (const TFrameId &fid : sl.getFids()) frames[fid.getNumber()] = markOf(sl.getFrame(fid));
  return frames;
}

QString messageOf(const TException &e) { return QString::fromStdWString(e.getMessage()); }

QByteArray contents(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const int KillTrialFrames = 1000;

// The two levels the killed saver writes in turn: 1,000 frames marked 1, and
// 999 frames marked 2.
QMap<int, int> killTrialLevel(int version) {
  QMap<int, int> frames;
  for (int f = 1; f <= KillTrialFrames - (version - 1); ++f) frames[f] = version;
  return frames;
}

}  // namespace

class LevelSaveTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  TPaletteP m_palette;
  int m_serial = 0;

  // A saved level of frames 1, 2, 3 marked 11, 12, 13, read back from its
  // file and clean.
  TXshLevelP savedLevel(const QString &type, TFilePath &path) {
    // Pictures are kept one file per frame ("level1..png").
    const QString dots = type == "png" ? ".." : ".";
    path = TFilePath(m_dir.filePath(QString("level%1%2%3").arg(++m_serial).arg(dots, type)));
    {
      TXshLevelP writing(new TXshSimpleLevel(L"level"));
      TXshSimpleLevel &sl = *writing->getSimpleLevel();
      sl.setType(levelType(type));
      sl.setPalette(m_palette.getPointer());
      sl.setPath(path);
      for (int f = 1; f <= 3; ++f)
        sl.setFrame(TFrameId(f), markedFrame(type, 10 + f, m_palette.getPointer()));
      sl.save();
    }
    TXshLevelP handle(new TXshSimpleLevel(L"level"));
    TXshSimpleLevel &sl = *handle->getSimpleLevel();
    sl.setType(levelType(type));
    sl.setPath(path);
    sl.load();
    return handle;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initImageIo();
    m_palette = new TPalette;
  }

  void savedFileHoldsExactlyTheLevelsFrames_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<Frames>("expected");
    for (const QString type : {"wbn", "pli", "png"}) {
      QTest::newRow(qPrintable(type + " frame 3 erased"))
          << type << "erase" << QMap<int, int>{{1, 11}, {2, 12}};
      QTest::newRow(qPrintable(type + " renumbered"))
          << type << "renumber" << QMap<int, int>{{10, 11}, {20, 12}, {30, 13}};
      QTest::newRow(qPrintable(type + " frame 2 replaced"))
          << type << "replace" << QMap<int, int>{{1, 11}, {2, 7}, {3, 13}};
      // Loaded as frames 1 and 2 of its file: frame 3 stays in the file.
      QTest::newRow(qPrintable(type + " part of the file"))
          << type << "part" << QMap<int, int>{{1, 11}, {2, 7}, {3, 13}};
      // Never asked for before the save: the file's drawing must not stand in.
      QTest::newRow(qPrintable(type + " frame 2 set blank, 4 added blank"))
          << type << "blank" << QMap<int, int>{{1, 11}, {2, 0}, {3, 13}, {4, 0}};
    }
  }
  void savedFileHoldsExactlyTheLevelsFrames() {
    QFETCH(QString, type);
    QFETCH(QString, edit);
    QFETCH(Frames, expected);
    TFilePath path;
    TXshLevelP handle   = savedLevel(type, path);
    TXshSimpleLevel &sl = *handle->getSimpleLevel();
    QCOMPARE(framesOnDisk(type, path), (QMap<int, int>{{1, 11}, {2, 12}, {3, 13}}));

    if (edit == "erase") sl.eraseFrame(TFrameId(3));
    if (edit == "renumber") QVERIFY(sl.renumber({TFrameId(10), TFrameId(20), TFrameId(30)}));
    if (edit == "replace" || edit == "part")
      sl.setFrame(TFrameId(2), markedFrame(type, 7, m_palette.getPointer()));
    if (edit == "part") {
      sl.eraseFrame(TFrameId(3));
      sl.setIsSubsequence(true);
    }
    if (edit == "blank") {
      ImageInfo info;
      ImageBuilder::setImageInfo(info, markedFrame(type, 1, m_palette.getPointer()).getPointer());
      sl.setBlankFrame(TFrameId(2), info);
      sl.setBlankFrame(TFrameId(4), info);
      QVERIFY(sl.getUnchangedFramePath(TFrameId(2)).isEmpty());
    }
    sl.setDirtyFlag(true);
    sl.save();

    QVERIFY(!sl.getProperties()->getDirtyFlag());
    QCOMPARE(framesOnDisk(type, path), expected);
    QVERIFY(!QFile::exists(path.getQString() + ".tmp"));
  }

  // The file aside cannot take the level (nothing or only part of it can be
  // written, as on a full disk; here a file size limit): the reason comes
  // from the system, the previous file is whole, the level still has
  // unsaved changes.
  void failedSaveSaysWhyAndKeepsTheLevelDirty_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    for (const QString type : {"wbn", "pli"})
      QTest::newRow(qPrintable(type + " nothing written"))
          << type << "full" << FileSizeLimit::reason();
    for (const QString type : {"wbn", "pli", "png"})
      QTest::newRow(qPrintable(type + " write cut short")) << type << "cut" << FileSizeLimit::reason();
  }
  void failedSaveSaysWhyAndKeepsTheLevelDirty() {
    QFETCH(QString, type);
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    TFilePath path;
    TXshLevelP handle   = savedLevel(type, path);
    TXshSimpleLevel &sl = *handle->getSimpleLevel();
    const QByteArray before = contents((type == "png" ? path.withFrame(1) : path).getQString());

    sl.eraseFrame(TFrameId(3));
    sl.setDirtyFlag(true);
    // A picture level names the frame file that failed.
    const TFilePath named = type == "png" ? path.withFrame(1) : path;
    try {
      std::unique_ptr<FileSizeLimit> limit;
      if (failure == "cut") limit.reset(new FileSizeLimit(before.size() / 2));
      if (failure == "full") limit.reset(new FileSizeLimit(0));
      sl.save();
      QFAIL("the save reported success");
    } catch (const TException &e) {
      const QString message = messageOf(e);
      QVERIFY2(message.contains(named.getQString()), qPrintable(message));
      QVERIFY2(message.contains(reason), qPrintable(message));
      QVERIFY2(!message.contains("Unknown error"), qPrintable(message));
    }
    QVERIFY(sl.getProperties()->getDirtyFlag());
    QCOMPARE(contents((type == "png" ? path.withFrame(1) : path).getQString()), before);
    QCOMPARE(framesOnDisk(type, path), (QMap<int, int>{{1, 11}, {2, 12}, {3, 13}}));
  }

  // A forked copy of this test saves two versions of a 1,000-frame level in
  // turn and is killed at some point of a save: the file is always one of
  // them, whole.
  void killedSaveLeavesAWholeLevel_data() {
    QTest::addColumn<QString>("type");
    QTest::newRow("wbn") << "wbn";
    QTest::newRow("pli") << "pli";
  }
  void killedSaveLeavesAWholeLevel() {
    QFETCH(QString, type);
    const TFilePath path(m_dir.filePath("killed." + type));
    std::vector<TXshLevelP> levels;
    for (int version : {1, 2}) {
      TXshLevelP handle(new TXshSimpleLevel(L"killed"));
      TXshSimpleLevel &sl = *handle->getSimpleLevel();
      sl.setType(levelType(type));
      sl.setPalette(m_palette.getPointer());
      sl.setPath(path);
      const QMap<int, int> frames = killTrialLevel(version);
      for (auto it = frames.cbegin(); it != frames.cend(); ++it)
        sl.setFrame(TFrameId(it.key()), markedFrame(type, it.value(), m_palette.getPointer()));
      levels.push_back(handle);
    }
    const QMap<int, int> versions[] = {killTrialLevel(1), killTrialLevel(2)};
    std::mt19937 random(50);
    // Twenty kills for each format.
    for (int trial = 0; trial < 20; ++trial) {
      int fds[2];
      QCOMPARE(::pipe(fds), 0);
      const pid_t saver = ::fork();
      QVERIFY(saver >= 0);
      if (saver == 0) {
        ::close(fds[0]);
        try {
          for (int k = trial;; ++k) {
            levels[size_t(k % 2)]->getSimpleLevel()->save();
            if (::write(fds[1], "s", 1) != 1) ::_exit(2);
          }
        } catch (...) {
          ::_exit(1);
        }
      }
      ::close(fds[1]);
      // Killed after one or two saves: somewhere in the one that follows.
      const int saves = 1 + int(random() % 2);
      int saved       = 0;
      char mark;
      while (saved < saves && ::read(fds[0], &mark, 1) == 1) ++saved;
      ::kill(saver, SIGKILL);
      ::waitpid(saver, nullptr, 0);
      ::close(fds[0]);
      QCOMPARE(saved, saves);
      const QMap<int, int> onDisk = framesOnDisk(type, path);
      QVERIFY2(onDisk == versions[0] || onDisk == versions[1],
               qPrintable(QString("trial %1: %2 frames").arg(trial).arg(onDisk.size())));
    }
  }

  // A new file gets what a plain write gives under the umask; a re-saved one
  // keeps the mode of the file it replaces.
  void savedFileMode_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("expected");
    for (const QString type : {"wbn", "pli"}) {
      QTest::newRow(qPrintable(type + " umask 022")) << type << 022 << 0644;
      QTest::newRow(qPrintable(type + " umask 077")) << type << 077 << 0600;
    }
  }
  void savedFileMode() {
    QFETCH(QString, type);
    QFETCH(int, mask);
    QFETCH(int, expected);
    const mode_t previous = ::umask(mode_t(mask));
    auto modeOf           = [](const TFilePath &path) {
      struct stat info;
      return ::stat(QFile::encodeName(path.getQString()).constData(), &info) == 0
                           ? int(info.st_mode & 07777)
                           : -1;
    };
    TFilePath path;
    TXshLevelP handle = savedLevel(type, path);
    const int created = modeOf(path);
    QVERIFY(::chmod(QFile::encodeName(path.getQString()).constData(), 0640) == 0);
    handle->getSimpleLevel()->eraseFrame(TFrameId(2));
    handle->getSimpleLevel()->save();
    const int resaved = modeOf(path);
    ::umask(previous);
    QCOMPARE(created, expected);
    QCOMPARE(resaved, 0640);
  }

  // A claimed range's copy beside the level: its drawings and hook positions
  // replace the range's at the save, the other frames stay; a copy that
  // cannot be put makes the save refuse and leaves the file as it was.
  void rangeCopyGoesIntoTheSavedLevel_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<Frames>("expected");
    for (const QString type : {"wbn", "pli"}) {
      QTest::newRow(qPrintable(type + " copy of frame 2"))
          << type << "frame 2" << QMap<int, int>{{1, 11}, {2, 7}, {3, 13}};
      QTest::newRow(qPrintable(type + " no copy"))
          << type << "none" << QMap<int, int>{{1, 11}, {2, 12}, {3, 13}};
      QTest::newRow(qPrintable(type + " copy holding frame 3 too"))
          << type << "outside" << Frames();
      QTest::newRow(qPrintable(type + " damaged copy")) << type << "damaged" << Frames();
    }
  }
  void rangeCopyGoesIntoTheSavedLevel() {
    QFETCH(QString, type);
    QFETCH(QString, copy);
    QFETCH(Frames, expected);
    TFilePath path;
    TXshLevelP handle   = savedLevel(type, path);
    TXshSimpleLevel &sl = *handle->getSimpleLevel();
    Hook *levelHook     = sl.getHookSet()->addHook();
    for (int f = 1; f <= 3; ++f) {
      levelHook->setAPos(TFrameId(f), TPointD(f, f));
      levelHook->setBPos(TFrameId(f), TPointD(f, f));
    }
    const TFilePath copyPath = TXshSimpleLevel::getTemporaryLevelPath(
        path, L"me", TSystem::getHostName().toStdWString(), 2, 2);
    if (copy == "damaged") {
      QFile damaged(copyPath.getQString());
      QVERIFY(damaged.open(QIODevice::WriteOnly));
      damaged.write("no level");
    } else if (copy != "none") {
      TXshLevelP writing(new TXshSimpleLevel(L"copy"));
      TXshSimpleLevel &c = *writing->getSimpleLevel();
      c.setType(levelType(type));
      c.setPalette(m_palette.getPointer());
      c.setPath(copyPath);
      c.setFrame(TFrameId(2), markedFrame(type, 7, m_palette.getPointer()));
      if (copy == "outside") c.setFrame(TFrameId(3), markedFrame(type, 8, m_palette.getPointer()));
      Hook *hook = c.getHookSet()->addHook();
      hook->setAPos(TFrameId(2), TPointD(5, 6));
      hook->setBPos(TFrameId(2), TPointD(5, 6));
      c.save();
    }
    const QByteArray before = contents(path.getQString());

    sl.setEditableRange(1, 1, L"me");
    if (expected.isEmpty()) {
      QVERIFY_EXCEPTION_THROWN(sl.save(), TException);
      QCOMPARE(contents(path.getQString()), before);
      QCOMPARE(sl.getHookSet()->getHook(0)->getAPos(TFrameId(2)), TPointD(2, 2));
      return;
    }
    sl.save();
    QCOMPARE(framesOnDisk(type, path), expected);
    TXshLevelP reopened(new TXshSimpleLevel(L"reopened"));
    reopened->getSimpleLevel()->setType(levelType(type));
    reopened->getSimpleLevel()->setPath(path);
    reopened->getSimpleLevel()->load();
    const Hook *hook = reopened->getSimpleLevel()->getHookSet()->getHook(0);
    QVERIFY(hook);
    for (int f = 1; f <= 3; ++f)
      QCOMPARE(hook->getAPos(TFrameId(f)),
               copy == "frame 2" && f == 2 ? TPointD(5, 6) : TPointD(f, f));
  }

  // A linear (EXR) level reads its frames with its gamma and writes them
  // back with it: a level of gamma 1 saved elsewhere holds the same light.
  void linearLevelKeepsItsGamma() {
    TRaster32P raster(4, 4);
    raster->fill(TPixel32(128, 64, 32, 255));
    QVERIFY(QDir().mkpath(m_dir.filePath("lin")));
    TImageWriterP(TFilePath(m_dir.filePath("lin/a.0001.exr")))
        ->save(TRasterImageP(TRasterP(raster)));
    TXshLevelP handle(new TXshSimpleLevel(L"a"));
    TXshSimpleLevel &sl = *handle->getSimpleLevel();
    sl.setType(OVL_XSHLEVEL);
    sl.setPath(TFilePath(m_dir.filePath("lin/a..exr")));
    sl.load();
    QCOMPARE(sl.getFrameCount(), 1);
    auto red = [](const TImageP &image) {
      const TRasterImageP ri(image);
      const TRaster64P ras = ri ? TRaster64P(ri->getRaster()) : TRaster64P();
      return ras ? int(ras->pixels(1)[1].r) : -1;
    };
    QVERIFY(std::abs(red(sl.getFrame(TFrameId(1), false)) - 128 * 257) < 2 * 257);
    sl.getProperties()->options().m_colorSpaceGamma = 1.0;
    sl.invalidateFrames();
    const int linear = red(sl.getFrame(TFrameId(1), false));
    QVERIFY(std::abs(linear - std::pow(128 / 255.0, 2.2) * 65535) < 2 * 257);

    const TFilePath copy(m_dir.filePath("lin/b..exr"));
    sl.save(copy, sl.getPath(), true);
    TXshLevelP other(new TXshSimpleLevel(L"b"));
    TXshSimpleLevel &reread = *other->getSimpleLevel();
    reread.setType(OVL_XSHLEVEL);
    reread.setPath(copy);
    reread.load();
    reread.getProperties()->options().m_colorSpaceGamma = 1.0;
    QVERIFY(std::abs(red(reread.getFrame(TFrameId(1), false)) - linear) < 257);
  }
};

QTEST_GUILESS_MAIN(LevelSaveTest)
#include "tst_level_save.moc"
