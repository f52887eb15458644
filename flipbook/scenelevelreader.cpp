#include "scenelevelreader.h"

#include "kravoscene.h"
#include "tcamera.h"
#include "txsheet.h"

#include "texception.h"
#include "timage.h"
#include "traster.h"

namespace {

class SceneFrameReader final : public TImageReader {
  std::shared_ptr<KravoScene> m_scene;
  int m_row;

public:
  SceneFrameReader(const TFilePath &path, std::shared_ptr<KravoScene> scene, int row)
      : TImageReader(path), m_scene(std::move(scene)), m_row(row) {}

  TImageP load() override {
    TCamera *camera = m_scene->getCurrentCamera();
    if (!camera) return TImageP();
    const TDimension res = camera->getRes();
    if (res.lx <= 0 || res.ly <= 0) return TImageP();
    TRaster32P raster(res.lx, res.ly);
    raster->clear();
    m_scene->renderFrame(raster, m_row, m_scene->getTopXsheet(), true, false, true);
    TRasterImageP image(new TRasterImage(TRasterP(raster)));
    const TPointD dpi = camera->getDpi();
    image->setDpi(dpi.x, dpi.y);
    return image;
  }
};

}  // namespace

SceneLevelReader::SceneLevelReader(const TFilePath &path) : TLevelReader(path) {}

SceneLevelReader::~SceneLevelReader() = default;

TLevelP SceneLevelReader::loadInfo() {
  if (!m_scene) {
    auto scene = std::make_shared<KravoScene>();
    scene->load(getFilePath(), false);
    m_frameCount = scene->getTopXsheet()->getFrameCount();
    m_scene      = scene;
  }
  TLevelP level;
  level->setName(getFilePath().getName());
  for (int row = 0; row < m_frameCount; ++row) level->setFrame(TFrameId(row + 1), TImageP());
  return level;
}

TSmartPointerT<TImageReader> SceneLevelReader::getFrameReader(const TFrameId &fid) {
  if (!m_scene || fid.getNumber() < 1 || fid.getNumber() > m_frameCount || !fid.getLetter().isEmpty())
    return TSmartPointerT<TImageReader>();
  return TSmartPointerT<TImageReader>(
      new SceneFrameReader(getFilePath(), m_scene, fid.getNumber() - 1));
}

TLevelReaderP SceneLevelReader::readerOf(const TFilePath &path) {
  if (isScene(path)) return TLevelReaderP(new SceneLevelReader(path));
  return TLevelReaderP(path);
}
