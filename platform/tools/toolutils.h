#pragma once

#include <QString>

#include "tfilepath.h"
#include "tgeometry.h"
#include "timage.h"
#include "tpalette.h"
#include "tpixel.h"
#include "ttool.h"
#include "tundo.h"
#include "txsheet.h"
#include "txshsimplelevel.h"

#include <map>
#include <memory>
#include <set>

class KravoScene;
class RasterImageData;
class TTileSet;
class TTileSetCM32;
class TTileSetFullColor;
class TXshChildLevel;

namespace ToolUtils {

// Base of the undo records of the drawing tools. It knows the drawing a tool
// changed and what automatic drawing creation did for it, and takes them out
// of the scene and puts them back.
class TToolUndo : public TUndo {
public:
  TToolUndo();
  // Takes the current xsheet and the current cell as they are now, and with
  // createdFrame the rows TTool::m_cellsData says were written. oldPalette is what the level's palette was before the
  // edit: a palette that is the level's own is copied, any other is held.
  TToolUndo(TXshSimpleLevel *level, const TFrameId &frameId, bool createdFrame = false,
            bool createdLevel = false, TPalette *oldPalette = nullptr, bool renumbered = false);
  ~TToolUndo() override;

  // The tool's name as the history shows it.
  virtual QString getToolName() { return QString("Tool"); }
  QString getHistoryString() override { return getToolName(); }

protected:
  // Puts back what removeLevelAndFrameIfNeeded took out: the level into the
  // cast, the drawing into the level and the rows that showed it.
  void insertLevelAndFrameIfNeeded() const;
  // Undoes the creation: the rows get back the cells they held, a created
  // drawing leaves the level and a created level the cast; the level's
  // palette becomes the old palette again.
  void removeLevelAndFrameIfNeeded() const;
  // Marks the level changed and has the drawing's icons made again.
  void notifyImageChanged() const;

  TXshSimpleLevelP m_level;
  TFrameId m_frameId;
  TXsheetP m_xsheet;
  // The current cell when the record was made; records whose work went
  // elsewhere set them (redo works there, the rows of m_cellsData are there).
  int m_row = -1, m_col = -1;
  bool m_createdFrame    = false;
  bool m_createdLevel    = false;
  // Kept for the history only: touchImage never renumbers.
  bool m_renumberedLevel = false;
  TPaletteP m_oldPalette;
  std::vector<TTool::CellOps> m_cellsData;

private:
  // The created drawing while it is out of the level.
  mutable TImageP m_removedImage;
};

// What the raster records share: undo puts the saved pieces back into the
// drawing, then undoes the creation.
class TTileSetUndo : public TToolUndo {
public:
  ~TTileSetUndo() override;

  QString getToolName() override { return QString("Raster Tool"); }
  void undo() const override;
  // The record and its saved pieces.
  int getSize() const override;

protected:
  TTileSetUndo();
  // Takes ownership of tiles (null: nothing to put back).
  TTileSetUndo(TTileSet *tiles, TXshSimpleLevel *level, const TFrameId &frameId,
               bool createdFrame, bool createdLevel, TPalette *oldPalette);

private:
  std::unique_ptr<TTileSet> m_tiles;
};

// Base of the records of the tools that paint on colour-mapped levels.
class TRasterUndo : public TTileSetUndo {
public:
  TRasterUndo();
  TRasterUndo(TTileSetCM32 *tiles, TXshSimpleLevel *level, const TFrameId &frameId,
              bool createdFrame, bool createdLevel, TPalette *oldPalette);
};

// The same for full-colour levels.
class TFullColorRasterUndo : public TTileSetUndo {
public:
  TFullColorRasterUndo(TTileSetFullColor *tiles, TXshSimpleLevel *level, const TFrameId &frameId,
                       bool createdFrame, bool createdLevel, TPalette *oldPalette);
};

// The scene the level belongs to, else the current scene; null without
// either.
KravoScene *sceneOf(const TXshSimpleLevel *level);

// After a drawing changed: a raster drawing's save box takes in its new
// content (with "minimizeSaveboxAfterEditing", becomes just its content).
void updateSaveBox(const TXshSimpleLevelP &level, const TFrameId &fid);

// Gives target the styles of source with the given ids: an id target has
// keeps its style; any other gets a copy of source's style under a new id.
// Answers the id each given id takes in target.
std::map<int, int> mergeStyles(TPalette *target, const TPalette *source, const std::set<int> &ids);

// Lays a raster selection over a colour-mapped or full-colour drawing where
// its rectangles and strokes say, at the drawing's dpi (a dpi of 0 on
// either side stands for fallbackDpi), merging its styles into the drawing's
// palette. Answers the saved pieces of what it covered (a TTileSetCM32 or a
// TTileSetFullColor, owned by the caller) and, in pastedArea, the world
// rectangle it covered; null with nothing changed for another kind of
// drawing or full-colour data over a colour-mapped drawing.
TTileSet *pasteRasterData(const TImageP &image, const RasterImageData *data,
                          const TPointD &fallbackDpi, TRectD *pastedArea = nullptr);

// Fills the rectangle in the current GL transform with the colour (its
// matte blends when blending is on). Needs a current GL context.
void fillRect(const TRectD &rect, const TPixel32 &color);
// A filled square handle of half-side r (in the current GL units) centred on
// pos, with a black outline.
void drawSquare(const TPointD &pos, double r, const TPixel32 &color);

// After the level's frames took new ids (oldFids[k] became newFids[k]): every
// cell of xsh showing sl at oldFids[k] shows newFids[k], and so do the cells
// of the sub-xsheets xsh reaches, each visited once. childLevels receives
// the sub-xsheet levels gone through (and, when not empty on entry, those
// already done). True when any cell changed.
bool doUpdateXSheet(TXshSimpleLevel *sl, const std::vector<TFrameId> &oldFids,
                    const std::vector<TFrameId> &newFids, TXsheet *xsh,
                    std::vector<TXshChildLevel *> &childLevels);

}  // namespace ToolUtils

// Stage units per pixel of the level's drawings along x and y: the viewer
// divides stage positions by it for the tools that work in the level's
// pixels. Vector and mesh drawings are in stage units already, and a level
// without a dpi of its own is taken at one pixel per unit: (1, 1).
TPointD getCurrentDpiScale(const TXshSimpleLevel *level, const TFrameId &fid);
