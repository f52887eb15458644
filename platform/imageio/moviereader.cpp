#include "moviereader.h"

#include "ffmpegprocess.h"
#include "imagefileerror.h"
#include "tfiletype.h"
#include "timage.h"

#include <QByteArray>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <list>
#include <map>

namespace {

// The decoded frames one movie keeps: a short clip fits whole, a long one is
// decoded in runs of half of it.
const qint64 MovieCacheBytes = qint64(256) << 20;

double parseFrameRate(const QString &text) {
  const QStringList parts = text.split('/');
  bool ok = false;
  const double num = parts.value(0).toDouble(&ok);
  if (!ok) return 0;
  if (parts.size() < 2) return num;
  const double den = parts[1].toDouble(&ok);
  return ok && den > 0 ? num / den : 0;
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

}  // namespace

// What a movie's readers share: its probed table and the decoded frames.
class MovieDecoder final : public TSmartObject {
  QMutex m_mutex;
  TFilePath m_path;
  bool m_probed = false;
  MovieLevelReader::Info m_info;
  std::map<int, TRaster32P> m_frames;
  // Least recently used first.
  std::list<int> m_order;

public:
  explicit MovieDecoder(const TFilePath &path) : m_path(path) {}

  MovieLevelReader::Info probe() {
    const MovieLevelReader::Info info = MovieLevelReader::probe(m_path);
    QMutexLocker guard(&m_mutex);
    if (!m_probed || info.m_frameCount != m_info.m_frameCount || info.m_size != m_info.m_size) {
      m_frames.clear();
      m_order.clear();
    }
    m_info   = info;
    m_probed = true;
    return info;
  }

  // -1 until the movie is probed.
  int frameCount() {
    QMutexLocker guard(&m_mutex);
    return m_probed ? m_info.m_frameCount : -1;
  }

  // A copy of frame f (1..N), for the caller to change at will.
  TRaster32P frame(int f) {
    bool probed;
    {
      QMutexLocker guard(&m_mutex);
      probed = m_probed;
    }
    if (!probed) probe();
    QMutexLocker guard(&m_mutex);
    if (f < 1 || f > m_info.m_frameCount)
      fail(m_path, QString("the movie has no frame %1").arg(f));
    if (!m_frames.count(f)) decodeFrom(f);
    auto it = m_frames.find(f);
    if (it == m_frames.end()) fail(m_path, QString("frame %1 could not be decoded").arg(f));
    m_order.remove(f);
    m_order.push_back(f);
    return TRaster32P(it->second->clone());
  }

private:
  qint64 frameBytes() const { return qint64(m_info.m_size.lx) * m_info.m_size.ly * 4; }

  int cachedFrameLimit() const { return int(std::max<qint64>(1, MovieCacheBytes / frameBytes())); }

  // Called with the mutex held: one ffmpeg run decodes frame first and the
  // ones after it that the cache has room for.
  void decodeFrom(int first) {
    const int limit = cachedFrameLimit();
    const int left  = m_info.m_frameCount - first + 1;
    const int count = m_info.m_frameCount <= limit ? left : std::min(left, std::max(1, limit / 2));
    const int lx = m_info.m_size.lx, ly = m_info.m_size.ly;

    QStringList args{"-nostdin", "-hide_banner", "-v", "error",
                     // A playlist posing as a movie must not make us fetch URLs.
                     "-protocol_whitelist", "file",
                     // Frames keep the size ffprobe reported.
                     "-noautorotate"};
    if (!m_info.m_decoder.isEmpty()) args << "-c:v" << m_info.m_decoder;
    args << "-i" << FfmpegProcess::fileArgument(m_path.getQString()) << "-map" << "0:v:0";
    // Counting decoded frames is exact for every format, timestamps are not.
    if (first > 1) args << "-vf" << QString("select=gte(n\\,%1)").arg(first - 1);
    args << "-frames:v" << QString::number(count) << "-fps_mode" << "passthrough" << "-f"
         << "rawvideo" << "-pix_fmt" << "rgba" << "-";

    FfmpegProcess ffmpeg("ffmpeg");
    if (!ffmpeg.start(args)) fail(m_path, ffmpeg.errorString());
    for (int i = 0; i < count; ++i) {
      TRaster32P raster(lx, ly);
      bool ok = true;
      for (int row = 0; row < ly && ok; ++row) {
        TPixel32 *pixels = raster->pixels(ly - 1 - row);
        ok = ffmpeg.read(reinterpret_cast<char *>(pixels), qint64(lx) * 4);
        if (ok) toRasterRow(pixels, lx);
      }
      if (!ok) {
        // A movie may hold fewer frames than ffprobe counted at its damaged
        // end: the frames before stay good.
        if (i > 0 && !ffmpeg.timedOut()) break;
        fail(m_path, ffmpeg.errorString());
      }
      keep(first + i, raster);
    }
    ffmpeg.kill();
  }

  void keep(int f, const TRaster32P &raster) {
    m_frames[f] = raster;
    m_order.remove(f);
    m_order.push_back(f);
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

  TImageP load() override { return TRasterImageP(TRasterP(m_decoder->frame(m_frame))); }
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

  const QStringList args{"-v", "error", "-protocol_whitelist", "file", "-select_streams", "v:0",
                         // Decoding every frame is slow on long movies but the
                         // only count that is exact for every format.
                         "-count_frames", "-show_entries",
                         "stream=codec_name,width,height,r_frame_rate,avg_frame_rate,"
                         "nb_read_frames:stream_tags=alpha_mode",
                         "-of",
                         "default=noprint_wrappers=1",
                         FfmpegProcess::fileArgument(path.getQString())};
  FfmpegProcess ffprobe("ffprobe");
  QByteArray output;
  if (!ffprobe.start(args) || !ffprobe.finish(&output)) fail(path, ffprobe.errorString());

  QMap<QString, QString> values;
  for (const QString &line : QString::fromUtf8(output).split('\n')) {
    const int eq = line.indexOf('=');
    if (eq > 0) values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
  }
  Info info;
  info.m_frameCount = values.value("nb_read_frames").toInt();
  info.m_size       = TDimension(values.value("width").toInt(), values.value("height").toInt());
  info.m_frameRate  = parseFrameRate(values.value("r_frame_rate"));
  if (info.m_frameRate <= 0) info.m_frameRate = parseFrameRate(values.value("avg_frame_rate"));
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
  // Before loadInfo() the count is not known yet (probing decodes the whole
  // movie): the reader's load() then tells a frame past the end.
  const int count = m_decoder->frameCount();
  if (count >= 0 && fid.getNumber() > count) return TSmartPointerT<TImageReader>();
  return TSmartPointerT<TImageReader>(
      new MovieFrameReader(getFilePath(), m_decoder.getPointer(), fid.getNumber()));
}
