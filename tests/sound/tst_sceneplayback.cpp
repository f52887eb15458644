// The scene's sound as the viewer plays the scene, on a sound server of the
// test's own: a Play reaches the sink whole and back to back on one stream
// while the frames follow it, a Loop's passes follow each other on the
// sample, a scrub's every frame is heard, a part that does not follow
// restarts the stream at its own sample, and a column's own Play ends as its
// stream ends. What is checked is what the sink played, read from its
// monitor.

#include "cellfixture.h"
#include "sounddevicesfixture.h"

#include "flipconsole.h"
#include "tframehandle.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "tsoundoutputdevice.h"
#include "txsheet.h"
#include "txshsoundcolumn.h"
#include "txshsoundlevel.h"
#include "viewerpane.h"

#include <QImage>
#include <QImageReader>
#include <QSettings>
#include <QTimer>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace {

class PlaybackViewerPanel final : public BaseViewerPanel {
public:
  PlaybackViewerPanel() { setLayout(m_mainLayout); }
  void checkOldVersionVisblePartsFlags(QSettings &) override {}
};

constexpr int kRate = 44100;  // the sink's rate: what it plays is what was given
constexpr int kChunk = 441;   // 10 ms, the unit the sound is followed in

// A tone that swells as it goes, so that no stretch of it repeats another.
TSoundTrackP toneTrack(double seconds, double frequency) {
  TSoundTrackP track = TSoundTrack::create(TSoundTrackFormat(kRate, 16, 1),
                                           TINT32(std::lround(seconds * kRate)));
  const TINT32 count = track->getSampleCount();
  for (TINT32 s = 0; s < count; ++s)
    track->setPressure(s, 0, (0.3 + 0.3 * s / count) * std::sin(2 * M_PI * frequency * s / kRate));
  return track;
}

// Noise no stretch of which repeats: where each part of it landed can be told.
TSoundTrackP noiseTrack(double seconds) {
  TSoundTrackP track = TSoundTrack::create(TSoundTrackFormat(kRate, 16, 1),
                                           TINT32(std::lround(seconds * kRate)));
  quint32 state = 12345;
  for (TINT32 s = 0; s < track->getSampleCount(); ++s) {
    state = state * 1664525u + 1013904223u;
    track->setPressure(s, 0, 0.5 * (int(state >> 16) - 32768) / 32768.0);
  }
  return track;
}

qint16 sourceSample(const TSoundTrackP &track, TINT32 s) {
  return reinterpret_cast<const qint16 *>(track->getRawData())[s];
}

using Recorder = SoundDevicesFixture::Recorder;

// Whether samples s..s + n - 1 of the track were played at recorded sample at.
bool playedAt(const Recorder &rec, qint64 at, const TSoundTrackP &track, TINT32 s, int n) {
  if (at < 0 || at + n > rec.sampleCount()) return false;
  for (int i = 0; i < n; ++i)
    if (std::abs(rec.sample(at + i) - sourceSample(track, s + i)) > 4) return false;
  return true;
}

// Where the chunk of the track from sample s was played, searching from
// recorded sample `from` on; -1 when it was not.
qint64 findChunk(const Recorder &rec, qint64 from, const TSoundTrackP &track, TINT32 s) {
  const qint16 first = sourceSample(track, s);
  for (qint64 at = std::max<qint64>(0, from); at + kChunk <= rec.sampleCount(); ++at)
    if (std::abs(rec.sample(at) - first) <= 4 && playedAt(rec, at, track, s, kChunk)) return at;
  return -1;
}

// The track's chunks followed through the recording from `from` on: how many
// were played, each after the one before, and the span from the first to
// the end of the last.
struct Followed {
  int chunks = 0;
  qint64 first = -1, end = -1;
  TINT32 firstSample = -1;  // of the track, where what was heard starts
  qint64 longestGap  = 0;   // recorded samples between two chunks heard
};
Followed follow(const Recorder &rec, qint64 from, const TSoundTrackP &track) {
  Followed result;
  qint64 at = from;
  for (TINT32 s = 0; s + kChunk <= track->getSampleCount(); s += kChunk) {
    // Back to back the next chunk is right there; else it is looked for.
    qint64 found = result.chunks && playedAt(rec, at, track, s, kChunk) ? at
                                                                          : findChunk(rec, at, track, s);
    if (found < 0) continue;
    if (result.first < 0) result.first = found, result.firstSample = s;
    else result.longestGap = std::max(result.longestGap, found - at);
    ++result.chunks;
    at         = found + kChunk;
    result.end = at;
  }
  return result;
}

void showPanel(QWidget *w) {
  QShowEvent e;
  QCoreApplication::sendEvent(w, &e);
}

}  // namespace

class ScenePlaybackTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  SoundDevicesFixture m_devices;
  CellFixture m_f;

  // A 1920 x 1080 picture that costs a real decoding, in two files.
  QStringList m_pictures;
  void makePictures() {
    if (!m_pictures.isEmpty()) return;
    QImage image(1920, 1080, QImage::Format_RGB32);
    quint32 state = 1;
    for (int y = 0; y < image.height(); ++y) {
      QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        state   = state * 1664525u + 1013904223u;
        line[x] = qRgb(x & 255, y & 255, int(state >> 24));
      }
    }
    for (const char *name : {"a.png", "b.png"}) {
      m_pictures << m_dir.filePath(name);
      QVERIFY(image.save(m_pictures.last()));
    }
  }

  TXshSoundColumn *soundColumn(const TSoundTrackP &track, int rows) {
    TXshSoundLevelP level(new TXshSoundLevel(L"tone", 24));
    level->setSoundTrack(track);
    TXshSoundColumn *column = m_f.xsh()->insertColumn(0, TXshColumn::eSoundType)->getSoundColumn();
    for (int row = 0; row < rows; ++row)
      column->setCell(row, TXshCell(level.getPointer(), TFrameId(row)));
    column->setVolume(1.0);
    m_f.xsh()->updateFrameCount();
    return column;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_devices.withServer(m_dir.path()), qPrintable(m_devices.error()));
    m_f.initProgram();
  }
  void cleanupTestCase() { m_f.cleanupProgram(); }
  void init() { m_f.newScene(); }

  // An 18-frame scene at 24 fps with a 0.75 s tone from its first frame,
  // played by the viewer: the tone reaches the sink whole and in order, in
  // its own length give or take a frame, on one stream.
  void theViewerPlaysTheSceneSoundOnOneStream() {
    m_f.m_scene->getProperties()->getOutputProperties()->setFrameRate(24);
    const TSoundTrackP tone = toneTrack(0.75, 440);
    soundColumn(tone, 18);
    TFrameHandle *frame = TApp::instance()->getCurrentFrame();
    frame->setSceneFrameSize(m_f.xsh()->getFrameCount());
    frame->setFrame(0);

    SoundDevicesFixture::StreamWatch watch;
    Recorder rec;
    QVERIFY2(rec.waitForStart(), qPrintable(rec.error()));
    QVERIFY(watch.waitForStart());

    PlaybackViewerPanel panel;
    showPanel(&panel);
    panel.onSceneChanged();
    FlipConsole *console = panel.getConsole();
    QVERIFY(console->isChecked(FlipConsole::eSound));
    const qint64 from = rec.sampleCount();
    console->pressButton(FlipConsole::ePlay);
    QTRY_VERIFY_WITH_TIMEOUT(!panel.isPlaying(), 60000);
    QCOMPARE(frame->getFrame(), 17);
    // The tone has been played through once its last part reached the sink.
    const TINT32 lastChunk = (tone->getSampleCount() / kChunk - 1) * kChunk;
    QTRY_VERIFY_WITH_TIMEOUT(findChunk(rec, from, tone, lastChunk) >= 0, 60000);

    const Followed heard = follow(rec, from, tone);
    const int chunks     = tone->getSampleCount() / kChunk;
    QVERIFY2(heard.chunks >= chunks * 9 / 10,
             qPrintable(QString("%1 of %2 parts of the tone heard").arg(heard.chunks).arg(chunks)));
    const qint64 frameSamples = kRate / 24;
    QVERIFY2(std::abs((heard.end - heard.first) - chunks * kChunk) <= frameSamples,
             qPrintable(QString("the tone lasted %1 samples").arg(heard.end - heard.first)));
    QCOMPARE(watch.openedStreams(), 1);
  }

  // Ten seconds at 24 fps played by the viewer, once as it is and once while
  // the GUI thread reads two 1080p pictures for every frame it shows, as it
  // does while the frames are not in memory yet: the sound is heard from
  // its first sample, back to back to its end, and the frame shown is the
  // one the device's sound has reached.
  void thePlayFollowsTheSound_data() {
    QTest::addColumn<bool>("reading");
    QTest::newRow("frames in memory") << false;
    QTest::newRow("frames being read") << true;
  }
  void thePlayFollowsTheSound() {
    QFETCH(bool, reading);
    if (reading) makePictures();
    m_f.m_scene->getProperties()->getOutputProperties()->setFrameRate(24);
    const TSoundTrackP noise = noiseTrack(10.0);
    soundColumn(noise, 240);
    TFrameHandle *frame = TApp::instance()->getCurrentFrame();
    frame->setSceneFrameSize(m_f.xsh()->getFrameCount());
    frame->setFrame(0);

    Recorder rec;
    QVERIFY2(rec.waitForStart(), qPrintable(rec.error()));
    PlaybackViewerPanel panel;
    showPanel(&panel);
    panel.onSceneChanged();
    // Frame shown and seconds of sound played, at each frame switch.
    QVector<QPair<int, double>> shown;
    int decoded = 0;
    const QMetaObject::Connection watch =
        QObject::connect(frame, &TFrameHandle::frameSwitched, [&] {
          shown << qMakePair(frame->getFrame(), m_f.xsh()->soundPlayedTime());
          if (!reading) return;
          for (const QString &path : m_pictures)
            if (!QImageReader(path).read().isNull()) ++decoded;
        });
    const qint64 from = rec.sampleCount();
    panel.getConsole()->pressButton(FlipConsole::ePlay);
    QTRY_VERIFY_WITH_TIMEOUT(!panel.isPlaying(), 120000);
    QObject::disconnect(watch);
    QCOMPARE(frame->getFrame(), 239);
    if (reading) QVERIFY(decoded > 0);
    const TINT32 lastChunk = (noise->getSampleCount() / kChunk - 1) * kChunk;
    QTRY_VERIFY_WITH_TIMEOUT(findChunk(rec, from, noise, lastChunk) >= 0, 60000);

    const Followed heard = follow(rec, from, noise);
    const int chunks     = noise->getSampleCount() / kChunk;
    QCOMPARE(heard.firstSample, 0);
    QVERIFY2(heard.chunks * 100 >= chunks * 99,
             qPrintable(QString("%1 of %2 chunks heard in order").arg(heard.chunks).arg(chunks)));
    QVERIFY2(heard.longestGap <= kChunk,
             qPrintable(QString("a gap of %1 samples").arg(heard.longestGap)));
    QVERIFY2(heard.end - heard.first <= qint64(chunks + 1) * kChunk,
             qPrintable(QString("the sound lasted %1 samples").arg(heard.end - heard.first)));
    // The sound within a frame of the span of the frame shown.
    int checked = 0;
    for (const auto &at : shown) {
      if (at.second < 1.0) continue;
      ++checked;
      const double position = at.second * 24;
      QVERIFY2(position >= at.first - 1.0 && position <= at.first + 2.0,
               qPrintable(QString("frame %1 shown at %2 s of sound").arg(at.first).arg(at.second)));
    }
    QVERIFY(checked > 0);
  }

  // A Loop of 12 frames from the first: pass after pass follows on the
  // sample, every one whole.
  void aLoopWrapsOnTheSample() {
    m_f.m_scene->getProperties()->getOutputProperties()->setFrameRate(24);
    const TSoundTrackP noise = noiseTrack(0.5);
    soundColumn(noise, 12);
    TFrameHandle *frame = TApp::instance()->getCurrentFrame();
    frame->setSceneFrameSize(m_f.xsh()->getFrameCount());
    frame->setFrame(0);

    Recorder rec;
    QVERIFY2(rec.waitForStart(), qPrintable(rec.error()));
    PlaybackViewerPanel panel;
    showPanel(&panel);
    panel.onSceneChanged();
    const qint64 from = rec.sampleCount();
    panel.getConsole()->pressButton(FlipConsole::eLoop);
    qint64 start = -1;
    QTRY_VERIFY_WITH_TIMEOUT((start = findChunk(rec, from, noise, 0)) >= 0, 60000);
    const TINT32 pass = noise->getSampleCount();
    QCOMPARE(pass, TINT32(12 * kRate / 24));
    QTRY_VERIFY_WITH_TIMEOUT(rec.sampleCount() >= start + 5 * qint64(pass), 60000);
    QVERIFY(panel.isPlaying());
    panel.getConsole()->pressButton(FlipConsole::ePause);
    QVERIFY(!panel.isPlaying());
    for (int p = 0; p < 5; ++p)
      QVERIFY2(playedAt(rec, start + p * qint64(pass), noise, 0, pass),
               qPrintable(QString("pass %1 is not whole").arg(p + 1)));
  }

  // A scrub over 13 rows at 60 ms a row: every row's slice is heard whole.
  void aScrubPlaysEveryFrame() {
    m_f.m_scene->getProperties()->getOutputProperties()->setFrameRate(24);
    const TSoundTrackP noise = noiseTrack(1.0);
    soundColumn(noise, 24);
    TFrameHandle *frame = TApp::instance()->getCurrentFrame();
    frame->setSceneFrameSize(m_f.xsh()->getFrameCount());
    frame->setFrame(0);

    Recorder rec;
    QVERIFY2(rec.waitForStart(), qPrintable(rec.error()));
    const qint64 from = rec.sampleCount();
    int row = 0;
    QTimer drag;
    QObject::connect(&drag, &QTimer::timeout, [&] {
      frame->scrubXsheet(row, row, m_f.xsh(), 24);
      if (++row == 13) drag.stop();
    });
    drag.start(60);
    QTRY_VERIFY_WITH_TIMEOUT(row == 13, 60000);
    // Each row's slice, as the sheet mixes it for the scrub.
    for (int r = 0; r < 13; ++r) {
      TXsheet::SoundProperties properties;
      properties.m_fromFrame = properties.m_toFrame = r;
      properties.m_isPreview = true;
      const TSoundTrackP slice = m_f.xsh()->makeSound(&properties);
      QVERIFY(slice && slice->getSampleCount() >= kRate / 24 - 1);
      qint64 at = -1;
      QTRY_VERIFY2_WITH_TIMEOUT((at = findChunk(rec, from, slice, 0)) >= 0,
                                qPrintable(QString("row %1 not heard").arg(r)), 20000);
      QTRY_VERIFY_WITH_TIMEOUT(rec.sampleCount() >= at + slice->getSampleCount(), 20000);
      QVERIFY2(playedAt(rec, at, slice, 0, slice->getSampleCount()),
               qPrintable(QString("row %1 not whole").arg(r)));
    }
    frame->stopScrubbing();
    m_f.xsh()->stopScrub();
  }

  // A part that does not follow the last one restarts the sound at its own
  // first sample, on the same stream: what the jump skipped is not heard.
  void aJumpRestartsAtItsSample() {
    const TSoundTrackP noise = noiseTrack(3.0);
    SoundDevicesFixture::StreamWatch watch;
    Recorder rec;
    QVERIFY2(rec.waitForStart(), qPrintable(rec.error()));
    QVERIFY(watch.waitForStart());
    const qint64 from = rec.sampleCount();

    TSoundOutputDevice device;
    device.play(noise, 0, 4409);
    device.play(noise, 4410, 8819);  // follows: queued behind
    QTRY_VERIFY_WITH_TIMEOUT(findChunk(rec, from, noise, 0) >= 0, 60000);
    device.play(noise, 88200, 92609);  // a jump, past what is filled in
    QTRY_VERIFY_WITH_TIMEOUT(!device.isPlaying(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(findChunk(rec, from, noise, 92610 - kChunk) >= 0, 60000);

    const qint64 start = findChunk(rec, from, noise, 88200);
    QVERIFY(start >= 0);
    QVERIFY(playedAt(rec, start, noise, 88200, 4410));
    // Just before the jump's first sample, nothing of what it skipped.
    QVERIFY(!playedAt(rec, start - kChunk, noise, 88200 - kChunk, kChunk));
    QCOMPARE(findChunk(rec, from, noise, 8820 + 4 * kChunk), qint64(-1));
    QCOMPARE(watch.openedStreams(), 1);
  }

  // A column's own Play ends by itself once its stream has played the sound
  // through, and says so once.
  void aColumnPlayEndsWithItsStream() {
    const TSoundTrackP tone = toneTrack(0.25, 440);
    TXshSoundColumn *column = soundColumn(tone, 6);
    Recorder rec;
    QVERIFY2(rec.waitForStart(), qPrintable(rec.error()));
    const qint64 from = rec.sampleCount();
    int ended         = 0;
    qint64 recordedAt = -1;  // what had reached the sink when the Play ended
    column->setPlayEndedHandler([&] {
      ++ended;
      recordedAt = rec.sampleCount();
    });
    column->play(0);
    QVERIFY(column->isPlaying());
    QVERIFY(column->playError().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(ended > 0, 60000);
    QCOMPARE(ended, 1);
    QVERIFY(!column->isPlaying());
    // All of it reached the sink, the end no later than the sink's monitor
    // lags behind the stream.
    const TINT32 lastChunk = (tone->getSampleCount() / kChunk - 1) * kChunk;
    QTRY_VERIFY_WITH_TIMEOUT(findChunk(rec, from, tone, lastChunk) >= 0, 60000);
    const Followed heard = follow(rec, from, tone);
    QCOMPARE(heard.chunks, tone->getSampleCount() / kChunk);
    QVERIFY2(recordedAt >= heard.end - kRate / 10,
             qPrintable(QString("ended %1 samples before the sound").arg(heard.end - recordedAt)));
    column->setPlayEndedHandler(nullptr);
  }
};

QTEST_MAIN(ScenePlaybackTest)
#include "tst_sceneplayback.moc"
