// Frame counts of browsed files: the shared cache, background counts and
// what makes a file counted again.

#include "framecountreader.h"
#include "kravoscene.h"
#include "tiio.h"
#include "timage.h"
#include "tlevelio.h"
#include "wbnio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

namespace {

void writeWbn(const TFilePath &path, int count) {
  std::map<TFrameId, TImageP> frames;
  for (int number = 1; number <= count; ++number) {
    TRasterCM32P raster(8, 6);
    raster->fill(TPixelCM32(0, 1, 255));
    frames[TFrameId(number)] = TImageP(new TKravoImage(raster, raster->getBounds()));
  }
  TLevelWriterWbn(path).saveFrames(frames, false);
}

void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
  file.write(bytes);
}

// A raster sequence "name.000N.png", frames first..last.
void writeFrames(const QDir &dir, const QString &name, int first, int last) {
  for (int number = first; number <= last; ++number) {
    TLevelWriterP writer(TFilePath(dir.filePath(name + "..png")));
    TRaster32P raster(4, 4);
    raster->fill(TPixel32(10 * number, 0, 0, 255));
    writer->getFrameWriter(TFrameId(number))->save(TRasterImageP(TRasterP(raster)));
  }
}

void setModified(const QString &path, const QDateTime &when) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadWrite));
  QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// Asks until the count is known (each ask after a finished count).
int countWhenDone(FrameCountReader &reader, const TFilePath &path) {
  QSignalSpy done(&reader, &FrameCountReader::calculatedFrameCount);
  int count = reader.getFrameCount(path);
  for (int round = 0; count == -1 && round < 20; ++round) {
    if (!done.wait(10000)) return -2;
    count = reader.getFrameCount(path);
  }
  return count;
}

}  // namespace

class FrameCountTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  TFilePath at(const QString &name) const { return TFilePath(m_dir.filePath(name)); }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initImageIo();
  }

  // A level of its own is counted in the background once; the cache answers
  // after that, and a new modification time counts it again.
  void levelCountedOnceThenAgainWhenTouched() {
    const TFilePath path = at("K.wbn");
    writeWbn(path, 12);
    FrameCountReader reader;
    QSignalSpy done(&reader, &FrameCountReader::calculatedFrameCount);
    QCOMPARE(reader.getFrameCount(path), -1);
    // Still counting (or just counted on the worker): no second task.
    const int again = reader.getFrameCount(path);
    QVERIFY2(again == -1 || again == 12, qPrintable(QString::number(again)));
    QVERIFY(done.count() == 1 || done.wait(10000));
    // A count queued now would answer -1: 12 means the cache answered.
    QCOMPARE(reader.getFrameCount(path), 12);
    QCOMPARE(reader.getFrameCount(path), 12);
    QTRY_COMPARE(done.count(), 1);

    const QDateTime counted = QFileInfo(path.getQString()).lastModified();
    writeWbn(path, 5);
    setModified(path.getQString(), QDateTime::currentDateTime().addSecs(60));
    QVERIFY2(QFileInfo(path.getQString()).lastModified() != counted,
             qPrintable(counted.toString(Qt::ISODateWithMs)));
    QCOMPARE(reader.getFrameCount(path), -1);
    QVERIFY(done.wait(10000));
    QCOMPARE(reader.getFrameCount(path), 5);
  }

  // A count made for one reader serves every other reader.
  void readersShareOneCache() {
    const TFilePath path = at("shared.wbn");
    writeWbn(path, 3);
    FrameCountReader first, second;
    QSignalSpy secondDone(&second, &FrameCountReader::calculatedFrameCount);
    QCOMPARE(first.getFrameCount(path), -1);
    // Counting for the first reader, or already counted by it.
    const int asked = second.getFrameCount(path);
    QVERIFY2(asked == -1 || asked == 3, qPrintable(QString::number(asked)));
    QCOMPARE(countWhenDone(first, path), 3);
    QCOMPARE(second.getFrameCount(path), 3);
    QCOMPARE(secondDone.count(), 0);  // the second reader never counted
  }

  // A sequence has no file of its own: its count follows its frames, so
  // adding or removing frames counts it again.
  void sequenceCountedAgainWhenFramesChange_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("expected");
    QTest::newRow("frames added") << "add" << 6;
    QTest::newRow("frame added with an old time") << "add old" << 5;
    QTest::newRow("frame removed") << "remove" << 3;
  }
  void sequenceCountedAgainWhenFramesChange() {
    QFETCH(QString, change);
    QFETCH(int, expected);
    QTemporaryDir folder;
    const QDir dir(folder.path());
    writeFrames(dir, "walk", 1, 4);
    const TFilePath level(dir.filePath("walk..png"));
    FrameCountReader reader;
    QCOMPARE(countWhenDone(reader, level), 4);
    QCOMPARE(reader.getFrameCount(level), 4);
    // File times move in clock ticks of a few milliseconds: the change must
    // come at a later tick than the frames written above to be seen.
    QTest::qWait(30);

    if (change == "add") {
      writeFrames(dir, "walk", 5, 6);
    } else if (change == "add old") {
      writeFrames(dir, "walk", 5, 5);
      setModified(dir.filePath("walk.0005.png"), QDateTime::currentDateTime().addDays(-30));
    } else {
      QVERIFY(QFile::remove(dir.filePath("walk.0004.png")));
    }
    QCOMPARE(reader.getFrameCount(level), -1);
    QCOMPARE(countWhenDone(reader, level), expected);
  }

  // Scenes are counted on the spot from their header; a scene of no frames
  // says 0 once, then -1 while it is unchanged.
  void scenesCountedOnTheSpot() {
    const TFilePath empty = at("empty.zmr"), ten = at("ten.zmr");
    {
      KravoScene scene;
      scene.save(empty);
    }
    QFile file(empty.getQString());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    QVERIFY2(text.contains("frameCount=\"0\""), text.left(300).constData());
    writeBytes(ten.getQString(), text.replace("frameCount=\"0\"", "frameCount=\"10\""));
    QCOMPARE(KravoScene::loadFrameCount(ten), 10);

    FrameCountReader reader;
    QSignalSpy done(&reader, &FrameCountReader::calculatedFrameCount);
    QCOMPARE(reader.getFrameCount(ten), 10);
    QCOMPARE(reader.getFrameCount(ten), 10);
    QCOMPARE(reader.getFrameCount(empty), 0);
    QCOMPARE(reader.getFrameCount(empty), -1);
    QCOMPARE(done.count(), 0);
  }

  // One frame file of a sequence counts 1 on the spot.
  void frameFileCountsOne() {
    QTemporaryDir folder;
    const QDir dir(folder.path());
    writeFrames(dir, "run", 1, 3);
    FrameCountReader reader;
    QSignalSpy done(&reader, &FrameCountReader::calculatedFrameCount);
    QCOMPARE(reader.getFrameCount(TFilePath(dir.filePath("run.0003.png"))), 1);
    QCOMPARE(done.count(), 0);
  }

  // A file that cannot be counted is tried at most twice, then answered -1
  // without further counting until it changes.
  void brokenFileGivesUp() {
    const TFilePath path = at("broken.pli");
    writeBytes(path.getQString(), QByteArray("this is no vector level"));
    FrameCountReader reader;
    QSignalSpy done(&reader, &FrameCountReader::calculatedFrameCount);
    QCOMPARE(reader.getFrameCount(path), -1);
    QVERIFY(done.wait(10000));
    int asked = 1;
    while (reader.getFrameCount(path) == -1 && done.wait(2000)) ++asked;
    QVERIFY2(asked <= 2, qPrintable(QString::number(asked)));
    const int counts = done.count();
    for (int i = 0; i < 5; ++i) QCOMPARE(reader.getFrameCount(path), -1);
    QTest::qWait(200);
    QCOMPARE(done.count(), counts);
  }

  // Counts cancelled before they started leave no entry stuck "in
  // progress": asking again counts them.
  void stoppedCountsAreAskedAgain() {
    QTemporaryDir folder;
    std::vector<TFilePath> paths;
    for (int i = 0; i < 12; ++i) {
      paths.push_back(TFilePath(QDir(folder.path()).filePath(QString("L%1.wbn").arg(i))));
      writeWbn(paths.back(), i + 1);
    }
    FrameCountReader reader;
    for (const TFilePath &path : paths) QCOMPARE(reader.getFrameCount(path), -1);
    reader.stopReading();
    for (size_t i = 0; i < paths.size(); ++i) QCOMPARE(countWhenDone(reader, paths[i]), int(i + 1));
  }

};

QTEST_GUILESS_MAIN(FrameCountTest)
#include "tst_framecount.moc"
