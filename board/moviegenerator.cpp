#include "moviegenerator.h"

#include "imagepainter.h"
#include "imageutils.h"
#include "preferences.h"
#include "kravoscene.h"
#include "moviewriter.h"
#include "stage.h"
#include "stagepainter.h"
#include "tcamera.h"
#include "texception.h"
#include "timage.h"
#include "tlevelio.h"
#include "toutputproperties.h"
#include "trop.h"
#include "tsceneproperties.h"
#include "tsop.h"
#include "tsoundtrack.h"
#include "tsoundtrackwriter.h"
#include "txsheet.h"

#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <cmath>

class MovieGenerator::Imp {
public:
  TFilePath m_filepath;
  Listener *m_listener = nullptr;
  TDimension m_cameraSize;
  TPixel32 m_bgColor = TPixel32(255, 255, 255, 0);
  double m_fps;
  std::pair<int, int> m_renderRange = {0, -1};
  int m_sceneCount                  = 1;
  int m_columnIndex                 = -1;
  OnionSkinMask m_osMask;

  Imp(const TFilePath &path, const TDimension &size, double fps)
      : m_filepath(path), m_cameraSize(size), m_fps(fps) {}
  virtual ~Imp() = default;
  virtual void startScene(KravoScene &scene, int row) = 0;
  virtual void addSoundtrack(KravoScene &scene, int frameOffset, int sceneFrameCount) = 0;
  virtual bool addFrame(KravoScene &scene, int row, bool isLast) = 0;
  virtual void close() = 0;
};

namespace {

class RasterMovieGenerator final : public MovieGenerator::Imp {
  TLevelWriterP m_lw;
  MovieLevelWriter *m_movie = nullptr;
  bool m_alphaNeeded        = false;
  int m_frameIndex          = 1;
  bool m_started            = false;
  TSoundTrackP m_st;
  // The frames of every scene added so far, with sound or without.
  long m_soundFrames = 0;
  TPropertyGroup *m_fileOptions;
  std::unique_ptr<QTemporaryDir> m_soundDir;

public:
  bool m_alphaEnabled = false;

  RasterMovieGenerator(const TFilePath &path, const TDimension &size, TOutputProperties &op)
      : Imp(path, size, op.getFrameRate())
      , m_fileOptions(op.getFileFormatProperties(path.getUndottedType())) {}

  ~RasterMovieGenerator() override {
    // Dropped without close(): the movie writer removes what it encoded.
    m_movie = nullptr;
    m_lw    = TLevelWriterP();
  }

  void startScene(KravoScene &scene, int row) override {
    if (m_started) return;
    start(scene);
  }

  void start(KravoScene &scene) {
    m_started     = true;
    m_alphaNeeded = scene.getProperties()->getBgColor().m != 255;
    // An existing movie is replaced only when the new one is finished (the
    // writer encodes beside it), so a cancelled run leaves it as it was.
    if (MovieLevelWriter::isMovieExtension(m_filepath.getUndottedType())) {
      m_movie = new MovieLevelWriter(m_filepath, m_fileOptions);
      m_lw    = TLevelWriterP(m_movie);
    } else
      m_lw = TLevelWriterP(m_filepath, m_fileOptions);
    if (!m_lw) throw TException(L"There is no writer for " + m_filepath.getWideString());
    m_lw->setFrameRate(m_fps);
    if (m_st && m_movie) {
      // Scenes without sound after the last that sounds are silence too; the
      // sound ends with the last picture.
      const qint64 length = movieSamples(m_soundFrames);
      if (length > m_st->getSampleCount())
        m_st = TSop::insertBlank(m_st, m_st->getSampleCount(),
                                 TINT32(length - m_st->getSampleCount()));
      m_soundDir.reset(new QTemporaryDir());
      const TFilePath wav(m_soundDir->filePath("soundtrack.wav"));
      TSoundTrackWriter::save(wav, m_st);
      m_movie->setAudioFile(wav.getQString(), length);
    }
  }

  // Samples of the joined track from its start to the start of frame n.
  qint64 movieSamples(long n) const {
    return qint64(std::ceil(double(n) * m_st->getSampleRate() / m_fps - 1e-6));
  }

  void addSoundtrack(KravoScene &scene, int frameOffset, int sceneFrameCount) override {
    const long before = m_soundFrames;
    m_soundFrames += sceneFrameCount;
    TXsheet::SoundProperties properties;
    TSoundTrackP sound = scene.getXsheet()->makeSound(&properties, -1);
    if (!sound || m_filepath.getDots() == "..") return;
    // Samples per frame at this track's rate; the scene's rows are
    // [offset, offset + count), the last row's sound included.
    const double spf = sound->getSampleRate() / m_fps;
    const TINT32 s0  = TINT32(std::floor(frameOffset * spf));
    const TINT32 s1  = TINT32(std::ceil((frameOffset + sceneFrameCount) * spf - 1e-6));
    if (s1 <= s0) return;
    TSoundTrackP extracted = sound->extract(s0, s1 - 1);
    // One format for the whole movie: a scene of a higher rate or more
    // channels raises it for the scenes before as well.
    const TSoundTrackFormat format =
        TSop::commonFormat(m_st ? m_st->getFormat() : TSoundTrackFormat(), sound->getFormat());
    if (!m_st) m_st = TSoundTrack::create(format, 0);
    if (m_st->getFormat() != format) m_st = TSop::convert(m_st, format);
    if (extracted->getFormat() != format) extracted = TSop::convert(extracted, format);
    const qint64 at = movieSamples(before), end = movieSamples(m_soundFrames);
    if (end > INT_MAX) throw TException("Sound track too long");
    if (end > m_st->getSampleCount())
      m_st = TSop::insertBlank(m_st, m_st->getSampleCount(), TINT32(end - m_st->getSampleCount()));
    m_st->copy(extracted->extract(0, TINT32(end - at) - 1), TINT32(at));
  }

  bool addFrame(KravoScene &scene, int row, bool isLast) override {
    if (!m_started) start(scene);
    TCamera *camera = scene.getCurrentCamera();
    const TDimension res = camera ? camera->getRes() : m_cameraSize;
    const double sizeLx  = camera ? camera->getSize().lx : 0;
    const double sx = double(m_cameraSize.lx) / res.lx, sy = double(m_cameraSize.ly) / res.ly;
    const double sc       = std::min(sx, sy);
    const double dpiScale = sizeLx > 0 ? (1 / Stage::inch) * res.lx / sizeLx : 1;
    const TAffine cameraAff = scene.getXsheet()->getCameraAff(row);
    // The painter centres its view itself.
    const TAffine viewAff = TScale(sc * dpiScale) * cameraAff.inv();
    const TRect clip(0, 0, m_cameraSize.lx - 1, m_cameraSize.ly - 1);

    Stage::RasterPainter painter(m_cameraSize, viewAff, clip, ImagePainter::VisualSettings(), true);
    Stage::VisitArgs args;
    args.m_scene = &scene;
    args.m_xsh   = scene.getXsheet();
    args.m_row   = row;
    args.m_col   = m_columnIndex;
    args.m_osm   = &m_osMask;
    Stage::visit(painter, args);

    TPixel32 clear = m_bgColor;
    if (m_alphaEnabled && m_alphaNeeded) {
      clear.r = int(clear.r * clear.m / 255.0);
      clear.g = int(clear.g * clear.m / 255.0);
      clear.b = int(clear.b * clear.m / 255.0);
    }
    TRaster32P frame(m_cameraSize.lx, m_cameraSize.ly);
    frame->fill(clear);
    if (TRaster32P picture = painter.getRaster())
      TRop::over(frame, picture, painter.getClipRect().getP00());

    const int n = m_frameIndex++;
    TSmartPointerT<TImageWriter> writer = m_lw->getFrameWriter(TFrameId(n));
    if (!writer) return false;
    const TRasterImageP image(frame);
    if (Preferences::instance()->getBoolValue(sceneNumberingEnabled))
      TRasterImageUtils::addSceneNumbering(image, n, scene.getScenePath().getWideName(), row + 1);
    writer->save(image);
    return true;
  }

  void close() override {
    MovieLevelWriter *movie = m_movie;
    TLevelWriterP writer    = m_lw;
    m_movie                 = nullptr;
    m_lw                    = TLevelWriterP();
    m_st                    = TSoundTrackP();
    if (movie) movie->close();
  }
};

}  // namespace

MovieGenerator::MovieGenerator(const TFilePath &path, const TDimension &resolution,
                               TOutputProperties &outputProperties, bool useMarkers)
    : m_imp(new RasterMovieGenerator(path, resolution, outputProperties))
    , m_useMarkers(useMarkers) {}

MovieGenerator::~MovieGenerator() = default;

void MovieGenerator::setListener(Listener *listener) { m_imp->m_listener = listener; }
void MovieGenerator::setSceneCount(int count) { m_imp->m_sceneCount = count; }
void MovieGenerator::setBackgroundColor(const TPixel32 &color) { m_imp->m_bgColor = color; }
TPixel32 MovieGenerator::getBackgroundColor() const { return m_imp->m_bgColor; }
void MovieGenerator::setOnionSkin(int columnIndex, const OnionSkinMask &mask) {
  m_imp->m_columnIndex = columnIndex;
  m_imp->m_osMask      = mask;
}
TFilePath MovieGenerator::getOutputPath() const { return m_imp->m_filepath; }

bool MovieGenerator::addSoundtrack(KravoScene &scene, int frameOffset, int sceneFrameCount) {
  m_imp->addSoundtrack(scene, frameOffset, sceneFrameCount);
  return true;
}

bool MovieGenerator::addScene(KravoScene &scene, int r0, int r1) {
  auto *imp           = static_cast<RasterMovieGenerator *>(m_imp.get());
  imp->m_alphaEnabled = true;
  imp->m_renderRange  = {r0, r1};
  imp->startScene(scene, r0);
  for (int row = r0; row <= r1; ++row) {
    if (!imp->addFrame(scene, row, row == r1)) return false;
    if (imp->m_listener && !imp->m_listener->onFrameCompleted(row))
      throw TException("Execution canceled by user");
  }
  return true;
}

void MovieGenerator::close() { m_imp->close(); }
