#pragma once

// A column of the xsheet. The base holds what every kind shares (frame
// loops, opacity, colour filter, folders); each kind answers its own downcast.

#include "tsmartpointer.h"

#include <QList>
#include <QStack>

#include <utility>

class TFx;
class TXsheet;
class TXshLevelColumn;
class TXshSoundColumn;
class TXshSoundTextColumn;
class TXshCellColumn;
class TXshPaletteColumn;
class TXshZeraryFxColumn;
class TXshMeshColumn;
class TXshFolderColumn;

class TXshColumn : public TSmartObject {
public:
  enum ColumnType {
    eLevelType     = 0,
    eSoundType     = 1,
    eSoundTextType = 2,
    eZeraryFxType  = 3,
    ePaletteType   = 4,
    eMeshType      = 5,
    eFolderType    = 6
  };

private:
  QList<std::pair<int, int>> m_loops;  // (first row, last row), in the order added
  unsigned char m_opacity = 255;
  int m_colorFilterId     = 0;
  TXsheet *m_xsheet       = nullptr;
  QStack<int> m_folderIdStack;  // outermost folder first

public:
  TXshColumn();
  ~TXshColumn() override;

  virtual TXshLevelColumn *getLevelColumn() { return nullptr; }
  virtual TXshSoundColumn *getSoundColumn() { return nullptr; }
  virtual TXshSoundTextColumn *getSoundTextColumn() { return nullptr; }
  virtual TXshCellColumn *getCellColumn() { return nullptr; }
  virtual TXshPaletteColumn *getPaletteColumn() { return nullptr; }
  virtual TXshZeraryFxColumn *getZeraryFxColumn() { return nullptr; }
  virtual TXshMeshColumn *getMeshColumn() { return nullptr; }
  virtual TXshFolderColumn *getFolderColumn() { return nullptr; }

  // The last row with content, -1 when there is none.
  virtual int getMaxFrame(bool ignoreLastStop = false) const = 0;
  virtual bool isEmpty() const = 0;
  // The first and last rows of the column's content; returns the row count.
  // A kind without rows reports the empty range 0..-1.
  virtual int getRange(int &r0, int &r1, bool ignoreLastStop = false) const;
  virtual void setXsheet(TXsheet *xsheet) { m_xsheet = xsheet; }
  TXsheet *getXsheet() const { return m_xsheet; }
  virtual TFx *getFx() const { return nullptr; }

  virtual ColumnType getColumnType() const = 0;

  // Loops are kept as added: duplicates allowed, never sorted or merged.
  void addLoop(std::pair<int, int> loop) { m_loops.append(loop); }
  void addLoop(int r0, int r1) { addLoop(std::make_pair(r0, r1)); }
  // Removes the first loop with both rows equal; nothing when there is none.
  void removeLoop(std::pair<int, int> loop);
  void removeLoop(int r0, int r1) { removeLoop(std::make_pair(r0, r1)); }
  bool hasLoops() const { return !m_loops.isEmpty(); }
  QList<std::pair<int, int>> getLoops() const { return m_loops; }
  void setLoops(const QList<std::pair<int, int>> &loops) { m_loops = loops; }

  unsigned char getOpacity() const { return m_opacity; }
  void setOpacity(unsigned char opacity) { m_opacity = opacity; }
  int getColorFilterId() const { return m_colorFilterId; }
  void setColorFilterId(int id) { m_colorFilterId = id; }

  QStack<int> getFolderIdStack() const { return m_folderIdStack; }
  void setFolderIdStack(const QStack<int> &stack) { m_folderIdStack = stack; }
};

typedef TSmartPointerT<TXshColumn> TXshColumnP;
