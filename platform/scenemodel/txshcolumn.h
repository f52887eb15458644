#pragma once

// A column of the xsheet. The base holds what every kind shares (frame
// loops, visibility toggles, opacity, colour filter, folders); each kind
// answers its own downcast.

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
    eFolderType    = 6,
    // The xsheet's camera column (index -1); never stored as a column.
    eCameraType = 7
  };

private:
  QList<std::pair<int, int>> m_loops;  // (first row, last row), in the order added
  unsigned char m_opacity = 255;
  int m_colorFilterId     = 0;
  TXsheet *m_xsheet       = nullptr;
  QStack<int> m_folderIdStack;  // outermost folder first
  bool m_locked          = false;
  bool m_previewVisible  = true;
  bool m_camstandVisible = true;
  bool m_isMask          = false;
  bool m_invertedMask    = false;
  bool m_alphaLocked     = false;
  bool m_iconVisible     = true;
  // Where the sheet keeps it, so that its index is found without a search;
  // the sheet checks it before trusting it.
  int m_sheetIndex = -1;
  friend class TXsheet;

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
  // The column kind that holds cells of a level kind (TXshLevelType).
  static ColumnType toColumnType(int levelType);

  // A deep copy: same kind, cells, loops, marks and flags, no xsheet. Every
  // kind of the library answers; null for a kind that cannot be copied.
  virtual TXshColumn *clone() const { return nullptr; }
  // Whether the column's stage object may be the parent of another object.
  virtual bool canBeParent() const { return true; }

  // Loops are kept as added: duplicates allowed, never sorted or merged.
  void addLoop(std::pair<int, int> loop) { m_loops.append(loop); }
  void addLoop(int r0, int r1) { addLoop(std::make_pair(r0, r1)); }
  // Removes the first loop with both rows equal; nothing when there is none.
  void removeLoop(std::pair<int, int> loop);
  void removeLoop(int r0, int r1) { removeLoop(std::make_pair(r0, r1)); }
  bool hasLoops() const { return !m_loops.isEmpty(); }
  QList<std::pair<int, int>> getLoops() const { return m_loops; }
  void setLoops(const QList<std::pair<int, int>> &loops) { m_loops = loops; }

  // Rows first..last of a loop; the first loop in the list that holds the row.
  bool isInLoopRange(int row) const;
  // That loop, (-1, -1) when none holds the row.
  std::pair<int, int> getLoopWithRow(int row) const;
  // A row of a loop or of its repetition after the loop's last row.
  virtual bool isLoopedFrame(int row) const { return isInLoopRange(row); }
  // The loop a looped frame belongs to, (-1, -1) when the row is not looped.
  virtual std::pair<int, int> getLoopForRow(int row) const { return getLoopWithRow(row); }
  bool isLoopStart(int row) const;
  bool isLoopEnd(int row) const;
  // Moves the first row of the loop starting at row; false when none starts there.
  bool shiftStartLoop(int row, int amount);
  // Moves loop rows from row on; a negative amount stands for the rows
  // row..row-amount-1 being removed: loops lying only there are dropped.
  void shiftLoops(int row, int amount);

  unsigned char getOpacity() const { return m_opacity; }
  void setOpacity(unsigned char opacity) { m_opacity = opacity; }
  int getColorFilterId() const { return m_colorFilterId; }
  void setColorFilterId(int id) { m_colorFilterId = id; }
  // The opacity the enclosing folders allow (255 outside folders).
  unsigned char getParentFolderOpacity() const;
  // The innermost enclosing folder's colour filter that is set; 0 when none.
  int getParentFolderColorFilterId() const;

  // With considerFolders the state is the one the enclosing folders impose.
  bool isLocked(bool considerFolders = false) const;
  void lock(bool on) { m_locked = on; }
  bool isPreviewVisible(bool considerFolders = false) const;
  void setPreviewVisible(bool on) { m_previewVisible = on; }
  bool isCamstandVisible(bool considerFolders = false) const;
  void setCamstandVisible(bool on) { m_camstandVisible = on; }
  bool isMask() const { return m_isMask; }
  void setIsMask(bool on) { m_isMask = on; }
  bool isInvertedMask() const { return m_invertedMask; }
  void setInvertedMask(bool on) { m_invertedMask = on; }
  bool isAlphaLocked() const { return m_alphaLocked; }
  void setAlphaLocked(bool on) { m_alphaLocked = on; }
  bool isIconVisible() const { return m_iconVisible; }
  void setIconVisible(bool on) { m_iconVisible = on; }
  // False while an enclosing folder is folded.
  bool isColumnVisible() const;
  // The column's fx shows in renders: preview on and connected to the xsheet
  // node. A sound column with its preview on is always heard.
  bool isRendered() const;
  // The column's fx feeds a control input of some fx.
  bool isControl() const;

  QStack<int> getFolderIdStack() const { return m_folderIdStack; }
  void setFolderIdStack(const QStack<int> &stack) { m_folderIdStack = stack; }
  int folderDepth() const { return m_folderIdStack.size(); }
  bool isInFolder() const { return !m_folderIdStack.isEmpty(); }
  bool isContainedInFolder(int folderId) const { return m_folderIdStack.contains(folderId); }
  // The id at a stack position, -1 standing for the innermost; -1 when none.
  int getFolderId(int position = -1) const;
  // Puts the column inside a folder, innermost.
  void setFolderId(int folderId) { m_folderIdStack.push(folderId); }
  void removeFolderId(int position);
  void removeFromAllFolders() { m_folderIdStack.clear(); }

protected:
  // Copies the shared state (loops, flags, folders) into a clone.
  void copyBaseTo(TXshColumn *dst) const;
  // The folder columns enclosing this one, innermost first.
  QList<TXshFolderColumn *> enclosingFolders() const;
};

typedef TSmartPointerT<TXshColumn> TXshColumnP;
