#include "rasterselection.h"

#include "kravoscene.h"
#include "palettecontroller.h"
#include "rasterimagedata.h"
#include "stage.h"
#include "strokesdata.h"
#include "tapplication.h"
#include "tcamera.h"
#include "toolutils.h"
#include "tpalettehandle.h"
#include "ttileset.h"

#include <QClipboard>
#include <QGuiApplication>

#include <memory>

namespace {

// The raster paste over one drawing; redo lays the kept copy again.
template <class BASE, class TILES>
class PasteSelectionUndo final : public BASE {
  TImageP m_image;
  std::unique_ptr<RasterImageData> m_data;
  TPointD m_dpi;

public:
  PasteSelectionUndo(TILES *tiles, TXshSimpleLevel *level, const TFrameId &fid,
                     TPalette *oldPalette, const TImageP &image, RasterImageData *data,
                     const TPointD &dpi)
      : BASE(tiles, level, fid, false, false, oldPalette)
      , m_image(image)
      , m_data(data)
      , m_dpi(dpi) {}

  void redo() const override {
    delete ToolUtils::pasteRasterData(m_image, m_data.get(), m_dpi);
    ToolUtils::updateSaveBox(this->m_level, this->m_frameId);
    this->notifyImageChanged();
  }
  int getSize() const override { return BASE::getSize() + m_data->getMemorySize(); }
  QString getToolName() override { return QString("Paste Selection"); }
};

}  // namespace

RasterSelection::RasterSelection() {}

RasterSelection::~RasterSelection() {}

void RasterSelection::selectNone() { m_selectedArea = TRectD(); }

void RasterSelection::setCurrentImage(const TImageP &image, TXshSimpleLevel *level,
                                      const TFrameId &fid) {
  if (image != m_image) m_selectedArea = TRectD();
  m_image = image;
  m_level = level;
  m_fid   = fid;
}

void RasterSelection::pasteSelection() {
  const TKravoImageP ki  = m_image;
  const TRasterImageP ri = m_image;
  if ((!ki && !ri) || !m_level) return;
  const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
  std::unique_ptr<RasterImageData> drawn;
  const RasterImageData *data = dynamic_cast<const RasterImageData *>(mime);
  if (!data)
    if (auto strokes = dynamic_cast<const StrokesData *>(mime)) {
      if (ki)
        drawn.reset(strokes->toKravoImageData(ki));
      else
        drawn.reset(strokes->toFullColorImageData(ri));
      data = drawn.get();
    }
  if (!data) return;

  TPointD dpi(Stage::inch, Stage::inch);
  if (KravoScene *scene = ToolUtils::sceneOf(m_level.getPointer()))
    if (scene->getCurrentCamera()->getDpi().x > 0) dpi = scene->getCurrentCamera()->getDpi();
  // The palette as it is before the paste merges styles into it.
  TPaletteP before(m_level->getPalette() ? m_level->getPalette()->clone() : nullptr);
  TRectD area;
  TTileSet *tiles = ToolUtils::pasteRasterData(m_image, data, dpi, &area);
  if (!tiles) return;
  ToolUtils::TToolUndo *undo;
  if (ki)
    undo = new PasteSelectionUndo<ToolUtils::TRasterUndo, TTileSetCM32>(
        static_cast<TTileSetCM32 *>(tiles), m_level.getPointer(), m_fid, before.getPointer(),
        m_image, data->clone(), dpi);
  else
    undo = new PasteSelectionUndo<ToolUtils::TFullColorRasterUndo, TTileSetFullColor>(
        static_cast<TTileSetFullColor *>(tiles), m_level.getPointer(), m_fid,
        before.getPointer(), m_image, data->clone(), dpi);
  ToolUtils::updateSaveBox(m_level, m_fid);
  m_level->setDirtyFlag(true);
  TUndoManager::manager()->add(undo);
  m_selectedArea = area;
  if (TApplication *app = TTool::getApplication())
    if (app->getPaletteController())
      app->getPaletteController()->getCurrentLevelPalette()->notifyPaletteChanged();
  notifyView();
}
