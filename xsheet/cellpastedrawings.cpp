#include "cellpastedrawings.h"

#include "cellcommandcontext.h"
#include "cellpaste.h"
#include "columncommand.h"

#include "dialogs.h"
#include "icongenerator.h"
#include "imageconvert.h"
#include "kravoscene.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "rasterimagedata.h"
#include "rasterselection.h"
#include "strokesdata.h"
#include "strokeselection.h"
#include "tapp.h"
#include "tcamera.h"
#include "tcolumnhandle.h"
#include "texception.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "toolhandle.h"
#include "toolutils.h"
#include "tpalettehandle.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "ttileset.h"
#include "ttool.h"
#include "txsheethandle.h"
#include "txshcolumn.h"
#include "txshlevelcolumn.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"

#include <QImage>
#include <QMimeData>
#include <QObject>

#include <cmath>
#include <memory>
#include <type_traits>

namespace {

void notifyCast() { app()->getCurrentScene()->notifyCastChange(); }
void notifyPalette() {
  app()->getPaletteController()->getCurrentLevelPalette()->notifyPaletteChanged();
}

TPalette *defaultPaletteClone(int levelType) {
  TPalette *palette = app()->getPaletteController()->getDefaultPalette(levelType);
  return palette ? palette->clone() : nullptr;
}

// A full-colour level read from one image file: it has room for no second
// drawing.
bool isSingleImageLevel(TXshLevel *level) {
  if (!level || level->getType() != OVL_XSHLEVEL) return false;
  try {
    const TFrameId fid = level->getPath().getFrame();
    return fid.isNoFrame() && fid.getLetter().isEmpty();
  } catch (const TException &) {
    return false;
  }
}

bool isUneditableFullColor(TXshSimpleLevel *sl) {
  return sl && sl->getType() == OVL_XSHLEVEL && sl->getPath().isUneditable();
}

// The drawing a drawing paste goes into: the target cell's, else the one
// of the cell above, unless that is a single image file.
TImageP targetImage(TXsheet *xsh, int r0, int c0) {
  TImageP image = xsh->getCell(r0, c0).getImage(false);
  if (image || r0 <= 0) return image;
  const TXshCell above = xsh->getCell(r0 - 1, c0);
  if (above.isEmpty() || isSingleImageLevel(above.m_level.getPointer())) return TImageP();
  return above.getImage(false);
}

TXshSimpleLevel *drawingLevelAt(TXsheet *xsh, int r0, int c0) {
  if (TXshSimpleLevel *sl = xsh->getCell(r0, c0).getSimpleLevel()) return sl;
  return r0 > 0 ? xsh->getCell(r0 - 1, c0).getSimpleLevel() : nullptr;
}

// The selection tool with a selection of the kind takes a paste onto a
// drawing cell itself; true when it did.
template <class SELECTION>
bool pasteIntoToolSelection(TXsheet *xsh, int r0, int c0) {
  if (xsh->getCell(r0, c0).isEmpty() || !drawingLevelAt(xsh, r0, c0)) return false;
  TTool *tool = app()->getCurrentTool()->getTool();
  if (!tool || tool->getName() != "T_Selection") return false;
  SELECTION *selection = dynamic_cast<SELECTION *>(tool->getSelection());
  if (!selection) return false;
  tool->onActivate();
  if constexpr (std::is_same<SELECTION, RasterSelection>::value)
    selection->pasteSelection();
  else
    selection->paste();
  return true;
}

// Takes back a frame (and a level) made for a cell that then refused it.
void dropCreated(TXshSimpleLevel *sl, const TFrameId &fid, bool levelCreated) {
  sl->eraseFrame(fid);
  if (levelCreated) {
    currentScene()->getLevelSet()->removeLevel(sl, true);
    notifyCast();
  }
}

void showCannotPasteImage() {
  RkGui::error(QObject::tr("It is not possible to paste image on the current cell."));
}

// Strokes merged into a cell's drawing, or into a new drawing made for it.
class PasteStrokesInCellUndo final : public TUndo {
public:
  int m_row, m_col;
  std::unique_ptr<StrokesData> m_strokesData;
  TFrameId m_fid;
  TVectorImageP m_image;
  TPaletteP m_oldPalette;
  TXshSimpleLevelP m_sl;
  bool m_createdFrame   = false;
  bool m_isLevelCreated = false;
  std::vector<int> m_indices;

  PasteStrokesInCellUndo(int row, int col, StrokesData *strokes)
      : m_row(row), m_col(col), m_strokesData(strokes) {}

  void onAdd() override {
    const TXshCell cell = currentXsheet()->getCell(m_row, m_col);
    m_sl                = cell.getSimpleLevel();
    m_fid               = cell.getFrameId();
    m_image             = cell.getImage(false);
  }

  int getSize() const override { return int(sizeof(*this)); }

  void undo() const override {
    if (!m_sl) return;
    if (m_image) m_image->removeStrokes(m_indices, true, true);
    if (m_createdFrame) {
      m_sl->eraseFrame(m_fid);
      currentXsheet()->clearCells(m_row, m_col, 1);
      if (m_isLevelCreated) {
        currentScene()->getLevelSet()->removeLevel(m_sl.getPointer(), true);
        notifyCast();
      }
    }
    if (m_oldPalette && m_sl->getPalette()) {
      m_sl->getPalette()->assign(m_oldPalette.getPointer(), false);
      notifyPalette();
    }
    IconGenerator::instance()->invalidate(m_sl.getPointer(), m_fid);
    notifyXsheet();
  }

  void redo() const override {
    if (!m_sl) return;
    if (m_isLevelCreated) {
      currentScene()->getLevelSet()->insertLevel(m_sl.getPointer());
      notifyCast();
    }
    if (m_createdFrame) {
      m_sl->setFrame(m_fid, m_image);
      currentXsheet()->setCell(m_row, m_col, TXshCell(m_sl.getPointer(), m_fid));
    }
    std::vector<int> indices;
    pasteStrokesInCellWithoutUndo(m_row, m_col, m_strokesData.get(), indices);
    notifyXsheet();
  }

  QString getHistoryString() override { return QObject::tr("Paste (Strokes)"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// Redo lays the kept raster selection again where the record says; undo
// is the tool record's own.
template <class BASE, class TILES>
class PasteRasterImageUndo final : public BASE {
  std::unique_ptr<RasterImageData> m_rasterImageData;
  bool m_marksDirty;
  QString m_historyText;

public:
  PasteRasterImageUndo(TILES *tiles, TXshSimpleLevel *level, const TFrameId &fid,
                       bool createdFrame, bool createdLevel, TPalette *oldPalette,
                       RasterImageData *data, int row, int col, bool marksDirty,
                       const QString &historyText)
      : BASE(tiles, level, fid, createdFrame, createdLevel, oldPalette)
      , m_rasterImageData(data)
      , m_marksDirty(marksDirty)
      , m_historyText(historyText) {
    // The paste may have gone to another cell than the current one.
    this->m_row = row;
    this->m_col = col;
  }

  void redo() const override {
    this->insertLevelAndFrameIfNeeded();
    TTileSet *tiles = nullptr;
    bool levelCreated;
    pasteRasterImageInCellWithoutUndo(this->m_row, this->m_col, m_rasterImageData.get(), &tiles,
                                      levelCreated);
    delete tiles;
    if (m_marksDirty && this->m_level) this->m_level->setDirtyFlag(true);
    notifyXsheet();
  }

  int getSize() const override { return BASE::getSize() + m_rasterImageData->getMemorySize(); }
  QString getHistoryString() override { return m_historyText; }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

using PasteKravoImageInCellsUndo = PasteRasterImageUndo<ToolUtils::TRasterUndo, TTileSetCM32>;
using PasteFullColorImageInCellsUndo =
    PasteRasterImageUndo<ToolUtils::TFullColorRasterUndo, TTileSetFullColor>;

// The pixel size of a new level: the camera's, or the default level size.
TDimension newLevelPixelSize() {
  const Preferences *prefs = Preferences::instance();
  double width, height, dpiX, dpiY;
  if (prefs->getBoolValue(newLevelSizeToCameraSizeEnabled)) {
    TCamera *camera = currentScene()->getCurrentCamera();
    width           = camera->getSize().lx;
    height          = camera->getSize().ly;
    dpiX            = camera->getDpi().x;
    dpiY            = camera->getDpi().y;
  } else {
    width  = prefs->getDoubleValue(DefLevelWidth);
    height = prefs->getDoubleValue(DefLevelHeight);
    dpiX = dpiY = prefs->getDoubleValue(DefLevelDpi);
  }
  return TDimension(int(std::lround(width * dpiX)), int(std::lround(height * dpiY)));
}

// Makes the first empty column from c0 on the current cell at row r0.
void moveToFirstEmptyColumn(TXsheet *xsh, int r0, int &c0) {
  while (!xsh->isColumnEmpty(c0)) ++c0;
  app()->getCurrentColumn()->setColumnIndex(c0);
  app()->getCurrentColumn()->setColumn(xsh->getColumn(c0));
  app()->getCurrentFrame()->setFrame(r0);
}

// A picture from another program as a raster selection; null when the
// user cancels. It may move the target to a new column and set newLevel.
FullColorImageData *clipboardImageData(CellPasteContext &context, QImage image,
                                       TXshSimpleLevel *level, const TImageP &target,
                                       bool &newLevel) {
  TXsheet *xsh = currentXsheet();
  TDimension size;
  bool limited = true;
  if (level && level->getType() == OVL_XSHLEVEL) {
    const int answer = RkGui::MsgBox(
        QObject::tr("Paste in place or create a new level?"),
        {QObject::tr("Paste in place"), QObject::tr("Create a new level"), QObject::tr("Cancel")},
        0);
    if (answer != 1 && answer != 2) return nullptr;
    newLevel = answer == 2;
    if (newLevel)
      moveToFirstEmptyColumn(xsh, context.m_r0, context.m_c0);
    else
      size = level->getResolution();
  } else if (level) {
    moveToFirstEmptyColumn(xsh, context.m_r0, context.m_c0);
    newLevel = true;
  } else if (!newLevel) {
    limited = false;
  }
  if (newLevel) size = newLevelPixelSize();
  if (limited && size.lx > 0 && size.ly > 0 &&
      (image.width() > size.lx || image.height() > size.ly))
    image = image.scaled(size.lx, size.ly, Qt::KeepAspectRatio, Qt::FastTransformation);

  const TRasterImageP targetRaster = newLevel ? TRasterImageP() : TRasterImageP(target);
  TPaletteP palette(targetRaster && targetRaster->getPalette()
                        ? targetRaster->getPalette()->clone()
                        : defaultPaletteClone(OVL_XSHLEVEL));
  const int w = image.width(), h = image.height();
  const TRectD rect(-std::floor(w / 2.0), -std::floor(h / 2.0), std::floor(w / 2.0),
                    std::floor(h / 2.0));
  const TDimension dim = targetRaster && targetRaster->getRaster()
                             ? targetRaster->getRaster()->getSize()
                             : TDimension(w, h);
  FullColorImageData *data = new FullColorImageData();
  data->setData(rasterFromQImage(image, true, true), palette.getPointer(), 120, 120, dim, {rect},
                {}, {}, TAffine());
  return data;
}

}  // namespace

bool pasteStrokesInCellWithoutUndo(int row, int col, const StrokesData *strokes,
                                   std::vector<int> &indices) {
  TXsheet *xsh = currentXsheet();
  TFrameId fid(1);
  TVectorImageP image;
  const TXshCell cell = xsh->getCell(row, col);
  if (!cell.isEmpty()) {
    TXshSimpleLevel *sl = cell.getSimpleLevel();
    if (!sl || isUneditableFullColor(sl)) return false;
    image = cell.getImage(true);
    fid   = cell.getFrameId();
    if (!image) {
      RkGui::error(QObject::tr("It is not possible to paste vectors in the current cell."));
      return false;
    }
  } else {
    TXshSimpleLevel *sl = nullptr;
    if (row > 0) {
      TXshSimpleLevel *above = xsh->getCell(row - 1, col).getSimpleLevel();
      if (above && above->getType() == PLI_XSHLEVEL) sl = above;
    }
    bool levelCreated = false;
    if (!sl) {
      TXshLevel *level = currentScene()->createNewLevel(PLI_XSHLEVEL, std::wstring(),
                                                        TDimension(0, 0), 0, TFilePath());
      sl = level ? level->getSimpleLevel() : nullptr;
      if (!sl) return false;
      levelCreated = true;
      if (TPalette *palette = defaultPaletteClone(PLI_XSHLEVEL)) sl->setPalette(palette);
      notifyCast();
    }
    const TImageP frame = sl->createEmptyFrame();
    if (frame && !frame->getPalette()) frame->setPalette(sl->getPalette());
    if (!sl->isEmpty()) fid = TFrameId(sl->getLastFid().getNumber() + 1);
    sl->setFrame(fid, frame);
    if (!xsh->setCell(row, col, TXshCell(sl, fid))) {
      dropCreated(sl, fid, levelCreated);
      return false;
    }
    app()->getCurrentLevel()->setLevel(sl);
    app()->getCurrentLevel()->notifyLevelChange();
    notifyXsheet();
    image = sl->getFrame(fid, true);
    if (!image) return true;
  }

  std::set<int> added;
  strokes->getImage(image, added, true);
  indices.insert(indices.end(), added.begin(), added.end());
  notifyPalette();
  IconGenerator::instance()->invalidate(xsh->getCell(row, col).m_level.getPointer(), fid);
  return true;
}

void pasteStrokesInCell(int row, int col, const StrokesData *strokes) {
  TXsheet *xsh = currentXsheet();
  std::unique_ptr<PasteStrokesInCellUndo> undo(
      new PasteStrokesInCellUndo(row, col, strokes->clone()));
  if (TXshSimpleLevel *sl = xsh->getCell(row, col).getSimpleLevel()) {
    if (sl->getPalette()) undo->m_oldPalette = sl->getPalette()->clone();
  } else {
    undo->m_createdFrame  = true;
    TXshSimpleLevel *above = row > 0 ? xsh->getCell(row - 1, col).getSimpleLevel() : nullptr;
    if (above && above->getType() == PLI_XSHLEVEL) {
      if (above->getPalette()) undo->m_oldPalette = above->getPalette()->clone();
    } else
      undo->m_isLevelCreated = true;
  }
  std::vector<int> indices;
  if (!pasteStrokesInCellWithoutUndo(row, col, strokes, indices)) return;
  undo->m_indices = indices;
  TUndoManager::manager()->add(undo.release());
}

bool pasteRasterImageInCellWithoutUndo(int row, int col, const RasterImageData *data,
                                       TTileSet **tiles, bool &isLevelCreated) {
  isLevelCreated = false;
  TXsheet *xsh   = currentXsheet();
  KravoScene *scene = currentScene();
  if (col < 0 || xsh->isFolderColumn(col)) {
    showCannotPasteImage();
    return false;
  }
  const TFrameId templateFid = scene->getProperties()->formatTemplateFIdForInput();
  TFrameId fid(1);
  TImageP image;
  // The drawing made for an empty cell, taken back when the paste fails
  // after it, so that nothing is left without a record.
  TXshSimpleLevel *createdIn = nullptr;
  auto takeBackCreated = [&]() {
    if (!createdIn) return;
    xsh->clearCells(row, col, 1);
    dropCreated(createdIn, fid, isLevelCreated);
    isLevelCreated = false;
    TTool::m_cellsData.pop_back();
    notifyXsheet();
  };
  const TXshCell cell = xsh->getCell(row, col);
  if (!cell.isEmpty()) {
    fid   = cell.getFrameId();
    image = cell.getImage(true);
    if (!image) {
      showCannotPasteImage();
      return false;
    }
  } else {
    const TXshCell above = row > 0 ? xsh->getCell(row - 1, col) : TXshCell();
    TXshSimpleLevel *sl  = above.getSimpleLevel();
    if (sl && !isSingleImageLevel(sl)) {
      const TImageP frame = sl->createEmptyFrame();
      if (frame && !frame->getPalette() && sl->getType() != OVL_XSHLEVEL)
        frame->setPalette(sl->getPalette());
      if (!sl->isEmpty()) fid = TFrameId(sl->getLastFid().getNumber() + 1);
      fid = TXshSimpleLevel::formatFId(fid, templateFid);
      sl->setFrame(fid, frame);
    } else {
      const bool kravo = dynamic_cast<const KravoImageData *>(data) != nullptr;
      const int type   = kravo ? KVX_XSHLEVEL : OVL_XSHLEVEL;
      TXshLevel *level = scene->createNewLevel(type, std::wstring(), data->getDim(),
                                               data->getDpi().x, TFilePath());
      sl = level ? level->getSimpleLevel() : nullptr;
      if (!sl) return false;
      isLevelCreated = true;
      if (kravo)
        if (TPalette *palette = defaultPaletteClone(KVX_XSHLEVEL)) sl->setPalette(palette);
      notifyCast();
      const TImageP frame = sl->createEmptyFrame();
      if (frame && kravo) frame->setPalette(sl->getPalette());
      fid = TXshSimpleLevel::formatFId(TFrameId(1), templateFid);
      sl->setFrame(fid, frame);
      app()->getCurrentLevel()->setLevel(sl);
      app()->getCurrentLevel()->notifyLevelChange();
      // A new raster level is written at once; the paste goes on in memory
      // when the file cannot be written.
      try {
        sl->save();
      } catch (const TException &) {
      }
    }
    if (!xsh->setCell(row, col, TXshCell(sl, fid))) {
      dropCreated(sl, fid, isLevelCreated);
      isLevelCreated = false;
      return false;
    }
    TTool::CellOps ops;
    ops.r0   = row;
    ops.r1   = row;
    ops.type = TTool::CellOps::BlankToNew;
    TTool::m_cellsData.push_back(ops);
    createdIn = sl;
  }

  const TXshCell target = xsh->getCell(row, col);
  TXshSimpleLevel *sl   = target.getSimpleLevel();
  if (!sl) {
    showCannotPasteImage();
    return false;
  }
  fid   = target.getFrameId();
  image = target.getImage(true);
  if (!image) {
    takeBackCreated();
    return false;
  }
  if (!image->getPalette() && sl->getPalette()) image->setPalette(sl->getPalette());
  TTileSet *saved = ToolUtils::pasteRasterData(image, data, scene->getCurrentCamera()->getDpi());
  if (!saved) {
    takeBackCreated();
    showCannotPasteImage();
    return false;
  }
  *tiles = saved;
  ToolUtils::updateSaveBox(sl, fid);
  IconGenerator::instance()->invalidate(sl, fid);
  sl->setDirtyFlag(true);
  notifyPalette();
  return true;
}

void pasteRasterImageInCell(int row, int col, const RasterImageData *data, bool newLevel) {
  TXsheet *xsh = currentXsheet();
  TTool::m_cellsData.clear();
  bool createdFrame = false;
  if (newLevel) {
    while (!xsh->getCell(row, col).isEmpty()) ++col;
    createdFrame = true;
  }
  const bool wasColumnEmpty = xsh->isColumnEmpty(col);
  TPaletteP oldPalette;
  if (!newLevel) {
    if (TXshSimpleLevel *sl = xsh->getCell(row, col).getSimpleLevel()) {
      if (isUneditableFullColor(sl)) return;
      if (sl->getPalette()) oldPalette = sl->getPalette()->clone();
    } else {
      createdFrame           = true;
      TXshSimpleLevel *above = row > 0 ? xsh->getCell(row - 1, col).getSimpleLevel() : nullptr;
      if (above && above->getPalette()) oldPalette = above->getPalette()->clone();
    }
  }
  TTileSet *tiles = nullptr;
  bool levelCreated;
  if (!pasteRasterImageInCellWithoutUndo(row, col, data, &tiles, levelCreated)) return;
  if (levelCreated) oldPalette = TPaletteP();

  const TXshCell cell = xsh->getCell(row, col);
  TTool::m_isLevelRenumbererd = false;
  TUndo *undo                 = nullptr;
  if (TTileSetCM32 *cmTiles = dynamic_cast<TTileSetCM32 *>(tiles))
    undo = new PasteKravoImageInCellsUndo(cmTiles, cell.getSimpleLevel(), cell.getFrameId(),
                                          createdFrame, levelCreated, oldPalette.getPointer(),
                                          data->clone(), row, col, false, QObject::tr("Paste"));
  else if (TTileSetFullColor *fcTiles = dynamic_cast<TTileSetFullColor *>(tiles))
    undo = new PasteFullColorImageInCellsUndo(fcTiles, cell.getSimpleLevel(), cell.getFrameId(),
                                              createdFrame, levelCreated,
                                              oldPalette.getPointer(), data->clone(), row, col,
                                              true, QObject::tr("Paste (Raster)"));
  else
    delete tiles;
  if (undo) TUndoManager::manager()->add(undo);
  if (wasColumnEmpty) ColumnCmd::renameAfterLevel(col, cell.m_level.getPointer());
}

void pasteDrawingsInCellWithoutUndo(TXsheet *xsh, TXshSimpleLevel *level,
                                    const std::set<TFrameId> &frameIds, int row, int col) {
  if (!xsh || !level || frameIds.empty() || row < 0 || col < 0) return;
  xsh->insertCells(row, col, int(frameIds.size()));
  int r = row;
  for (const TFrameId &fid : frameIds) xsh->setCell(r++, col, TXshCell(level, fid));
}

bool pasteStrokesBranch(CellPasteContext &context, const StrokesData *strokes) {
  if (context.isSelectionEmpty()) return false;
  TXsheet *xsh     = currentXsheet();
  const int r0     = context.m_r0, c0 = context.m_c0;
  const TImageP image = targetImage(xsh, r0, c0);
  if (TKravoImageP ki = image) {
    if (pasteIntoToolSelection<RasterSelection>(xsh, r0, c0)) return false;
    context.openBlock();
    std::unique_ptr<KravoImageData> data(strokes->toKravoImageData(ki));
    if (data) pasteRasterImageInCell(r0, c0, data.get(), false);
  } else if (TRasterImageP ri = image) {
    if (pasteIntoToolSelection<RasterSelection>(xsh, r0, c0)) return false;
    context.openBlock();
    double dpiX, dpiY;
    ri->getDpi(dpiX, dpiY);
    if (dpiX == 0 || dpiY == 0) {
      const TPointD dpi = currentScene()->getCurrentCamera()->getDpi();
      ri->setDpi(dpi.x, dpi.y);
    }
    std::unique_ptr<FullColorImageData> data(strokes->toFullColorImageData(ri));
    if (data) pasteRasterImageInCell(r0, c0, data.get(), false);
  } else {
    if (pasteIntoToolSelection<StrokeSelection>(xsh, r0, c0)) return false;
    context.openBlock();
    pasteStrokesInCell(r0, c0, strokes);
  }
  return true;
}

bool isRasterImageData(const QMimeData *record) {
  return dynamic_cast<const RasterImageData *>(record) != nullptr;
}

bool pasteRasterBranch(CellPasteContext &context, const QMimeData *record, const QImage &image) {
  if (context.isSelectionEmpty()) return false;
  TXsheet *xsh                 = currentXsheet();
  const RasterImageData *raster = dynamic_cast<const RasterImageData *>(record);
  const bool hasImage          = image.height() >= 1;
  const TImageP target         = targetImage(xsh, context.m_r0, context.m_c0);
  const bool fullColorData     = dynamic_cast<const FullColorImageData *>(raster) != nullptr;
  if (fullColorData && (TVectorImageP(target) || TKravoImageP(target))) {
    RkGui::error(QObject::tr("The copied selection cannot be pasted in the current drawing."));
    return false;
  }
  if (TVectorImageP(target) && !hasImage && raster) {
    if (pasteIntoToolSelection<StrokeSelection>(xsh, context.m_r0, context.m_c0)) return false;
    TXshSimpleLevel *level = drawingLevelAt(xsh, context.m_r0, context.m_c0);
    KravoScene *scene      = level && level->getScene() ? level->getScene() : currentScene();
    context.openBlock();
    std::unique_ptr<StrokesData> strokes(raster->toStrokesData(scene));
    pasteStrokesInCell(context.m_r0, context.m_c0, strokes.get());
    return true;
  }

  TXshSimpleLevel *level = xsh->getCell(context.m_r0, context.m_c0).getSimpleLevel();
  if (!level && context.m_r0 > 0)
    level = xsh->getCell(context.m_r0 - 1, context.m_c0).getSimpleLevel();
  bool newLevel = false;
  if (!level) {
    TXshColumn *column = xsh->getColumn(context.m_c0);
    newLevel           = xsh->isColumnEmpty(context.m_c0) || (column && column->getLevelColumn());
  }
  std::unique_ptr<FullColorImageData> fromImage;
  if (hasImage) {
    fromImage.reset(clipboardImageData(context, image, level, target, newLevel));
    if (!fromImage) return false;
    raster = fromImage.get();
  }
  if (!raster) return false;
  if (pasteIntoToolSelection<RasterSelection>(xsh, context.m_r0, context.m_c0)) return false;
  context.openBlock();
  pasteRasterImageInCell(context.m_r0, context.m_c0, raster, newLevel);
  return true;
}

PasteDrawingsInCellUndo::PasteDrawingsInCellUndo(TXsheet *xsh, int row, int col,
                                                 const std::set<TFrameId> &frameIds,
                                                 TXshSimpleLevel *level)
    : m_xsheet(xsh), m_r0(row), m_c0(col), m_frameIds(frameIds), m_level(level) {}

PasteDrawingsInCellUndo::~PasteDrawingsInCellUndo() {}

int PasteDrawingsInCellUndo::getSize() const {
  return int(sizeof(*this) + m_frameIds.size() * sizeof(TFrameId));
}

void PasteDrawingsInCellUndo::undo() const {
  // Only rows the exposure inserted are taken out again.
  if (m_xsheet && m_level && !m_frameIds.empty() && m_r0 >= 0 && m_c0 >= 0)
    m_xsheet->removeCells(m_r0, m_c0, int(m_frameIds.size()), false);
  notifyXsheet();
}

void PasteDrawingsInCellUndo::redo() const {
  pasteDrawingsInCellWithoutUndo(m_xsheet.getPointer(), m_level.getPointer(), m_frameIds, m_r0,
                                 m_c0);
  notifyXsheet();
}

QString PasteDrawingsInCellUndo::getHistoryString() { return QObject::tr("Paste"); }

CreateLevelUndo::CreateLevelUndo(int row, int column, int frameCount, int step,
                                 bool areColumnsShifted, bool keepLevel)
    : m_rowIndex(row)
    , m_columnIndex(column)
    , m_frameCount(frameCount)
    , m_step(step)
    , m_areColumnsShifted(areColumnsShifted)
    , m_keepLevel(keepLevel) {}

CreateLevelUndo::~CreateLevelUndo() {}

int CreateLevelUndo::getSize() const {
  return int(sizeof(*this) + m_cells.size() * sizeof(TXshCell));
}

namespace {
void notifyLevelCreation() {
  TSceneHandle *scene = app()->getCurrentScene();
  scene->notifySceneChanged(false);
  scene->setDirtyFlag(true);
  scene->notifyCastChange();
  notifyXsheet();
}
}  // namespace

void CreateLevelUndo::undo() const {
  KravoScene *scene = currentScene();
  TXsheet *xsh      = scene->getXsheet();
  if (m_areColumnsShifted) {
    xsh->removeColumn(m_columnIndex);
  } else {
    // The rows are emptied in place: cells below them keep their rows.
    if (m_frameCount > 0) {
      xsh->removeCells(m_rowIndex, m_columnIndex, m_frameCount);
      xsh->insertCells(m_rowIndex, m_columnIndex, m_frameCount);
    }
    if (m_renameColumn)
      if (TStageObject *object = xsh->getStageObject(TStageObjectId::ColumnId(m_columnIndex)))
        object->setName(m_oldColumnName);
  }
  if (!m_keepLevel) {
    TLevelSet *levels = scene->getLevelSet();
    for (int i = levels->getLevelCount() - 1; i >= m_oldLevelCount && i >= 0; --i)
      levels->removeLevel(levels->getLevel(i), true);
  }
  notifyLevelCreation();
}

void CreateLevelUndo::redo() const {
  if (!m_sl) return;
  KravoScene *scene = currentScene();
  TXsheet *xsh      = scene->getXsheet();
  if (!scene->getLevelSet()->hasLevel(m_sl.getPointer()))
    scene->getLevelSet()->insertLevel(m_sl.getPointer());
  if (m_areColumnsShifted) xsh->insertColumn(m_columnIndex);
  if (!m_cells.empty()) {
    xsh->setCells(m_rowIndex, m_columnIndex, int(m_cells.size()), m_cells.data());
  } else if (m_frameCount > 0) {
    const std::vector<TFrameId> fids = m_sl->getFids();
    const int end                    = m_rowIndex + m_frameCount;
    int row                          = m_rowIndex;
    for (size_t k = 0; row < end; ++k) {
      const TFrameId fid = k < fids.size() ? fids[k]
                           : fids.empty()  ? TFrameId(row + 1)
                                           : TFrameId();
      if (fid.isEmptyFrame()) break;
      for (int s = 0; s < std::max(m_step, 1) && row < end; ++s)
        xsh->setCell(row++, m_columnIndex, TXshCell(m_sl.getPointer(), fid));
    }
  }
  if (m_renameColumn)
    if (TStageObject *object = xsh->getStageObject(TStageObjectId::ColumnId(m_columnIndex)))
      object->setName(m_newColumnName);
  notifyLevelCreation();
}

QString CreateLevelUndo::getHistoryString() {
  return QObject::tr("Create Level %1  at Column %2")
      .arg(m_sl ? QString::fromStdWString(m_sl->getName()) : QString())
      .arg(m_columnIndex + 1);
}
