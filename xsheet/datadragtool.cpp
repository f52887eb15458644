#include "datadragtool.h"

#include "castitems.h"
#include "levelframesselection.h"
#include "iocommandbase.h"
#include "xsheetviewer.h"

#include "orientation.h"
#include "tapp.h"
#include "tundo.h"
#include "txsheet.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "txshlevelhandle.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <algorithm>

namespace {

const char *const dataDragStripFormat = "application/vnd.kravo.drawings";

int dataDragLongestList(const DragAndDropData &data) {
  size_t rows = 0;
  for (const auto &level : data.m_levels) rows = std::max(rows, level.second.size());
  return int(rows);
}

}  // namespace

TDimension DragAndDropData::getLevelFrameRect(bool isVertical) const {
  const int columns = int(m_levels.size()), rows = dataDragLongestList(*this);
  return isVertical ? TDimension(columns, rows) : TDimension(rows, columns);
}

DataDragTool::DataDragTool(XsheetViewer *viewer)
    : DragTool(viewer), m_data(new DragAndDropData()), m_curPos(0, 0) {}

DataDragTool::~DataDragTool() { delete m_data; }

void DataDragTool::onClick(const QDropEvent *event) {
  const QMimeData *mime = event->mimeData();
  if (mime->hasUrls()) {
    // Only files of this machine are read; anything else is not loaded.
    for (const QUrl &url : mime->urls()) {
      if (!url.isLocalFile()) continue;
      const QString path = url.toLocalFile();
      if (!path.isEmpty()) m_data->addPath(TFilePath(path));
    }
  } else if (mime->hasFormat(CastItems::getMimeFormat())) {
    if (const CastItems *items = qobject_cast<const CastItems *>(mime))
      for (int i = 0; i < items->getItemCount(); ++i)
        if (TXshSimpleLevel *sl = items->getItem(i)->getSimpleLevel())
          m_data->addSimpleLevel(sl, sl->getFids());
  } else if (mime->hasFormat(dataDragStripFormat)) {
    auto *strip         = dynamic_cast<LevelFramesSelection *>(TSelection::getCurrent());
    TXshSimpleLevel *sl = TApp::instance()->getCurrentLevel()->getSimpleLevel();
    if (!strip || !sl) return;
    const std::set<TFrameId> &fids = strip->getSelectedFids();
    m_data->addSimpleLevel(sl, std::vector<TFrameId>(fids.begin(), fids.end()));
  }
  refreshCellsArea();
}

void DataDragTool::onDrag(const QDropEvent *event) {
  const CellPosition pos = getViewer()->xyToPosition(event->pos());
  const int row = pos.frame(), col = pos.layer();
  m_valid = true;
  const Qt::KeyboardModifiers modifiers = event->keyboardModifiers();
  if (modifiers & Qt::ShiftModifier)
    m_type = INSERT_CELLS;
  else if (modifiers & Qt::AltModifier)
    m_type = OVERWRITE_CELLS;
  else if (const TXsheet *xsh = showsOutline() ? getViewer()->getXsheet() : nullptr) {
    const int columns = int(m_data->m_levels.size()), rows = dataDragLongestList(*m_data);
    for (int c = col; m_valid && c < col + columns; ++c) {
      const TXshColumn *column = xsh->getColumn(c);
      if (column && column->getColumnType() != TXshColumn::eLevelType) m_valid = false;
      for (int r = row; m_valid && r < row + rows; ++r)
        if (xsh->getCell(r, c, false, false).m_level) m_valid = false;
    }
  }
  m_curPos = TPoint(event->pos().x(), event->pos().y());
  refreshCellsArea();
}

void DataDragTool::onRelease(const QDropEvent *event) {
  const CellPosition pos = getViewer()->xyToPosition(event->pos());
  // A drop above the first row or before the first column lands where the
  // outline showed it: at row 0, column 0.
  const int row = std::max(0, pos.frame()), col = std::max(0, pos.layer());
  if (m_type != NO_MOVEMENT && !m_valid) return;
  if (m_data->m_paths.empty()) {
    // One drop, one step of the history.
    TUndoScopedBlock block;
    for (const auto &level : m_data->m_levels)
      if (level.first && !level.second.empty())
        IoCmd::exposeLevel(level.first.getPointer(), row, col, level.second,
                           m_type == INSERT_CELLS, m_type == OVERWRITE_CELLS);
  } else {
    IoCmd::LoadResourceArguments args{TFilePath(), TFilePath()};
    for (const TFilePath &path : m_data->m_paths) args.resourceDatas.emplace_back(path);
    args.row0 = row;
    args.col0 = col;
    IoCmd::loadResources(args, true, nullptr);
  }
  refreshCellsArea();
}

void DataDragTool::drawCellsArea(QPainter &p) {
  if (!showsOutline()) return;
  const int columns = int(m_data->m_levels.size()), rows = dataDragLongestList(*m_data);
  if (rows <= 0) return;
  XsheetViewer *viewer   = getViewer();
  const CellPosition pos = viewer->xyToPosition(QPoint(m_curPos.x, m_curPos.y));
  const int r0 = std::max(0, pos.frame()), c0 = std::max(0, pos.layer());
  const int r1 = r0 + rows - 1, c1 = c0 + columns - 1;
  // The far bound is the next row, and the next column on the side the
  // columns grow to (above the first one where layers stack upwards).
  const QPoint first  = viewer->positionToXY(CellPosition(r0, c0));
  const QPoint next   = viewer->positionToXY(CellPosition(r0, c0 + 1));
  const bool vertical = viewer->orientation()->isVerticalTimeline();
  const bool upwards  = vertical ? next.x() < first.x() : next.y() < first.y();
  const QRect rect    = viewer->rangeToXYRect(CellRange(
      CellPosition(r0, upwards ? c0 - 1 : c0), CellPosition(r1 + 1, upwards ? c1 : c1 + 1)));
  p.setPen(m_valid ? QColor(190, 220, 255) : QColor(255, 0, 0));
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 3; ++i) p.drawRect(rect.adjusted(i, i, -i - 1, -i - 1));
}

namespace XsheetGUI {

DragTool *DragTool::makeDragAndDropDataTool(XsheetViewer *viewer) {
  return new DataDragTool(viewer);
}

}  // namespace XsheetGUI
