// Converting old raster levels through the notifier: the frames and range
// written, the progress percentages, failures counted without touching the
// destination, and reports that cross from a worker thread to the GUI thread.

#include "imageutils.h"

#include "oldkravoio.h"
#include "tiio.h"

#include "timage.h"
#include "tlevelio.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <map>
#include <memory>

namespace {

TKravoImageP imageUtilsFrame(int number) {
  TRasterCM32P raster(TDimension(16, 12));
  raster->clear();
  for (int y = 0; y < raster->getLy(); ++y)
    for (int x = 0; x < raster->getLx(); ++x)
      raster->pixels(y)[x] = TPixelCM32(1, 2, (x * 7 + y + number) % 256);
  return TKravoImageP(raster, TRect(0, 0, 15, 11));
}

QStringList imageUtilsFids(const TFilePath &path) {
  QStringList fids;
  TLevelReaderP reader(path);
  if (!reader) return fids;
  const TLevelP level = reader->loadInfo();
  for (const auto &item : *level) fids << QString::number(item.first.getNumber());
  return fids;
}

QByteArray imageUtilsBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class ImageUtilsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  TFilePath path(const QString &name) const { return TFilePath(m_dir.filePath(name)); }

  TFilePath writeKvx(const QString &name, const QList<int> &numbers) {
    std::map<TFrameId, TKravoImageP> frames;
    for (int number : numbers) frames[TFrameId(number)] = imageUtilsFrame(number);
    OldKravoIo::write(path(name), frames);
    return path(name);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initImageIo();
  }

  void convertsTheRangeWithProgress_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("fids");
    QTest::addColumn<QList<int>>("progress");
    QTest::newRow("whole level") << -1 << -1 << QStringList{"1", "2", "3", "4"}
                                 << QList<int>{25, 50, 75, 100};
    QTest::newRow("2 to 3") << 2 << 3 << QStringList{"2", "3"} << QList<int>{50, 100};
    QTest::newRow("from 3") << 3 << -1 << QStringList{"3", "4"} << QList<int>{50, 100};
    QTest::newRow("up to 1") << -1 << 1 << QStringList{"1"} << QList<int>{100};
  }
  void convertsTheRangeWithProgress() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, fids);
    QFETCH(QList<int>, progress);
    const TFilePath src = writeKvx(QString("range%1_%2.kvx").arg(from).arg(to), {1, 2, 3, 4});
    const TFilePath dst = src.withType("wbn");

    ImageUtils::FrameTaskNotifier notifier;
    QSignalSpy frames(&notifier, &ImageUtils::FrameTaskNotifier::frameCompleted);
    QSignalSpy errors(&notifier, &ImageUtils::FrameTaskNotifier::error);
    QString errorText = "stale";
    QVERIFY(ImageUtils::convertOldLevel2Wbn(src, dst, TFrameId(from), TFrameId(to), &notifier,
                                            &errorText));
    QCOMPARE(imageUtilsFids(dst), fids);
    QList<int> seen;
    for (const QList<QVariant> &args : frames) seen << args.at(0).toInt();
    QCOMPARE(seen, progress);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(notifier.getErrorCount(), 0);
    QVERIFY(errorText.isEmpty());
  }

  // Each failure counts one error and says why; what was at the destination
  // stays as it was.
  void failureCountsAnErrorAndKeepsTheDestination_data() {
    QTest::addColumn<QByteArray>("sourceBytes");
    QTest::addColumn<bool>("sourceExists");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("not a level") << QByteArray("this is no level at all") << true;
    QTest::newRow("truncated header") << QByteArray("KVX1\0\x02", 6) << true;
  }
  void failureCountsAnErrorAndKeepsTheDestination() {
    QFETCH(QByteArray, sourceBytes);
    QFETCH(bool, sourceExists);
    const QString tag   = QTest::currentDataTag();
    const TFilePath src = path("bad " + tag + ".kvx");
    if (sourceExists) {
      QFile file(src.getQString());
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(sourceBytes);
    }
    const TFilePath dst = src.withType("wbn");
    {
      QFile old(dst.getQString());
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("previous result");
    }

    ImageUtils::FrameTaskNotifier notifier;
    QSignalSpy errors(&notifier, &ImageUtils::FrameTaskNotifier::error);
    QString errorText;
    for (int attempt = 1; attempt <= 2; ++attempt) {
      QVERIFY(!ImageUtils::convertOldLevel2Wbn(src, dst, TFrameId(), TFrameId(), &notifier,
                                               &errorText));
      QCOMPARE(notifier.getErrorCount(), attempt);
      QCOMPARE(errors.count(), attempt);
      QVERIFY(!errorText.isEmpty());
    }
    QCOMPARE(imageUtilsBytes(dst.getQString()), QByteArray("previous result"));

    // A new run starts from nothing, and a null notifier is allowed.
    notifier.onCancelTask();
    notifier.reset();
    QCOMPARE(notifier.getErrorCount(), 0);
    QVERIFY(!notifier.abortTask());
    QVERIFY(!ImageUtils::convertOldLevel2Wbn(src, dst, TFrameId(), TFrameId(), nullptr));
  }

  // A conversion on a worker thread reports to receivers on the GUI thread
  // through queued signals, paths included; the worker sees the GUI thread's
  // cancel.
  void reportsFromAWorkerThread() {
    const TFilePath src = writeKvx("worker.kvx", {1, 2});
    const TFilePath dst = src.withType("wbn");
    ImageUtils::FrameTaskNotifier notifier;
    QObject receiver;
    QList<int> percents;
    QList<QThread *> threads;
    TFilePath completed;
    connect(&notifier, &ImageUtils::FrameTaskNotifier::frameCompleted, &receiver,
            [&](int percent) {
              percents << percent;
              threads << QThread::currentThread();
            });
    connect(&notifier, &ImageUtils::FrameTaskNotifier::levelCompleted, &receiver,
            [&](const TFilePath &path) { completed = path; });

    std::atomic<bool> sawCancel{false};
    std::unique_ptr<QThread> worker(QThread::create([&]() {
      if (ImageUtils::convertOldLevel2Wbn(src, dst, TFrameId(), TFrameId(), &notifier))
        notifier.notifyLevelCompleted(dst);
      while (!notifier.abortTask()) QThread::yieldCurrentThread();
      sawCancel = true;
    }));
    worker->start();
    QTRY_COMPARE(completed, dst);
    QCOMPARE(percents, (QList<int>{50, 100}));
    QThread *gui = QCoreApplication::instance()->thread();
    QCOMPARE(threads, (QList<QThread *>{gui, gui}));
    notifier.onCancelTask();
    QVERIFY(worker->wait(10000));
    QVERIFY(sawCancel);
  }
};

QTEST_GUILESS_MAIN(ImageUtilsTest)
#include "tst_imageutils.moc"
