#include "moviereader.h"

#include "ffmpegprocess.h"
#include "imagefileerror.h"
#include "tfiletype.h"
#include "timage.h"

#include <QByteArray>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

// The decoded frames one movie keeps.
const qint64 MovieCacheBytes = qint64(256) << 20;

// A stream that has not been asked for a frame for this long ends, so that
// a scene of many movies does not keep a paused decoder per movie.
const auto IdleStream = std::chrono::seconds(10);

// No container stores a video frame in fewer bytes than this (a length and a
// header), so a file of n bytes cannot hold more than n / 4 frames.
const qint64 MinFrameBytes = 4;

double parseFrameRate(const QString &text) {
  const QStringList parts = text.split('/');
  bool ok = false;
  const double num = parts.value(0).toDouble(&ok);
  if (!ok) return 0;
  if (parts.size() < 2) return num;
  const double den = parts[1].toDouble(&ok);
  return ok && den > 0 ? num / den : 0;
}

// Whether ffmpeg's pixel format keeps more than 8 bits a channel:
// "yuv420p10le", "yuva444p12be", "p010le", "gray16le", "rgb48le", ...
// but not the packed "rgb565le" kinds.
bool isDeep(const QString &pixelFormat) {
  static const QRegularExpression depth("(\\d+)(le|be)$");
  const QRegularExpressionMatch match = depth.match(pixelFormat);
  if (!match.hasMatch()) return false;
  const int bits = match.captured(1).toInt();
  return bits == 9 || bits == 10 || bits == 12 || bits == 14 || bits == 16 || bits == 48 ||
         bits == 64;
}

QMap<QString, QString> runProbe(const TFilePath &path, const QStringList &options) {
  const QStringList args = QStringList{"-v", "error", "-protocol_whitelist", "file",
                                       "-select_streams", "v:0"} +
                           options +
                           QStringList{"-of", "default=noprint_wrappers=1",
                                       FfmpegProcess::fileArgument(path.getQString())};
  FfmpegProcess ffprobe("ffprobe");
  QByteArray output;
  if (!ffprobe.start(args) || !ffprobe.finish(&output)) fail(path, ffprobe.errorString());
  QMap<QString, QString> values;
  for (const QString &line : QString::fromUtf8(output).split('\n')) {
    const int eq = line.indexOf('=');
    if (eq > 0) values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
  }
  return values;
}

// ffmpeg's rows come top first in straight alpha; ours bottom first,
// premultiplied. The row is converted in place.
void toRasterRow(TPixel32 *row, int lx) {
  UCHAR *bytes = reinterpret_cast<UCHAR *>(row);
  for (int x = 0; x < lx; ++x, bytes += 4) {
    const int r = bytes[0], g = bytes[1], b = bytes[2], m = bytes[3];
    if (m == 255)
      row[x] = TPixel32(r, g, b, m);
    else
      row[x] = TPixel32((r * m + 127) / 255, (g * m + 127) / 255, (b * m + 127) / 255, m);
  }
}

// The deep rows come as "bgra64le", TPixel64's own layout on our
// little-endian targets; only the alpha is applied.
void toRasterRow(TPixel64 *row, int lx) {
  for (int x = 0; x < lx; ++x) {
    TPixel64 &p = row[x];
    if (p.m == 65535) continue;
    const unsigned m = p.m;
    p.r = USHORT((p.r * m + 32767) / 65535);
    p.g = USHORT((p.g * m + 32767) / 65535);
    p.b = USHORT((p.b * m + 32767) / 65535);
  }
}

}  // namespace

// What a movie's readers share: its probed table and the decoded frames.
// One ffmpeg stream per movie runs in the decoder's own thread (so that
// its process is made, read and ended by one thread), paused between
// requests: stepping forward reads on from where it stands, so a run through
// the movie decodes each frame once.
class MovieDecoder final : public TSmartObject {
  struct Kept {
    TRasterP m_raster;
    std::list<int>::iterator m_place;
  };

  std::mutex m_mutex;
  std::condition_variable m_wake;  // the worker: a frame is wanted, or quit
  std::condition_variable m_done;  // the readers: the wanted frame came or failed
  TFilePath m_path;
  bool m_probed = false;
  MovieLevelReader::Info m_info;
  std::unordered_map<int, Kept> m_frames;
  // Least recently used first.
  std::list<int> m_order;
  // Frames past this did not decode: the movie holds fewer than counted.
  int m_end = INT_MAX;
  // Counts the probes: a stream started before the last one may read a file
  // since replaced, and is started again.
  int m_generation = 0;

  std::thread m_worker;
  bool m_quit   = false;
  int m_wanted  = 0;  // the frame the worker is asked for, 0: none
  int m_failed  = 0;  // the last frame the worker could not give, and why
  QString m_error;
  // The running stream, for a cancel from the destructor.
  FfmpegProcess *m_stream = nullptr;

public:
  explicit MovieDecoder(const TFilePath &path) : m_path(path) {}

  ~MovieDecoder() override {
    {
      std::lock_guard<std::mutex> guard(m_mutex);
      m_quit = true;
      if (m_stream) m_stream->cancel();
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
  }

  MovieLevelReader::Info probe() {
    const MovieLevelReader::Info info = MovieLevelReader::probe(m_path);
    // The file may have been replaced since: nothing read before is kept.
    std::lock_guard<std::mutex> guard(m_mutex);
    m_frames.clear();
    m_order.clear();
    m_end = INT_MAX;
    ++m_generation;
    m_info   = info;
    m_probed = true;
    return info;
  }

  // -1 until the movie is probed.
  int frameCount() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_probed ? m_info.m_frameCount : -1;
  }

  // A copy of frame f (1..N), for the caller to change at will.
  TRasterP frame(int f) {
    bool probed;
    {
      std::lock_guard<std::mutex> guard(m_mutex);
      probed = m_probed;
    }
    if (!probed) probe();
    std::unique_lock<std::mutex> lock(m_mutex);
    if (f < 1 || f > m_info.m_frameCount)
      fail(m_path, QString("the movie has no frame %1").arg(f));
    bool asked = false;
    for (;;) {
      auto it = m_frames.find(f);
      if (it != m_frames.end()) {
        m_order.splice(m_order.end(), m_order, it->second.m_place);
        return it->second.m_raster->clone();
      }
      if (f > m_end) fail(m_path, QString("frame %1 could not be decoded").arg(f));
      if (asked && m_wanted == 0 && m_failed == f) fail(m_path, m_error);
      if (m_wanted == 0) {
        m_wanted = f;
        m_failed = 0;
        asked    = true;
        if (!m_worker.joinable()) m_worker = std::thread([this] { work(); });
        m_wake.notify_all();
      }
      m_done.wait(lock);
    }
  }

private:
  qint64 frameBytes() const {
    return qint64(m_info.m_size.lx) * m_info.m_size.ly * (m_info.m_deep ? 8 : 4);
  }

  int cachedFrameLimit() const { return int(std::max<qint64>(1, MovieCacheBytes / frameBytes())); }

  void work() {
    std::unique_ptr<FfmpegProcess> stream;
    int next             = 0;  // the frame the stream gives next
    int streamGeneration = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_quit) {
      if (m_wanted == 0) {
        if (!stream) {
          m_wake.wait(lock);
        } else if (!m_wake.wait_for(lock, IdleStream, [this] { return m_quit || m_wanted; })) {
          m_stream = nullptr;
          lock.unlock();
          stream.reset();
          lock.lock();
        }
        continue;
      }
      const int f                       = m_wanted;
      const MovieLevelReader::Info info = m_info;
      const int generation              = m_generation;
      // Reading on beats starting over while the frames between fit the cache.
      const bool restart = !stream || streamGeneration != generation || next > f ||
                           f - next > cachedFrameLimit() / 2;
      QString error;
      bool ended = false;  // the movie ended before f, after some frames
      lock.unlock();
      if (restart) {
        lock.lock();
        m_stream = nullptr;
        lock.unlock();
        stream.reset(new FfmpegProcess("ffmpeg"));
        next             = f;
        streamGeneration = generation;
        if (!stream->start(arguments(info, f))) error = stream->errorString();
        lock.lock();
        m_stream = error.isEmpty() ? stream.get() : nullptr;
        // The destructor may have come while no stream was there to stop.
        if (m_quit) stream->cancel();
        lock.unlock();
      }
      const bool startedHere = restart;
      int given = 0;
      while (error.isEmpty() && next <= f) {
        TRasterP raster = readFrame(*stream, info);
        if (!raster) {
          // A movie may hold fewer frames than were counted at its damaged
          // end: the frames before stay good.
          ended = (given > 0 || !startedHere) && !stream->timedOut() && !stream->cancelled();
          error = stream->errorString();
          break;
        }
        ++given;
        lock.lock();
        if (m_generation == generation) keep(next, raster);
        lock.unlock();
        ++next;
      }
      lock.lock();
      if (!error.isEmpty()) {
        if (ended && m_generation == generation) m_end = std::min(m_end, next - 1);
        m_failed = f;
        m_error  = error;
        m_stream = nullptr;
        lock.unlock();
        stream.reset();
        lock.lock();
      }
      m_wanted = 0;
      m_done.notify_all();
    }
    m_stream = nullptr;
    lock.unlock();
    stream.reset();
  }

  QStringList arguments(const MovieLevelReader::Info &info, int first) const {
    QStringList args{"-nostdin", "-hide_banner", "-v", "error",
                     // A playlist posing as a movie must not make us fetch URLs.
                     "-protocol_whitelist", "file",
                     // Frames keep the size ffprobe reported.
                     "-noautorotate"};
    if (!info.m_decoder.isEmpty()) args << "-c:v" << info.m_decoder;
    args << "-i" << FfmpegProcess::fileArgument(m_path.getQString()) << "-map" << "0:v:0";
    // Counting decoded frames is exact for every format, timestamps are not.
    if (first > 1) args << "-vf" << QString("select=gte(n\\,%1)").arg(first - 1);
    args << "-fps_mode" << "passthrough" << "-f" << "rawvideo" << "-pix_fmt"
         << (info.m_deep ? "bgra64le" : "rgba") << "-";
    return args;
  }

  // The stream's next frame, or null when it ends or fails.
  static TRasterP readFrame(FfmpegProcess &stream, const MovieLevelReader::Info &info) {
    return info.m_deep ? readRows<TPixel64>(stream, info) : readRows<TPixel32>(stream, info);
  }

  // The stream's rows, top first, into a raster's rows, bottom first.
  template <class Pixel>
  static TRasterP readRows(FfmpegProcess &stream, const MovieLevelReader::Info &info) {
    const int lx = info.m_size.lx, ly = info.m_size.ly;
    TRasterPT<Pixel> raster(lx, ly);
    for (int row = 0; row < ly; ++row) {
      Pixel *pixels = raster->pixels(ly - 1 - row);
      if (!stream.read(reinterpret_cast<char *>(pixels), qint64(lx) * qint64(sizeof(Pixel))))
        return TRasterP();
      toRasterRow(pixels, lx);
    }
    return raster;
  }

  // Called with the mutex held.
  void keep(int f, const TRasterP &raster) {
    auto it = m_frames.find(f);
    if (it != m_frames.end()) {
      it->second.m_raster = raster;
      m_order.splice(m_order.end(), m_order, it->second.m_place);
    } else {
      m_order.push_back(f);
      m_frames.emplace(f, Kept{raster, std::prev(m_order.end())});
    }
    const size_t limit = size_t(cachedFrameLimit());
    while (m_frames.size() > limit && m_order.size() > 1) {
      m_frames.erase(m_order.front());
      m_order.pop_front();
    }
  }
};

namespace {

class MovieFrameReader final : public TImageReader {
  TSmartPointerT<MovieDecoder> m_decoder;
  int m_frame;

public:
  MovieFrameReader(const TFilePath &path, MovieDecoder *decoder, int frame)
      : TImageReader(path), m_decoder(decoder), m_frame(frame) {}

  TImageP load() override { return TRasterImageP(m_decoder->frame(m_frame)); }
};

}  // namespace

MovieLevelReader::MovieLevelReader(const TFilePath &path)
    : TLevelReader(path), m_decoder(new MovieDecoder(path)) {}

MovieLevelReader::~MovieLevelReader() = default;

const std::vector<std::string> &MovieLevelReader::extensions() {
  // The file-type table lists the same ones as movies.
  return TFileType::movieExtensions();
}

MovieLevelReader::Info MovieLevelReader::probe(const TFilePath &path) {
  const QFileInfo file(path.getQString());
  if (!file.exists() || file.isDir()) fail(path, "the file does not exist");
  const qint64 mostFrames = std::max<qint64>(1, file.size() / MinFrameBytes);

  QMap<QString, QString> values =
      runProbe(path, {"-show_entries",
                      "stream=codec_name,width,height,pix_fmt,r_frame_rate,avg_frame_rate,"
                      "nb_frames:stream_tags=alpha_mode"});
  // A count the container declares is checked against the file before the
  // packets are counted: a damaged table can declare millions.
  bool declared        = false;
  const qint64 claimed = values.value("nb_frames").toLongLong(&declared);
  const auto tooMany   = [&](qint64 frames) {
    fail(path, QString("the movie declares %1 frames, more than its %2 bytes can hold")
                   .arg(frames)
                   .arg(file.size()));
  };
  if (declared && claimed > mostFrames) tooMany(claimed);
  // Counting the packets reads the file without decoding it: a packet is a
  // frame in every movie format read here.
  const QMap<QString, QString> counted =
      runProbe(path, {"-count_packets", "-show_entries", "stream=nb_read_packets"});
  const qint64 packets = counted.value("nb_read_packets").toLongLong();
  if (packets > mostFrames || packets > INT_MAX) tooMany(packets);

  Info info;
  info.m_frameCount = int(packets);
  info.m_size       = TDimension(values.value("width").toInt(), values.value("height").toInt());
  info.m_frameRate  = parseFrameRate(values.value("r_frame_rate"));
  if (info.m_frameRate <= 0) info.m_frameRate = parseFrameRate(values.value("avg_frame_rate"));
  info.m_deep = isDeep(values.value("pix_fmt"));
  if (values.value("TAG:alpha_mode").toInt() == 1 || values.value("TAG:ALPHA_MODE").toInt() == 1) {
    const QString codec = values.value("codec_name");
    if (codec == "vp9") info.m_decoder = "libvpx-vp9";
    if (codec == "vp8") info.m_decoder = "libvpx";
  }
  if (info.m_frameCount <= 0 || info.m_size.lx <= 0 || info.m_size.ly <= 0)
    fail(path, "the file holds no video frames");
  if (info.m_size.lx > MaxPictureSide || info.m_size.ly > MaxPictureSide)
    fail(path, "the movie's frames are too large");
  return info;
}

TLevelP MovieLevelReader::loadInfo() {
  const Info info = m_decoder->probe();
  TLevelP level;
  level->setName(getFilePath().getName());
  for (int f = 1; f <= info.m_frameCount; ++f) level->setFrame(TFrameId(f), TImageP());
  return level;
}

TSmartPointerT<TImageReader> MovieLevelReader::getFrameReader(const TFrameId &fid) {
  if (fid.getNumber() < 1 || !fid.getLetter().isEmpty()) return TSmartPointerT<TImageReader>();
  // Before loadInfo() the count is not known yet: the reader's load() then
  // tells a frame past the end.
  const int count = m_decoder->frameCount();
  if (count >= 0 && fid.getNumber() > count) return TSmartPointerT<TImageReader>();
  return TSmartPointerT<TImageReader>(
      new MovieFrameReader(getFilePath(), m_decoder.getPointer(), fid.getNumber()));
}
