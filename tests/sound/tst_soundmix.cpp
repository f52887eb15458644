// A scene's soundtrack in renders: one format from every sounding column
// whatever their order, band-limited (a tone above the lower rate's Nyquist
// stays where it is, nothing folds back), the whole scene long however long
// it is, and in a movie exactly as long as its pictures. Sources are made by
// ffmpeg; renders are read back by ffmpeg.

#include "ffmpegsound.h"
#include "renderscenefixture.h"
#include "soundfixture.h"

#include "movierenderer.h"
#include "tiio.h"
#include "toutputproperties.h"
#include "trendersettings.h"
#include "tsceneproperties.h"
#include "tsoundio.h"
#include "tsoundtrackreader.h"

#include <QTemporaryDir>
#include <QtTest>

#include <complex>

namespace {

struct Done final : public MovieRenderer::Listener {
  bool done = false, ok = false;
  QString error;
  void onSequenceCompleted(const TFilePath &, bool ok_, const QString &error_) override {
    done  = true;
    ok    = ok_;
    error = error_;
  }
};

// A sound of `seconds` made by ffmpeg: each channel's expression in t.
TXshSoundLevelP madeLevel(const QString &path, const QStringList &channels, int rate,
                          double seconds, double fps) {
  const QString source =
      QString("aevalsrc=%1:s=%2:d=%3").arg(channels.join('|')).arg(rate).arg(seconds);
  QString error;
  ffmpegSoundRun({"-f", "lavfi", "-i", source, "-c:a", "pcm_s16le", "file:" + path}, &error);
  if (!error.isEmpty()) qWarning("%s", qPrintable(error));
  TXshSoundLevelP level(new TXshSoundLevel(QFileInfo(path).baseName().toStdWString(), fps));
  level->setSoundTrack(TSoundTrackReader::load(TFilePath(path)));
  return level;
}

// The first audio stream of a file as ffmpeg decodes it, interleaved, in [-1, 1].
std::vector<double> decoded(const QString &path, int channels) {
  const QByteArray pcm =
      ffmpegSoundRun({"-i", "file:" + path, "-map", "0:a:0", "-ac", QString::number(channels),
                      "-f", "s16le", "-c:a", "pcm_s16le", "pipe:1"});
  std::vector<double> values(size_t(pcm.size() / 2));
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = qFromLittleEndian<qint16>(pcm.constData() + 2 * i) / 32768.0;
  return values;
}

QString probed(const QString &path, const QString &entry) {
  QProcess ffprobe;
  ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                            "stream=" + entry, "-of", "csv=p=0", "file:" + path});
  ffprobe.waitForFinished(60000);
  return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}

// Amplitudes of the n bins 0..n/2 of one channel from sample `from` on; a
// tone on a bin shows its amplitude there and nothing elsewhere.
std::vector<double> spectrum(const std::vector<double> &values, int channels, int channel,
                             size_t from, int n) {
  std::vector<std::complex<double>> turn(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) turn[size_t(k)] = std::polar(1.0, -2 * M_PI * k / n);
  std::vector<double> result(size_t(n / 2 + 1));
  for (int k = 0; k <= n / 2; ++k) {
    std::complex<double> sum;
    for (int i = 0; i < n; ++i)
      sum += values[(from + size_t(i)) * size_t(channels) + size_t(channel)] *
             turn[size_t((qint64(k) * i) % n)];
    result[size_t(k)] = 2 * std::abs(sum) / n;
  }
  return result;
}

}  // namespace

class SoundMixTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<KravoScene> m_scene;

  TXsheet *xsh() const { return m_scene->getXsheet(); }
  QString file(const QString &name) const { return m_dir.filePath(name); }

  // Renders rows r0..r1 of the scene, with its sound, to path.
  bool render(const QString &path, int r0, int r1, double fps) {
    TOutputProperties output;
    output.setFrameRate(fps);
    MovieRenderer renderer(m_scene.get(), TFilePath(path), 1);
    TRenderSettings settings;
    settings.m_shrinkX = settings.m_shrinkY = 1;
    renderer.setRenderSettings(settings);
    renderer.setOutputProperties(output);
    renderer.enableSound(true);
    renderer.addSceneFrames(r0, r1, 1);
    Done done;
    renderer.addListener(&done);
    renderer.start();
    if (!QTest::qWaitFor([&] { return done.done; }, 300000)) return false;
    if (!done.ok) qWarning("%s", qPrintable(done.error));
    return done.ok;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    Tiio::defineStd();
    initSoundIo();
  }
  void init() {
    m_scene.reset(new KravoScene());
    RenderSceneFixture::setCameraRes(xsh(), 16, 16);
  }
  void cleanup() { m_scene.reset(); }

  // A 1 kHz tone in mono at 22.05 kHz and a 15 kHz one in stereo at 48 kHz,
  // either column first: the same 48 kHz stereo soundtrack, both tones at
  // their loudness, and nothing else above -60 dB.
  void everyColumnSetsTheFormat_data() {
    QTest::addColumn<bool>("monoFirst");
    QTest::newRow("mono column first") << true;
    QTest::newRow("stereo column first") << false;
  }
  void everyColumnSetsTheFormat() {
    QFETCH(bool, monoFirst);
    const TXshSoundLevelP mono =
        madeLevel(file("mono.wav"), {"0.3*sin(2*PI*1000*t)"}, 22050, 2, 24);
    const TXshSoundLevelP stereo = madeLevel(
        file("stereo.wav"), {"0.3*sin(2*PI*15000*t)", "0.3*sin(2*PI*15000*t)"}, 48000, 2, 24);
    QVERIFY(mono->getSoundTrack() && stereo->getSoundTrack());
    soundFixtureClip(xsh(), 0, monoFirst ? mono : stereo, 0, 0, 48)->setVolume(1.0);
    soundFixtureClip(xsh(), 1, monoFirst ? stereo : mono, 0, 0, 48)->setVolume(1.0);

    TXsheet::SoundProperties properties;
    const TSoundTrackP mix = xsh()->makeSound(&properties);
    QVERIFY(mix);
    QCOMPARE(mix->getFormat(), TSoundTrackFormat(48000, 16, 2));
    QCOMPARE(mix->getSampleCount(), TINT32(96000));

    const QString movie = file(QString("mix-%1.avi").arg(monoFirst));
    QVERIFY(render(movie, 0, 47, 24));
    QCOMPARE(probed(movie, "sample_rate"), QString("48000"));
    QCOMPARE(probed(movie, "channels"), QString("2"));
    const std::vector<double> sound = decoded(movie, 2);
    QCOMPARE(sound.size(), size_t(2 * 96000));
    // The movie's sound is the mix, sample for sample.
    for (TINT32 s = 0; s < mix->getSampleCount(); s += 997)
      for (int c = 0; c < 2; ++c)
        QVERIFY(std::fabs(sound[size_t(2 * s + c)] - mix->getPressure(s, c)) < 1e-4);

    // 10 Hz bins over a tenth of a second in the middle.
    for (int c = 0; c < 2; ++c) {
      const std::vector<double> bins = spectrum(sound, 2, c, 48000, 4800);
      QVERIFY2(std::fabs(bins[100] - 0.3) < 0.01, qPrintable(QString::number(bins[100])));
      QVERIFY2(std::fabs(bins[1500] - 0.3) < 0.01, qPrintable(QString::number(bins[1500])));
      for (size_t k = 0; k < bins.size(); ++k) {
        if (k == 100 || k == 1500) continue;
        QVERIFY2(bins[k] < 0.3e-3, qPrintable(QString("%1 Hz: %2").arg(k * 10).arg(bins[k])));
      }
    }

    // The other order, the same soundtrack to the byte.
    KravoScene swapped;
    soundFixtureClip(swapped.getXsheet(), 0, monoFirst ? stereo : mono, 0, 0, 48)->setVolume(1.0);
    soundFixtureClip(swapped.getXsheet(), 1, monoFirst ? mono : stereo, 0, 0, 48)->setVolume(1.0);
    const TSoundTrackP other = swapped.getXsheet()->makeSound(&properties);
    QVERIFY(other && other->getRawSize() == mix->getRawSize());
    QVERIFY(std::equal(mix->getRawData(), mix->getRawData() + mix->getRawSize(),
                       other->getRawData()));
  }

  // Eleven minutes at 1 fps: the mix and the movie hold the sound to the
  // last second.
  void elevenMinutesRenderToTheEnd() {
    const int seconds = 660;
    const TXshSoundLevelP level =
        madeLevel(file("long.wav"), {"0.5*sin(2*PI*440*t)"}, 8000, seconds, 1);
    QVERIFY(level->getSoundTrack());
    soundFixtureClip(xsh(), 0, level, 0, 0, seconds)->setVolume(1.0);
    TXsheet::SoundProperties properties;
    const TSoundTrackP mix = xsh()->makeSound(&properties);
    QVERIFY(mix);
    QCOMPARE(mix->getSampleCount(), TINT32(seconds * 8000));

    const QString movie = file("long.avi");
    QVERIFY(render(movie, 0, seconds - 1, 1));
    const std::vector<double> sound = decoded(movie, 1);
    QCOMPARE(sound.size(), size_t(seconds * 8000));
    const std::vector<double> last(sound.end() - 8000, sound.end());
    QVERIFY2(soundRms(last) > 0.3, qPrintable(QString::number(soundRms(last))));
  }

  // 52 frames at 24 fps: the sound ends with the last picture, to the
  // sample as decoded where the format keeps its length so (AAC's decoders
  // give whole packets: there the stream's duration says where it ends).
  void movieSoundEndsWithThePictures_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("decodedToTheSample");
    QTest::newRow("avi") << "avi" << 22050 << true;
    QTest::newRow("webm, at opus's rate") << "webm" << 48000 << true;
    QTest::newRow("mov") << "mov" << 22050 << false;
    QTest::newRow("mp4") << "mp4" << 22050 << false;
  }
  void movieSoundEndsWithThePictures() {
    QFETCH(QString, extension);
    QFETCH(int, rate);
    QFETCH(bool, decodedToTheSample);
    // Longer than the rows, so that the movie has to end it.
    const TXshSoundLevelP level =
        madeLevel(file("tone.wav"), {"0.5*sin(2*PI*440*t)"}, 22050, 4, 24);
    soundFixtureClip(xsh(), 0, level, 0, 0, 80);
    const QString movie = file("short." + extension);
    QVERIFY(render(movie, 0, 51, 24));
    QCOMPARE(probed(movie, "sample_rate"), QString::number(rate));
    if (decodedToTheSample) {
      QCOMPARE(qint64(decoded(movie, 1).size()), qint64(52) * rate / 24);
    } else {
      const double duration = probed(movie, "duration").toDouble();
      QVERIFY2(std::fabs(duration - 52 / 24.0) <= 0.001, qPrintable(QString::number(duration)));
    }
  }
};

QTEST_MAIN(SoundMixTest)
#include "tst_soundmix.moc"
