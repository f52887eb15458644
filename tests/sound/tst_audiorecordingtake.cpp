// The Audio Recording dialog on real devices: a sound server of the test's
// own for playback, and an ALSA input that gives the samples of a file. The
// device list offers both kinds, a take holds exactly what the input gave,
// and the take plays back on the server.

#include "popupfixture.h"
#include "sounddevicesfixture.h"

#include "audiorecordingpopup.h"
#include "flipconsole.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtEndian>

#include <cmath>

namespace {

// Ten seconds of 44.1 kHz mono 16-bit samples, none like the one a period
// before: a tone with a hash of the sample's place on it.
QByteArray toneSamples() {
  QByteArray samples(10 * 44100 * 2, Qt::Uninitialized);
  for (int k = 0; k < 10 * 44100; ++k) {
    const quint32 hash = quint32(k) * 2654435761u;
    const int value    = int(std::lround(9000 * std::sin(2 * M_PI * k * 440 / 44100.0))) +
                      int(hash >> 22) - 512;
    qToLittleEndian<qint16>(qint16(value), samples.data() + 2 * k);
  }
  return samples;
}

qint64 shownMsecs(const QLabel *label) {
  const QString text = label->text();  // mm:ss.zzz
  return text.section(':', 0, 0).toLongLong() * 60000 +
         qint64(std::lround(text.section(':', 1).toDouble() * 1000));
}

}  // namespace

class AudioRecordingTakeTest : public QObject {
  Q_OBJECT

  PopupFixture m_fixture;
  SoundDevicesFixture m_devices;
  QByteArray m_tone;

  template <class T>
  static T *child(const QWidget &popup, const char *name) {
    T *widget = popup.findChild<T *>(name);
    if (!widget) qWarning("no %s", name);
    return widget;
  }

private slots:
  void initTestCase() {
    m_fixture.setUp();
    const QDir dir(m_fixture.m_dir.path());
    m_tone = toneSamples();
    QFile tone(dir.filePath("tone.raw"));
    QVERIFY(tone.open(QIODevice::WriteOnly) && tone.write(m_tone) == m_tone.size());
    tone.close();
    // The input reads the tone's samples from its start each time it opens
    // (and writes them out again beside it).
    const QByteArray input = QString("pcm.tone {\n"
                                     "  type file\n"
                                     "  slave.pcm { type null }\n"
                                     "  infile \"%1\"\n"
                                     "  file \"%2\"\n"
                                     "  format \"raw\"\n"
                                     "  hint { show on description \"Test tone\" }\n"
                                     "}\n")
                                 .arg(tone.fileName(), dir.filePath("tone-read.raw"))
                                 .toUtf8();
    QVERIFY2(m_devices.withServer(dir.path(), input), qPrintable(m_devices.error()));
  }
  void cleanupTestCase() { m_fixture.tearDown(); }
  void init() { RkGui::ScriptedAnswers::clear(); }

  // The server's input (the monitor of its sink) is the default, first;
  // the ALSA input is offered beside it, and stays chosen over a refresh.
  void theDeviceListOffersEveryInput() {
    AudioRecordingPopup popup;
    popup.show();
    auto *devices = child<QComboBox>(popup, "AudioRecordingDevices");
    QCOMPARE(devices->itemText(0), SoundDevicesFixture::sinkName() + ".monitor");
    const int tone = devices->findText("tone");
    QVERIFY(tone > 0);
    devices->setCurrentIndex(tone);
    child<QPushButton>(popup, "AudioRecordingRefresh")->click();
    QCOMPARE(devices->currentText(), QString("tone"));
    QCOMPARE(PopupFixture::askedTexts(), QStringList());
    popup.hide();
  }

  // A quarter of a second or more from the ALSA input: the take is a WAV of
  // the chosen format holding the input's samples from its first on, the
  // scene plays along, and the take plays back until its end.
  void aTakeHoldsWhatTheInputGave() {
    FlipConsole console;
    console.makeCurrent();
    AudioRecordingPopup popup;
    popup.show();
    auto *devices = child<QComboBox>(popup, "AudioRecordingDevices");
    devices->setCurrentIndex(devices->findText("tone"));
    QCOMPARE(child<QComboBox>(popup, "AudioRecordingSampleRate")->currentText(),
             QString("44100 Hz"));
    QCOMPARE(child<QComboBox>(popup, "AudioRecordingSampleFormat")->currentText(),
             QString("Mono 16-Bits"));
    QVERIFY(child<QCheckBox>(popup, "AudioRecordingSync")->isChecked());
    auto *record   = child<QPushButton>(popup, "AudioRecordingRecord");
    auto *duration = child<QLabel>(popup, "AudioRecordingDuration");
    const QString take = popup.takePath().getQString();
    record->click();
    QCOMPARE(PopupFixture::askedTexts(), QStringList());
    QVERIFY(console.calls().contains(QString("press %1").arg(int(FlipConsole::ePlay))));
    QTRY_VERIFY_WITH_TIMEOUT(shownMsecs(duration) >= 250, 30000);
    record->click();
    QVERIFY(QFile::exists(take));

    QFile file(take);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray wav = file.readAll();
    QVERIFY(wav.size() > 44);
    const char *h = wav.constData();
    QCOMPARE(QByteArray(h, 4), QByteArray("RIFF"));
    QCOMPARE(qFromLittleEndian<quint32>(h + 4), quint32(wav.size() - 8));
    QCOMPARE(QByteArray(h + 8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(qFromLittleEndian<quint16>(h + 20), quint16(1));   // PCM
    QCOMPARE(qFromLittleEndian<quint16>(h + 22), quint16(1));   // mono
    QCOMPARE(qFromLittleEndian<quint32>(h + 24), quint32(44100));
    QCOMPARE(qFromLittleEndian<quint16>(h + 34), quint16(16));
    QCOMPARE(QByteArray(h + 36, 4), QByteArray("data"));
    const QByteArray samples = wav.mid(44);
    QCOMPARE(qFromLittleEndian<quint32>(h + 40), quint32(samples.size()));
    QVERIFY2(samples.size() >= 44100 / 4 * 2, qPrintable(QString::number(samples.size())));
    QVERIFY(samples.size() < m_tone.size());
    QVERIFY(samples == m_tone.left(samples.size()));
    QVERIFY(shownMsecs(duration) >= 250);

    auto *play          = child<QPushButton>(popup, "AudioRecordingPlay");
    auto *played        = child<QLabel>(popup, "AudioRecordingPlayDuration");
    const qint64 idle   = play->icon().cacheKey();
    QVERIFY(play->isEnabled());
    play->click();
    QVERIFY(play->icon().cacheKey() != idle);
    QTRY_VERIFY_WITH_TIMEOUT(shownMsecs(played) > 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(play->icon().cacheKey() == idle, 30000);
    QVERIFY(record->isEnabled());
    QCOMPARE(PopupFixture::askedTexts(), QStringList());
    popup.hide();
    // Not inserted: the take goes with the dialog.
    QVERIFY(!QFile::exists(take));
  }

  // A take the player cannot read: its Play says why and the dialog is
  // ready again.
  void aTakeThatCannotBePlayedSaysWhy() {
    FlipConsole console;
    console.makeCurrent();
    AudioRecordingPopup popup;
    popup.show();
    auto *devices = child<QComboBox>(popup, "AudioRecordingDevices");
    devices->setCurrentIndex(devices->findText("tone"));
    auto *record   = child<QPushButton>(popup, "AudioRecordingRecord");
    auto *duration = child<QLabel>(popup, "AudioRecordingDuration");
    const QString take = popup.takePath().getQString();
    record->click();
    QTRY_VERIFY_WITH_TIMEOUT(shownMsecs(duration) >= 100, 30000);
    record->click();
    QFile file(take);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write("not a sound at all\n") > 0);
    file.close();

    auto *play        = child<QPushButton>(popup, "AudioRecordingPlay");
    const qint64 idle = play->icon().cacheKey();
    play->click();
    QTRY_VERIFY_WITH_TIMEOUT(!PopupFixture::askedTexts().isEmpty(), 30000);
    QVERIFY2(PopupFixture::askedTexts().first().startsWith("The recording cannot be played"),
             qPrintable(PopupFixture::askedTexts().join('|')));
    QCOMPARE(PopupFixture::askedTexts().size(), 1);
    QCOMPARE(play->icon().cacheKey(), idle);
    QVERIFY(record->isEnabled());
    popup.hide();
  }
};

QTEST_MAIN(AudioRecordingTakeTest)
#include "tst_audiorecordingtake.moc"
