// The Audio Recording dialog with no sound device at all (no sound server, no
// ALSA device): the time format, the take's name in the project's sound
// folder, Record refusing, and a file the dialog did not record surviving its
// close. Without a device the Lip Sync dialog's player, the dialog's own Play
// and the viewer's Play say so, the viewer once a Play.

#include "popupfixture.h"
#include "sounddevicesfixture.h"

#include "audiorecordingpopup.h"
#include "audiosourceplayer.h"
#include "flipconsole.h"
#include "kravoscene.h"
#include "statusbar.h"
#include "tframehandle.h"
#include "tscenehandle.h"
#include "txsheet.h"
#include "txshsoundcolumn.h"
#include "txshsoundlevel.h"
#include "viewerpane.h"
#include "tsoundio.h"
#include "tsoundoutputdevice.h"

#include <QAudioDeviceInfo>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QShowEvent>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

class SilentViewerPanel final : public BaseViewerPanel {
public:
  SilentViewerPanel() { setLayout(m_mainLayout); }
  void checkOldVersionVisblePartsFlags(QSettings &) override {}
};

}  // namespace

class AudioRecordingPopupTest : public QObject {
  Q_OBJECT

  PopupFixture m_fixture;
  SoundDevicesFixture m_devices;

  QString soundFolder() const { return m_fixture.projectFolder(TProject::Extras).getQString(); }

private slots:
  void initTestCase() {
    m_fixture.setUp();
    QVERIFY(m_devices.withoutDevices(m_fixture.m_dir.path()));
  }
  void cleanupTestCase() { m_fixture.tearDown(); }
  void init() { RkGui::ScriptedAnswers::clear(); }

  void timeFormat_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "00:00.000";
    QTest::newRow("2.5 s") << qint64(2500) << "00:02.500";
    QTest::newRow("61 s") << qint64(61000) << "01:01.000";
    QTest::newRow("100 min") << qint64(6000000) << "100:00.000";
  }
  void timeFormat() {
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(AudioRecordingPopup::formatTime(ms), text);
  }

  // The next free name follows the takes already there; a file of that name
  // that appears later is not the dialog's to delete when it closes.
  void takeNamesAndForeignFiles() {
    PopupFixture::touch(soundFolder() + "/recordedAudio1.wav");
    PopupFixture::touch(soundFolder() + "/recordedAudio2.wav");
    AudioRecordingPopup popup;
    QCOMPARE(popup.takePath().getQString(), soundFolder() + "/recordedAudio3.wav");
    popup.show();
    PopupFixture::touch(popup.takePath().getQString());
    popup.hide();
    QVERIFY(QFile::exists(soundFolder() + "/recordedAudio3.wav"));
  }

  // Every transport button shows a picture, also disabled, and says what it
  // does: Record is no blank square.
  void transportButtonsShowTheirPictures() {
    AudioRecordingPopup popup;
    popup.show();
    auto *record = popup.findChild<QPushButton *>("AudioRecordingRecord");
    QCOMPARE(record->toolTip(), QString("Record"));
    for (const char *name : {"AudioRecordingRecord", "AudioRecordingPauseRecording",
                             "AudioRecordingPlay", "AudioRecordingPausePlayback"}) {
      auto *button = popup.findChild<QPushButton *>(name);
      QVERIFY2(button, name);
      for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        const QImage picture = button->icon().pixmap(button->iconSize(), mode).toImage();
        QVERIFY2(!picture.isNull(), name);
        bool painted = false;
        for (int y = 0; y < picture.height() && !painted; ++y)
          for (int x = 0; x < picture.width() && !painted; ++x)
            painted = qAlpha(picture.pixel(x, y)) > 0;
        QVERIFY2(painted, name);
      }
    }
    // The stop picture is there for the recording state.
    QVERIFY(QFile::exists(":Resources/stop.svg"));
    popup.hide();
  }

  void recordWithoutDeviceStartsNothing() {
    QVERIFY(QAudioDeviceInfo::defaultInputDevice().isNull());
    AudioRecordingPopup popup;
    popup.show();
    QCOMPARE(popup.findChild<QComboBox *>("AudioRecordingDevices")->count(), 0);
    const QString take = popup.takePath().getQString();
    auto *record = popup.findChild<QPushButton *>("AudioRecordingRecord");
    record->click();
    QCOMPARE(PopupFixture::askedTexts(),
             QStringList{"Record failed: \nThere is no audio input device."});
    QVERIFY(!QFile::exists(take));
    QVERIFY(record->isEnabled());
    QVERIFY(!popup.findChild<QPushButton *>("AudioRecordingPauseRecording")->isEnabled());
    QVERIFY(!popup.findChild<QPushButton *>("AudioRecordingSave")->isEnabled());
    QCOMPARE(popup.findChild<QLabel *>("AudioRecordingDuration")->text(), QString("00:00.000"));
    popup.hide();
  }

  // The folder brings the audio output that sound tracks play on: the system's
  // default device, here none.
  void theFolderInstallsTheAudioOutput() {
    QVERIFY(TSoundOutputDevice::hasOutput());
    QCOMPARE(TSoundOutputDevice::installed(), !QAudioDeviceInfo::defaultOutputDevice().isNull());
    QVERIFY(!TSoundOutputDevice::installed());
  }

  // The dialog's own Play of a take says there is no playback rather than
  // play to nowhere.
  void recordingPlaySaysThereIsNoDevice() {
    AudioRecordingPopup popup;
    popup.show();
    QVERIFY(QMetaObject::invokeMethod(&popup, "onPlayButtonPressed"));
    QCOMPARE(PopupFixture::askedTexts(),
             QStringList{"No audio playback is available on this system."});
    QVERIFY(popup.findChild<QPushButton *>("AudioRecordingRecord")->isEnabled());
    popup.hide();
  }

  // Each Play of the viewer over a sound column says on the status bar that
  // there is no playback, once, not at every frame.
  void viewerPlaySaysThereIsNoDeviceOnce() {
    auto *scene = new KravoScene();
    TApp::instance()->getCurrentScene()->setScene(scene);
    TXshSoundLevelP level(new TXshSoundLevel(L"voice", 24));
    level->setSoundTrack(TSoundTrack::create(TSoundTrackFormat(48000, 16, 1), 2000 * 10));
    TXshSoundColumn *column =
        scene->getXsheet()->insertColumn(0, TXshColumn::eSoundType)->getSoundColumn();
    for (int row = 0; row < 10; ++row)
      column->setCell(row, TXshCell(level.getPointer(), TFrameId(row)));
    column->setVolume(1.0);
    scene->getXsheet()->updateFrameCount();
    TFrameHandle *frame = TApp::instance()->getCurrentFrame();
    frame->setSceneFrameSize(10);
    frame->setFrame(0);

    StatusBar statusBar;
    TApp::instance()->setStatusBar(&statusBar);
    auto unset = qScopeGuard([] { TApp::instance()->setStatusBar(nullptr); });
    int said = 0;
    connect(&statusBar, &QStatusBar::messageChanged, this, [&](const QString &text) {
      if (!text.isEmpty()) ++said;
    });
    SilentViewerPanel panel;
    QShowEvent shown;
    QCoreApplication::sendEvent(&panel, &shown);
    for (int play = 1; play <= 2; ++play) {
      panel.onPlayingStatusChanged(true);
      for (int row = 1; row < 5; ++row) frame->setFrame(row);  // each plays a slice
      panel.onPlayingStatusChanged(false);
      frame->setFrame(0);
      QCOMPARE(said, play);
      QCOMPARE(statusBar.currentMessage(),
               QString("No audio playback is available on this system."));
      statusBar.clearMessage();
    }
  }

  // The media player would play to nowhere without a word: the Lip Sync
  // dialog's player says there is no playback instead, and is stopped again
  // (its button shows play), its temporary WAV gone.
  void lipSyncPlaybackSaysThereIsNoDevice() {
    initSoundIo();
    const QString work = m_fixture.m_dir.filePath("play");
    QVERIFY(QDir().mkpath(work));
    AudioSourcePlayer player;
    player.setWorkFolder(work);
    QSignalSpy playing(&player, &AudioSourcePlayer::playingChanged);
    QSignalSpy failed(&player, &AudioSourcePlayer::failed);
    QVERIFY(!player.playTrack(TSoundTrack::create(TSoundTrackFormat(44100, 16, 1), 4410)));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().toString(),
             QString("No audio playback is available on this system."));
    QCOMPARE(playing.size(), 2);
    QCOMPARE(playing.last().first().toBool(), false);
    QVERIFY(!player.isPlaying());
    QCOMPARE(QDir(work).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
  }
};

QTEST_MAIN(AudioRecordingPopupTest)
#include "tst_audiorecordingpopup.moc"
