#include "txshsoundlevel.h"

#include "kravoscene.h"
#include "orientation.h"
#include "texception.h"
#include "tsoundio.h"
#include "tsoundtrackreader.h"
#include "tsoundtrackwriter.h"
#include "tsystem.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// The built-in formats are there even when the program's start-up did not
// register them (tools and tests that use the scene model alone).
void ensureSoundFormats() {
  static std::once_flag once;
  std::call_once(once, [] {
    TSmartPointerT<TSoundTrackReader> probe(TSoundTrackReader::create(TFilePath("probe.wav")));
    if (!probe) initSoundIo();
  });
}

// Pixels read from the samples at a time: a paint touches one or two blocks.
constexpr int soundLevelPixelBlock = 2048;

}  // namespace

TXshSoundLevel::TXshSoundLevel(const std::wstring &name, double frameRate)
    : TXshLevel(name), m_frameRate(frameRate) {
  setType(SND_XSHLEVEL);
}

TXshSoundLevel::~TXshSoundLevel() = default;

void TXshSoundLevel::loadSoundTrack() {
  KravoScene *scene = getScene();
  loadSoundTrack(scene ? scene->decodeFilePath(m_path) : m_path);
}

void TXshSoundLevel::loadSoundTrack(const TFilePath &path) {
  m_soundTrack = TSoundTrackP();
  m_pixelValues.clear();
  if (path.isEmpty() || !TSystem::doesExistFileOrLevel(path)) return;
  ensureSoundFormats();
  // A type without a reader says so: a column that stays silent without a
  // word looks like a sound that plays.
  m_soundTrack = TSoundTrackReader::load(path);
  m_pixelValues.clear();
}

bool TXshSoundLevel::getValueAtPixel(const Orientation *o, int pixel,
                                     std::pair<double, double> &values) const {
  values = std::make_pair(0.0, 0.0);
  if (!o || !m_soundTrack || m_frameRate <= 0 || pixel < 0) return false;
  const int frameSize = o->rowToFrameAxis(1);
  const NumberRange track = o->layerSide(o->rect(PredefinedRect::SOUND_TRACK));
  const int half          = (track.to() - track.from()) / 2;
  if (frameSize <= 0) return false;

  PixelValues &cache = m_pixelValues[std::make_pair(frameSize, half)];
  if (cache.m_samplesPerPixel <= 0) {
    cache.m_samplesPerPixel = m_soundTrack->getSampleRate() / m_frameRate / frameSize;
    cache.m_half            = half;
    cache.m_pixelCount =
        int(std::ceil(m_soundTrack->getSampleCount() / cache.m_samplesPerPixel - 1e-9));
    cache.m_blocks.resize(size_t(cache.m_pixelCount / soundLevelPixelBlock + 1));
  }
  if (pixel >= cache.m_pixelCount) return false;

  std::vector<std::pair<float, float>> &block = cache.m_blocks[size_t(pixel / soundLevelPixelBlock)];
  if (block.empty()) {
    const int first    = pixel / soundLevelPixelBlock * soundLevelPixelBlock;
    const int count    = std::min(soundLevelPixelBlock, cache.m_pixelCount - first);
    const int channels = m_soundTrack->getChannelCount();
    block.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
      const TINT32 s0 = TINT32(std::floor((first + i) * cache.m_samplesPerPixel));
      const TINT32 s1 =
          std::max(s0, TINT32(std::floor((first + i + 1) * cache.m_samplesPerPixel)) - 1);
      double low = 0, high = 0;
      for (int c = 0; c < channels; ++c) {
        double cmin, cmax;
        m_soundTrack->getMinMaxValue(s0, s1, cmin, cmax, c);
        low  = c == 0 ? cmin : std::min(low, cmin);
        high = c == 0 ? cmax : std::max(high, cmax);
      }
      block[size_t(i)] = std::make_pair(float(low * cache.m_half), float(high * cache.m_half));
    }
  }
  const std::pair<float, float> &v = block[size_t(pixel % soundLevelPixelBlock)];
  values = std::make_pair(double(v.first), double(v.second));
  return true;
}

int TXshSoundLevel::getFrameCount() const {
  if (!m_soundTrack || m_frameRate <= 0) return 0;
  return int(std::ceil(m_soundTrack->getDuration() * m_frameRate - 1e-9));
}

std::vector<TFrameId> TXshSoundLevel::getCellFrameIds() const {
  std::vector<TFrameId> fids;
  const int frames = getFrameCount();
  fids.reserve(size_t(std::max(frames, 0)));
  for (int k = 0; k < frames; ++k) fids.push_back(TFrameId(k));
  return fids;
}

void TXshSoundLevel::save() {
  KravoScene *scene = getScene();
  save(scene ? scene->decodeFilePath(m_path) : m_path);
}

void TXshSoundLevel::save(const TFilePath &path) {
  if (!m_soundTrack) throw TException(path.getWideString() + L": the sound level has no track");
  ensureSoundFormats();
  TSoundTrackWriter::save(path, m_soundTrack);
}
