#include "moviewriter.h"

#include "ffmpegprocess.h"
#include "imagefileerror.h"
#include "rasterconvert.h"
#include "replacingfile.h"
#include "tcores.h"
#include "tproperty.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>


namespace {

// Frames converted and waiting for the encoder: rendering goes on while it
// encodes, and memory stays bounded when it is the slower one.
const size_t MovieQueuedFrames = 3;

// How each container is encoded. Every movie shows its frames over black:
// the GIF encoder of ffmpeg 5.1 leaves each frame on the one before, so
// transparent areas would smear a moving drawing.
struct MovieFormat {
  const char *muxer;
  // H.264 and MPEG-4 in 4:2:0 need even sizes.
  bool evenSize;
};

MovieFormat movieFormatOf(const std::string &ext) {
  if (ext == "mp4") return {"mp4", true};
  if (ext == "mov") return {"mov", true};
  if (ext == "webm") return {"webm", false};
  if (ext == "avi") return {"avi", true};
  return {"gif", false};
}

int movieIntOption(TPropertyGroup *group, const char *name, int fallback, int lo, int hi) {
  const TIntProperty *p =
      group ? dynamic_cast<const TIntProperty *>(group->getProperty(name)) : nullptr;
  return std::clamp(p ? p->getValue() : fallback, lo, hi);
}

bool movieBoolOption(TPropertyGroup *group, const char *name, bool fallback) {
  const TBoolProperty *p =
      group ? dynamic_cast<const TBoolProperty *>(group->getProperty(name)) : nullptr;
  return p ? p->getValue() : fallback;
}

// Quality 1..100 onto an encoder scale where low is good: 100 gives best,
// 1 gives worst.
int movieQualityScale(int quality, int best, int worst) {
  return int(std::lround(best + (worst - best) * (100.0 - quality) / 99.0));
}

QString movieRate(double fps) {
  if (!(fps > 0) || !std::isfinite(fps)) fps = 24;
  return QString::number(fps, 'g', 12);
}

}  // namespace

class MovieLevelWriter::Imp {
public:
  TFilePath m_path;
  std::string m_ext;
  TPropertyGroup *m_properties = nullptr;
  double m_fps = 24;
  QString m_audioPath;
  qint64 m_audioSamples = -1;

  // Calls from the renderer, one at a time.
  std::mutex m_callMutex;
  bool m_hasFrames = false;
  TFrameId m_lastFid;
  TDimension m_size;
  bool m_closed = false;
  // ffmpeg writes the movie into this file's temporary name by itself.
  std::unique_ptr<ReplacingFile> m_file;
  QString m_tempPath;
  std::unique_ptr<QThread> m_thread;

  // Shared with the encoder thread.
  std::mutex m_mutex;
  std::condition_variable m_wake;
  // A frame for the pipe: a full-colour raster of the movie's size goes as
  // it lies in memory, anything else as bytes made for it.
  struct PipeFrame {
    TRasterP m_raster;
    QByteArray m_bytes;
  };
  std::deque<PipeFrame> m_queue;
  bool m_closing  = false;
  bool m_aborting = false;
  bool m_failed   = false;
  QString m_error;
  FfmpegProcess *m_ffmpeg = nullptr;

  ~Imp() {
    abort();
    if (m_thread) m_thread->wait();
    m_file.reset();
  }

  // Stops the encoder within a moment and wakes a frame waiting for room;
  // the movie is then given up.
  void abort() {
    {
      std::lock_guard<std::mutex> guard(m_mutex);
      m_aborting = true;
      if (m_ffmpeg) m_ffmpeg->cancel();
    }
    m_wake.notify_all();
  }

  void saveFrame(const TFrameId &fid, const TImageP &image);
  void close();

private:
  // Every format but GIF drops the alpha on its way to 4:2:0, which leaves
  // premultiplied colours over black: rasters go bottom row first, as they
  // lie in memory, and ffmpeg turns them.
  bool straight() const { return m_ext != "gif"; }
  PipeFrame frameBytes(const TImageP &image) const;
  static bool writeFrame(FfmpegProcess &ffmpeg, const PipeFrame &frame);
  void start();
  QStringList arguments() const;
  void encode(QStringList args);
  void removeTemp() {
    m_file.reset();
    m_tempPath.clear();
  }
  void setFailed(const QString &error) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_failed) m_error = error;
    m_failed = true;
  }
  [[noreturn]] void failWith(const QString &error) {
    setFailed(error);
    fail(m_path, error);
  }
};

namespace {

// The pipe carries the bytes of QImage::Format_ARGB32_Premultiplied pixels
// (and of TPixel32, which has the same layout) as they lie in memory.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
const char *const PipePixelFormat = "bgra";
#else
const char *const PipePixelFormat = "argb";
#endif

// Premultiplied colours with full opacity: the picture over black.
void makeOpaque(char *pixels, int count) {
  quint32 *p = reinterpret_cast<quint32 *>(pixels);
  for (int i = 0; i < count; ++i) p[i] |= 0xff000000u;
}

}  // namespace

MovieLevelWriter::Imp::PipeFrame MovieLevelWriter::Imp::frameBytes(const TImageP &image) const {
  const TRasterImageP rasterImage = image;
  const TRasterP raster = rasterImage ? rasterImage->getRaster() : TRasterP();
  const int lx = m_size.lx, ly = m_size.ly;
  const size_t rowBytes = size_t(lx) * 4;
  PipeFrame frame;

  // A full-colour raster of the movie's size goes to the pipe in one pass,
  // top row first.
  if (TRaster32P ras32 = raster) {
    if (ras32->getLx() == lx && ras32->getLy() == ly && straight()) {
      frame.m_raster = ras32;
      return frame;
    }
    if (ras32->getLx() == lx && ras32->getLy() == ly) {
      QByteArray bytes(qsizetype(rowBytes) * ly, Qt::Uninitialized);
      if (bytes.isNull()) fail(m_path, "not enough memory for the movie's frame");
      char *out = bytes.data();
      for (int y = 0; y < ly; ++y, out += rowBytes) {
        const TPixel32 *row = ras32->pixels(ly - 1 - y);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        std::memcpy(out, row, rowBytes);
        makeOpaque(out, lx);
#else
        QRgb *dst = reinterpret_cast<QRgb *>(out);
        for (int x = 0; x < lx; ++x) dst[x] = qRgba(row[x].r, row[x].g, row[x].b, 255);
#endif
      }
      frame.m_bytes = std::move(bytes);
      return frame;
    }
  }

  const QImage source = raster ? RasterConvert::toQImage(raster) : QImage();
  if (source.isNull()) fail(m_path, "only full-colour raster images can be written to a movie");
  QImage picture = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (picture.width() != lx || picture.height() != ly) {
    // Centred on a transparent frame of the movie's size; copy() fills what
    // lies outside the picture with zeros.
    const int dx = (lx - picture.width()) / 2, dy = (ly - picture.height()) / 2;
    picture      = picture.copy(-dx, -dy, lx, ly);
  }
  if (picture.isNull()) fail(m_path, "not enough memory for the movie's frame");

  QByteArray bytes(qsizetype(rowBytes) * ly, Qt::Uninitialized);
  char *out = bytes.data();
  for (int y = 0; y < ly; ++y, out += rowBytes) {
    std::memcpy(out, picture.constScanLine(straight() ? ly - 1 - y : y), rowBytes);
    makeOpaque(out, lx);
  }
  frame.m_bytes = std::move(bytes);
  return frame;
}

bool MovieLevelWriter::Imp::writeFrame(FfmpegProcess &ffmpeg, const PipeFrame &frame) {
  if (!frame.m_raster) return ffmpeg.write(frame.m_bytes.constData(), frame.m_bytes.size());
  const TRasterP &ras = frame.m_raster;
  const qint64 rowBytes = qint64(ras->getLx()) * ras->getPixelSize();
  ras->lock();
  bool ok = true;
  if (ras->getWrap() == ras->getLx())
    ok = ffmpeg.write(reinterpret_cast<const char *>(ras->getRawData()), rowBytes * ras->getLy());
  else
    for (int y = 0; ok && y < ras->getLy(); ++y)
      ok = ffmpeg.write(reinterpret_cast<const char *>(ras->getRawData(0, y)), rowBytes);
  ras->unlock();
  return ok;
}

QStringList MovieLevelWriter::Imp::arguments() const {
  TPropertyGroup *properties = m_properties;
  const MovieFormat format = movieFormatOf(m_ext);
  const int scale          = movieIntOption(properties, "Scale", 100, 1, 100);
  const int quality        = movieIntOption(properties, "Quality", 90, 1, 100);

  // -xerror: without it a failed write of the trailer (a full disk) still
  // ends with success, and a cut movie would replace the old one.
  QStringList args{"-hide_banner", "-nostdin", "-v", "error", "-y", "-xerror",
                   // Our own input and sound file only.
                   "-protocol_whitelist", "file,pipe",
                   "-f", "rawvideo", "-pix_fmt", PipePixelFormat,
                   "-s", QString("%1x%2").arg(m_size.lx).arg(m_size.ly),
                   "-r", movieRate(m_fps), "-i", "pipe:0"};
  const bool sound = !m_audioPath.isEmpty() && m_ext != "gif";
  if (sound) args << "-i" << FfmpegProcess::fileArgument(m_audioPath);
  args << "-map" << "0:v:0";
  if (sound) args << "-map" << "1:a:0";

  QStringList filters;
  if (straight()) filters << "vflip";
  if (scale != 100) {
    int lx = std::max(1, int(std::lround(m_size.lx * scale / 100.0)));
    int ly = std::max(1, int(std::lround(m_size.ly * scale / 100.0)));
    if (format.evenSize) {
      lx = std::max(2, lx + (lx & 1));
      ly = std::max(2, ly + (ly & 1));
    }
    filters << QString("scale=%1:%2:flags=area").arg(lx).arg(ly);
  } else if (format.evenSize && ((m_size.lx | m_size.ly) & 1)) {
    // A row or column more rather than a resampled picture.
    filters << "pad=ceil(iw/2)*2:ceil(ih/2)*2";
  }
  if (m_ext == "gif")
    // A palette per frame: one for the whole movie would keep every frame in
    // memory until the end.
    filters << "split[a][b];[a]palettegen=stats_mode=single:reserve_transparent=0[p];"
               "[b][p]paletteuse=new=1";
  if (!filters.isEmpty()) args << "-vf" << filters.join(',');
  // The movie lasts as long as its frames: a shorter sound is padded with
  // silence, a longer one cut. Given the length, to the sample: -shortest
  // alone lets the sound run on to the end of its last packet.
  if (sound && m_audioSamples >= 0)
    args << "-af" << QString("apad=whole_len=%1,atrim=end_sample=%1").arg(m_audioSamples);
  else if (sound)
    args << "-af" << "apad" << "-shortest";

  if (m_ext == "mp4" || m_ext == "mov") {
    args << "-c:v" << "libx264" << "-preset" << "medium" << "-crf"
         << QString::number(movieQualityScale(quality, 12, 51)) << "-pix_fmt" << "yuv420p"
         << "-movflags" << "+faststart";
    if (sound) args << "-c:a" << "aac" << "-b:a" << "192k";
  } else if (m_ext == "webm") {
    args << "-c:v" << "libvpx-vp9" << "-crf" << QString::number(movieQualityScale(quality, 15, 63))
         << "-b:v" << "0" << "-deadline" << "good" << "-cpu-used" << "4" << "-row-mt" << "1"
         << "-pix_fmt" << "yuv420p";
    if (sound) args << "-c:a" << "libopus" << "-b:a" << "160k";
  } else if (m_ext == "avi") {
    args << "-c:v" << "mpeg4" << "-q:v" << QString::number(movieQualityScale(quality, 1, 31))
         << "-pix_fmt" << "yuv420p";
    if (sound) args << "-c:a" << "pcm_s16le";
  } else {
    // The GIF muxer's -loop: 0 repeats for ever, -1 plays once.
    args << "-loop" << (movieBoolOption(properties, "Looping", true) ? "0" : "-1");
  }
  // Every core this process may use (its affinity and cgroup quota), not
  // every core ffmpeg sees on the machine.
  args << "-threads" << QString::number(FfmpegProcess::multiThread() ? TCores::usableCount() : 1);
  // The temporary name's extension is not the container's.
  args << "-f" << format.muxer << FfmpegProcess::fileArgument(m_tempPath);
  return args;
}

void MovieLevelWriter::Imp::start() {
  if (m_size.lx <= 0 || m_size.ly <= 0) failWith(QStringLiteral("the first frame is empty"));
  if (m_size.lx > MaxPictureSide || m_size.ly > MaxPictureSide)
    failWith(QStringLiteral("the frames are too large for a movie"));
  if (!m_audioPath.isEmpty() && m_ext != "gif" && !QFileInfo(m_audioPath).isFile())
    failWith(QString("the sound file \"%1\" is missing").arg(m_audioPath));
  QString error;
  if (FfmpegProcess::findProgram("ffmpeg", &error).isEmpty()) failWith(error);

  // Beside the target, so that the finished movie is renamed into place.
  try {
    m_file.reset(new ReplacingFile(m_path));
  } catch (const TSystemException &e) {
    failWith(QString::fromStdWString(e.getReason()));
  }
  m_tempPath = m_file->tmpPath().getQString();

  const QStringList args = arguments();
  m_thread.reset(QThread::create([this, args] { encode(args); }));
  m_thread->start();
}

// The encoder thread: it alone touches the ffmpeg process.
void MovieLevelWriter::Imp::encode(QStringList args) {
  FfmpegProcess ffmpeg("ffmpeg");
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_aborting) return;
    m_ffmpeg = &ffmpeg;
  }
  bool ok = ffmpeg.start(args);
  while (ok) {
    PipeFrame frame;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [this] { return m_aborting || m_closing || !m_queue.empty(); });
      if (m_aborting) break;
      if (m_queue.empty()) break;  // closing, every frame given
      frame = std::move(m_queue.front());
      m_queue.pop_front();
    }
    m_wake.notify_all();
    ok = writeFrame(ffmpeg, frame);
  }
  bool aborting;
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    aborting = m_aborting;
  }
  if (ok && !aborting) {
    ffmpeg.closeWriteChannel();
    ok = ffmpeg.finish();
  }
  if (!ok) ffmpeg.kill();
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!ok && !m_failed) {
      m_failed = true;
      m_error  = ffmpeg.errorString();
    }
    m_ffmpeg = nullptr;
    m_queue.clear();
  }
  m_wake.notify_all();
}

void MovieLevelWriter::Imp::saveFrame(const TFrameId &fid, const TImageP &image) {
  std::lock_guard<std::mutex> call(m_callMutex);
  if (m_closed) fail(m_path, "the movie is already closed");
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_failed) fail(m_path, m_error);
    if (m_aborting) fail(m_path, "the movie was given up");
  }
  // A frame without a number is simply the next one.
  if (m_hasFrames && !fid.isNoFrame() && !(m_lastFid < fid))
    fail(m_path, QString("frame %1 comes after frame %2 in the movie")
                     .arg(QString::fromStdString(fid.expand()),
                          QString::fromStdString(m_lastFid.expand())));
  if (!m_thread) {
    const TRasterImageP rasterImage = image;
    if (rasterImage && rasterImage->getRaster()) m_size = rasterImage->getRaster()->getSize();
    PipeFrame first = frameBytes(image);
    start();
    std::lock_guard<std::mutex> guard(m_mutex);
    m_queue.push_back(std::move(first));
  } else {
    PipeFrame bytes = frameBytes(image);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [this] {
      return m_failed || m_aborting || m_queue.size() < MovieQueuedFrames;
    });
    if (m_failed) fail(m_path, m_error);
    if (m_aborting) fail(m_path, "the movie was given up");
    m_queue.push_back(std::move(bytes));
  }
  m_wake.notify_all();
  m_hasFrames = true;
  m_lastFid   = fid;
}

void MovieLevelWriter::Imp::close() {
  std::lock_guard<std::mutex> call(m_callMutex);
  if (m_closed) return;
  m_closed = true;
  if (!m_thread) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_failed) fail(m_path, m_error);
    m_failed = true;
    m_error  = QStringLiteral("no frames were written to the movie");
    fail(m_path, m_error);
  }
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_closing = true;
  }
  m_wake.notify_all();
  m_thread->wait();
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_failed || m_aborting) {
      removeTemp();
      fail(m_path, m_failed ? m_error : QStringLiteral("the movie was given up"));
    }
  }
  // On the disk, with the mode of the movie it replaces, before it takes the
  // target's place.
  try {
    m_file->commit();
  } catch (const TException &e) {
    setFailed(QString::fromStdWString(e.getMessage()));
    removeTemp();
    throw;
  }
  m_file.reset();
  m_tempPath.clear();
}

MovieLevelWriter::MovieLevelWriter(const TFilePath &path, TPropertyGroup *properties)
    : TLevelWriter(path, properties), m_imp(std::make_shared<Imp>()) {
  m_imp->m_path       = path;
  m_imp->m_ext        = QString::fromStdString(path.getUndottedType()).toLower().toStdString();
  m_imp->m_properties = properties;
  m_imp->m_fps        = getFrameRate();
}

// A frame writer still saving keeps the encoder's state alive until it
// returns; abort() makes that at once.
MovieLevelWriter::~MovieLevelWriter() { m_imp->abort(); }

QStringList MovieLevelWriter::extensions() { return {"mp4", "webm", "gif", "mov", "avi"}; }

bool MovieLevelWriter::isMovieExtension(const std::string &ext) {
  return extensions().contains(QString::fromStdString(ext).toLower());
}

void MovieLevelWriter::setAudioFile(const QString &wavPath, qint64 sampleCount) {
  std::lock_guard<std::mutex> call(m_imp->m_callMutex);
  if (m_imp->m_thread) return;
  m_imp->m_audioPath    = wavPath;
  m_imp->m_audioSamples = sampleCount;
}

void MovieLevelWriter::setFrameRate(double fps) {
  TLevelWriter::setFrameRate(fps);
  std::lock_guard<std::mutex> call(m_imp->m_callMutex);
  if (!m_imp->m_thread) m_imp->m_fps = fps;
}

class MovieLevelWriter::FrameWriter final : public TImageWriter {
  std::weak_ptr<Imp> m_movie;
  TFrameId m_fid;

public:
  FrameWriter(const TFilePath &path, const std::shared_ptr<Imp> &movie, const TFrameId &fid)
      : TImageWriter(path), m_movie(movie), m_fid(fid) {}

  void save(const TImageP &image) override {
    const std::shared_ptr<Imp> movie = m_movie.lock();
    if (!movie) fail(getFilePath(), "the movie was given up");
    movie->saveFrame(m_fid, image);
  }
};

TSmartPointerT<TImageWriter> MovieLevelWriter::getFrameWriter(const TFrameId &fid) {
  if (fid.isEmptyFrame() || fid.isStopFrame()) return TSmartPointerT<TImageWriter>();
  TSmartPointerT<TImageWriter> writer(new FrameWriter(getFilePath(), m_imp, fid));
  writer->setProperties(getProperties());
  return writer;
}

void MovieLevelWriter::close() { m_imp->close(); }

QString MovieLevelWriter::errorString() const {
  std::lock_guard<std::mutex> guard(m_imp->m_mutex);
  return m_imp->m_error;
}

void defineMovieWriters() {
  for (const QString &ext : MovieLevelWriter::extensions())
    Tiio::defineLevelWriter(ext.toStdString(), [](const TFilePath &path, TPropertyGroup *props) {
      return new MovieLevelWriter(path, props);
    });
}
