#include "psdlevelreader.h"

#include "psdreader.h"
#include "texception.h"
#include "tpsdparser.h"

#include <QMutexLocker>

namespace {

// One frame of a PSD level: a layer (or group) or the flattened document.
class PsdFrameReader final : public TImageReader {
  std::shared_ptr<const TPSDReader> m_reader;
  int m_layerId;

public:
  PsdFrameReader(const TFilePath &path, std::shared_ptr<const TPSDReader> reader, int layerId)
      : TImageReader(path), m_reader(std::move(reader)), m_layerId(layerId) {}

  TImageP load() override {
    const TRaster32P raster =
        m_layerId > 0 ? m_reader->loadLayer(m_layerId) : m_reader->loadComposite();
    TRasterImage *image = new TRasterImage(raster);
    image->setDpi(m_reader->getDpi(), m_reader->getDpi());
    return TImageP(image);
  }
};

// The layers the frames of the path show, frame 1 first.
std::vector<int> psdFrameLayers(const TFilePath &path, const TPSDParser &parser) {
  const PsdPathParts parts = PsdPathParts::parse(path);
  std::vector<int> layers;
  const TPSDParser::Level *level = nullptr;
  if (parts.layerId > 0) {
    const int index = parser.getLevelIndexById(parts.layerId);
    if (index >= 0) level = &parser.m_levels[size_t(index)];
  } else if (!parser.m_levels.empty()) {
    level = &parser.m_levels.front();
  }
  if (level) {
    // A group's inner groups are levels of their own.
    for (const TPSDParser::Level::Frame &frame : level->framesId)
      if (!frame.isFolder) layers.push_back(frame.layerId);
    return layers;
  }
  // A layer the mode does not list as a level (a group read as one
  // picture): shown whole.
  if (!parser.getReader()->getLayer(parts.layerId))
    throw TImageException(parts.document,
                          "the PSD file has no layer " + std::to_string(parts.layerId));
  layers.push_back(parts.layerId);
  return layers;
}

}  // namespace

TLevelReaderPsd::TLevelReaderPsd(const TFilePath &path) : TLevelReader(path) {}

TLevelReaderPsd::~TLevelReaderPsd() = default;

TLevelP TLevelReaderPsd::loadInfo() {
  const TPSDParser parser(getFilePath());
  std::vector<int> layers = psdFrameLayers(getFilePath(), parser);
  TLevelP level;
  level->setName(getFilePath().getName());
  for (size_t i = 0; i < layers.size(); ++i) level->setFrame(TFrameId(int(i) + 1), TImageP());
  QMutexLocker guard(&m_mutex);
  m_reader = parser.getReader();
  m_frameLayers.swap(layers);
  return level;
}

TSmartPointerT<TImageReader> TLevelReaderPsd::getFrameReader(const TFrameId &fid) {
  QMutexLocker guard(&m_mutex);
  if (!m_reader) {
    guard.unlock();
    loadInfo();
    guard.relock();
  }
  const int number = fid.getNumber();
  if (!fid.getLetter().isEmpty() || number < 1 || number > int(m_frameLayers.size()))
    return TSmartPointerT<TImageReader>();
  return TSmartPointerT<TImageReader>(
      new PsdFrameReader(getFilePath(), m_reader, m_frameLayers[size_t(number - 1)]));
}

void definePsdLevelReader() {
  Tiio::defineLevelReader("psd", [](const TFilePath &path) { return new TLevelReaderPsd(path); });
}

namespace {
// The program links every library whole, so this registers at start-up.
const bool psdLevelReaderDefined = (definePsdLevelReader(), true);
}  // namespace
