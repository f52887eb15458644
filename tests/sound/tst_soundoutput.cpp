// The sound output on a real device, the null sink of a sound server of the
// test's own: a scene's sound column plays on it as the sound goes, and a
// playback ends by itself at the end of its sound.

#include "cellfixture.h"
#include "soundfixture.h"
#include "sounddevicesfixture.h"

#include "tsoundoutputdevice.h"

class SoundOutputTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  SoundDevicesFixture m_devices;
  CellFixture m_f;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_devices.withServer(m_dir.path()), qPrintable(m_devices.error()));
    m_f.initProgram();
  }
  void cleanupTestCase() { m_f.cleanupProgram(); }
  void init() { m_f.newScene(); }

  // Five seconds of sound from row 2 on: played from row 0, the column plays
  // until stopped, and the device has played more of it each time it is asked.
  void aSoundColumnPlaysOnTheDevice() {
    QVERIFY(TSoundOutputDevice::installed());
    TXshSoundColumn *column =
        soundFixtureClip(m_f.xsh(), 0, soundFixtureLevel("voice", 120), 2, 0, 120);
    column->play(0);
    QVERIFY(column->isPlaying());
    QCOMPARE(column->getCurrentPlaySoundTruck()->getSampleCount(), TINT32(122 * 2000));
    QTRY_VERIFY(column->getPlayedTime() > 0);
    const double first = column->getPlayedTime();
    QTRY_VERIFY(column->getPlayedTime() > first);
    QVERIFY(column->isPlaying());
    column->stop();
    QVERIFY(!column->isPlaying());
    QCOMPARE(column->getPlayedTime(), 0.0);
  }

  // A quarter of a second: the column stops playing by itself once the
  // device has played it all.
  void aPlaybackEndsWithItsSound() {
    TXshSoundColumn *column = soundFixtureClip(m_f.xsh(), 0, soundFixtureLevel("short", 6), 0, 0, 6);
    column->play(0);
    QVERIFY(column->isPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(!column->isPlaying(), 30000);
    QCOMPARE(column->getPlayedTime(), 0.0);
    column->stop();
  }
};

QTEST_MAIN(SoundOutputTest)
#include "tst_soundoutput.moc"
