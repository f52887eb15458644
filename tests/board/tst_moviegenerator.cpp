// Scenes joined into one movie: frames of every scene in order, the joined
// soundtrack (silence for soundless scenes), and a stopped run that leaves
// an earlier movie as it was. Movies are checked with ffprobe.

#include "cellfixture.h"
#include "soundfixture.h"

#include "moviegenerator.h"
#include "preferences.h"

#include "tcamera.h"
#include "texception.h"
#include "tiio.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "tsoundio.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A scene of `rows` rows of a full-colour level, drawing r of colour
// shade(first + r), with a camera of 64 x 48; with sound, a sound column
// over its rows.
TPixel32 shade(int n) { return TPixel32(40 * n, 200 - 40 * n, 90, 255); }

KravoScene *colourScene(int rows, bool withSound, int first) {
  KravoScene *scene = new KravoScene();
  scene->getCurrentCamera()->setRes(TDimension(64, 48));
  scene->getProperties()->getOutputProperties()->setFrameRate(24);
  TXshSimpleLevel *sl =
      scene->createNewLevel(OVL_XSHLEVEL, L"A", TDimension(64, 48), 0)->getSimpleLevel();
  for (int r = 0; r < rows; ++r) {
    TRaster32P raster(64, 48);
    raster->fill(shade(first + r));
    sl->setFrame(TFrameId(r + 1), TRasterImageP(raster));
    scene->getXsheet()->setCell(r, 0, TXshCell(sl, TFrameId(r + 1)));
  }
  if (withSound) soundFixtureClip(scene->getXsheet(), 1, soundFixtureLevel("s", rows), 0, 1, rows);
  return scene;
}

QString probe(const QString &file, const QStringList &options) {
  QProcess ffprobe;
  ffprobe.start("ffprobe", QStringList{"-v", "error"} + options + QStringList{"--", file});
  if (!ffprobe.waitForFinished(60000)) return QString();
  return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}

class StopAfter final : public MovieGenerator::Listener {
public:
  int m_frames = 0, m_limit;
  explicit StopAfter(int limit) : m_limit(limit) {}
  bool onFrameCompleted(int) override { return ++m_frames < m_limit; }
};

}  // namespace

class MovieGeneratorTest : public QObject {
  Q_OBJECT

  CellFixture m_f;
  QTemporaryDir m_dir;
  std::unique_ptr<KravoScene> m_first, m_second;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_f.initProgram();
    initImageIo();
    initSoundIo();
  }
  void cleanupTestCase() { m_f.cleanupProgram(); }
  void init() {
    m_first.reset(colourScene(3, true, 0));
    m_second.reset(colourScene(2, false, 3));
  }

  // 3 frames with sound, then 2 without: 5 frames, and sound lasting the
  // 5 frames within one frame.
  void twoScenesMakeOneMovie() {
    const QString path = m_dir.filePath("joined.mp4");
    TOutputProperties *op = m_first->getProperties()->getOutputProperties();
    MovieGenerator generator(TFilePath(path), TDimension(64, 48), *op, false);
    generator.setSceneCount(2);
    QVERIFY(generator.addSoundtrack(*m_first, 0, 3));
    QVERIFY(generator.addSoundtrack(*m_second, 0, 2));
    QVERIFY(generator.addScene(*m_first, 0, 2));
    QVERIFY(generator.addScene(*m_second, 0, 1));
    generator.close();
    QCOMPARE(probe(path, {"-select_streams", "v:0", "-count_frames", "-show_entries",
                          "stream=nb_read_frames", "-of", "csv=p=0"}),
             QString("5"));
    const double audio = probe(path, {"-select_streams", "a:0", "-show_entries",
                                      "stream=duration", "-of", "csv=p=0"})
                             .toDouble();
    QVERIFY2(std::fabs(audio - 5 / 24.0) <= 1 / 24.0, qPrintable(QString::number(audio)));

    // Every frame shows its scene's drawing, in order.
    for (int n = 0; n < 5; ++n) {
      const QString png = m_dir.filePath(QString("frame%1.png").arg(n));
      QProcess ffmpeg;
      ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-i", path, "-vf", QString("select=eq(n\\,%1)").arg(n),
                              "-vframes", "1", png});
      QVERIFY(ffmpeg.waitForFinished(60000));
      const QImage image(png);
      QVERIFY(!image.isNull());
      const QColor got = image.pixelColor(32, 24);
      const TPixel32 want = shade(n);
      QVERIFY2(std::abs(got.red() - want.r) <= 12 && std::abs(got.green() - want.g) <= 12 &&
                   std::abs(got.blue() - want.b) <= 12,
               qPrintable(QString("frame %1: %2").arg(n + 1).arg(got.name())));
    }
  }

  // A scene in mono at 22.05 kHz, then one in stereo at 48 kHz: one 48 kHz
  // stereo soundtrack of both, exactly as long as the five pictures.
  void scenesOfTwoFormatsJoin() {
    TXshSoundLevelP mono(new TXshSoundLevel(L"mono", 24));
    TSoundTrackP track = TSoundTrack::create(TSoundTrackFormat(22050, 16, 1), 3 * 919);
    for (TINT32 s = 0; s < track->getSampleCount(); ++s)
      track->setPressure(s, 0, 0.5 * std::sin(2 * M_PI * 440 * s / 22050.0));
    mono->setSoundTrack(track);
    TXshSoundLevelP stereo(new TXshSoundLevel(L"stereo", 24));
    track = TSoundTrack::create(TSoundTrackFormat(48000, 16, 2), 2 * 2000);
    for (TINT32 s = 0; s < track->getSampleCount(); ++s)
      for (int c = 0; c < 2; ++c) track->setPressure(s, c, 0.5 * std::sin(2 * M_PI * 440 * s / 48000.0));
    stereo->setSoundTrack(track);
    std::unique_ptr<KravoScene> first(colourScene(3, false, 0)), second(colourScene(2, false, 3));
    soundFixtureClip(first->getXsheet(), 1, mono, 0, 0, 3)->setVolume(1.0);
    soundFixtureClip(second->getXsheet(), 1, stereo, 0, 0, 2)->setVolume(1.0);

    const QString path = m_dir.filePath("formats.avi");
    TOutputProperties *op = first->getProperties()->getOutputProperties();
    MovieGenerator generator(TFilePath(path), TDimension(64, 48), *op, false);
    generator.setSceneCount(2);
    QVERIFY(generator.addSoundtrack(*first, 0, 3));
    QVERIFY(generator.addSoundtrack(*second, 0, 2));
    QVERIFY(generator.addScene(*first, 0, 2));
    QVERIFY(generator.addScene(*second, 0, 1));
    generator.close();
    QCOMPARE(probe(path, {"-select_streams", "a:0", "-show_entries", "stream=sample_rate,channels",
                          "-of", "csv=p=0"}),
             QString("48000,2"));
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a:0", "-f", "s16le", "-ac", "1",
                            "pipe:1"});
    QVERIFY(ffmpeg.waitForFinished(60000));
    const QByteArray pcm = ffmpeg.readAllStandardOutput();
    QCOMPARE(pcm.size(), 2 * 5 * 2000);
    // Both scenes are heard: each one's loudest sample near the tone's peak.
    auto peak = [&](int s0, int s1) {
      int most = 0;
      for (int s = s0; s < s1; ++s)
        most = std::max(most, std::abs(int(qFromLittleEndian<qint16>(pcm.constData() + 2 * s))));
      return most / 32768.0;
    };
    QVERIFY2(peak(0, 6000) > 0.45, qPrintable(QString::number(peak(0, 6000))));
    QVERIFY2(peak(6000, 10000) > 0.45, qPrintable(QString::number(peak(6000, 10000))));
  }

  // Stopped after frame 3: no more frames are painted, the run says it was
  // cancelled, and the movie that was there stays byte for byte.
  void aStoppedRunLeavesTheOldMovie() {
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.mp4");
    {
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("an earlier movie");
    }
    TOutputProperties *op = m_first->getProperties()->getOutputProperties();
    StopAfter listener(3);
    {
      MovieGenerator generator(TFilePath(path), TDimension(64, 48), *op, false);
      generator.setListener(&listener);
      QVERIFY(generator.addSoundtrack(*m_first, 0, 3));
      QVERIFY(generator.addSoundtrack(*m_second, 0, 2));
      bool cancelled = false;
      try {
        generator.addScene(*m_first, 0, 2);
        generator.addScene(*m_second, 0, 1);
      } catch (const TException &e) {
        cancelled = QString::fromStdWString(e.getMessage()) == "Execution canceled by user";
      }
      QVERIFY(cancelled);
    }
    QCOMPARE(listener.m_frames, 3);
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("an earlier movie"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.mp4"});
  }

  // With the preference on, every frame carries the numbering band along its
  // bottom; the picture above it is the drawing's.
  void sceneNumberingFollowsThePreference_data() {
    QTest::addColumn<bool>("enabled");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
  }
  void sceneNumberingFollowsThePreference() {
    QFETCH(bool, enabled);
    Preferences::instance()->setValue(sceneNumberingEnabled, enabled);
    QTemporaryDir dir;
    TOutputProperties *op = m_first->getProperties()->getOutputProperties();
    {
      MovieGenerator generator(TFilePath(dir.filePath("num..png")), TDimension(64, 48), *op, false);
      QVERIFY(generator.addScene(*m_second, 0, 1));
      generator.close();
    }
    Preferences::instance()->setValue(sceneNumberingEnabled, false);
    for (int n = 1; n <= 2; ++n) {
      const QImage image(dir.filePath(QString("num.%1.png").arg(n, 4, 10, QChar('0'))));
      QVERIFY(!image.isNull());
      const QColor top = image.pixelColor(32, 4), bottom = image.pixelColor(1, 46);
      const TPixel32 want = shade(3 + n - 1);
      QVERIFY(std::abs(top.red() - want.r) <= 2 && std::abs(top.green() - want.g) <= 2);
      const bool plain = std::abs(bottom.red() - want.r) <= 2 && std::abs(bottom.green() - want.g) <= 2;
      QCOMPARE(plain, !enabled);
    }
  }

  // A range ending before it starts paints nothing.
  void anEmptyRangePaintsNothing() {
    TOutputProperties *op = m_first->getProperties()->getOutputProperties();
    StopAfter listener(100);
    MovieGenerator generator(TFilePath(m_dir.filePath("empty.mp4")), TDimension(64, 48), *op, false);
    generator.setListener(&listener);
    QVERIFY(generator.addScene(*m_first, 2, 1));
    QCOMPARE(listener.m_frames, 0);
  }
};

QTEST_MAIN(MovieGeneratorTest)
#include "tst_moviegenerator.moc"
