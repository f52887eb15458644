// The Audio Recording dialog with no sound card: the time format, the take's
// name in the project's sound folder, Record refusing without a device, and
// a file the dialog did not record surviving its close.

#include "popupfixture.h"

#include "audiorecordingpopup.h"
#include "tsoundoutputdevice.h"

#include <QAudioDeviceInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>

class AudioRecordingPopupTest : public QObject {
  Q_OBJECT

  PopupFixture m_fixture;

  QString soundFolder() const { return m_fixture.projectFolder(TProject::Extras).getQString(); }

private slots:
  void initTestCase() { m_fixture.setUp(); }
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
    if (!QAudioDeviceInfo::defaultInputDevice().isNull()) QSKIP("this machine has an input");
    AudioRecordingPopup popup;
    popup.show();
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
  // default device, whether there is one or not.
  void theFolderInstallsTheAudioOutput() {
    QVERIFY(TSoundOutputDevice::hasOutput());
    QCOMPARE(TSoundOutputDevice::installed(), !QAudioDeviceInfo::defaultOutputDevice().isNull());
  }
};

QTEST_MAIN(AudioRecordingPopupTest)
#include "tst_audiorecordingpopup.moc"
