// The scene's sound as the viewer plays the scene, on a sound server of the
// test's own: the viewer's frame-by-frame slices reach the sink back to back
// on one stream, a slice that does not follow restarts the stream at its own
// sample, and a column's own Play ends as its stream ends. What is checked is
// what the sink played, read from its monitor.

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

#include <QSettings>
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
};
Followed follow(const Recorder &rec, qint64 from, const TSoundTrackP &track) {
  Followed result;
  qint64 at = from;
  for (TINT32 s = 0; s + kChunk <= track->getSampleCount(); s += kChunk) {
    // Back to back the next chunk is right there; else it is looked for.
    qint64 found = result.chunks && playedAt(rec, at, track, s, kChunk) ? at
                                                                          : findChunk(rec, at, track, s);
    if (found < 0) continue;
    if (result.first < 0) result.first = found;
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
