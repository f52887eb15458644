#include "ffmpegprocess.h"
#include "moviereader.h"
#include "texception.h"
#include "tiio.h"
#include "tlevelio.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <cstdlib>

namespace {

const int Lx = 64, Ly = 32, Frames = 6;

// Frame k (from 0) has its top half in colour k of this list, its bottom half
// white, so a frame mixed up or a picture upside down shows.
const TPixel32 TopColours[Frames] = {TPixel32(255, 0, 0),   TPixel32(0, 255, 0),
                                     TPixel32(0, 0, 255),   TPixel32(255, 255, 0),
                                     TPixel32(0, 255, 255), TPixel32(255, 0, 255)};

QString channel(const char *frames) {
  return QString("'if(lt(Y,%1),255*(%2),255)'").arg(Ly / 2).arg(frames);
}

// The six-frame test movie, with a top half of the given opacity.
QString source(int topAlpha = 255) {
  return QString("color=c=black:s=%1x%2:r=6:d=1,format=rgba,"
                 "geq=r=%3:g=%4:b=%5:a='if(lt(Y,%6),%7,255)'")
      .arg(Lx)
      .arg(Ly)
      .arg(channel("eq(N,0)+eq(N,3)+eq(N,5)"), channel("eq(N,1)+eq(N,3)+eq(N,4)"),
           channel("eq(N,2)+eq(N,4)+eq(N,5)"))
      .arg(Ly / 2)
      .arg(topAlpha);
}

bool makeMovie(const QString &path, const QStringList &encoder, int topAlpha = 255) {
  QProcess ffmpeg;
  ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
  QStringList args{"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source(topAlpha),
                   "-frames:v", QString::number(Frames)};
  ffmpeg.start(QStandardPaths::findExecutable("ffmpeg"),
               args + encoder + QStringList{"file:" + QFileInfo(path).absoluteFilePath()});
  if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
    qWarning() << ffmpeg.readAll();
    return false;
  }
  return true;
}

int distance(const TPixel32 &a, const TPixel32 &b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b),
                   std::abs(a.m - b.m)});
}

QString text(const TPixel32 &p) {
  return QString("(%1,%2,%3,%4)").arg(p.r).arg(p.g).arg(p.b).arg(p.m);
}

TRaster32P loadFrame(TLevelReader *reader, int frame) {
  TSmartPointerT<TImageReader> frameReader = reader->getFrameReader(TFrameId(frame));
  if (!frameReader) return TRaster32P();
  const TRasterImageP image = frameReader->load();
  return image ? TRaster32P(image->getRaster()) : TRaster32P();
}

QString messageOf(const TException &e) { return QString::fromStdWString(e.getMessage()); }

}  // namespace

class MovieReaderTest final : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
  void initTestCase() {
    QVERIFY2(!QStandardPaths::findExecutable("ffmpeg").isEmpty(), "Debian's ffmpeg is needed");
    QVERIFY(m_dir.isValid());
    initImageIo();
  }

  void cleanup() {
    FfmpegProcess::setFolder(QString());
    FfmpegProcess::setTimeout(600);
  }

  void readsEveryFormat_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("encoder");
    QTest::addColumn<int>("tolerance");
    QTest::newRow("mp4") << "a.mp4" << QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p"} << 12;
    QTest::newRow("webm") << "a.webm"
                          << QStringList{"-c:v", "libvpx", "-pix_fmt", "yuv420p", "-b:v", "1M"}
                          << 16;
    // The palette holds these pure colours exactly.
    QTest::newRow("gif") << "a.gif" << QStringList() << 8;
    QTest::newRow("mov") << "a.mov" << QStringList{"-c:v", "png"} << 0;
    QTest::newRow("avi") << "a.avi" << QStringList{"-c:v", "mjpeg", "-q:v", "2"} << 12;
  }

  void readsEveryFormat() {
    QFETCH(QString, name);
    QFETCH(QStringList, encoder);
    QFETCH(int, tolerance);
    QVERIFY(makeMovie(path(name), encoder));
    const TFilePath fp(path(name));

    const MovieLevelReader::Info info = MovieLevelReader::probe(fp);
    QCOMPARE(info.m_frameCount, Frames);
    QCOMPARE(info.m_size, TDimension(Lx, Ly));
    QVERIFY2(qAbs(info.m_frameRate - 6) < 0.01, qPrintable(QString::number(info.m_frameRate)));

    TLevelReaderP reader(fp);
    QVERIFY2(reader, "no reader registered for the extension");
    const TLevelP level = reader->loadInfo();
    QCOMPARE(level->getFrameCount(), Frames);
    QCOMPARE(level->begin()->first, TFrameId(1));
    QVERIFY(!reader->getFrameReader(TFrameId(0)));
    QVERIFY(!reader->getFrameReader(TFrameId(Frames + 1)));

    // The last frame first: a later frame read first must not shift the others.
    for (int frame : {6, 1, 3}) {
      const TRaster32P raster = loadFrame(reader.getPointer(), frame);
      QVERIFY(raster);
      QCOMPARE(raster->getSize(), TDimension(Lx, Ly));
      // Row 0 is the bottom one.
      const TPixel32 top = raster->pixels(Ly - 6)[10], bottom = raster->pixels(5)[10];
      QVERIFY2(distance(top, TopColours[frame - 1]) <= tolerance,
               qPrintable(QString("frame %1 top %2").arg(frame).arg(text(top))));
      QVERIFY2(distance(bottom, TPixel32::White) <= tolerance,
               qPrintable(QString("frame %1 bottom %2").arg(frame).arg(text(bottom))));
    }
  }

  void alphaIsPremultiplied() {
    const QString name = path("alpha.mov");
    QVERIFY(makeMovie(name, {"-c:v", "png", "-pix_fmt", "rgba"}, 128));
    TLevelReaderP reader{TFilePath(name)};
    QVERIFY(reader);
    const TRaster32P raster = loadFrame(reader.getPointer(), 1);
    QVERIFY(raster);
    const TPixel32 top = raster->pixels(Ly - 6)[10];
    QVERIFY2(distance(top, TPixel32(128, 0, 0, 128)) <= 1, qPrintable(text(top)));
  }

  // Stepping through a movie decodes it once, not once per frame.
  void steppingRunsFfmpegOnce() {
    const QString name = path("step.mp4");
    QVERIFY(makeMovie(name, {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    QDir(path("counting")).removeRecursively();
    QVERIFY(QDir().mkpath(path("counting")));
    const QString log = path("counting/runs.log");
    QFile script(path("counting/ffmpeg"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QString("#!/bin/sh\necho run >> '%1'\nexec '%2' \"$@\"\n")
                     .arg(log, QStandardPaths::findExecutable("ffmpeg"))
                     .toUtf8());
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QFile::link(QStandardPaths::findExecutable("ffprobe"), path("counting/ffprobe")));
    FfmpegProcess::setFolder(path("counting"));

    TLevelReaderP reader{TFilePath(name)};
    QCOMPARE(reader->loadInfo()->getFrameCount(), Frames);
    for (int frame = 1; frame <= Frames; ++frame) {
      const TRaster32P raster = loadFrame(reader.getPointer(), frame);
      QVERIFY(raster);
      QVERIFY(distance(raster->pixels(Ly - 6)[10], TopColours[frame - 1]) <= 12);
    }
    QFile runs(log);
    QVERIFY(runs.open(QIODevice::ReadOnly));
    QCOMPARE(runs.readAll().count('\n'), 1);
  }

  // Loading the level again after its file was replaced shows the new frames,
  // not those read before nor what the paused stream of the old file gives.
  void replacedFileIsReadAgain() {
    const QString name = path("replaced.mov");
    QVERIFY(makeMovie(name, {"-c:v", "png"}));
    TLevelReaderP reader{TFilePath(name)};
    QCOMPARE(reader->loadInfo()->getFrameCount(), Frames);
    TRaster32P raster = loadFrame(reader.getPointer(), 2);
    QVERIFY(raster);
    QCOMPARE(text(raster->pixels(Ly - 6)[10]), text(TopColours[1]));

    QVERIFY(QFile::remove(name));
    QVERIFY(makeMovie(name, {"-vf", "negate", "-c:v", "png"}));
    QCOMPARE(reader->loadInfo()->getFrameCount(), Frames);
    for (int frame : {2, 3}) {
      raster = loadFrame(reader.getPointer(), frame);
      QVERIFY(raster);
      const TPixel32 top = TopColours[frame - 1];
      QCOMPARE(text(raster->pixels(Ly - 6)[10]),
               text(TPixel32(255 - top.r, 255 - top.g, 255 - top.b)));
    }
  }

  void missingProgramNamesTheSetting() {
    const QString name = path("missing.mp4");
    QVERIFY(makeMovie(name, {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    FfmpegProcess::setFolder(path("no such folder"));
    TLevelReaderP reader{TFilePath(name)};
    QVERIFY(reader);
    try {
      reader->loadInfo();
      QFAIL("a movie was read without ffprobe");
    } catch (const TException &e) {
      QVERIFY2(messageOf(e).contains("\"Executable Directory:\""), qPrintable(messageOf(e)));
    }
    try {
      loadFrame(reader.getPointer(), 1);
      QFAIL("a frame was read without ffmpeg");
    } catch (const TException &e) {
      QVERIFY2(messageOf(e).contains("\"Executable Directory:\""), qPrintable(messageOf(e)));
    }
  }

  void corruptFileGivesNoFrames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("text") << "text.mp4" << QByteArray("not a movie at all\n");
    QTest::newRow("empty") << "empty.webm" << QByteArray();
    QTest::newRow("garbage") << "garbage.avi" << QByteArray(5000, '\x5a');
    QTest::newRow("missing") << "nowhere.mov" << QByteArray("-");
  }

  void corruptFileGivesNoFrames() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    if (bytes != "-") {
      QFile file(path(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    }
    TLevelReaderP reader{TFilePath(path(name))};
    QVERIFY(reader);
    QVERIFY_EXCEPTION_THROWN(reader->loadInfo(), TImageException);
    // A frame reader may still be made; it gives an error, never a picture.
    TSmartPointerT<TImageReader> frame = reader->getFrameReader(TFrameId(1));
    if (frame) QVERIFY_EXCEPTION_THROWN(frame->load(), TImageException);
  }

  // Names that ffmpeg would take for an option or a protocol.
  void oddFileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("dash") << "-y.gif";
    QTest::newRow("protocol") << "concat:x.gif";
  }

  void oddFileNames() {
    QFETCH(QString, name);
    const QString made = path("odd.gif");
    QFile::remove(path(name));
    QVERIFY(makeMovie(made, {}));
    QVERIFY(QFile::rename(made, path(name)));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    TLevelReaderP reader{TFilePath(name)};
    TRaster32P raster;
    int count = 0;
    try {
      count  = reader ? reader->loadInfo()->getFrameCount() : -1;
      raster = reader ? loadFrame(reader.getPointer(), 2) : TRaster32P();
    } catch (const TException &e) {
      qWarning() << messageOf(e);
    }
    QDir::setCurrent(previous);
    QCOMPARE(count, Frames);
    QVERIFY(raster);
    QVERIFY(distance(raster->pixels(Ly - 6)[10], TopColours[1]) <= 8);
  }

  // The writers hand ffmpeg raw frames on its input.
  void framesGoInThroughTheInput() {
    const QString name = path("written.mov");
    FfmpegProcess ffmpeg("ffmpeg");
    QVERIFY2(ffmpeg.start({"-nostdin", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra",
                           "-s", QString("%1x%2").arg(Lx).arg(Ly), "-r", "6", "-i", "-", "-c:v",
                           "png", FfmpegProcess::fileArgument(name)}),
             qPrintable(ffmpeg.errorString()));
    for (int k = 0; k < 3; ++k) {
      // Rows top first, as ffmpeg takes them: TPixel32 is laid out as bgra.
      TRaster32P frame(Lx, Ly);
      frame->fill(TopColours[k]);
      QVERIFY2(ffmpeg.write(reinterpret_cast<const char *>(frame->getRawData()),
                            qint64(Lx) * Ly * 4),
               qPrintable(ffmpeg.errorString()));
    }
    ffmpeg.closeWriteChannel();
    QVERIFY2(ffmpeg.finish(), qPrintable(ffmpeg.errorString()));

    TLevelReaderP reader{TFilePath(name)};
    QCOMPARE(reader->loadInfo()->getFrameCount(), 3);
    const TRaster32P third = loadFrame(reader.getPointer(), 3);
    QVERIFY(third);
    QCOMPARE(text(third->pixels(0)[0]), text(TopColours[2]));
  }

  // A reader that never gets its data is stopped after the timeout.
  void hungProgramIsStopped() {
    const QString name = path("hung.mp4");
    QVERIFY(::mkfifo(QFile::encodeName(name).constData(), 0600) == 0);
    FfmpegProcess::setTimeout(1);
    TLevelReaderP reader{TFilePath(name)};
    QElapsedTimer clock;
    clock.start();
    try {
      reader->loadInfo();
      QFAIL("a movie was read from a pipe nobody writes");
    } catch (const TException &e) {
      QVERIFY2(messageOf(e).contains("\"Import/Export Timeout (seconds):\""),
               qPrintable(messageOf(e)));
    }
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
  }
};

QTEST_GUILESS_MAIN(MovieReaderTest)
#include "tst_moviereader.moc"
