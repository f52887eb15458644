#pragma once

// Drops onto the cells: files from outside, levels dragged from the scene
// cast and frames dragged from the level strip. While the drag is over the
// cells an outline shows where the levels will land and whether the place
// is free. Shift inserts the frames, Alt writes over the cells there.

#include "tfilepath.h"
#include "txshsimplelevel.h"
#include "xsheetdragtool.h"

#include <utility>
#include <vector>

class DragAndDropData {
public:
  std::vector<std::pair<TXshSimpleLevelP, std::vector<TFrameId>>> m_levels;
  std::vector<TFilePath> m_paths;

  void addSimpleLevel(TXshSimpleLevel *level, const std::vector<TFrameId> &frames) {
    m_levels.emplace_back(TXshSimpleLevelP(level), frames);
  }
  void setSimpleLevels(const std::vector<std::pair<TXshSimpleLevelP, std::vector<TFrameId>>> &levels) {
    m_levels = levels;
  }
  void addPath(const TFilePath &path) { m_paths.push_back(path); }
  void setLevelPath(const std::vector<TFilePath> &paths) { m_paths = paths; }

  // The dropped block in cells: one column per level, as many rows as the
  // longest frame list (width and height swapped in the timeline).
  TDimension getLevelFrameRect(bool isVertical) const;
};

enum CellMovementType { NO_MOVEMENT = 0, INSERT_CELLS = 1, OVERWRITE_CELLS = 2 };

class DataDragTool final : public XsheetGUI::DragTool {
public:
  explicit DataDragTool(XsheetViewer *viewer);
  ~DataDragTool() override;

  void onClick(const QDropEvent *event) override;
  void onDrag(const QDropEvent *event) override;
  void onRelease(const QDropEvent *event) override;
  void drawCellsArea(QPainter &p) override;
  using DragTool::onClick;
  using DragTool::onDrag;
  using DragTool::onRelease;

  const DragAndDropData &data() const { return *m_data; }
  bool isValid() const { return m_valid; }

private:
  bool showsOutline() const { return !m_data->m_levels.empty() && m_data->m_paths.empty(); }

  DragAndDropData *m_data;
  bool m_valid = false;
  TPoint m_curPos;
  CellMovementType m_type = NO_MOVEMENT;
};
