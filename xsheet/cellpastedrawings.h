#pragma once

// Pasting strokes, raster selections and level frames into a cell, and the
// drawing branches of the general cell paste.

#include "tfilepath.h"
#include "tundo.h"

#include <set>
#include <vector>

class CellPasteContext;
class QImage;
class QMimeData;
class RasterImageData;
class StrokesData;
class TTileSet;
class TXsheet;
class TXshSimpleLevel;

void pasteStrokesInCell(int row, int col, const StrokesData *strokes);
bool pasteStrokesInCellWithoutUndo(int row, int col, const StrokesData *strokes,
                                   std::vector<int> &indices);
void pasteRasterImageInCell(int row, int col, const RasterImageData *data, bool newLevel);
bool pasteRasterImageInCellWithoutUndo(int row, int col, const RasterImageData *data,
                                       TTileSet **tiles, bool &isLevelCreated);
void pasteDrawingsInCellWithoutUndo(TXsheet *xsh, TXshSimpleLevel *level,
                                    const std::set<TFrameId> &frameIds, int row, int col);

// The strokes branch of the cell paste; false when the paste ends there.
bool pasteStrokesBranch(CellPasteContext &context, const StrokesData *strokes);
// Whether the record is a raster selection.
bool isRasterImageData(const QMimeData *record);
// The raster branch of the cell paste, given a raster record or a clipboard
// image; true when it pasted and the paste is to notify and end.
bool pasteRasterBranch(CellPasteContext &context, const QMimeData *record, const QImage &image);

// Level frames exposed at a cell by the cell paste.
class PasteDrawingsInCellUndo final : public TUndo {
public:
  PasteDrawingsInCellUndo(TXsheet *xsh, int row, int col, const std::set<TFrameId> &frameIds,
                          TXshSimpleLevel *level);
  ~PasteDrawingsInCellUndo() override;

  int getSize() const override;
  void undo() const override;
  void redo() const override;
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Xsheet; }
};
