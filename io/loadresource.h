#pragma once

// The loaders behind the driver: one file (level, sound, palette), a scene
// as a sub-xsheet, and the undo records of what they put into the cast and
// the sheet. Used by the driver and the exposing commands of this folder.

#include "iocommand.h"
#include "tundo.h"
#include "txshcell.h"
#include "txshlevel.h"
#include "txshsimplelevel.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class KravoScene;
class ResourceImportDialog;
class TXsheet;

namespace IoCmd {

// Loads one file into the scene's cast and, with expose, into the sheet at
// (row0, col0) by the placement rule, with undo. row1/col1 other than -1:
// the level replaces the cells of the rectangle (the caller writes them).
// Null when nothing was loaded; the reason has been shown.
TXshLevel *loadResource(KravoScene *scene, const LoadResourceArguments::ResourceData &rd,
                        const TFilePath &castFolder, int row0, int &col0, int row1, int &col1,
                        bool expose, std::vector<TFrameId> fIds, TFrameId xFrom, TFrameId xTo,
                        std::wstring levelName, int step, int inc, int frameCount,
                        bool doesFileActuallyExist);

// The first cast level whose path, decoded by the scene, is actualPath.
TXshLevel *getLevelByPath(KravoScene *scene, const TFilePath &actualPath);

// Takes out of the cast the first unused level that bears the name the new
// level would want (levelName, else the file's), so that it gets that name.
void removeSameNamedUnusedLevel(KravoScene *scene, const TFilePath path, std::wstring levelName);

// Loads the scene file as a sub-xsheet exposed from row in column col of the
// parent's sheet (col may move). Null when nothing was loaded; why is in
// *whyNot when given (empty: the user cancelled).
TXshLevel *loadChildLevel(KravoScene *parentScene, TFilePath actualPath, int row, int &col,
                          ResourceImportDialog &importStrategy, QString *whyNot = nullptr);

// Every cell of xsh (and of its sub-xsheets) showing srcLevel shows dstLevel.
void substituteLevel(TXsheet *xsh, TXshLevel *srcLevel, TXshLevel *dstLevel);

// A level loaded into the cast and/or exposed in a column.
class LoadLevelUndo final : public TUndo {
  TXshLevelP m_level;
  int m_row = 0, m_col = 0, m_rowCount = 0;
  bool m_columnInserted = false;
  std::vector<TXshCell> m_cells;
  bool m_isFirstTime = true;

public:
  void setLevel(TXshLevel *level) { m_level = level; }
  void setIsFirstTime(bool firstTime) { m_isFirstTime = firstTime; }
  void setColumnInserted(bool inserted) { m_columnInserted = inserted; }
  // Stores the range and the cells it now holds (none for rowCount <= 0).
  void setCells(TXsheet *xsh, int row, int col, int rowCount);

  void undo() const override;
  void redo() const override;
  int getSize() const override;
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// The cells of a rectangle switched to a newly loaded level.
class LoadAndReplaceLevelUndo final : public TUndo {
  TXshSimpleLevelP m_level;
  // What each cell of the rectangle showed, by (row, column).
  std::map<std::pair<int, int>, TXshCell> m_oldLevels;
  int m_row0, m_col0, m_row1, m_col1;

public:
  // Records what the rectangle's cells show now.
  LoadAndReplaceLevelUndo(TXshSimpleLevel *level, int row0, int col0, int row1, int col1);

  void undo() const override;
  void redo() const override;
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Xsheet; }
};

}  // namespace IoCmd
