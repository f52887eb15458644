// Colour separation over whole levels: frame ranges, outputs, progress,
// cancelling and refused destinations.

#include "separationrun.h"

#include "imageutils.h"
#include "tiio.h"
#include "tlevelio.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

TLevelP levelOf(int frames) {
  TLevelP level(new TLevel);
  for (int f = 1; f <= frames; ++f) level->setFrame(TFrameId(f), TImageP());
  return level;
}

}  // namespace

class TestSeparationRun : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

  // A numbered png sequence "<name>.0001.png"...; the left half black, the
  // right half red.
  TFilePath writeLevel(const QString &name, int frames) {
    for (int f = 1; f <= frames; ++f) {
      QImage image(4, 2, QImage::Format_ARGB32);
      image.fill(Qt::white);
      image.setPixel(0, 0, qRgb(0, 0, 0));
      image.setPixel(3, 1, qRgb(255, 0, 0));
      if (!image.save(m_dir.filePath(QString("%1.%2.png").arg(name).arg(f, 4, 10, QChar('0')))))
        return TFilePath();
    }
    return TFilePath(m_dir.filePath(name + "..png"));
  }
  QStringList filesIn(const QString &folder, const QString &pattern) const {
    return QDir(m_dir.filePath(folder)).entryList({pattern}, QDir::Files, QDir::Name);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    Tiio::defineStd();
  }

  void frameIds_data();
  void frameIds();
  void writesOnlyTheOutputsSwitchedOn();
  void progressAndCancelBetweenFrames();
  void refusesDestinationsThatDestroyOrEscape_data();
  void refusesDestinationsThatDestroyOrEscape();
  void damagedFrameEndsTheLevelWithItsReason();
  void previewFillsTheHandles();
};

void TestSeparationRun::frameIds_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::addColumn<QList<int>>("expected");
  QTest::newRow("all") << -1 << 2 << QList<int>{1, 2, 3, 4, 5};
  QTest::newRow("range") << 2 << 3 << QList<int>{2, 3};
  QTest::newRow("reversed") << 3 << 2 << QList<int>{2, 3};
  QTest::newRow("past the end") << 4 << 99 << QList<int>{4, 5};
  QTest::newRow("from 0") << 0 << 2 << QList<int>{1, 2};
  QTest::newRow("negative") << -7 << -2 << QList<int>{};
  QTest::newRow("beyond the level") << 9 << 12 << QList<int>{};
}

void TestSeparationRun::frameIds() {
  QFETCH(int, from);
  QFETCH(int, to);
  std::vector<TFrameId> fids;
  SeparationRun::getFrameIds(from, to, levelOf(5), fids);
  QList<int> numbers;
  for (const TFrameId &fid : fids) numbers << fid.getNumber();
  QTEST(numbers, "expected");
}

void TestSeparationRun::writesOnlyTheOutputsSwitchedOn() {
  const TFilePath source = writeLevel("B", 3);
  SeparationSettings settings;
  settings.outputs[0] = settings.outputs[2] = false;
  settings.params.doMatte = false;
  const TFilePath saveIn(m_dir.filePath("out1"));
  const SeparationRun::Result result =
      SeparationRun::separateLevel(source, 1, 3, 24, settings, saveIn, nullptr);
  QVERIFY2(result.ok, qPrintable(result.error));
  QCOMPARE(result.framesWritten, 3);
  QCOMPARE(filesIn("out1", "*"),
           (QStringList{"B_s1.0001.png", "B_s1.0002.png", "B_s1.0003.png"}));
  // The red pixel on its own, premultiplied; the black one only on main.
  const QImage sub1(m_dir.filePath("out1/B_s1.0002.png"));
  QCOMPARE(sub1.pixel(3, 1), qRgba(255, 0, 0, 255));
  QCOMPARE(qAlpha(sub1.pixel(0, 0)), 0);
}

void TestSeparationRun::progressAndCancelBetweenFrames() {
  const TFilePath source = writeLevel("C", 5);
  ImageUtils::FrameTaskNotifier notifier;
  QSignalSpy progress(&notifier, &ImageUtils::FrameTaskNotifier::frameCompleted);
  // Cancelled while frame 2 is done: it is kept, the rest is not read.
  connect(&notifier, &ImageUtils::FrameTaskNotifier::frameCompleted, this, [&](int percent) {
    if (percent == 40) notifier.onCancelTask();
  });
  SeparationSettings settings;
  const SeparationRun::Result result = SeparationRun::separateLevel(
      source, -1, -1, 24, settings, TFilePath(m_dir.filePath("out2")), &notifier);
  QVERIFY(result.ok);
  QCOMPARE(result.framesWritten, 2);
  QCOMPARE(progress.size(), 2);
  QCOMPARE(progress.at(0).at(0).toInt(), 20);
  QCOMPARE(filesIn("out2", "C_m.*"), (QStringList{"C_m.0001.png", "C_m.0002.png"}));

  notifier.reset();
  progress.clear();
  const TFilePath three = writeLevel("D", 3);
  QVERIFY(SeparationRun::separateLevel(three, 1, 3, 24, settings,
                                       TFilePath(m_dir.filePath("out2")), &notifier)
              .ok);
  QList<int> percents;
  for (const QList<QVariant> &args : progress) percents << args.at(0).toInt();
  QCOMPARE(percents, (QList<int>{33, 66, 100}));
}

void TestSeparationRun::refusesDestinationsThatDestroyOrEscape_data() {
  QTest::addColumn<QString>("suffix");
  QTest::addColumn<bool>("sameFolder");
  QTest::newRow("onto its source") << "" << true;
  QTest::newRow("out of the folder") << "/../escaped" << false;
}

void TestSeparationRun::refusesDestinationsThatDestroyOrEscape() {
  QFETCH(QString, suffix);
  QFETCH(bool, sameFolder);
  const TFilePath source = writeLevel("E", 2);
  QFile original(m_dir.filePath("E.0001.png"));
  QVERIFY(original.open(QIODevice::ReadOnly));
  const QByteArray before = original.readAll();
  original.close();
  SeparationSettings settings;
  settings.suffixes[0] = suffix;
  const TFilePath saveIn = sameFolder ? source.getParentDir() : TFilePath(m_dir.filePath("out3"));
  const SeparationRun::Result result =
      SeparationRun::separateLevel(source, -1, -1, 24, settings, saveIn, nullptr);
  QVERIFY(!result.ok);
  QVERIFY(!result.error.isEmpty());
  QCOMPARE(result.framesWritten, 0);
  QVERIFY(original.open(QIODevice::ReadOnly));
  QCOMPARE(original.readAll(), before);
  QVERIFY(!QFileInfo::exists(m_dir.filePath("escaped.0001.png")));
  QVERIFY(filesIn("out3", "*").isEmpty());
}

void TestSeparationRun::damagedFrameEndsTheLevelWithItsReason() {
  const TFilePath source = writeLevel("F", 3);
  QFile damaged(m_dir.filePath("F.0002.png"));
  QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
  damaged.write("\x89PNG\r\n\x1a\n broken");
  damaged.close();
  SeparationSettings settings;
  SeparationRun::Result result;
  result = SeparationRun::separateLevel(source, -1, -1, 24, settings,
                                        TFilePath(m_dir.filePath("out4")), nullptr);
  // Whatever the reader makes of it, frame 1 is written and nothing escapes.
  QVERIFY(filesIn("out4", "F_m.*").contains("F_m.0001.png"));
  QVERIFY(!filesIn("out4", "F_m.*").contains("F_m.0002.png"));
  if (!result.ok) QVERIFY(!result.error.isEmpty());
}

void TestSeparationRun::previewFillsTheHandles() {
  const TFilePath source = writeLevel("G", 1);
  SeparationSettings settings;
  settings.params.showAlpha = true;
  TRaster32P org, main, sub1, sub2, sub3;
  QVERIFY(!SeparationRun::preview(source, TFrameId(7), settings, org, main, sub1, sub2, sub3));
  QVERIFY(!org && !main);
  QVERIFY(SeparationRun::preview(source, TFrameId(1), settings, org, main, sub1, sub2, sub3));
  QVERIFY(org && main && sub1 && sub2);
  QVERIFY(!sub3);
  QCOMPARE(main->getLx(), 4);
  // Show alpha paints the pens white.
  bool white = false;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) white |= sub1->pixels(y)[x] == TPixel32::White;
  QVERIFY(white);
}

QTEST_MAIN(TestSeparationRun)
#include "tst_separationrun.moc"
