#include "filesizelimit.h"
#include "texception.h"
#include "tsop.h"
#include "tsounddeviceexception.h"
#include "tsoundio.h"
#include "tsoundoutputdevice.h"
#include "tsoundtrack.h"
#include "tsoundtrackreader.h"
#include "tsoundtrackwriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <memory>

Q_DECLARE_METATYPE(TSoundTrackFormat)
Q_DECLARE_METATYPE(TSoundTrackP)

namespace {

// Deterministic noise over the whole range, different per channel, so that
// every byte of every sample width takes part.
double signal(TINT32 s, int channel) {
  const quint32 x = quint32(s) * 2654435761u + quint32(channel) * 40503u + 12345u;
  return (double(x) - 2147483648.0) / 2147483648.0;
}

TSoundTrackP makeTrack(const TSoundTrackFormat &format, TINT32 count) {
  TSoundTrackP track = TSoundTrack::create(format, count);
  for (TINT32 s = 0; s < count; ++s)
    for (int c = 0; c < format.m_channelCount; ++c) track->setPressure(s, c, signal(s, c));
  return track;
}

// A mono 16-bit track whose sample i holds (i + 1) / 1000.
TSoundTrackP makeRamp(TINT32 count, TUINT32 rate = 8000) {
  TSoundTrackP track = TSoundTrack::create(TSoundTrackFormat(rate, 16, 1), count);
  for (TINT32 s = 0; s < count; ++s) track->setPressure(s, 0, (s + 1) / 1000.0);
  return track;
}

QVector<double> pressures(const TSoundTrackP &track, int channel = 0) {
  QVector<double> values;
  for (TINT32 s = 0; s < track->getSampleCount(); ++s)
    values.append(std::round(track->getPressure(s, channel) * 1000.0) / 1000.0);
  return values;
}

QVector<double> ramp(double first, int count) {
  QVector<double> values;
  for (int i = 0; i < count; ++i) values.append(std::round((first + i) * 1000.0) / 1000000.0);
  return values;
}

QByteArray le16(quint16 v) {
  QByteArray b(2, 0);
  qToLittleEndian(v, b.data());
  return b;
}
QByteArray le32(quint32 v) {
  QByteArray b(4, 0);
  qToLittleEndian(v, b.data());
  return b;
}
QByteArray be16(quint16 v) {
  QByteArray b(2, 0);
  qToBigEndian(v, b.data());
  return b;
}
QByteArray be32(quint32 v) {
  QByteArray b(4, 0);
  qToBigEndian(v, b.data());
  return b;
}

// A chunk with its declared size (the body's unless given), padded to even.
QByteArray chunk(const char *id, const QByteArray &body, bool bigEndian = false,
                 qint64 declared = -1) {
  const quint32 size = quint32(declared < 0 ? body.size() : declared);
  QByteArray out     = QByteArray(id, 4) + (bigEndian ? be32(size) : le32(size)) + body;
  if (body.size() & 1) out += '\0';
  return out;
}

QByteArray wavFmt(quint16 tag, quint16 channels, quint32 rate, quint16 bits) {
  const quint16 align = quint16(channels * (bits / 8));
  return le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

QByteArray riff(const QByteArray &chunks) {
  return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// A valid little WAV: 16-bit mono, 44100 Hz, four samples.
QByteArray smallWav() {
  return riff(chunk("fmt ", wavFmt(1, 1, 44100, 16)) + chunk("data", QByteArray(8, '\x10')));
}

QByteArray extended(quint32 rate) {
  // 80-bit extended: exponent and a normalised 64-bit mantissa.
  quint64 mantissa = rate;
  int exponent     = 16383 + 63;
  while (!(mantissa & (quint64(1) << 63))) {
    mantissa <<= 1;
    --exponent;
  }
  QByteArray b(8, 0);
  qToBigEndian(mantissa, b.data());
  return be16(quint16(exponent)) + b;
}

QByteArray aiffComm(quint16 channels, quint32 frames, quint16 bits, const QByteArray &rate) {
  return be16(channels) + be32(frames) + be16(bits) + rate;
}

QByteArray form(const char *type, const QByteArray &chunks) {
  return "FORM" + be32(quint32(4 + chunks.size())) + QByteArray(type, 4) + chunks;
}

QByteArray readAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString message(const TException &e) { return QString::fromStdWString(e.getMessage()); }

}  // namespace

class TestSoundTrack : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initSoundIo();
  }

  void formatValidity_data() {
    QTest::addColumn<TSoundTrackFormat>("format");
    QTest::addColumn<bool>("valid");
    QTest::newRow("16 bit stereo") << TSoundTrackFormat(44100, 16, 2) << true;
    QTest::newRow("8 bit unsigned") << TSoundTrackFormat(8000, 8, 1, false) << true;
    QTest::newRow("float") << TSoundTrackFormat(48000, 32, 2, true, true) << true;
    QTest::newRow("default") << TSoundTrackFormat() << false;
    QTest::newRow("three channels") << TSoundTrackFormat(44100, 16, 3) << false;
    QTest::newRow("12 bits") << TSoundTrackFormat(44100, 12, 1) << false;
    QTest::newRow("unsigned 16 bits") << TSoundTrackFormat(44100, 16, 1, false) << false;
    QTest::newRow("float 16 bits") << TSoundTrackFormat(44100, 16, 1, true, true) << false;
    QTest::newRow("absurd rate") << TSoundTrackFormat(100000000, 16, 1) << false;
  }
  void formatValidity() {
    QFETCH(TSoundTrackFormat, format);
    QFETCH(bool, valid);
    QCOMPARE(format.isValid(), valid);
    if (valid) {
      TSoundTrackP track = TSoundTrack::create(format, 10);
      QCOMPARE(track->getFormat(), format);
      QCOMPARE(track->getRawSize(), TINT64(10 * format.getSampleSize()));
      // Fresh tracks are silent, unsigned ones included.
      double min = 1, max = -1;
      track->getMinMaxValue(0, 9, min, max, format.m_channelCount - 1);
      QCOMPARE(min, 0.0);
      QCOMPARE(max, 0.0);
    } else
      QVERIFY_EXCEPTION_THROWN(TSoundTrack::create(format, 10), TException);
  }

  void trackAccessors() {
    TSoundTrackP track = TSoundTrack::create(TSoundTrackFormat(22050, 24, 2), 44100);
    QCOMPARE(track->getSampleRate(), TUINT32(22050));
    QCOMPARE(track->getSampleCount(), 44100);
    QCOMPARE(track->getChannelCount(), 2);
    QCOMPARE(track->getBitPerSample(), 24);
    QCOMPARE(track->getSampleSize(), 6);
    QCOMPARE(track->getDuration(), 2.0);
    QVERIFY_EXCEPTION_THROWN(TSoundTrack::create(TSoundTrackFormat(22050, 16, 1), -1), TException);
    QCOMPARE(TSoundTrack::create(TSoundTrackFormat(22050, 16, 1), 0)->getDuration(), 0.0);
  }

  void pressureIsNormalisedAndClipped_data() {
    QTest::addColumn<TSoundTrackFormat>("format");
    QTest::newRow("8 unsigned") << TSoundTrackFormat(8000, 8, 1, false);
    QTest::newRow("8 signed") << TSoundTrackFormat(8000, 8, 1, true);
    QTest::newRow("16") << TSoundTrackFormat(8000, 16, 1);
    QTest::newRow("24") << TSoundTrackFormat(8000, 24, 1);
    QTest::newRow("32") << TSoundTrackFormat(8000, 32, 1);
    QTest::newRow("float") << TSoundTrackFormat(8000, 32, 1, true, true);
  }
  void pressureIsNormalisedAndClipped() {
    QFETCH(TSoundTrackFormat, format);
    TSoundTrackP track = TSoundTrack::create(format, 4);
    track->setPressure(0, 0, 0.5);
    track->setPressure(1, 0, -1.0);
    track->setPressure(2, 0, 7.0);
    track->setPressure(3, 0, -7.0);
    track->setPressure(4, 0, 0.25);  // outside: ignored
    QCOMPARE(track->getPressure(0, 0), 0.5);
    QCOMPARE(track->getPressure(1, 0), -1.0);
    QVERIFY(track->getPressure(2, 0) > 0.99 && track->getPressure(2, 0) <= 1.0);
    QCOMPARE(track->getPressure(3, 0), -1.0);
    QCOMPARE(track->getPressure(4, 0), 0.0);
    QCOMPARE(track->getPressure(0, 1), 0.0);
  }

  void minMaxPerChannel() {
    TSoundTrackP track   = TSoundTrack::create(TSoundTrackFormat(8000, 16, 2), 6);
    const double left[]  = {0.1, -0.5, 0.25, 0.75, 0.0, -0.125};
    const double right[] = {0.5, 0.5, -0.25, 0.0, 0.0, 1.0 / 1024};
    for (int s = 0; s < 6; ++s) {
      track->setPressure(s, 0, left[s]);
      track->setPressure(s, 1, right[s]);
    }
    double min, max;
    track->getMinMaxValue(1, 3, min, max, 0);
    QCOMPARE(min, -0.5);
    QCOMPARE(max, 0.75);
    track->getMinMaxValue(-10, 100, min, max, 1);
    QCOMPARE(min, -0.25);
    QCOMPARE(max, 0.5);
    track->getMinMaxValue(5, 5, min, max, 1);
    QCOMPARE(min, 1.0 / 1024);
    QCOMPARE(max, 1.0 / 1024);
    track->getMinMaxValue(4, 2, min, max, 0);
    QCOMPARE(min, 0.0);
    QCOMPARE(max, 0.0);
  }

  void extract_data() {
    QTest::addColumn<int>("s0");
    QTest::addColumn<int>("s1");
    QTest::addColumn<QVector<double>>("expected");
    QTest::newRow("inside, both ends included") << 2 << 4 << ramp(3, 3);
    QTest::newRow("clamped below") << -5 << 1 << ramp(1, 2);
    QTest::newRow("clamped above") << 8 << 50 << ramp(9, 2);
    QTest::newRow("whole") << 0 << 9 << ramp(1, 10);
    QTest::newRow("reversed") << 5 << 4 << QVector<double>();
    QTest::newRow("past the end") << 10 << 20 << QVector<double>();
  }
  void extract() {
    QFETCH(int, s0);
    QFETCH(int, s1);
    QFETCH(QVector<double>, expected);
    TSoundTrackP source = makeRamp(10);
    TSoundTrackP part   = source->extract(s0, s1);
    QCOMPARE(part->getFormat(), source->getFormat());
    QCOMPARE(pressures(part), expected);
    // The new track shares nothing with its source.
    if (part->getSampleCount() > 0) {
      part->setPressure(0, 0, -0.5);
      QCOMPARE(pressures(source), ramp(1, 10));
    }
  }

  void copy_data() {
    QTest::addColumn<int>("at");
    QTest::addColumn<QVector<double>>("expected");
    const double n = 0.0;
    QTest::newRow("inside") << 1 << QVector<double>{n, 0.001, 0.002, 0.003, n, n};
    QTest::newRow("cut at the end") << 4 << QVector<double>{n, n, n, n, 0.001, 0.002};
    QTest::newRow("cut at the start") << -2 << QVector<double>{0.003, n, n, n, n, n};
    QTest::newRow("all outside") << 6 << QVector<double>(6, n);
    QTest::newRow("all before") << -3 << QVector<double>(6, n);
  }
  void copy() {
    QFETCH(int, at);
    QFETCH(QVector<double>, expected);
    TSoundTrackP target = TSoundTrack::create(TSoundTrackFormat(8000, 16, 1), 6);
    target->copy(makeRamp(3), at);
    QCOMPARE(pressures(target), expected);
  }

  void copyRejectsAnotherFormat() {
    TSoundTrackP target = TSoundTrack::create(TSoundTrackFormat(8000, 16, 2), 6);
    QVERIFY_EXCEPTION_THROWN(target->copy(makeRamp(3), 0), TException);
    QVERIFY_EXCEPTION_THROWN(target->copy(makeRamp(3, 44100), 0), TException);
  }

  void blank() {
    TSoundTrackP track = makeRamp(5);
    track->blank(3, 10);
    track->blank(-4, 0);
    QCOMPARE(pressures(track), (QVector<double>{0, 0.002, 0.003, 0, 0}));
  }

  void insertBlank_data() {
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("n");
    QTest::addColumn<QVector<double>>("expected");
    QTest::newRow("middle") << 1 << 2 << QVector<double>{0.001, 0, 0, 0.002, 0.003};
    QTest::newRow("start") << 0 << 1 << QVector<double>{0, 0.001, 0.002, 0.003};
    QTest::newRow("end") << 3 << 2 << QVector<double>{0.001, 0.002, 0.003, 0, 0};
    QTest::newRow("past the end") << 9 << 1 << QVector<double>{0.001, 0.002, 0.003, 0};
    QTest::newRow("nothing") << 1 << 0 << QVector<double>{0.001, 0.002, 0.003};
    QTest::newRow("negative count") << 1 << -4 << QVector<double>{0.001, 0.002, 0.003};
  }
  void insertBlank() {
    QFETCH(int, at);
    QFETCH(int, n);
    QFETCH(QVector<double>, expected);
    TSoundTrackP source = makeRamp(3);
    TSoundTrackP result = TSop::insertBlank(source, at, n);
    QVERIFY(result != source);
    QCOMPARE(pressures(result), expected);
    QCOMPARE(pressures(source), ramp(1, 3));
  }

  // The export of a scene's sound: an empty track grown by blanks, the
  // extracted sound copied over them.
  void exportAssembly() {
    TSoundTrackP mix  = makeRamp(100);
    TSoundTrackP part = mix->extract(10, 19);
    TSoundTrackP out  = TSoundTrack::create(part->getFormat(), 0);
    out               = TSop::insertBlank(out, 0, 12);
    out->copy(part, 0);
    QCOMPARE(out->getSampleCount(), 12);
    QCOMPARE(pressures(out), ramp(11, 10) + QVector<double>(2, 0.0));
    QVERIFY(!TSop::insertBlank(TSoundTrackP(), 0, 3));
  }

  void convert_data() {
    QTest::addColumn<TSoundTrackP>("source");
    QTest::addColumn<TSoundTrackFormat>("format");
    QTest::addColumn<QVector<double>>("left");
    QTest::addColumn<QVector<double>>("right");

    TSoundTrackP stereo = TSoundTrack::create(TSoundTrackFormat(8000, 16, 2), 2);
    stereo->setPressure(0, 0, 0.5);
    stereo->setPressure(0, 1, 0.25);
    stereo->setPressure(1, 0, -0.5);
    stereo->setPressure(1, 1, 0.5);
    QTest::newRow("stereo to mono averages") << stereo << TSoundTrackFormat(8000, 16, 1)
                                             << QVector<double>{0.375, 0} << QVector<double>();
    QTest::newRow("mono to stereo duplicates")
        << makeRamp(2) << TSoundTrackFormat(8000, 16, 2) << ramp(1, 2) << ramp(1, 2);
    QTest::newRow("16 to 8 bits") << makeRamp(2) << TSoundTrackFormat(8000, 8, 1, false)
                                  << QVector<double>{0, 0} << QVector<double>();
    QTest::newRow("to float") << makeRamp(3) << TSoundTrackFormat(8000, 32, 1, true, true)
                              << ramp(1, 3) << QVector<double>();
    QTest::newRow("same format copies")
        << makeRamp(2) << TSoundTrackFormat(8000, 16, 1) << ramp(1, 2) << QVector<double>();
  }
  void convert() {
    QFETCH(TSoundTrackP, source);
    QFETCH(TSoundTrackFormat, format);
    QFETCH(QVector<double>, left);
    QFETCH(QVector<double>, right);
    TSoundTrackP result = TSop::convert(source, format);
    QVERIFY(result != source);
    QCOMPARE(result->getFormat(), format);
    QCOMPARE(pressures(result, 0), left);
    if (format.m_channelCount == 2) QCOMPARE(pressures(result, 1), right);
  }

  // A rate change keeps what the lower rate can hold, where it was, and
  // leaves nothing of what lies above its Nyquist: no tone folds back.
  void convertResamples_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<double>("hz");
    QTest::addColumn<bool>("kept");
    QTest::newRow("up keeps a tone") << 8000 << 16000 << 1000.0 << true;
    QTest::newRow("up from 22.05 kHz") << 22050 << 48000 << 9000.0 << true;
    QTest::newRow("down keeps a tone") << 16000 << 8000 << 1000.0 << true;
    QTest::newRow("down drops what it cannot hold") << 16000 << 8000 << 6000.0 << false;
    QTest::newRow("48 to 22.05 kHz drops 15 kHz") << 48000 << 22050 << 15000.0 << false;
  }
  void convertResamples() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(double, hz);
    QFETCH(bool, kept);
    const TINT32 count = from / 10;
    TSoundTrackP source = TSoundTrack::create(TSoundTrackFormat(from, 16, 1), count);
    for (TINT32 s = 0; s < count; ++s) source->setPressure(s, 0, 0.5 * std::sin(2 * M_PI * hz * s / from));
    const TSoundTrackP result = TSop::convert(source, TSoundTrackFormat(to, 16, 1));
    QCOMPARE(result->getSampleCount(), TINT32(to / 10));
    // Away from the ends, where the source stops short.
    double worst = 0;
    for (TINT32 s = to / 100; s < result->getSampleCount() - to / 100; ++s) {
      const double want = kept ? 0.5 * std::sin(2 * M_PI * hz * s / to) : 0.0;
      worst             = std::max(worst, std::fabs(result->getPressure(s, 0) - want));
    }
    // -60 dB of the tone where nothing should be left.
    QVERIFY2(worst <= (kept ? 0.01 : 0.0005), qPrintable(QString::number(worst)));
  }

  void convertRejectsInvalidFormat() {
    QVERIFY_EXCEPTION_THROWN(TSop::convert(makeRamp(3), TSoundTrackFormat()), TException);
  }

  void mix() {
    TSoundTrackP a = makeRamp(3);
    TSoundTrackP b = TSoundTrack::create(TSoundTrackFormat(8000, 8, 2, false), 4);
    for (int s = 0; s < 4; ++s)
      for (int c = 0; c < 2; ++c) b->setPressure(s, c, 0.5);
    TSoundTrackP result = TSop::mix(a, b, 1.0, 1.0);
    QCOMPARE(result->getFormat(), a->getFormat());
    QCOMPARE(pressures(result), (QVector<double>{0.501, 0.502, 0.503, 0.5}));
    TSoundTrackP loud = TSop::mix(b, b, 2.0, 2.0);
    QCOMPARE(pressures(loud, 1), QVector<double>(4, 0.992));  // clipped at the top of 8 bits
    QCOMPARE(pressures(TSop::mix(TSoundTrackP(), a)), ramp(1, 3));
  }

  void roundTrip_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<TSoundTrackFormat>("format");
    QTest::addColumn<TSoundTrackFormat>("readBack");
    const QList<TSoundTrackFormat> formats = {TSoundTrackFormat(8000, 8, 1, false),
                                              TSoundTrackFormat(11025, 8, 2, true),
                                              TSoundTrackFormat(22050, 16, 1),
                                              TSoundTrackFormat(44100, 16, 2),
                                              TSoundTrackFormat(48000, 24, 1),
                                              TSoundTrackFormat(96000, 24, 2),
                                              TSoundTrackFormat(44100, 32, 2),
                                              TSoundTrackFormat(48000, 32, 1, true, true),
                                              TSoundTrackFormat(44100, 32, 2, true, true)};
    for (const QString ext : {"wav", "aiff", "aif"})
      for (const TSoundTrackFormat &f : formats) {
        // WAV keeps 8-bit samples unsigned, AIFF signed.
        TSoundTrackFormat back = f;
        if (f.m_bitPerSample == 8) back.m_signedSample = ext != "wav";
        QTest::addRow("%s %u Hz %d bit%s %d ch", qPrintable(ext), f.m_sampleRate, f.m_bitPerSample,
                      f.m_floatSample ? " float" : "", f.m_channelCount)
            << ext << f << back;
      }
  }
  void roundTrip() {
    QFETCH(QString, extension);
    QFETCH(TSoundTrackFormat, format);
    QFETCH(TSoundTrackFormat, readBack);
    // An odd count exercises the pad byte after odd-sized data.
    const TINT32 count = 1001;
    TSoundTrackP track = makeTrack(format, count);
    const TFilePath fp(path("round." + extension));
    TSoundTrackWriter::save(fp, track);
    QVERIFY(!QFile::exists(fp.getQString() + ".tmp"));
    QCOMPARE(readAll(fp.getQString()).size() % 2, 0);

    TSoundTrackP loaded = TSoundTrackReader::load(fp);
    QCOMPARE(loaded->getFormat(), readBack);
    QCOMPARE(loaded->getSampleCount(), count);
    for (int c = 0; c < format.m_channelCount; ++c)
      for (TINT32 s = 0; s < count; ++s)
        QCOMPARE(loaded->getPressure(s, c), track->getPressure(s, c));
  }

  void wavChunksAreWalked_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TSoundTrackFormat>("format");
    QTest::addColumn<QVector<double>>("left");
    const QByteArray samples = le16(0x4000) + le16(0xC000) + le16(0x2000);
    const QByteArray fmt     = chunk("fmt ", wavFmt(1, 1, 8000, 16));
    const QByteArray data    = chunk("data", samples);
    const QVector<double> expected{0.5, -0.5, 0.25};
    QTest::newRow("plain") << riff(fmt + data) << TSoundTrackFormat(8000, 16, 1) << expected;
    QTest::newRow("odd chunks before and between")
        << riff(chunk("LIST", "INFOx") + fmt + chunk("junk", "abc") + data)
        << TSoundTrackFormat(8000, 16, 1) << expected;
    QTest::newRow("data before fmt")
        << riff(data + fmt) << TSoundTrackFormat(8000, 16, 1) << expected;
    QTest::newRow("riff size wrong, trailing bytes")
        << ("RIFF" + le32(0) + "WAVE" + fmt + data + "xyz") << TSoundTrackFormat(8000, 16, 1)
        << expected;
    QTest::newRow("partial last frame dropped") << riff(fmt + chunk("data", samples + "\x01"))
                                                << TSoundTrackFormat(8000, 16, 1) << expected;
    QByteArray extensible = wavFmt(0xFFFE, 1, 8000, 16) + le16(22) + le16(16) + le32(4) + le16(1) +
                            QByteArray(14, '\x01');
    QTest::newRow("extensible pcm")
        << riff(chunk("fmt ", extensible) + data) << TSoundTrackFormat(8000, 16, 1) << expected;
    QTest::newRow("8-bit unsigned")
        << riff(chunk("fmt ", wavFmt(1, 1, 8000, 8)) + chunk("data", "\xC0\x40\xA0"))
        << TSoundTrackFormat(8000, 8, 1, false) << expected;
  }
  void wavChunksAreWalked() {
    QFETCH(QByteArray, bytes);
    QFETCH(TSoundTrackFormat, format);
    QFETCH(QVector<double>, left);
    const QString file = path("walk.wav");
    QVERIFY(writeAll(file, bytes));
    TSoundTrackP track = TSoundTrackReader::load(TFilePath(file));
    QCOMPARE(track->getFormat(), format);
    QCOMPARE(pressures(track), left);
  }

  void aiffVariants_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TSoundTrackFormat>("format");
    QTest::addColumn<QVector<double>>("left");
    const QByteArray samples = be16(0x4000) + be16(0xC000) + be16(0x2000);
    const QByteArray ssnd    = chunk("SSND", be32(0) + be32(0) + samples, true);
    const QVector<double> expected{0.5, -0.5, 0.25};
    QTest::newRow("aiff") << form("AIFF",
                                  chunk("COMM", aiffComm(1, 3, 16, extended(8000)), true) + ssnd)
                          << TSoundTrackFormat(8000, 16, 1) << expected;
    QTest::newRow("aifc none") << form("AIFC",
                                       chunk("FVER", be32(0xA2805140), true) +
                                           chunk("COMM",
                                                 aiffComm(1, 3, 16, extended(8000)) + "NONE" +
                                                     QByteArray("\x0anot compr.", 11),
                                                 true) +
                                           ssnd)
                               << TSoundTrackFormat(8000, 16, 1) << expected;
    QTest::newRow("ssnd offset") << form(
                                        "AIFF",
                                        chunk("COMM", aiffComm(1, 3, 16, extended(8000)), true) +
                                            chunk("SSND", be32(2) + be32(0) + "--" + samples, true))
                                 << TSoundTrackFormat(8000, 16, 1) << expected;
    QTest::newRow("12 bits in 16")
        << form("AIFF", chunk("COMM", aiffComm(1, 3, 12, extended(8000)), true) + ssnd)
        << TSoundTrackFormat(8000, 16, 1) << expected;
    QTest::newRow("no frames, no ssnd")
        << form("AIFF", chunk("COMM", aiffComm(2, 0, 16, extended(44100)), true))
        << TSoundTrackFormat(44100, 16, 2) << QVector<double>();
  }
  void aiffVariants() {
    QFETCH(QByteArray, bytes);
    QFETCH(TSoundTrackFormat, format);
    QFETCH(QVector<double>, left);
    const QString file = path("variant.aiff");
    QVERIFY(writeAll(file, bytes));
    TSoundTrackP track = TSoundTrackReader::load(TFilePath(file));
    QCOMPARE(track->getFormat(), format);
    QCOMPARE(pressures(track), left);
  }

  void hostileFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Some fuzzer finds are valid files that once upset the reader's memory
    // handling; they may load, as long as the track matches its bytes.
    QTest::addColumn<bool>("mayLoad");
    const QByteArray fmt  = chunk("fmt ", wavFmt(1, 1, 44100, 16));
    const QByteArray data = chunk("data", QByteArray(8, '\x10'));
    const QByteArray wav  = smallWav();
    QTest::newRow("wav empty") << "empty.wav" << QByteArray() << false;
    QTest::newRow("wav truncated header") << "short.wav" << wav.left(10) << false;
    QTest::newRow("wav truncated data") << "cut.wav" << wav.left(wav.size() - 3) << false;
    QTest::newRow("wav truncated fmt") << "cutfmt.wav" << wav.left(30) << false;
    QTest::newRow("wav wrong magic") << "magic.wav" << ("RIFX" + wav.mid(4)) << false;
    QTest::newRow("wav not wave") << "avi.wav" << (wav.left(8) + "AVI " + wav.mid(12)) << false;
    QTest::newRow("wav huge chunk size")
        << "huge.wav" << riff(fmt + chunk("LIST", "ab", false, 0xFFFFFFF0) + data) << false;
    QTest::newRow("wav data size overflows")
        << "overflow.wav" << riff(fmt + chunk("data", QByteArray(8, 0), false, 0xFFFFFFFF))
        << false;
    QTest::newRow("wav zero channels")
        << "nochan.wav" << riff(chunk("fmt ", wavFmt(1, 0, 44100, 16)) + data) << false;
    QTest::newRow("wav many channels")
        << "chan6.wav" << riff(chunk("fmt ", wavFmt(1, 6, 44100, 16)) + data) << false;
    QTest::newRow("wav zero rate")
        << "rate0.wav" << riff(chunk("fmt ", wavFmt(1, 1, 0, 16)) + data) << false;
    QTest::newRow("wav absurd rate")
        << "rate.wav" << riff(chunk("fmt ", wavFmt(1, 1, 0xFFFFFFFF, 16)) + data) << false;
    QTest::newRow("wav zero bits")
        << "bits0.wav" << riff(chunk("fmt ", wavFmt(1, 1, 8000, 0)) + data) << false;
    QTest::newRow("wav 64 bits") << "bits64.wav"
                                 << riff(chunk("fmt ", wavFmt(1, 1, 8000, 64)) + data) << false;
    QTest::newRow("wav 64-bit float")
        << "double.wav" << riff(chunk("fmt ", wavFmt(3, 1, 8000, 64)) + data) << false;
    QTest::newRow("wav compressed")
        << "adpcm.wav" << riff(chunk("fmt ", wavFmt(2, 1, 8000, 4)) + data) << false;
    QTest::newRow("wav short fmt")
        << "fmt8.wav" << riff(chunk("fmt ", QByteArray(8, 1)) + data) << false;
    QTest::newRow("wav short extensible")
        << "ext.wav" << riff(chunk("fmt ", wavFmt(0xFFFE, 1, 8000, 16) + le16(0)) + data) << false;
    QTest::newRow("wav no data") << "nodata.wav" << riff(fmt) << false;
    QTest::newRow("wav no fmt") << "nofmt.wav" << riff(data) << false;

    const QByteArray comm = chunk("COMM", aiffComm(1, 4, 16, extended(44100)), true);
    const QByteArray ssnd = chunk("SSND", be32(0) + be32(0) + QByteArray(8, 1), true);
    const QByteArray aiff = form("AIFF", comm + ssnd);
    QTest::newRow("aiff empty") << "empty.aiff" << QByteArray() << false;
    QTest::newRow("aiff truncated header") << "short.aiff" << aiff.left(11) << false;
    QTest::newRow("aiff truncated data") << "cut.aiff" << aiff.left(aiff.size() - 2) << false;
    QTest::newRow("aiff wrong magic") << "magic.aiff" << ("FROM" + aiff.mid(4)) << false;
    QTest::newRow("aiff huge chunk size")
        << "huge.aiff" << form("AIFF", comm + chunk("SSND", be32(0), true, 0x7FFFFFFF)) << false;
    QTest::newRow("aiff frames beyond data")
        << "frames.aiff"
        << form("AIFF", chunk("COMM", aiffComm(1, 1000, 16, extended(44100)), true) + ssnd)
        << false;
    QTest::newRow("aiff ssnd offset beyond chunk")
        << "offset.aiff" << form("AIFF", comm + chunk("SSND", be32(0xFFFFFFF0) + be32(0), true))
        << false;
    QTest::newRow("aiff zero channels")
        << "nochan.aiff"
        << form("AIFF", chunk("COMM", aiffComm(0, 4, 16, extended(44100)), true) + ssnd) << false;
    QTest::newRow("aiff absurd rate")
        << "rate.aiff"
        << form(
               "AIFF",
               chunk("COMM", aiffComm(1, 4, 16, be16(0x7FFF) + QByteArray(8, '\xFF')), true) + ssnd)
        << false;
    QTest::newRow("aiff zero rate")
        << "rate0.aiff"
        << form("AIFF", chunk("COMM", aiffComm(1, 4, 16, QByteArray(10, 0)), true) + ssnd) << false;
    QTest::newRow("aiff short comm")
        << "comm.aiff" << form("AIFF", chunk("COMM", QByteArray(6, 1), true) + ssnd) << false;
    QTest::newRow("aiff no ssnd") << "nossnd.aiff" << form("AIFF", comm) << false;
    QTest::newRow("aifc compressed")
        << "ima.aiff"
        << form("AIFC",
                chunk("COMM", aiffComm(1, 4, 16, extended(44100)) + "ima4\0\0", true) + ssnd)
        << false;

    // Inputs that once broke the WAV reader.
    const QString crashes = QFINDTESTDATA("data");
    QVERIFY(!crashes.isEmpty());
    for (const QFileInfo &info : QDir(crashes).entryInfoList(QDir::Files, QDir::Name))
      QTest::addRow("regression %s", qPrintable(info.fileName()))
          << info.completeBaseName() + ".wav" << readAll(info.filePath()) << true;
  }
  void hostileFiles() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, mayLoad);
    const QString file = path(name);
    QVERIFY(writeAll(file, bytes));
    try {
      TSoundTrackP track = TSoundTrackReader::load(TFilePath(file));
      QVERIFY2(mayLoad, "no exception");
      QCOMPARE(track->getRawSize(), TINT64(track->getSampleCount()) * track->getSampleSize());
      QVERIFY(track->getRawSize() <= bytes.size());
    } catch (const TException &e) {
      QVERIFY2(message(e).contains(name), qPrintable(message(e)));
    }
  }

  void unknownTypesAndMissingFiles() {
    QVERIFY_EXCEPTION_THROWN(TSoundTrackReader::load(TFilePath(path("sound.mp3"))), TException);
    QVERIFY_EXCEPTION_THROWN(TSoundTrackWriter::save(TFilePath(path("sound.mp3")), makeRamp(3)),
                             TException);
    QVERIFY(!QFile::exists(path("sound.mp3")));
    QVERIFY_EXCEPTION_THROWN(TSoundTrackReader::load(TFilePath(path("missing.wav"))), TException);
    QVERIFY_EXCEPTION_THROWN(TSoundTrackWriter::save(TFilePath(path("null.wav")), TSoundTrackP()),
                             TException);
    QVERIFY(!QFile::exists(path("null.wav")));
    // Extensions match in any letter case.
    TSoundTrackWriter::save(TFilePath(path("UPPER.WAV")), makeRamp(3));
    QCOMPARE(pressures(TSoundTrackReader::load(TFilePath(path("UPPER.WAV")))), ramp(1, 3));
  }

  void failedSaveKeepsThePreviousFile_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("blocker");
    // No byte can be written (a file size limit), and a plain file where
    // the parent folder should be: both fail even for root.
    QTest::newRow("nothing can be written") << "keep.wav"
                                            << "";
    QTest::newRow("parent is a plain file") << "plain/keep.aiff"
                                            << "plain";
  }
  void failedSaveKeepsThePreviousFile() {
    QFETCH(QString, target);
    QFETCH(QString, blocker);
    QTemporaryDir dir;
    const QString previousPath = dir.filePath(blocker.isEmpty() ? target : blocker);
    const QByteArray previous  = smallWav();
    QVERIFY(writeAll(previousPath, previous));

    try {
      std::unique_ptr<FileSizeLimit> limit(blocker.isEmpty() ? new FileSizeLimit(0) : nullptr);
      TSoundTrackWriter::save(TFilePath(dir.filePath(target)), makeRamp(10));
      QFAIL("no exception");
    } catch (const TException &e) {
      QVERIFY2(message(e).contains(QFileInfo(target).fileName()), qPrintable(message(e)));
    }
    QCOMPARE(readAll(previousPath), previous);
  }

  // A disk that fills during the save (here a file size limit): the
  // message names the file and the system's reason, the old file stays.
  void aShortWriteNamesTheReason() {
    const QString file = path("full.wav");
    const QByteArray previous = smallWav();
    QVERIFY(writeAll(file, previous));
    QString text;
    {
      FileSizeLimit limit(4096);
      try {
        TSoundTrackWriter::save(TFilePath(file), makeTrack(TSoundTrackFormat(44100, 16, 2), 44100));
      } catch (const TException &e) {
        text = message(e);
      }
    }
    QVERIFY2(text.contains(file) && text.contains(FileSizeLimit::reason()), qPrintable(text));
    QCOMPARE(readAll(file), previous);
    QVERIFY(!QFile::exists(file + ".tmp"));
  }

  void saveReplacesTheFile() {
    const TFilePath fp(path("replace.wav"));
    TSoundTrackWriter::save(fp, makeRamp(10));
    TSoundTrackWriter::save(fp, makeRamp(4));
    QCOMPARE(pressures(TSoundTrackReader::load(fp)), ramp(1, 4));
  }

  void deviceException() {
    try {
      throw TSoundDeviceException(TSoundDeviceException::Busy, "busy");
    } catch (const TException &e) {
      const auto *device = dynamic_cast<const TSoundDeviceException *>(&e);
      QVERIFY(device);
      QCOMPARE(device->getType(), TSoundDeviceException::Busy);
      QCOMPARE(message(e), QString("busy"));
    }
    QCOMPARE(int(TSoundDeviceException::NoDevice), 0);
    QCOMPARE(int(TSoundDeviceException::UnsupportedFormat), 5);
    QCOMPARE(int(TSoundDeviceException::Busy), 9);
  }

  // Works without an audio device: play either starts or says NoDevice.
  void outputPlaysOrReportsNoDevice() {
    struct Listener final : TSoundOutputDeviceListener {
      int stopped = 0;
      void onPlayStopped() override { ++stopped; }
    } listener;
    TSoundOutputDevice device;
    device.attach(&listener);
    device.setVolume(3.0);
    QCOMPARE(device.getVolume(), 1.0);
    const TSoundTrackP track = makeTrack(TSoundTrackFormat(44100, 16, 2), 44100);
    try {
      device.play(track, 0, track->getSampleCount() - 1, true);
      QVERIFY(TSoundOutputDevice::installed());
      QVERIFY(device.isPlaying());
      QVERIFY(device.isLooping());
      device.stop();
      QVERIFY(!device.isPlaying());
      QCOMPARE(listener.stopped, 1);
    } catch (const TSoundDeviceException &e) {
      QCOMPARE(e.getType(), TSoundDeviceException::NoDevice);
      QVERIFY(!TSoundOutputDevice::installed());
      QVERIFY(!device.isPlaying());
      device.stop();
      QCOMPARE(listener.stopped, 0);
    }
    device.detach(&listener);
  }
};

QTEST_GUILESS_MAIN(TestSoundTrack)
#include "tst_soundtrack.moc"
