#pragma once

// The drag tools of sound columns: trimming a clip by its first or last row,
// scrubbing a stretch of sound, and the volume control of a column header.

#include "tundo.h"
#include "txshsoundcolumn.h"
#include "xsheetdragtool.h"

class TXsheetHandle;

namespace XsheetGUI {

// The whole column before and after a trim; the column is found again by
// index in the xsheet of the handle, so a record outlives the column object.
class SoundLevelModifierUndo final : public TUndo {
  int m_col;
  TXshSoundColumnP m_newSoundColumn;
  TXshSoundColumnP m_oldSoundColumn;
  TXsheetHandle *m_xshHandle;

public:
  SoundLevelModifierUndo(int col, TXshSoundColumnP oldColumn);

  void setNewColumn(TXshSoundColumnP newColumn) { m_newSoundColumn = newColumn; }

  void undo() const override;
  void redo() const override;
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Xsheet; }

private:
  void assign(const TXshSoundColumnP &from) const;
};

class SoundLevelModifierTool final : public DragTool {
public:
  enum ModifierType { UNKNOWN_TYPE = 0, START_TYPE = 1, END_TYPE = 2 };

  explicit SoundLevelModifierTool(XsheetViewer *viewer);
  ~SoundLevelModifierTool() override;

  using DragTool::onClick;
  using DragTool::onDrag;
  using DragTool::onRelease;
  void onClick(const CellPosition &pos) override;
  void onDrag(const CellPosition &pos) override;
  void onRelease(const CellPosition &pos) override;

private:
  // Column m_col of the viewer's xsheet when it is a sound column.
  TXshSoundColumn *soundColumn() const;

  int m_col          = -1;
  int m_firstRow     = -1;
  TXshSoundColumnP m_oldColumn;
  SoundLevelModifierUndo *m_undo = nullptr;
  ModifierType m_modifierType    = UNKNOWN_TYPE;
};

class SoundScrubTool final : public DragTool {
public:
  SoundScrubTool(XsheetViewer *viewer, TXshSoundColumn *soundColumn)
      : DragTool(viewer), m_soundColumn(soundColumn) {}

  using DragTool::onClick;
  using DragTool::onDrag;
  using DragTool::onRelease;
  void onClick(const CellPosition &pos) override;
  void onDrag(const CellPosition &pos) override;
  void onRelease(const CellPosition &pos) override;

private:
  TXshSoundColumn *m_soundColumn;
  int m_startRow = -1;
};

class VolumeDragTool final : public DragTool {
public:
  explicit VolumeDragTool(XsheetViewer *viewer);

  void onClick(const QMouseEvent *) override {}
  void onDrag(const QMouseEvent *event) override;
  void onRelease(const QMouseEvent *event) override;

private:
  TXshSoundColumn *soundColumn() const;

  int m_index;
  bool m_enabled;
  double m_startVolume = -1;
};

}  // namespace XsheetGUI
