#pragma once

// Pasting strokes, raster selections and level frames into a cell, and the
// drawing branches of the general cell paste.

#include "tfilepath.h"
#include "tundo.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txshsimplelevel.h"

#include <set>
#include <string>
#include <vector>

class CellPasteContext;
class QImage;
class QMimeData;
class RasterImageData;
class StrokesData;
class TTileSet;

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

private:
  TXsheetP m_xsheet;
  int m_r0, m_c0;
  std::set<TFrameId> m_frameIds;
  TXshSimpleLevelP m_level;
};

// A level created and exposed in a column: undo takes the column (or its
// rows) out and, unless the level is kept, the levels added to the cast
// since; redo puts them back.
class CreateLevelUndo final : public TUndo {
public:
  CreateLevelUndo(int row, int column, int frameCount, int step, bool areColumnsShifted,
                  bool keepLevel = false);
  ~CreateLevelUndo() override;

  void onAdd(const TXshSimpleLevelP &sl) { m_sl = sl; }
  void setOldLevelCount(int count) { m_oldLevelCount = count; }
  // The cells the creator wrote from the record's row; redo writes these
  // instead of filling the rows frame after frame.
  void setCells(const std::vector<TXshCell> &cells) { m_cells = cells; }
  // The creator named the column's stage object after the level: redo
  // names it again, undo of a column that stays gives back the old name.
  void setColumnRename(const std::string &oldName, const std::string &newName) {
    m_renameColumn = true;
    m_oldColumnName = oldName;
    m_newColumnName = newName;
  }

  int getSize() const override;
  void undo() const override;
  void redo() const override;
  QString getHistoryString() override;

private:
  int m_rowIndex, m_columnIndex, m_frameCount, m_oldLevelCount = 0, m_step;
  TXshSimpleLevelP m_sl;
  bool m_areColumnsShifted, m_keepLevel;
  std::vector<TXshCell> m_cells;
  bool m_renameColumn = false;
  std::string m_oldColumnName, m_newColumnName;
};
