// The WAV writer fed through writeData as the audio input would: headers
// byte by byte, levels by sample size, reported time, and failed writes
// reported instead of a take silently cut. The level meter's painting.

#include "audiolevelsdisplay.h"
#include "filesizelimit.h"
#include "audiowriterwav.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

QAudioFormat format(int rate, int channels, int bits) {
  QAudioFormat f;
  f.setSampleRate(rate);
  f.setChannelCount(channels);
  f.setSampleSize(bits);
  f.setCodec("audio/pcm");
  f.setByteOrder(QAudioFormat::LittleEndian);
  f.setSampleType(bits == 8 ? QAudioFormat::UnSignedInt
                            : bits == 32 ? QAudioFormat::Float : QAudioFormat::SignedInt);
  return f;
}

QByteArray header(quint32 dataSize, quint16 tag, quint16 channels, quint32 rate, quint16 bits) {
  QByteArray h(44, 0);
  char *p = h.data();
  memcpy(p, "RIFF", 4);
  qToLittleEndian<quint32>(dataSize + 36, p + 4);
  memcpy(p + 8, "WAVEfmt ", 8);
  qToLittleEndian<quint32>(16, p + 16);
  qToLittleEndian<quint16>(tag, p + 20);
  qToLittleEndian<quint16>(channels, p + 22);
  qToLittleEndian<quint32>(rate, p + 24);
  qToLittleEndian<quint32>(channels * bits * rate / 8, p + 28);
  qToLittleEndian<quint16>(channels * bits / 8, p + 32);
  qToLittleEndian<quint16>(bits, p + 34);
  memcpy(p + 36, "data", 4);
  qToLittleEndian<quint32>(dataSize, p + 40);
  return h;
}

QByteArray readAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray samples16(std::initializer_list<qint16> values) {
  QByteArray bytes(int(values.size()) * 2, 0);
  int i = 0;
  for (qint16 v : values) qToLittleEndian<qint16>(v, bytes.data() + 2 * i++);
  return bytes;
}

QByteArray floats(std::initializer_list<float> values) {
  QByteArray bytes(int(values.size()) * 4, 0);
  int i = 0;
  for (float v : values) qToLittleEndian<float>(v, bytes.data() + 4 * i++);
  return bytes;
}

}  // namespace

class AudioWriterWavTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  void emptyTake_data() {
    QTest::addColumn<bool>("useMem");
    QTest::newRow("file") << false;
    QTest::newRow("memory") << true;
  }
  void emptyTake() {
    QFETCH(bool, useMem);
    const QString path = m_dir.filePath("empty.wav");
    AudioWriterWAV writer(format(44100, 1, 16));
    QVERIFY(writer.start(path, useMem));
    QVERIFY(!writer.start(path, useMem));
    QVERIFY(writer.stop());
    QVERIFY(!writer.stop());
    QCOMPARE(readAll(path), header(0, 1, 1, 44100, 16));
  }

  // Samples follow the header as received; 32-bit takes are IEEE float.
  void takeWithSamples_data() {
    QTest::addColumn<bool>("useMem");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("channels");
    QTest::newRow("file 16-bit stereo") << false << 16 << 2;
    QTest::newRow("memory 32-bit mono") << true << 32 << 1;
  }
  void takeWithSamples() {
    QFETCH(bool, useMem);
    QFETCH(int, bits);
    QFETCH(int, channels);
    const QString path = m_dir.filePath("take.wav");
    AudioWriterWAV writer(format(48000, channels, bits));
    QVERIFY(writer.start(path, useMem));
    const QByteArray a = samples16({1, -2, 3, -4}), b = samples16({5, 6, 7, 8});
    QCOMPARE(writer.write(a), qint64(a.size()));
    QCOMPARE(writer.write(b), qint64(b.size()));
    QVERIFY(writer.stop());
    QCOMPARE(readAll(path),
             header(16, bits == 32 ? 3 : 1, channels, 48000, bits) + a + b);
  }

  void levels_data() {
    QTest::addColumn<int>("bits");
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<double>("level");
    QTest::newRow("16-bit full negative") << 16 << samples16({100, -32768, 5}) << 32768 / 32767.0;
    QTest::newRow("16-bit half sample") << 16 << QByteArray(1, '\x7f') << 0.0;
    QTest::newRow("8-bit zero") << 8 << QByteArray(3, '\0') << 128 / 127.0;
    QTest::newRow("8-bit silence") << 8 << QByteArray(3, '\x80') << 0.0;
    QTest::newRow("24-bit quiet") << 24 << QByteArray::fromHex("ff00ff01ffff") << 1 / 127.0;
    QTest::newRow("float half") << 32 << floats({0.25f, -0.5f}) << 16383 / 32767.0;
    QTest::newRow("float far out of range") << 32 << floats({1e12f, -3.f}) << 2147483647 / 32767.0;
  }
  void levels() {
    QFETCH(int, bits);
    QFETCH(QByteArray, chunk);
    QFETCH(double, level);
    AudioWriterWAV writer(format(44100, 1, bits));
    QSignalSpy update(&writer, &AudioWriterWAV::update);
    QVERIFY(writer.start(m_dir.filePath("level.wav"), true));
    writer.write(chunk);
    QCOMPARE(writer.level(), level);
    QCOMPARE(writer.peakLevel(), level);
    writer.write(QByteArray(bits == 8 ? 2 : 4, bits == 8 ? '\x80' : '\0'));
    QCOMPARE(writer.level(), 0.0);
    QCOMPARE(writer.peakLevel(), level);
    QCOMPARE(update.count(), 2);
    QVERIFY(writer.stop());
    QCOMPARE(writer.peakLevel(), 0.0);
  }

  void reportedTime_data() {
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("ms");
    QTest::newRow("16-bit") << 16 << 1000;
    QTest::newRow("24-bit") << 24 << 999;
  }
  void reportedTime() {
    QFETCH(int, bits);
    QFETCH(int, ms);
    AudioWriterWAV writer(format(44100, 1, bits));
    QSignalSpy update(&writer, &AudioWriterWAV::update);
    QVERIFY(writer.start(m_dir.filePath("time.wav"), true));
    writer.write(QByteArray(44100 * bits / 8, '\0'));
    QCOMPARE(update.last().at(0).toLongLong(), qint64(ms));
    QVERIFY(writer.stop());
  }

  // A chunk cut short (as on a full disk; here a file size limit) is
  // refused with the system's reason, stop says the take is incomplete and
  // the file recorded before stays as it was.
  void failedWriteIsReported() {
    const QString path = m_dir.filePath("full.wav");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("previous take") == 13);
    old.close();
    AudioWriterWAV writer(format(44100, 1, 16));
    QSignalSpy failed(&writer, &AudioWriterWAV::writeFailed);
    QVERIFY(writer.start(path, false));
    {
      FileSizeLimit limit(44 + 2);
      QCOMPARE(writer.write(samples16({1, 2, 3, 4})), qint64(-1));
    }
    QCOMPARE(failed.count(), 1);
    const QString message = failed.first().at(0).toString();
    QVERIFY2(message.startsWith("Unable to write the file " + path) &&
                 message.contains(FileSizeLimit::reason()),
             qPrintable(message));
    QVERIFY(!writer.stop());
    QVERIFY(!writer.isRecording());
    QCOMPARE(readAll(path), QByteArray("previous take"));
    QVERIFY(!QFile::exists(path + ".tmp"));
  }

  // A take stops at the size limit with the file complete up to there.
  void sizeLimitEndsTheTake() {
    const QString path = m_dir.filePath("limit.wav");
    AudioWriterWAV writer(format(44100, 1, 16));
    writer.setSampleByteLimit(6);
    QSignalSpy failed(&writer, &AudioWriterWAV::writeFailed);
    QVERIFY(writer.start(path, false));
    const QByteArray a = samples16({1, 2});
    QCOMPARE(writer.write(a), qint64(4));
    QCOMPARE(writer.write(samples16({3, 4})), qint64(-1));
    QCOMPARE(writer.write(samples16({5})), qint64(-1));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().at(0).toString(),
             QString("The recording reached the largest size a WAV file can hold."));
    QVERIFY(!writer.stop());
    QCOMPARE(readAll(path), header(4, 1, 1, 44100, 16) + a);
    QVERIFY(writer.start(path, false));
    QCOMPARE(writer.write(a), qint64(4));
    QVERIFY(writer.stop());
  }

  void unwritableFileDoesNotStart() {
    AudioWriterWAV writer(format(44100, 1, 16));
    QVERIFY(!writer.start(m_dir.filePath("no/such/folder.wav"), false));
    QVERIFY(!writer.isRecording());
    QVERIFY(!writer.errorText().isEmpty());
  }

  void meterPaints_data() {
    QTest::addColumn<double>("level");
    QTest::addColumn<double>("peak");
    QTest::addColumn<QColor>("at10");   // inside the bar
    QTest::addColumn<QColor>("at298");  // the right end
    QTest::addColumn<int>("peakX");     // where the grey marker is, -1 none
    QTest::newRow("quiet") << 0.2 << 0.6 << QColor(Qt::green) << QColor(Qt::black) << 180;
    QTest::newRow("loud") << 0.8 << 0.9 << QColor(255, 115, 0) << QColor(Qt::black) << 270;
    QTest::newRow("clipped peak") << 0.96 << 0.995 << QColor(Qt::red) << QColor(Qt::red) << -1;
    QTest::newRow("no peak") << 0.6 << -1.0 << QColor(204, 205, 0) << QColor(Qt::black) << -1;
    QTest::newRow("blank") << -1.0 << 0.5 << QColor(Qt::white) << QColor(Qt::white) << -1;
  }
  void meterPaints() {
    QFETCH(double, level);
    QFETCH(double, peak);
    QFETCH(QColor, at10);
    QFETCH(QColor, at298);
    QFETCH(int, peakX);
    AudioLevelsDisplay meter;
    meter.setLevel(level, peak);
    QCOMPARE(meter.size(), QSize(300, 20));
    QImage image(meter.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    meter.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(image.pixelColor(10, 10), at10);
    QCOMPARE(image.pixelColor(298, 10), at298);
    for (int x = 0; x < 300; ++x)
      if (image.pixelColor(x, 10) == QColor(64, 64, 64)) QCOMPARE(x, peakX);
    if (peakX >= 0) QCOMPARE(image.pixelColor(peakX, 10), QColor(64, 64, 64));
  }
};

QTEST_MAIN(AudioWriterWavTest)
#include "tst_audiowriterwav.moc"
