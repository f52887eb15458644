#include "ffmpegprocess.h"
#include "filesizelimit.h"
#include "moviereader.h"
#include "moviewriter.h"
#include "texception.h"
#include "tiio.h"
#include "tlevelio.h"
#include "tproperty.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

namespace {

const int Frames = 6;

// Frame k (from 0): top-left quarter in colour k, top-right quarter black,
// bottom half white; a frame mixed up, mirrored or upside down shows.
const TPixel32 FrameColours[Frames] = {TPixel32(255, 0, 0),   TPixel32(0, 255, 0),
                                       TPixel32(0, 0, 255),   TPixel32(255, 255, 0),
                                       TPixel32(0, 255, 255), TPixel32(255, 0, 255)};

TRasterImageP makeFrame(int k, int lx, int ly) {
  TRaster32P raster(lx, ly);
  for (int y = 0; y < ly; ++y) {
    TPixel32 *row = raster->pixels(y);
    for (int x = 0; x < lx; ++x) {
      // Row 0 is the bottom one.
      const bool top = y >= ly / 2;
      row[x] = !top ? TPixel32::White : x < lx / 2 ? FrameColours[k] : TPixel32::Black;
    }
  }
  return TRasterImageP(TRasterP(raster));
}

TRasterImageP filledFrame(int lx, int ly, const TPixel32 &colour) {
  TRaster32P raster(lx, ly);
  raster->fill(colour);
  return TRasterImageP(TRasterP(raster));
}

int distance(const TPixel32 &a, const TPixel32 &b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b),
                   std::abs(a.m - b.m)});
}

QString text(const TPixel32 &p) {
  return QString("(%1,%2,%3,%4)").arg(p.r).arg(p.g).arg(p.b).arg(p.m);
}

QString messageOf(const TException &e) { return QString::fromStdWString(e.getMessage()); }

// One reader decodes a short movie's frames in one run of ffmpeg.
TRaster32P decodedFrame(const TLevelReaderP &reader, int frame) {
  if (!reader) return TRaster32P();
  TSmartPointerT<TImageReader> frameReader = reader->getFrameReader(TFrameId(frame));
  if (!frameReader) return TRaster32P();
  const TRasterImageP image = frameReader->load();
  return image ? TRaster32P(image->getRaster()) : TRaster32P();
}

// Pixel at a fraction of the picture, measured from its top-left corner.
TPixel32 pixelAt(const TRaster32P &raster, double fx, double fy) {
  const int x = int(fx * raster->getLx()), y = int(fy * raster->getLy());
  return raster->pixels(raster->getLy() - 1 - y)[x];
}

QString runFfmpeg(const QString &program, const QStringList &args, bool *ok) {
  QProcess process;
  process.start(QStandardPaths::findExecutable(program), args);
  *ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0;
  return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

QByteArray contents(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class MovieWriterTest final : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString path(const QString &name) const { return m_dir.filePath(name); }

  // A folder of its own per case: what a writer leaves behind shows.
  QString freshFolder(const QString &name) const {
    QDir(path(name)).removeRecursively();
    QDir().mkpath(path(name));
    return path(name);
  }

  TLevelWriterP makeWriter(const QString &file, TPropertyGroup *properties) {
    TLevelWriterP writer{TFilePath(file), properties};
    if (writer) writer->setFrameRate(25);
    return writer;
  }

private slots:
  void initTestCase() {
    QVERIFY2(!QStandardPaths::findExecutable("ffmpeg").isEmpty(), "Debian's ffmpeg is needed");
    QVERIFY(m_dir.isValid());
    initImageIo();
  }

  void cleanup() {
    FfmpegProcess::setFolder(QString());
    FfmpegProcess::setTimeout(600);
    FfmpegProcess::setMultiThread(false);
  }

  void writesPlayableMovie_data() {
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QSize>("movieSize");
    // Seconds of sound; the movie's frames last 0.24 s.
    QTest::addColumn<double>("sound");
    QTest::addColumn<int>("tolerance");
    QTest::newRow("mp4") << "mp4" << QSize(64, 48) << 100 << QSize(64, 48) << 0.0 << 12;
    QTest::newRow("webm") << "webm" << QSize(64, 48) << 100 << QSize(64, 48) << 0.0 << 12;
    QTest::newRow("avi") << "avi" << QSize(64, 48) << 100 << QSize(64, 48) << 0.0 << 12;
    // One palette per frame holds these few colours exactly.
    QTest::newRow("gif") << "gif" << QSize(64, 48) << 100 << QSize(64, 48) << 0.0 << 4;
    // H.264 in 4:2:0 takes even sizes only.
    QTest::newRow("mp4 odd size padded")
        << "mp4" << QSize(63, 47) << 100 << QSize(64, 48) << 0.0 << 12;
    QTest::newRow("mov at half size")
        << "mov" << QSize(128, 96) << 50 << QSize(64, 48) << 0.0 << 12;
    QTest::newRow("mp4 with longer sound")
        << "mp4" << QSize(64, 48) << 100 << QSize(64, 48) << 2.0 << 12;
    QTest::newRow("webm with shorter sound")
        << "webm" << QSize(64, 48) << 100 << QSize(64, 48) << 0.1 << 12;
  }

  void writesPlayableMovie() {
    QFETCH(QString, ext);
    QFETCH(QSize, size);
    QFETCH(int, scale);
    QFETCH(QSize, movieSize);
    QFETCH(double, sound);
    QFETCH(int, tolerance);
    FfmpegProcess::setMultiThread(true);
    const QString folder = freshFolder("playable");
    const QString file   = folder + "/shot." + ext;

    std::unique_ptr<TPropertyGroup> properties(Tiio::makeWriterProperties(ext.toStdString()));
    QVERIFY(properties);
    auto *scaleOption = dynamic_cast<TIntProperty *>(properties->getProperty("Scale"));
    QVERIFY(scaleOption);
    scaleOption->setValue(scale);

    TLevelWriterP writer = makeWriter(file, properties.get());
    auto *movie          = dynamic_cast<MovieLevelWriter *>(writer.getPointer());
    QVERIFY2(movie, "no movie writer registered for the extension");
    if (sound) {
      bool ok;
      const QString wav = folder + "/sound.wav";
      const QString out = runFfmpeg(
          "ffmpeg", {"-v", "error", "-f", "lavfi", "-i",
                     QString("sine=frequency=440:duration=%1").arg(sound), "-f", "wav",
                     "file:" + wav},
          &ok);
      QVERIFY2(ok, qPrintable(out));
      movie->setAudioFile(wav);
    }
    for (int k = 0; k < Frames; ++k)
      writer->getFrameWriter(TFrameId(k + 1))->save(makeFrame(k, size.width(), size.height()));
    // Nothing under the final name until the movie is done.
    QVERIFY(!QFile::exists(file));
    try {
      movie->close();
    } catch (const TException &e) {
      QFAIL(qPrintable(messageOf(e)));
    }
    writer = TLevelWriterP();
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             sound > 0 ? QStringList({"shot." + ext, "sound.wav"}) : QStringList("shot." + ext));

    const MovieLevelReader::Info info = MovieLevelReader::probe(TFilePath(file));
    QCOMPARE(info.m_frameCount, Frames);
    QCOMPARE(QSize(info.m_size.lx, info.m_size.ly), movieSize);
    QVERIFY2(qAbs(info.m_frameRate - 25) < 0.01, qPrintable(QString::number(info.m_frameRate)));

    bool ok;
    const QString streams = runFfmpeg(
        "ffprobe", {"-v", "error", "-show_entries", "stream=codec_type:format=duration", "-of",
                    "default=nw=1:nk=1", "file:" + file},
        &ok);
    QVERIFY2(ok, qPrintable(streams));
    QCOMPARE(streams.contains("audio"), sound > 0);
    // The sound neither outlasts the frames nor cuts them short.
    const double duration = streams.split('\n', Qt::SkipEmptyParts).last().toDouble();
    QVERIFY2(duration > 0.2 && duration < 0.4, qPrintable(streams));

    // Points well inside each area; the padded column and row lie outside.
    const double fx = double(size.width()) / movieSize.width() * (scale / 100.0);
    const double fy = double(size.height()) / movieSize.height() * (scale / 100.0);
    const TLevelReaderP reader{TFilePath(file)};
    for (int frame : {1, 3, 6}) {
      const TRaster32P raster = decodedFrame(reader, frame);
      QVERIFY(raster);
      const struct {
        double x, y;
        TPixel32 expected;
      } points[] = {{0.25, 0.25, FrameColours[frame - 1]},
                    {0.75, 0.25, TPixel32::Black},
                    {0.5, 0.75, TPixel32::White}};
      for (const auto &point : points) {
        const TPixel32 got = pixelAt(raster, point.x * fx, point.y * fy);
        QVERIFY2(distance(got, point.expected) <= tolerance,
                 qPrintable(QString("frame %1 at (%2, %3): %4, expected %5")
                                .arg(frame)
                                .arg(point.x)
                                .arg(point.y)
                                .arg(text(got), text(point.expected))));
      }
    }
  }

  // Premultiplied colours that are not opaque, in a frame of the movie's
  // size and in a smaller one centred, show over black in every format.
  void translucentFramesOverBlack_data() {
    QTest::addColumn<QString>("ext");
    QTest::newRow("mp4") << "mp4";
    QTest::newRow("webm") << "webm";
    QTest::newRow("gif") << "gif";
  }

  void translucentFramesOverBlack() {
    QFETCH(QString, ext);
    const QString file = freshFolder("translucent") + "/shot." + ext;
    std::unique_ptr<TPropertyGroup> properties(Tiio::makeWriterProperties(ext.toStdString()));
    TLevelWriterP writer = makeWriter(file, properties.get());
    const TPixel32 half(0, 120, 0, 128), faint(90, 0, 90, 100);
    TRasterImageP first = filledFrame(64, 48, half);
    // The top half fully transparent: its colour must not show.
    TRaster32P raster   = first->getRaster();
    for (int y = 24; y < 48; ++y)
      for (int x = 0; x < 64; ++x) raster->pixels(y)[x] = TPixel32(0, 0, 0, 0);
    writer->getFrameWriter(TFrameId(1))->save(first);
    writer->getFrameWriter(TFrameId(2))->save(filledFrame(32, 24, faint));
    dynamic_cast<MovieLevelWriter *>(writer.getPointer())->close();
    writer = TLevelWriterP();

    const TLevelReaderP reader{TFilePath(file)};
    const TRaster32P one = decodedFrame(reader, 1), two = decodedFrame(reader, 2);
    QVERIFY(one && two);
    const TPixel32 opaqueHalf(0, 120, 0), opaqueFaint(90, 0, 90);
    QVERIFY2(distance(pixelAt(one, 0.5, 0.75), opaqueHalf) <= 12,
             qPrintable(text(pixelAt(one, 0.5, 0.75))));
    QVERIFY2(distance(pixelAt(one, 0.5, 0.25), TPixel32::Black) <= 12,
             qPrintable(text(pixelAt(one, 0.5, 0.25))));
    QVERIFY2(distance(pixelAt(two, 0.5, 0.5), opaqueFaint) <= 12,
             qPrintable(text(pixelAt(two, 0.5, 0.5))));
    QVERIFY2(distance(pixelAt(two, 0.1, 0.1), TPixel32::Black) <= 12,
             qPrintable(text(pixelAt(two, 0.1, 0.1))));
  }

  // A frame of another size than the first is centred on a transparent frame,
  // shown over black like every frame.
  void otherSizeIsCentred() {
    const QString file = freshFolder("centred") + "/shot.gif";
    std::unique_ptr<TPropertyGroup> properties(Tiio::makeWriterProperties("gif"));
    TLevelWriterP writer = makeWriter(file, properties.get());
    writer->getFrameWriter(TFrameId(1))->save(filledFrame(64, 48, TPixel32::Blue));
    writer->getFrameWriter(TFrameId(2))->save(filledFrame(32, 24, TPixel32::Red));
    // Larger ones are cut to the first's size, around their centre.
    writer->getFrameWriter(TFrameId(3))->save(makeFrame(1, 128, 96));
    dynamic_cast<MovieLevelWriter *>(writer.getPointer())->close();
    writer = TLevelWriterP();

    const TLevelReaderP reader{TFilePath(file)};
    const TRaster32P small = decodedFrame(reader, 2);
    QVERIFY(small);
    QCOMPARE(small->getSize(), TDimension(64, 48));
    QVERIFY2(distance(pixelAt(small, 0.5, 0.5), TPixel32::Red) <= 4,
             qPrintable(text(pixelAt(small, 0.5, 0.5))));
    QVERIFY(distance(pixelAt(small, 0.1, 0.1), TPixel32::Black) <= 4);
    QVERIFY(distance(pixelAt(small, 0.9, 0.9), TPixel32::Black) <= 4);

    // The large frame's centre is where its four areas meet.
    const TRaster32P large = decodedFrame(reader, 3);
    QVERIFY(large);
    QVERIFY(distance(pixelAt(large, 0.25, 0.25), FrameColours[1]) <= 4);
    QVERIFY(distance(pixelAt(large, 0.75, 0.25), TPixel32::Black) <= 4);
    QVERIFY(distance(pixelAt(large, 0.5, 0.75), TPixel32::White) <= 4);
  }

  void gifLooping_data() {
    QTest::addColumn<bool>("setLooping");
    QTest::addColumn<bool>("looping");
    QTest::addColumn<bool>("loops");
    QTest::newRow("by default") << false << false << true;
    QTest::newRow("looping on") << true << true << true;
    QTest::newRow("looping off") << true << false << false;
  }

  void gifLooping() {
    QFETCH(bool, setLooping);
    QFETCH(bool, looping);
    QFETCH(bool, loops);
    const QString file = freshFolder("looping") + "/shot.gif";
    std::unique_ptr<TPropertyGroup> properties(Tiio::makeWriterProperties("gif"));
    auto *option = dynamic_cast<TBoolProperty *>(properties->getProperty("Looping"));
    QVERIFY(option);
    if (setLooping) option->setValue(looping);
    TLevelWriterP writer = makeWriter(file, properties.get());
    for (int k = 0; k < 2; ++k) writer->getFrameWriter(TFrameId(k + 1))->save(makeFrame(k, 16, 16));
    dynamic_cast<MovieLevelWriter *>(writer.getPointer())->close();
    // The application extension that makes players repeat a GIF.
    QCOMPARE(contents(file).contains("NETSCAPE2.0"), loops);
  }

  // A render cancelled (writer dropped) or failed (encoder error) leaves an
  // earlier movie as it was and no temporary file.
  void unfinishedMovieKeepsOlder_data() {
    QTest::addColumn<bool>("brokenSound");
    QTest::newRow("dropped without close") << false;
    QTest::newRow("encoder fails") << true;
  }

  void unfinishedMovieKeepsOlder() {
    QFETCH(bool, brokenSound);
    const QString folder = freshFolder("older");
    const QString file   = folder + "/shot.mp4";
    {
      TLevelWriterP writer = makeWriter(file, nullptr);
      for (int k = 0; k < 2; ++k) writer->getFrameWriter(TFrameId(k + 1))->save(makeFrame(k, 32, 32));
      dynamic_cast<MovieLevelWriter *>(writer.getPointer())->close();
    }
    const QByteArray older = contents(file);
    QVERIFY(!older.isEmpty());

    TLevelWriterP writer = makeWriter(file, nullptr);
    auto *movie          = dynamic_cast<MovieLevelWriter *>(writer.getPointer());
    if (brokenSound) {
      QFile wav(folder + "/sound.wav");
      QVERIFY(wav.open(QIODevice::WriteOnly));
      wav.write("this is no sound file");
      wav.close();
      movie->setAudioFile(wav.fileName());
    }
    bool threw = false;
    for (int k = 0; k < Frames && !threw; ++k) {
      try {
        writer->getFrameWriter(TFrameId(k + 1))->save(makeFrame(k, 32, 32));
      } catch (const TException &) {
        threw = true;  // the encoder may fail before the last frame
      }
    }
    if (brokenSound) {
      try {
        movie->close();
        QFAIL("a failed encoder was reported as done");
      } catch (const TException &e) {
        // ffmpeg's own words about the bad input.
        QVERIFY2(messageOf(e).contains("sound.wav"), qPrintable(messageOf(e)));
        QVERIFY2(movie->errorString().contains("ffmpeg"), qPrintable(movie->errorString()));
      }
    } else {
      QVERIFY(!threw);
    }
    writer = TLevelWriterP();
    QCOMPARE(contents(file), older);
    QStringList expected{"shot.mp4"};
    if (brokenSound) expected << "sound.wav";
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), expected);
  }

  // A disk that fills while ffmpeg writes (here a file size limit, which
  // ffmpeg inherits): the failure names the movie and the system's reason,
  // the earlier movie stays and no temporary file is left.
  void aFullDiskNamesTheReason() {
    const QString folder = freshFolder("full");
    const QString file   = folder + "/shot.gif";
    QFile older(file);
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write("the earlier movie");
    older.close();
    QString message;
    {
      FileSizeLimit limit(100);
      TLevelWriterP writer = makeWriter(file, nullptr);
      try {
        for (int k = 0; k < Frames; ++k)
          writer->getFrameWriter(TFrameId(k + 1))->save(makeFrame(k, 64, 64));
        dynamic_cast<MovieLevelWriter *>(writer.getPointer())->close();
      } catch (const TException &e) {
        message = messageOf(e);
      }
    }
    QVERIFY2(message.contains("shot.gif") && message.contains(FileSizeLimit::reason()),
             qPrintable(message));
    QCOMPARE(contents(file), QByteArray("the earlier movie"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"shot.gif"});
  }

  // A movie gets the mode a plain write gives under the umask, and a movie
  // written over another keeps the replaced one's mode.
  void movieFileMode_data() {
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("expected");
    QTest::newRow("umask 022") << 022 << 0644;
    QTest::newRow("umask 077") << 077 << 0600;
  }
  void movieFileMode() {
    QFETCH(int, mask);
    QFETCH(int, expected);
    const QString file = freshFolder("mode") + "/shot.gif";
    std::unique_ptr<TPropertyGroup> properties(Tiio::makeWriterProperties("gif"));
    auto render = [&] {
      TLevelWriterP writer = makeWriter(file, properties.get());
      for (int k = 0; k < 2; ++k) writer->getFrameWriter(TFrameId(k + 1))->save(makeFrame(k, 16, 16));
      dynamic_cast<MovieLevelWriter *>(writer.getPointer())->close();
    };
    auto modeOf = [&] {
      struct stat info;
      return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? int(info.st_mode & 07777)
                                                                      : -1;
    };
    const mode_t previous = ::umask(mode_t(mask));
    render();
    const int created = modeOf();
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0640) == 0);
    render();
    const int rerendered = modeOf();
    ::umask(previous);
    QCOMPARE(created, expected);
    QCOMPARE(rerendered, 0640);
  }

  void framesOutOfOrderAreRefused() {
    const QString file   = freshFolder("order") + "/shot.webm";
    TLevelWriterP writer = makeWriter(file, nullptr);
    writer->getFrameWriter(TFrameId(2))->save(makeFrame(0, 16, 16));
    QVERIFY_EXCEPTION_THROWN(writer->getFrameWriter(TFrameId(1))->save(makeFrame(1, 16, 16)),
                             TException);
    QVERIFY_EXCEPTION_THROWN(writer->getFrameWriter(TFrameId(2))->save(makeFrame(1, 16, 16)),
                             TException);
  }

  // The folder set for ffmpeg is the only place looked at.
  void missingFfmpegIsNamed() {
    const QString folder = freshFolder("missing");
    const QString empty  = freshFolder("no-programs");
    FfmpegProcess::setFolder(empty);
    const QString file   = folder + "/shot.mp4";
    TLevelWriterP writer = makeWriter(file, nullptr);
    try {
      writer->getFrameWriter(TFrameId(1))->save(makeFrame(0, 16, 16));
      QFAIL("a frame was taken without ffmpeg");
    } catch (const TException &e) {
      QVERIFY2(messageOf(e).contains("\"Executable Directory:\""), qPrintable(messageOf(e)));
    }
    QVERIFY_EXCEPTION_THROWN(dynamic_cast<MovieLevelWriter *>(writer.getPointer())->close(),
                             TException);
    writer = TLevelWriterP();
    QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }

  // The timeout ends an encoder that stops taking frames, not a render whose
  // frames come slower than it.
  void timeoutCountsFromLastProgress_data() {
    QTest::addColumn<bool>("hung");
    QTest::newRow("slow frames") << false;
    QTest::newRow("hung encoder") << true;
  }

  void timeoutCountsFromLastProgress() {
    QFETCH(bool, hung);
    const QString folder = freshFolder("timeout");
    // An "ffmpeg" that takes its input at once, or never; a real encoder's
    // pace on a busy machine would blur the one second.
    const QString programs = freshFolder("stand-in-programs");
    QFile script(programs + "/ffmpeg");
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(hung ? "#!/bin/sh\nexec sleep 30\n" : "#!/bin/sh\nexec cat >/dev/null\n");
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    FfmpegProcess::setFolder(programs);
    FfmpegProcess::setTimeout(1);
    const QString file   = folder + "/shot.mp4";
    TLevelWriterP writer = makeWriter(file, nullptr);
    auto *movie          = dynamic_cast<MovieLevelWriter *>(writer.getPointer());
    try {
      for (int k = 0; k < 4; ++k) {
        // Larger than a pipe holds, so a writer that is not read blocks.
        writer->getFrameWriter(TFrameId(k + 1))->save(makeFrame(k, 256, 256));
        if (!hung && k == 1) QThread::msleep(1500);  // a slow frame being rendered
      }
      movie->close();
      QVERIFY2(!hung, "a hung encoder was reported as done");
    } catch (const TException &e) {
      QVERIFY2(hung, qPrintable(messageOf(e)));
      QVERIFY2(movie->errorString().contains("\"Import/Export Timeout (seconds):\""),
               qPrintable(movie->errorString()));
    }
    writer = TLevelWriterP();
    QCOMPARE(QFile::exists(file), !hung);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), hung ? 0 : 1);
  }
};

QTEST_GUILESS_MAIN(MovieWriterTest)
#include "tst_moviewriter.moc"
