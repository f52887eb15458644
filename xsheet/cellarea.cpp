#include "cellarea.h"

#include "cellselection.h"
#include "columnfan.h"
#include "columnselection.h"
#include "elidetext.h"
#include "keyframeselection.h"
#include "kravoscene.h"
#include "notearea.h"
#include "preferences.h"
#include "renamecellfield.h"
#include "tapp.h"
#include "tframehandle.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcellcolumn.h"
#include "txshchildlevel.h"
#include "txshcolumn.h"
#include "txshleveltypes.h"
#include "txshnoteset.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshsoundcolumn.h"
#include "txshsoundlevel.h"
#include "txshsoundtextcolumn.h"
#include "txshsoundtextlevel.h"
#include "xsheetdragtool.h"
#include "xsheetviewer.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace XsheetGUI {

namespace {

// The fill and side colours of a level or palette cell: the reference
// column's, or those of the cell's level type, fainter where only implied.
void cellAreaCellColors(XsheetViewer *viewer, bool isReference, const TXshCell &cell,
                        bool isSelected, bool isImplicit, int &levelType, QColor &cellColor,
                        QColor &sideColor) {
  if (isReference) {
    cellColor = isSelected ? viewer->getSelectedReferenceColumnColor()
                           : viewer->getReferenceColumnColor();
    sideColor = viewer->getReferenceColumnBorderColor();
    return;
  }
  viewer->getCellTypeAndColors(levelType, cellColor, sideColor, cell, isSelected);
  if (isImplicit) cellColor.setAlpha(viewer->getImplicitCellAlpha());
}

const QColor SmartTabColor(255, 255, 255, 150);
const QColor SoundColumnExtenderColor(235, 255, 115);

// Halves rounded to the nearest integer, halves up (-1.5 gives -1).
int cellAreaHalfUp(int v) { return int(std::floor(-v / 2.0 + 0.5)); }

// Half the frame-zoom adjustment, each component negated and rounded.
QPoint cellAreaHalfAdjustment(const QPoint &adj) {
  return QPoint(cellAreaHalfUp(adj.x()), cellAreaHalfUp(adj.y()));
}

// One pixel along the frame axis, the nudge the first row gets.
QPoint cellAreaFrameStep(bool vertical) { return vertical ? QPoint(0, 1) : QPoint(1, 0); }

struct CellAreaMarkers {
  int distance = 0, offset = 0, secDistance = 0;
  bool isMarkerRow(int row) const {
    return row != 0 && distance > 0 && (row - offset) % distance == 0;
  }
  bool isSecMarkerRow(int row) const {
    return row != 0 && secDistance > 0 && (row - offset) % secDistance == 0;
  }
};

CellAreaMarkers cellAreaMarkers() {
  CellAreaMarkers m;
  if (KravoScene *scene = TApp::instance()->getCurrentScene()->getScene())
    scene->getProperties()->getMarkers(m.distance, m.offset, m.secDistance);
  return m;
}

// Where a column starts on the layer axis, as the cells are placed (the
// timeline stacks layer 0 lowest).
int cellAreaLayerAxis(const XsheetViewer *viewer, int col) {
  return viewer->orientation()->layerAxis(viewer->positionToXY(CellPosition(0, col)));
}

bool cellAreaPrefBool(PreferencesItemId id) { return Preferences::instance()->getBoolValue(id); }

QString cellAreaTimelineLayout() {
  return Preferences::instance()->getStringValue(timelineLayoutPreference);
}

bool cellAreaShowsTimeIndicator(bool vertical) {
  return !vertical && TApp::instance()->getCurrentFrame()->isEditingScene() &&
         cellAreaPrefBool(currentTimelineEnabled);
}

bool cellAreaSameFrame(const TXshCell &a, const TXshCell &b) {
  return a.m_frameId.getNumber() == b.m_frameId.getNumber() &&
         a.m_frameId.getLetter() == b.m_frameId.getLetter();
}

QString cellAreaFrameText(XsheetViewer *viewer, const TFrameId &fid, bool levelCell) {
  if (cellAreaPrefBool(showFrameNumberWithLetters))
    return viewer->getFrameNumberWithLetters(fid.getNumber());
  const int number = fid.getNumber();
  const bool shown = levelCell ? number >= 0 : number > 0;
  return (shown ? QString::number(number) : QString()) + fid.getLetter();
}

// The drag bar, the corner closing a block and a locked column's dots.
void cellAreaDrawBlockEdges(const CellArea &area, QPainter &p, bool isStart, bool isLastRow,
                            bool isLocked, const QPoint &xy, const QColor &cellColor,
                            const QColor &sideColor) {
  QColor dottedLineColor = sideColor;
  if (cellAreaPrefBool(showDragBars)) {
    area.drawDragHandle(p, isStart, isLastRow, xy, sideColor);
    area.drawEndOfDragHandle(p, isLastRow, xy, cellColor);
    dottedLineColor = cellColor;
  }
  area.drawLockedDottedLine(p, isLocked, isStart, isLastRow, xy, dottedLineColor);
}

}  // namespace

CellArea::CellArea(XsheetViewer *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_viewer(parent) {
  initInput();
  setFocusPolicy(Qt::NoFocus);
  setObjectName("XsheetCellArea");

  // Whole-column facts hold until the sheet changes.
  TApp *app = TApp::instance();
  connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetChanged, this,
          &CellArea::dropColumnFacts);
  connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetSwitched, this,
          &CellArea::dropColumnFacts);
  connect(app->getCurrentScene(), &TSceneHandle::sceneSwitched, this,
          &CellArea::dropColumnFacts);
}

CellArea::~CellArea() {}

DragTool *CellArea::getDragTool() const { return m_viewer->getDragTool(); }

void CellArea::setDragTool(DragTool *dragTool) { m_viewer->setDragTool(dragTool); }


void CellArea::paintEvent(QPaintEvent *event) {
  const QRect toBeUpdated = event->rect();
  QPainter p(this);
  p.setClipRect(toBeUpdated);
  m_keysAskedColumn = -2;
  // What the non-empty background covers next is not filled twice.
  const QColor emptyColor = m_viewer->getEmptyCellColor();
  for (const QRect &r : QRegion(toBeUpdated).subtracted(nonEmptyBackgroundRect()))
    p.fillRect(r, emptyColor);

  drawCells(p, toBeUpdated);
  if (cellAreaPrefBool(showKeyframesOnXsheetCellArea)) drawKeyframe(p, toBeUpdated);
  drawNotes(p, toBeUpdated);

  // The current cell's two-pixel frame, over whatever the cell holds.
  const Orientation *o = m_viewer->orientation();
  const int row = m_viewer->getCurrentRow(), col = m_viewer->getCurrentColumn();
  const QPoint adj = m_viewer->getFrameZoomAdjustment();
  QRect rect = o->rect(col < 0 ? PredefinedRect::CAMERA_CELL : PredefinedRect::CELL)
                   .translated(m_viewer->positionToXY(CellPosition(row, col)))
                   .adjusted(0, 0, -1 - adj.x(), -adj.y());
  p.setPen(m_viewer->getCellFocusColor());
  p.setBrush(Qt::NoBrush);
  p.drawRect(rect);
  p.drawRect(rect.adjusted(1, 1, -1, -1));

  if (XsheetGUI::DragTool *tool = getDragTool()) tool->drawCellsArea(p);
}

void CellArea::drawCells(QPainter &p, const QRect toBeUpdated) {
  TXsheet *xsh = m_viewer->getXsheet();
  if (!xsh) return;
  const Orientation *o = m_viewer->orientation();
  const bool vertical  = o->isVerticalTimeline();

  const CellRange visible = m_viewer->xyRectToRange(toBeUpdated);
  const int r0 = visible.from().frame(), r1 = visible.to().frame();
  const int c0 = visible.from().layer();
  int c1       = visible.to().layer();
  if (!vertical) c1 = std::min(c1, std::max(0, xsh->getColumnCount() - 1));

  drawNonEmptyBackground(p);
  drawSelectionBackground(p);

  const QRect drawingArea(QPoint(std::max(1, toBeUpdated.left()), std::max(1, toBeUpdated.top())),
                          QPoint(std::min(width(), toBeUpdated.right()),
                                 std::min(height() - 2, toBeUpdated.bottom())));
  const NumberRange frameSide = o->frameSide(drawingArea);

  const ColumnFan *fan      = xsh->getColumnFan(o);
  const int currentRow      = m_viewer->getCurrentRow();
  const bool timeIndicator  = cellAreaShowsTimeIndicator(vertical);
  const bool namesOnHeader  = Preferences::instance()->getIntValue(levelNameDisplayType) ==
                             Preferences::ShowLevelNameOnColumnHeader;
  auto currentTimeXY = [&](int col) {
    QPoint xy = m_viewer->positionToXY(CellPosition(currentRow, col));
    return currentRow == 0 ? xy + cellAreaFrameStep(vertical) : xy;
  };

  for (int col = c0; col <= c1; ++col) {
    if (!fan->isVisible(col)) continue;
    const int layerAxis = cellAreaLayerAxis(m_viewer, col);
    if (!fan->isActive(col)) {
      drawFoldedColumns(p, layerAxis, frameSide);
      if (timeIndicator) drawCurrentTimeIndicator(p, currentTimeXY(col), true);
      continue;
    }

    TXshColumn *column     = xsh->getColumn(col);
    const bool isSound     = column && column->getSoundColumn();
    const bool isPalette   = column && column->getPaletteColumn();
    const bool isSoundText = column && column->getSoundTextColumn();
    const bool isFolder    = column && column->getFolderColumn();

    const bool showLevelName = !(namesOnHeader && !isSound && !isPalette && !isSoundText &&
                                 !isFolder && columnShowsOneLevel(col));
    const bool isReference =
        !(column && (column->getMeshColumn() || column->isControl() || column->isRendered()));

    if (isSoundText) {
      drawSoundTextColumn(p, r0, r1, col);
      continue;
    }
    if (isFolder) {
      drawFolderColumn(p, r0, r1, col);
      continue;
    }
    for (int row = r0; row <= r1; ++row) {
      if (!column && col >= 0) {
        drawFrameSeparator(p, row, col, true, false);
        if (row == currentRow && timeIndicator)
          drawCurrentTimeIndicator(p, currentTimeXY(col), false);
      } else if (isSound)
        drawSoundCell(p, row, col, isReference);
      else if (isPalette)
        drawPaletteCell(p, row, col, isReference);
      else
        drawLevelCell(p, row, col, isReference, showLevelName);
    }
  }

  // Column borders, only along the stretch being painted.
  p.setPen(m_viewer->getVerticalLineColor());
  for (int col = c0; col <= c1; ++col) {
    const int layerAxis = cellAreaLayerAxis(m_viewer, col);
    if (layerAxis > 0) p.drawLine(o->verticalLine(layerAxis, frameSide));
  }

  drawExtenderHandles(p);
}

bool CellArea::columnShowsOneLevel(int col) {
  TXsheet *xsh = m_viewer->getXsheet();
  if (xsh != m_oneLevelSheet) {
    m_oneLevelColumns.clear();
    m_oneLevelSheet = xsh;
  }
  auto it = m_oneLevelColumns.find(col);
  if (it != m_oneLevelColumns.end()) return it->second;

  // The whole column is read once; the answer stays until the sheet changes.
  bool oneLevel          = false;
  TXshColumn *column     = xsh ? xsh->getColumn(col) : nullptr;
  TXshCellColumn *cells  = column ? column->getCellColumn() : nullptr;
  if (cells) {
    int r0 = 0, r1 = -1;
    cells->getRange(r0, r1, false);
    TXshLevel *level = nullptr;
    bool mixed       = false;
    for (int r = r0; r <= r1 && !mixed; ++r) {
      const TXshCell &cell = cells->getCell(r, false, false);
      if (cell.isEmpty()) continue;
      if (!level)
        level = cell.m_level.getPointer();
      else if (cell.m_level.getPointer() != level)
        mixed = true;
    }
    oneLevel = level && !mixed;
  }
  m_oneLevelColumns.emplace(col, oneLevel);
  return oneLevel;
}

void CellArea::dropColumnFacts() {
  m_oneLevelColumns.clear();
  m_oneLevelSheet = nullptr;
}

// Where the sheet has frames: up to the frame count and the last column
// that is not empty. Null when the sheet has no frames.
QRect CellArea::nonEmptyBackgroundRect() const {
  TXsheet *xsh         = m_viewer->getXsheet();
  const int frameCount = xsh ? xsh->getFrameCount() : 0;
  if (frameCount <= 0) return QRect();
  const Orientation *o = m_viewer->orientation();

  int lastNonEmpty = xsh->getColumnCount() - 1;
  while (lastNonEmpty >= 0 && xsh->isColumnEmpty(lastNonEmpty)) --lastNonEmpty;

  if (o->isVerticalTimeline()) {
    const QPoint corner = m_viewer->positionToXY(CellPosition(frameCount, lastNonEmpty + 1));
    return QRect(1, 0, corner.x(), corner.y());
  }
  const QPoint p0 = m_viewer->positionToXY(CellPosition(0, lastNonEmpty));
  const QPoint p1 = m_viewer->positionToXY(CellPosition(frameCount, -1));
  const int h     = xsh->getColumnFan(o)->isActive(0) ? o->cellHeight() : 9;
  return QRect(p0.x(), p0.y(), p1.x(), p1.y() + h - p0.y());
}

void CellArea::drawNonEmptyBackground(QPainter &p) const {
  const QRect rect = nonEmptyBackgroundRect();
  if (!rect.isNull()) p.fillRect(rect, m_viewer->getNotEmptyColumnColor());
}

void CellArea::drawSelectionBackground(QPainter &p) const {
  TCellSelection *selection = m_viewer->getCellSelection();
  if (!selection || selection->isEmpty()) return;
  int r0, c0, r1, c1;
  selection->getSelectedCells(r0, c0, r1, c1);
  const bool vertical = m_viewer->orientation()->isVerticalTimeline();
  const CellRange range =
      vertical ? CellRange(CellPosition(r0, c0), CellPosition(r1 + 1, c1 + 1))
               : CellRange(CellPosition(r0, std::max(c0, c1)),
                           CellPosition(r1 + 1, std::min(c0, c1) - 1));
  p.fillRect(m_viewer->rangeToXYRect(range), m_viewer->getSelectedEmptyCellColor());
}

void CellArea::drawFoldedColumns(QPainter &p, int layerAxis, const NumberRange &frameAxis) {
  const Orientation *o = m_viewer->orientation();
  for (int i = 0; i < 3; ++i)
    p.fillRect(o->foldedRectangle(layerAxis, frameAxis, i), m_viewer->getFoldedColumnBGColor());
  p.setPen(m_viewer->getFoldedColumnLineColor());
  for (int i = 0; i < 3; ++i) p.drawLine(o->foldedRectangleLine(layerAxis, frameAxis, i));
}

void CellArea::drawFrameSeparator(QPainter &p, int row, int col, bool emptyFrame,
                                  bool heldFrame) {
  const Orientation *o = m_viewer->orientation();
  const bool vertical  = o->isVerticalTimeline();
  const int layerAxis  = cellAreaLayerAxis(m_viewer, col);
  const NumberRange layerRange =
      vertical ? NumberRange(layerAxis + 1, cellAreaLayerAxis(m_viewer, col + 1))
               : NumberRange(layerAxis + 1, layerAxis + o->cellHeight() - 1);

  const CellAreaMarkers markers = cellAreaMarkers();
  const bool isSecMarker        = markers.isSecMarkerRow(row);
  const bool isMarker           = markers.isMarkerRow(row);
  const bool isSelected         = isCellOrColumnSelected(row, col);

  QColor color = m_viewer->getLightLineColor();
  int width    = 1;
  if (isSecMarker) {
    color = isSelected ? m_viewer->getSelectedMarkerLineColor() : m_viewer->getSecMarkerLineColor();
    width = 3;
  } else if (isMarker) {
    color = isSelected ? m_viewer->getSelectedMarkerLineColor() : m_viewer->getMarkerLineColor();
    width = markers.secDistance > 0 ? 2 : 1;
  }

  const int nearExtension = emptyFrame ? 1 : (vertical && (isMarker || isSecMarker)) ? 1 : 2;
  QLine line = o->horizontalLine(m_viewer->rowToFrameAxis(row),
                                 layerRange.adjusted(-nearExtension, 1));
  if (heldFrame) {
    // A tick at the far side of the layer: the drawing is held, not new.
    if (vertical)
      line.setP1(QPoint(line.x2() - 4, line.y1()));
    else
      line.setP1(QPoint(line.x1(), line.y2() - 4));
    color.setAlpha(120);
  } else if (!vertical && emptyFrame && !isMarker)
    color.setAlpha(m_viewer->getLightLineColor().alpha());

  p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
  p.drawLine(line);
}

void CellArea::drawCurrentTimeIndicator(QPainter &p, const QPoint &xy, bool isFolded) {
  const Orientation *o = m_viewer->orientation();
  const QRect cell     = o->rect(PredefinedRect::CELL);
  const QPoint half    = cellAreaHalfAdjustment(m_viewer->getFrameZoomAdjustment());
  int x = xy.x() + cell.left() + half.x() + cell.width() / 2 - 1;
  if (xy.x() <= 1) --x;
  const int y0 = xy.y() + cell.top() + half.y();
  const int y1 = isFolded ? y0 + o->foldedCellSize() - 1 : xy.y() + cell.bottom() + half.y();
  p.setPen(Qt::red);
  p.drawLine(x, y0, x, y1);
}

void CellArea::drawExtenderHandles(QPainter &p) {
  m_levelExtenderRect      = QRect();
  m_upperLevelExtenderRect = QRect();
  TCellSelection *selection = m_viewer->getCellSelection();
  if (!selection || selection->isEmpty() || m_viewer->areSoundCellsSelected()) return;
  int r0, c0, r1, c1;
  selection->getSelectedCells(r0, c0, r1, c1);
  if (c1 < 0) return;

  const Orientation *o = m_viewer->orientation();
  const bool vertical  = o->isVerticalTimeline();
  QRect selected = m_viewer->rangeToXYRect(
      CellRange(CellPosition(r0, c0), CellPosition(r1 + 1, c1 + 1)));
  if (!vertical) {
    const ColumnFan *fan = m_viewer->getXsheet()->getColumnFan(o);
    auto rowHeight = [&](int col) { return fan->isActive(col) ? o->cellHeight() : 9; };
    selected.setTop(selected.top() + rowHeight(c0));
    selected.setBottom(selected.bottom() + rowHeight(c1));
  }

  const bool keysShown = cellAreaPrefBool(showKeyframesOnXsheetCellArea);
  const bool hideKeys  = !keysShown || (!vertical && cellAreaTimelineLayout() != "Roomy" &&
                                       !cellAreaPrefBool(showDragBars));
  const QPoint offset = hideKeys ? o->point(PredefinedPoint::KEY_HIDDEN) : QPoint(0, 0);
  const QPoint radius = o->point(PredefinedPoint::EXTENDER_XY_RADIUS);
  const CellAreaMarkers markers = cellAreaMarkers();

  auto drawTab = [&](const QRect &tab, const QPoint &corner, bool onMarker) {
    p.setPen(Qt::black);
    p.setBrush(SmartTabColor);
    p.drawRoundedRect(tab, radius.x(), radius.y());
    QLine line = o->line(PredefinedLine::EXTENDER_LINE).translated(corner);
    line.setP1(line.p1() + offset);
    p.setPen(onMarker ? m_viewer->getMarkerLineColor() : m_viewer->getLightLineColor());
    p.drawLine(line);
  };

  const QPoint bottomRight = selected.bottomRight();
  m_levelExtenderRect = o->rect(PredefinedRect::END_EXTENDER).translated(bottomRight + offset);
  drawTab(m_levelExtenderRect, bottomRight,
          markers.distance <= 0 || (r1 + 1 - markers.offset) % markers.distance == 0);

  if (isControlPressed() && r0 > 0 && !m_viewer->areCellsSelectedEmpty()) {
    const QPoint topRight = o->topRightCorner(selected);
    m_upperLevelExtenderRect =
        o->rect(PredefinedRect::BEGIN_EXTENDER).translated(topRight + offset);
    drawTab(m_upperLevelExtenderRect, topRight,
            markers.distance <= 0 || (r0 - markers.offset) % markers.distance == 0);
  }
  p.setBrush(Qt::NoBrush);
}

bool CellArea::isCellOrColumnSelected(int row, int col) const {
  TCellSelection *cells     = m_viewer->getCellSelection();
  TColumnSelection *columns = m_viewer->getColumnSelection();
  return (cells && cells->isCellSelected(row, col)) ||
         (columns && columns->isColumnSelected(col));
}

// Facts both cell painters gather before drawing.
struct CellArea::CellFacts {
  TXshCell cell, prevCell, nextCell;
  bool isImplicitCell = false, prevIsImplicit = false, isImplicitCellNext = false;
  bool sameLevel = false, sameFrame = false, isSelected = false, isStopFrame = false;
  int markId        = -1;
  bool isSimpleView = false;
  QPoint xy, shiftedXY;
  QRect cellRect, rect;
  bool isNextEmpty() const { return nextCell.isEmpty() || isImplicitCellNext; }
};

CellArea::CellFacts CellArea::gatherCellFacts(int row, int col, bool cameraRect,
                                              bool loopAwareStop) const {
  const Orientation *o = m_viewer->orientation();
  const bool vertical  = o->isVerticalTimeline();
  TXsheet *xsh         = m_viewer->getXsheet();
  TXshColumn *column   = xsh->getColumn(col);

  CellFacts f;
  f.cell           = xsh->getCell(row, col, true, true);
  f.isImplicitCell = xsh->isImplicitCell(row, col);
  if (row > 0) {
    f.prevCell       = xsh->getCell(row - 1, col, true, true);
    f.prevIsImplicit = xsh->isImplicitCell(row - 1, col);
  }
  f.nextCell           = xsh->getCell(row + 1, col, true, true);
  f.isImplicitCellNext = xsh->isImplicitCell(row + 1, col);
  f.sameLevel  = f.prevCell.m_level.getPointer() == f.cell.m_level.getPointer();
  f.sameFrame  = cellAreaSameFrame(f.prevCell, f.cell);
  f.isSelected = isCellOrColumnSelected(row, col);
  // Right after a loop (and at the top) a stop frame counts even where the
  // model reports an implicit hold.
  const bool skipImplicitTest =
      loopAwareStop && (row == 0 || (column && column->isLoopEnd(row - 1)));
  f.isStopFrame = !f.cell.isEmpty() && f.cell.m_frameId.isStopFrame() &&
                  (skipImplicitTest || !f.isImplicitCell);
  TXshCellColumn *cells = column ? column->getCellColumn() : nullptr;
  f.markId              = cells ? cells->getCellMark(row) : -1;
  f.isSimpleView =
      m_viewer->getFrameZoomFactor() <= o->dimension(PredefinedDimension::SCALE_THRESHOLD);

  const QPoint adj = m_viewer->getFrameZoomAdjustment();
  f.xy             = m_viewer->positionToXY(CellPosition(row, col));
  f.shiftedXY      = row == 0 ? f.xy + cellAreaFrameStep(vertical) : f.xy;
  f.cellRect = o->rect(cameraRect ? PredefinedRect::CAMERA_CELL : PredefinedRect::CELL)
                   .translated(f.xy)
                   .adjusted(0, 0, -adj.x(), -adj.y());
  f.rect = f.cellRect.adjusted(0, 0, -1, vertical ? -1 : 0);
  if (!vertical && !f.nextCell.isEmpty() && !f.isImplicitCellNext &&
      !f.nextCell.m_frameId.isStopFrame())
    f.rect.setRight(f.cellRect.right() + 2);
  return f;
}

QRect CellArea::cellNameRect(const QPoint &xy, int col) const {
  const Orientation *o = m_viewer->orientation();
  const QPoint adj     = m_viewer->getFrameZoomAdjustment();
  bool withKeys        = false;
  if (cellAreaPrefBool(showKeyframesOnXsheetCellArea)) {
    if (col != m_keysAskedColumn) {
      int k0, k1;
      TStageObject *object = m_viewer->getXsheet()->getStageObjectTree()->getStageObject(
          m_viewer->getObjectId(col), false);
      m_keysAskedColumn = col;
      m_keysAskedAnswer = object && object->getKeyframeRange(k0, k1);
    }
    withKeys = m_keysAskedAnswer;
  }
  QRect nameRect = o->rect(withKeys ? PredefinedRect::CELL_NAME_WITH_KEYFRAME
                                    : PredefinedRect::CELL_NAME)
                       .translated(xy)
                       .adjusted(0, 0, -adj.x(), -adj.y());
  if (!cellAreaPrefBool(showDragBars)) {
    if (o->isVerticalTimeline())
      nameRect.adjust(-3, 0, 0, 0);
    else if (cellAreaTimelineLayout() == "NoDragCompact")
      nameRect.translate(0, -1);
    else if (cellAreaTimelineLayout() == "Roomy")
      nameRect.translate(0, -3);
  }
  return nameRect;
}

void CellArea::drawBlockEdges(QPainter &p, const CellFacts &f, int row, TXshColumn *column,
                              const QColor &cellColor, const QColor &sideColor) {
  const TXshLevel *level = f.cell.m_level.getPointer();
  const bool isStart     = row > 0 && (f.prevCell.isEmpty() || f.prevIsImplicit ||
                                   f.prevCell.m_level.getPointer() != level);
  const bool isLastRow = f.nextCell.isEmpty() || f.isImplicitCellNext ||
                         f.nextCell.m_level.getPointer() != level;
  cellAreaDrawBlockEdges(*this, p, isStart, isLastRow, column && column->isLocked(true),
                         f.shiftedXY, cellColor, sideColor);
}

void CellArea::drawLevelCell(QPainter &p, int row, int col, bool isReference,
                             bool showLevelName) {
  const Orientation *o = m_viewer->orientation();
  const bool vertical  = o->isVerticalTimeline();
  TXsheet *xsh         = m_viewer->getXsheet();
  TXshColumn *column   = xsh->getColumn(col);
  Preferences *prefs   = Preferences::instance();

  const CellFacts f = gatherCellFacts(row, col, col < 0, true);
  const bool isLoopedCell = column && column->isLoopedFrame(row);
  const int loopR1        = isLoopedCell ? column->getLoopForRow(row).second : -1;
  const bool isLoopedRepetition = isLoopedCell && loopR1 < row;
  const bool timeIndicator = cellAreaShowsTimeIndicator(vertical) &&
                             row == m_viewer->getCurrentRow();

  if (f.cell.isEmpty()) {
    if (f.prevCell.isEmpty()) {
      if (col < 0) {
        const bool active = xsh->getStageObjectTree()->getCurrentCameraId().getIndex() ==
                            xsh->getCameraColumnIndex();
        QColor camera = active ? (f.isSelected ? m_viewer->getSelectedActiveCameraColor()
                                               : m_viewer->getActiveCameraColor())
                               : (f.isSelected ? m_viewer->getSelectedOtherCameraColor()
                                               : m_viewer->getOtherCameraColor());
        camera.setAlpha(50);
        p.fillRect(f.rect, camera);
      }
      drawCellMarker(p, f.markId, f.rect, false, f.isNextEmpty());
      drawFrameSeparator(p, row, col, true, false);
    } else {
      // The row after a block.
      drawCellMarker(p, f.markId, f.rect, false, f.isNextEmpty());
      if (!prefs->isImplicitHoldEnabled())
        drawEndOfLevelMarker(p, f.rect, f.isNextEmpty(), false, false);
      drawFrameSeparator(p, row, col, false, false);
    }
    if (timeIndicator) drawCurrentTimeIndicator(p, f.shiftedXY, false);
    drawLoopFrameMarker(p, row, col);
    return;
  }

  const bool heldFrame = !vertical && f.sameLevel && f.sameFrame && !f.isImplicitCell;
  int levelType        = NO_XSHLEVEL;
  QColor cellColor, sideColor;
  int hiddenAlpha = -1;  // the alpha set aside while a stop frame is filled
  cellAreaCellColors(m_viewer, isReference, f.cell, f.isSelected, f.isImplicitCell, levelType,
                     cellColor, sideColor);
  if (!isReference && (f.isStopFrame || isLoopedRepetition)) {
    hiddenAlpha = cellColor.alpha();
    cellColor.setAlpha(0);
  }

  TXshSimpleLevel *sl        = f.cell.getSimpleLevel();
  const TFrameId fid         = f.cell.m_frameId;
  const int status           = sl ? sl->getFrameStatus(fid) : 0;
  const bool yetToCleanupCell =
      sl && (status & (TXshSimpleLevel::Scanned | TXshSimpleLevel::Cleanupped)) ==
                TXshSimpleLevel::Scanned;

  QRect fillRect = f.rect;
  if (vertical && !f.nextCell.isEmpty()) fillRect.adjust(0, 0, 0, 1);
  p.fillRect(fillRect, cellColor);
  if (f.isStopFrame && hiddenAlpha >= 0) cellColor.setAlpha(hiddenAlpha);
  if (!f.isImplicitCell && yetToCleanupCell) {
    const QRect half = vertical ? f.rect.adjusted(f.rect.width() / 2, 0, 0, 0)
                                : f.rect.adjusted(0, f.rect.height() / 2, 0, 0);
    p.fillRect(half, f.isSelected ? m_viewer->getSelectedFullcolorColumnColor()
                                  : m_viewer->getFullcolorColumnColor());
  }

  drawCellMarker(p, f.markId, f.rect, !f.isImplicitCell, f.isNextEmpty());
  if (f.isStopFrame)
    drawEndOfLevelMarker(p, f.rect, f.isNextEmpty(), true, isLoopedCell && loopR1 + 1 < row);
  drawFrameSeparator(p, row, col, false, heldFrame);
  if (timeIndicator) drawCurrentTimeIndicator(p, f.shiftedXY, false);

  if (!f.isImplicitCell) drawBlockEdges(p, f, row, column, cellColor, sideColor);

  drawLoopFrameMarker(p, row, col);

  QRect nameRect = cellNameRect(f.xy, col);
  // The text gives way to a loop marker on its side of the cell.
  const QRect marker = loopMarkerRect(row, col, f.xy);
  if (!marker.isNull() && marker.intersects(nameRect)) {
    if (marker.center().x() < nameRect.center().x())
      nameRect.setLeft(marker.right() + 1);
    else
      nameRect.setRight(marker.left() - 1);
  }
  const bool isRed = isMissingFrame(f.cell);
  QColor textColor     = isRed ? m_viewer->getErrorTextColor()
                               : f.isSelected ? m_viewer->getSelectedTextColor()
                                              : m_viewer->getTextColor();
  if (isLoopedRepetition) textColor.setAlphaF(0.4);
  QFont font = p.font();
  // A band narrowed for keys takes a smaller font.
  font.setPixelSize(!vertical && nameRect.height() < 13 ? nameRect.height() - 1 : 12);
  p.setFont(font);
  p.setPen(textColor);

  if (isRenameFieldAt(row, col)) return;

  const int displayType = prefs->getIntValue(levelNameDisplayType);
  if (f.sameLevel && f.sameFrame &&
      (!f.prevIsImplicit || f.isImplicitCell || isLoopedCell)) {
    // A held drawing: a line down the cell in the sheet, nothing in the timeline.
    if (vertical) {
      QLine line = o->line(displayType == Preferences::ShowLevelNameOnEachMarker
                               ? PredefinedLine::CONTINUE_LEVEL_WITH_NAME
                               : PredefinedLine::CONTINUE_LEVEL)
                       .translated(f.shiftedXY);
      line.setP2(line.p2() - m_viewer->getFrameZoomAdjustment());
      if (!showLevelName) {
        QColor faded = textColor;
        faded.setAlphaF(0.5);
        p.setPen(faded);
      }
      p.drawLine(line);
    }
    return;
  }

  QString frameText;
  if (f.isSimpleView) {
    TStageObject *object = xsh->getStageObject(m_viewer->getObjectId(col));
    const bool keyHere   = !vertical && object && object->isKeyframe(row);
    if (!keyHere && !f.isStopFrame)
      drawFrameMarker(p, f.xy, isRed ? QColor(Qt::red)
                               : isLoopedRepetition ? QColor(Qt::gray) : QColor(Qt::black),
                      false, false, false);
  } else {
    if (!f.isStopFrame) frameText = cellAreaFrameText(m_viewer, fid, true);
    p.drawText(nameRect,
               f.isStopFrame ? int(Qt::AlignCenter)
                             : showLevelName ? int(Qt::AlignRight | Qt::AlignBottom)
                                             : int(Qt::AlignCenter),
               frameText);
  }

  if (f.isStopFrame || !showLevelName) return;
  const bool prevIsStop = !f.prevCell.isEmpty() && f.prevCell.m_frameId.isStopFrame();
  const bool onMarker   = !f.isSimpleView &&
                        displayType == Preferences::ShowLevelNameOnEachMarker &&
                        cellAreaMarkers().isMarkerRow(row);
  if (!f.sameLevel || f.prevIsImplicit || prevIsStop || onMarker) {
    const QFontMetrics fm(p.font());
    const QString name = QString::fromStdWString(f.cell.m_level->getName());
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignBottom,
               elideText(name, fm, nameRect.width() - fm.horizontalAdvance(frameText), "~"));
  }
}

bool CellArea::isMissingFrame(const TXshCell &cell) const {
  const TFrameId fid = cell.m_frameId;
  if (fid.isStopFrame()) return false;
  if (TXshSimpleLevel *sl = cell.getSimpleLevel()) return !sl->isFid(fid);
  if (TXshChildLevel *child = cell.getChildLevel())
    return child->getXsheet()->getFrameCount() < fid.getNumber() &&
           !Preferences::instance()->isImplicitHoldEnabled();
  return false;
}

void CellArea::drawPaletteCell(QPainter &p, int row, int col, bool isReference) {
  const Orientation *o = m_viewer->orientation();
  const bool vertical  = o->isVerticalTimeline();
  TXsheet *xsh         = m_viewer->getXsheet();
  TXshColumn *column   = xsh->getColumn(col);

  const CellFacts f         = gatherCellFacts(row, col, false, false);
  const CellAreaMarkers markers = cellAreaMarkers();
  const bool isMarkerRow    = markers.isMarkerRow(row);
  const bool timeIndicator =
      cellAreaShowsTimeIndicator(vertical) && row == m_viewer->getCurrentRow();

  if (f.cell.isEmpty()) {
    drawCellMarker(p, f.markId, f.rect, false, f.isNextEmpty());
    if (f.prevCell.isEmpty())
      drawFrameSeparator(p, row, col, true, false);
    else {
      if (!Preferences::instance()->isImplicitHoldEnabled())
        drawEndOfLevelMarker(p, f.rect, f.isNextEmpty(), false, false);
      drawFrameSeparator(p, row, col, false, false);
    }
    if (timeIndicator) drawCurrentTimeIndicator(p, f.shiftedXY, false);
    drawLoopFrameMarker(p, row, col);
    return;
  }

  const bool heldFrame =
      !vertical && f.sameLevel && f.sameFrame && !f.isImplicitCell && !isMarkerRow;
  int levelType = NO_XSHLEVEL;
  QColor cellColor, sideColor;
  int hiddenAlpha = -1;
  cellAreaCellColors(m_viewer, isReference, f.cell, f.isSelected, f.isImplicitCell, levelType,
                     cellColor, sideColor);
  if (!isReference && f.isStopFrame) {
    hiddenAlpha = cellColor.alpha();
    cellColor.setAlpha(0);
  }
  QRect fillRect = f.rect;
  if (vertical && !f.nextCell.isEmpty()) fillRect.adjust(0, 0, 0, 1);
  p.fillRect(fillRect, cellColor);
  if (hiddenAlpha >= 0) cellColor.setAlpha(hiddenAlpha);

  drawCellMarker(p, f.markId, f.rect, !f.isImplicitCell, f.isNextEmpty());
  if (f.isStopFrame) drawEndOfLevelMarker(p, f.rect, f.isNextEmpty(), true, false);
  drawFrameSeparator(p, row, col, false, heldFrame);
  if (timeIndicator) drawCurrentTimeIndicator(p, f.shiftedXY, false);
  drawLoopFrameMarker(p, row, col);

  if (!f.isImplicitCell) drawBlockEdges(p, f, row, column, cellColor, sideColor);

  if (f.isImplicitCell || (f.sameLevel && f.sameFrame && !isMarkerRow)) {
    if (vertical) {
      const QPen oldPen = p.pen();
      p.setPen(QPen(m_viewer->getTextColor(), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
      QLine line = o->line(PredefinedLine::CONTINUE_LEVEL).translated(f.shiftedXY);
      line.setP2(line.p2() - m_viewer->getFrameZoomAdjustment());
      p.drawLine(line);
      p.setPen(oldPen);
    }
    return;
  }
  if (f.isStopFrame) return;

  TXshPaletteLevel *pl = f.cell.getPaletteLevel();
  const bool isRed     = !pl || !pl->getPalette();
  if (f.isSimpleView) {
    TStageObject *object = xsh->getStageObject(m_viewer->getObjectId(col));
    if (vertical || !object || !object->isKeyframe(row))
      drawFrameMarker(p, f.xy, isRed ? QColor(Qt::red) : QColor(Qt::black), false, false,
                      false);
    return;
  }

  const QRect nameRect = cellNameRect(f.xy, col);
  p.setPen(isRed ? m_viewer->getErrorTextColor() : m_viewer->getTextColor());
  p.setFont(paletteCellFont());
  const bool withLetters = cellAreaPrefBool(showFrameNumberWithLetters);
  const QString frameText = cellAreaFrameText(m_viewer, f.cell.m_frameId, false);
  if (!(f.sameLevel && f.sameFrame))
    p.drawText(nameRect, Qt::AlignRight | Qt::AlignBottom, frameText);

  const bool prevIsStop = !f.prevCell.isEmpty() && f.prevCell.m_frameId.isStopFrame();
  if (!f.sameLevel || isMarkerRow || prevIsStop) {
    const QFontMetrics fm(p.font());
    const int textWidth = withLetters ? fm.horizontalAdvance(frameText) : 0;
    const QString name  = QString::fromStdWString(f.cell.m_level->getName());
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignBottom,
               elideText(name, fm, nameRect.width() - 2 - textWidth, "~"));
  }
}

const QFont &CellArea::paletteCellFont() {
  if (!m_paletteFont) {
    QString family = Preferences::instance()->getStringValue(interfaceFont);
    if (family.isEmpty()) family = "Helvetica";
    m_paletteFont.reset(new QFont(family, -1, QFont::Normal));
    m_paletteFont->setPixelSize(12);
  }
  return *m_paletteFont;
}

void CellArea::drawDragHandle(QPainter &p, bool isStart, bool isLastRow, const QPoint &xy,
                              const QColor &sideColor) const {
  const Orientation *o = m_viewer->orientation();
  const QPoint adj     = m_viewer->getFrameZoomAdjustment();
  QRect handle         = o->rect(PredefinedRect::DRAG_HANDLE_CORNER)
                     .translated(xy)
                     .adjusted(0, 0, -adj.x(), -adj.y());
  if (o->isVerticalTimeline()) {
    if (xy.y() <= 1)
      handle.adjust(0, -1, 0, -2);
    else
      handle.adjust(0, isStart ? 0 : -1, 0, -1);
  } else {
    if (xy.x() <= 1)
      handle.adjust(-1, 0, -2, 0);
    else
      handle.adjust(isStart ? 0 : -1, 0, isLastRow ? -1 : 0, 0);
  }
  p.fillRect(handle, sideColor);
}

void CellArea::drawEndOfDragHandle(QPainter &p, bool isEnd, const QPoint &xy,
                                   const QColor &cellColor) const {
  if (!isEnd) return;
  const Orientation *o = m_viewer->orientation();
  const bool vertical  = o->isVerticalTimeline();
  const bool first     = vertical ? xy.y() <= 1 : xy.x() <= 1;
  const int nudge      = first ? 2 : 1;
  const QPoint corner =
      xy - m_viewer->getFrameZoomAdjustment() - (vertical ? QPoint(0, nudge) : QPoint(nudge, 0));
  QPainterPath path = o->path(PredefinedPath::DRAG_HANDLE_CORNER).translated(corner);
  p.fillPath(path, cellColor);
}

void CellArea::drawLockedDottedLine(QPainter &p, bool isLocked, bool isStart, bool isLastRow,
                                    const QPoint &xy, const QColor &cellColor) const {
  if (!isLocked) return;
  const Orientation *o = m_viewer->orientation();
  const bool vertical  = o->isVerticalTimeline();
  p.setPen(QPen(cellColor, cellAreaPrefBool(showDragBars) ? 2 : 3, Qt::DotLine, Qt::SquareCap));
  QLine line = o->line(PredefinedLine::LOCKED).translated(xy);
  const QPoint step = cellAreaFrameStep(vertical);
  const QPoint adj  = m_viewer->getFrameZoomAdjustment();
  const bool first  = vertical ? xy.y() <= 1 : xy.x() <= 1;
  if (isStart) line.setP1(line.p1() + 2 * step);
  // The end stops short of the next cell (and of the zoom's shrinkage).
  int back = isLastRow ? 2 : 1;
  if (first) {
    line.translate(step);
    back = 2;
  }
  const QPoint frameAdj = vertical ? QPoint(0, adj.y()) : QPoint(adj.x(), 0);
  line.setP2(line.p2() - frameAdj - back * step);
  p.drawLine(line);
}

void CellArea::drawFrameMarker(QPainter &p, const QPoint &xy, QColor color,
                               bool isKeyFrame, bool isCamera, bool keyHighlight) {
  const Orientation *o  = m_viewer->orientation();
  const bool vertical   = o->isVerticalTimeline();
  const bool dragBars   = cellAreaPrefBool(showDragBars);
  const QString layout  = cellAreaTimelineLayout();
  QRect marker = o->rect(isCamera ? PredefinedRect::CAMERA_FRAME_MARKER_AREA
                                  : PredefinedRect::FRAME_MARKER_AREA)
                     .translated(xy + cellAreaHalfAdjustment(m_viewer->getFrameZoomAdjustment()));
  if (isKeyFrame) {
    const PredefinedPath diamond =
        keyHighlight ? PredefinedPath::FRAME_MARKER_DIAMOND_LARGE
        : m_viewer->getFrameZoomFactor() > o->dimension(PredefinedDimension::SCALE_THRESHOLD)
            ? PredefinedPath::FRAME_MARKER_DIAMOND
            : PredefinedPath::FRAME_MARKER_DIAMOND_SMALL;
    if (!vertical) {
      int shift = 0;
      if ((isCamera && dragBars) || (layout == "Roomy" && !dragBars))
        shift = -3;
      else if (layout == "NoDragMinimum" && !dragBars)
        shift = 1;
      marker.translate(0, shift);
    }
    const QPoint centre((marker.left() + marker.right() + 2) / 2,
                        (marker.top() + marker.bottom() + 2) / 2);
    const QColor black(Qt::black);
    m_viewer->drawPredefinedPath(p, diamond, centre, &color, &black);
    return;
  }
  int down = 0;
  if (!isCamera && !dragBars) {
    if (layout == "NoDragMinimum")
      down = 1;
    else if (layout == "Roomy")
      down = -2;
  }
  marker.translate(0, down);
  if (vertical) {
    const int displayType = Preferences::instance()->getIntValue(levelNameDisplayType);
    const QLine line = o->line(displayType == Preferences::ShowLevelNameOnEachMarker
                                   ? PredefinedLine::CONTINUE_LEVEL_WITH_NAME
                                   : PredefinedLine::CONTINUE_LEVEL);
    marker.moveLeft(xy.x() + line.x1() - 1 - (marker.right() - marker.left()) / 2);
  }
  p.setPen(color);
  p.setBrush(color);
  p.drawEllipse(marker);
  p.setBrush(Qt::NoBrush);
}

void CellArea::drawEndOfLevelMarker(QPainter &p, QRect rect, bool isNextEmpty,
                                    bool isStopFrame, bool isLooped) {
  const Orientation *o = m_viewer->orientation();
  QColor color         = m_viewer->getLevelEndColor();
  color.setAlphaF(isStopFrame && !isLooped ? 0.75 : 0.3);
  if (!o->isVerticalTimeline()) {
    if (!isNextEmpty) rect.adjust(0, 0, -2, 0);
    if (cellAreaPrefBool(showDragBars) && isStopFrame && !isLooped)
      rect.setTop(rect.top() + o->rect(PredefinedRect::DRAG_AREA).height());
  }
  p.setPen(color);
  p.drawLine(rect.topLeft(), rect.bottomRight());
  p.drawLine(rect.topRight(), rect.bottomLeft());
}

void CellArea::drawCellMarker(QPainter &p, int markId, QRect rect, bool hasFrame,
                              bool isNextEmpty) {
  if (markId < 0) return;
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) return;
  const TPixel32 mark = scene->getProperties()->getCellMark(markId).color;
  const QColor fill(mark.r, mark.g, mark.b, 175);
  // A light mark would need channels past 255 for its outline: black instead.
  const QColor outline = std::max({mark.r, mark.g, mark.b}) > 205
                             ? QColor(Qt::black)
                             : QColor(mark.r + 50, mark.g + 50, mark.b + 50, 175);
  const Orientation *o = m_viewer->orientation();
  const bool vertical  = o->isVerticalTimeline();
  if (hasFrame && cellAreaPrefBool(showDragBars)) {
    const QRect dragArea = o->rect(PredefinedRect::DRAG_AREA);
    if (vertical)
      rect.setLeft(rect.left() + dragArea.width());
    else
      rect.setTop(rect.top() + dragArea.height());
  }
  rect.adjust(1, 1, -1, -1);
  if (!vertical && !isNextEmpty) rect.adjust(0, 0, -2, 0);
  const QPen oldPen     = p.pen();
  const QBrush oldBrush = p.brush();
  p.setPen(outline);
  p.setBrush(fill);
  p.drawRect(rect);
  p.setPen(oldPen);
  p.setBrush(oldBrush);
}

// The typing field shows the text of the cell it covers. It joins with the
// in-place input; until then no field is ever open.
// The field in place covers the cell's text while the user types into it.
bool CellArea::isRenameFieldAt(int row, int col) const {
  return m_renameCell && m_renameCell->isVisible() && m_renameCell->isLocatedAt(row, col);
}

void CellArea::drawNotes(QPainter &p, const QRect toBeUpdated) {
  TXsheet *xsh = m_viewer->getXsheet();
  if (!xsh) return;
  const CellRange visible = m_viewer->xyRectToRange(toBeUpdated);
  TXshNoteSet *notes      = xsh->getNotes();
  for (int i = 0; i < notes->getCount(); ++i) {
    if (i >= m_viewer->getNotesWidget().size())
      m_viewer->addNoteWidget(new NoteWidget(m_viewer, i));
    const CellPosition cell(notes->getNoteRow(i), notes->getNoteCol(i));
    if (!visible.contains(cell)) continue;
    const QPoint xy      = m_viewer->positionToXY(cell);
    const TPointD offset = notes->getNotePos(i);
    const QPoint at(int(xy.x() + offset.x), int(xy.y() + offset.y));
    m_viewer->getNotesWidget().at(i)->paint(&p, at, i == m_viewer->getCurrentNoteIndex());
  }
}

// Sound, sound-text and folder columns ----------------------------------------

namespace {

// The interface font at the size asked, looked up at each paint: the family
// follows the preferences and no size is kept from an earlier call.
QFont cellAreaTextFont(bool large) {
  QString family = Preferences::instance()->getStringValue(interfaceFont);
  if (family.isEmpty()) family = "Helvetica";
  QFont font(family, -1, QFont::Normal);
  font.setPixelSize(large ? 15 : 12);
  return font;
}

bool cellAreaHasSound(const TXshCell &cell) {
  return !cell.isEmpty() && cell.m_frameId.getNumber() >= 0;
}

}  // namespace

void CellArea::drawSoundCell(QPainter &p, int row, int col, bool isReference) {
  const Orientation *o = m_viewer->orientation();
  const bool vertical  = o->isVerticalTimeline();
  TXshColumn *column   = m_viewer->getXsheet()->getColumn(col);
  TXshSoundColumn *sc  = column ? column->getSoundColumn() : nullptr;
  if (!sc) return;

  const QPoint adj      = m_viewer->getFrameZoomAdjustment();
  const QPoint cellXY   = m_viewer->positionToXY(CellPosition(row, col));
  const QPoint xy       = row == 0 ? cellXY + cellAreaFrameStep(vertical) : cellXY;
  const TXshCell cell   = sc->getSoundCell(row);
  const bool nextEmpty  = !cellAreaHasSound(sc->getSoundCell(row + 1));
  QRect rect = o->rect(PredefinedRect::CELL).translated(cellXY).adjusted(0, 0, -adj.x(), -adj.y());
  rect.adjust(0, 0, vertical || nextEmpty ? -1 : 2, vertical ? -1 : 0);
  const int markId         = sc->getCellMark(row);
  const bool timeIndicator = cellAreaShowsTimeIndicator(vertical) && row == m_viewer->getCurrentRow();

  TXshSoundLevel *level = cell.getSoundLevel();
  if (sc->isCellEmpty(row) || !level || !cellAreaHasSound(cell) ||
      row > sc->getMaxFrame(false) + 1 || row < sc->getFirstRow()) {
    drawCellMarker(p, markId, rect, false, nextEmpty);
    drawFrameSeparator(p, row, col, true, false);
    if (timeIndicator) drawCurrentTimeIndicator(p, xy, false);
    return;
  }
  int r0, r1;
  if (!sc->getLevelRange(row, r0, r1)) {
    drawCellMarker(p, markId, rect, true, nextEmpty);
    if (row == 0 || vertical) drawFrameSeparator(p, row, col, false, false);
    return;
  }

  const bool isStart    = row > 0 && row == r0;
  const bool isLastRow  = row == r1;
  const bool isSelected = isCellOrColumnSelected(row, col);
  int levelType         = NO_XSHLEVEL;
  QColor cellColor, sideColor;
  cellAreaCellColors(m_viewer, isReference, cell, isSelected, false, levelType, cellColor,
                     sideColor);
  p.fillRect(vertical && !nextEmpty ? rect.adjusted(0, 0, 0, 1) : rect, cellColor);

  // Separators only across the sheet: in the timeline a sound is one bar.
  drawCellMarker(p, markId, rect, true, nextEmpty);
  if (row == 0 || vertical) drawFrameSeparator(p, row, col, false, false);
  if (timeIndicator) drawCurrentTimeIndicator(p, xy, false);
  cellAreaDrawBlockEdges(*this, p, isStart, isLastRow, sc->isLocked(true), xy, cellColor,
                         sideColor);

  const bool dragBars = cellAreaPrefBool(showDragBars);
  QRect trackRect =
      o->rect(PredefinedRect::SOUND_TRACK).translated(xy).adjusted(0, 0, -adj.x(), -adj.y());
  if (!vertical && !dragBars) trackRect.translate(0, -2);
  const QRect previewRect =
      o->rect(PredefinedRect::PREVIEW_TRACK).translated(xy).adjusted(0, 0, -adj.x(), -adj.y());
  const NumberRange trackBounds   = o->layerSide(trackRect);
  const NumberRange previewBounds = o->layerSide(previewRect).adjusted(-1, -1);
  const NumberRange frameSide     = o->frameSide(trackRect);
  const int axis = (trackBounds.from() + trackBounds.to()) / 2;
  const int half = (trackBounds.to() - trackBounds.from()) / 2;

  // Sound pixels are counted at the unzoomed cell size; a zoomed-out cell
  // reads every step-th one.
  int soundPixel = o->rowToFrameAxis(cell.m_frameId.getNumber());
  const int step = std::max(1, 100 / std::max(1, m_viewer->getFrameZoomFactor()));
  const bool scrubbed = m_viewer->isScrubHighlighted(row, col);
  // Lines gathered by colour and drawn together: the strip and the wave do
  // not overlap, so the order does not show.
  QVarLengthArray<QLine, 256> trackLines, cellLines, hlLines, waveLines;
  for (int i = frameSide.from(); i <= frameSide.to() + 1; ++i) {
    std::pair<double, double> values;
    level->getValueAtPixel(o, soundPixel, values);
    soundPixel += step;
    const int low  = std::min(0, std::max(-half, int(values.first)));
    const int high = std::max(0, std::min(half - 1, int(values.second)));

    const bool firstOfStart = i == frameSide.from() && isStart;
    const QLine strip       = o->horizontalLine(i, previewBounds);
    if (!firstOfStart) {
      if (i % 2 == 0)
        trackLines.append(strip);
      else if (scrubbed)
        hlLines.append(strip);
      else if (markId < 0)
        cellLines.append(strip);
    }
    if (!(vertical && i == frameSide.from()))
      waveLines.append(o->horizontalLine(i, NumberRange(axis + low, axis + high)));
  }
  const QColor trackColor = m_viewer->getSoundColumnTrackColor();
  p.setPen(trackColor);
  p.drawLines(trackLines.constData(), trackLines.size());
  p.drawLines(waveLines.constData(), waveLines.size());
  p.setPen(cellColor);
  p.drawLines(cellLines.constData(), cellLines.size());
  p.setPen(m_viewer->getSoundColumnHlColor());
  p.drawLines(hlLines.constData(), hlLines.size());

  // Handles where the clip was trimmed, grown over the hidden drag area.
  int u0, u1;
  sc->getLevelRangeWithoutOffset(row, u0, u1);
  const QRect dragArea = dragBars ? QRect() : o->rect(PredefinedRect::DRAG_AREA);
  auto grown = [&](QRect r) {
    if (vertical)
      r.setLeft(r.left() - dragArea.width());
    else
      r.setTop(r.top() - dragArea.height());
    return r;
  };
  if (isStart && r0 != u0)
    p.fillRect(grown(o->rect(PredefinedRect::BEGIN_SOUND_EDIT).translated(xy)),
               SoundColumnExtenderColor);
  if (isLastRow && r1 != u1)
    p.fillRect(grown(o->rect(PredefinedRect::END_SOUND_EDIT).translated(xy - adj)),
               SoundColumnExtenderColor);
}

void CellArea::drawSoundTextColumn(QPainter &p, int r0, int r1, int col) {
  const Orientation *o = m_viewer->orientation();
  const bool vertical  = o->isVerticalTimeline();
  TXshColumn *column   = m_viewer->getXsheet()->getColumn(col);
  TXshCellColumn *cells = column ? column->getCellColumn() : nullptr;
  if (!cells) return;
  const QPoint adj        = m_viewer->getFrameZoomAdjustment();
  const bool dragBars     = cellAreaPrefBool(showDragBars);
  const QString layout    = cellAreaTimelineLayout();
  const int currentRow    = m_viewer->getCurrentRow();
  const bool timeLine     = cellAreaShowsTimeIndicator(vertical);
  auto cellAt  = [cells](int row) -> const TXshCell & { return cells->getStoredCell(row); };
  auto isEmpty = [&](int row) { return row < 0 || cellAt(row).isEmpty(); };

  struct CellInfo {
    int row;
    QRect rect;
    QPoint xy;
    int markId;
    QRect nameRect;
    bool isEndOfRange;
  };
  auto getCellInfo = [&](int row) {
    CellInfo info;
    info.row            = row;
    const QPoint cellXY = m_viewer->positionToXY(CellPosition(row, col));
    info.xy             = row == 0 ? cellXY + cellAreaFrameStep(vertical) : cellXY;
    info.isEndOfRange   = isEmpty(row + 1);
    info.rect = o->rect(PredefinedRect::CELL).translated(cellXY).adjusted(1, 1, -adj.x(), -adj.y());
    if (!vertical && !info.isEndOfRange) info.rect.adjust(0, 0, 2, 0);
    info.markId   = cells->getCellMark(row);
    info.nameRect =
        o->rect(PredefinedRect::CELL_NAME).translated(info.xy).adjusted(0, 0, -adj.x(), -adj.y());
    if (!vertical && row == 0) info.nameRect.adjust(-1, 0, 0, 0);
    if (!dragBars) {
      if (vertical)
        info.nameRect.adjust(-3, 0, 0, 0);
      else if (layout == "NoDragCompact")
        info.nameRect.translate(0, -1);
      else if (layout == "Roomy")
        info.nameRect.translate(0, -3);
    }
    return info;
  };

  // Whole blocks, so that a text is laid out the same however much is painted.
  int rStart = r0, rEnd = r1;
  if (!isEmpty(r0))
    while (rStart > 0 && cellAt(rStart - 1) == cellAt(r0)) --rStart;
  if (!isEmpty(r1))
    while (cellAt(rEnd + 1) == cellAt(r1)) ++rEnd;

  const QColor color         = m_viewer->getSoundTextColumnColor();
  const QColor selectedColor = m_viewer->getSelectedSoundTextColumnColor();
  const QColor borderColor   = m_viewer->getSoundTextColumnBorderColor();
  TColumnSelection *columns  = m_viewer->getColumnSelection();
  TCellSelection *cellSel    = m_viewer->getCellSelection();
  const bool columnSelected  = columns && columns->isColumnSelected(col);
  const bool locked          = column->isLocked(true);

  for (int row = rStart; row <= rEnd;) {
    if (isEmpty(row)) {
      const CellInfo info = getCellInfo(row);
      drawCellMarker(p, info.markId, info.rect, false, true);
      if (!isEmpty(row - 1)) drawEndOfLevelMarker(p, info.rect, info.isEndOfRange, false, false);
      drawFrameSeparator(p, row, col, true, false);
      if (timeLine && row == currentRow) drawCurrentTimeIndicator(p, info.xy, false);
      ++row;
      continue;
    }

    const TXshCell cell = cellAt(row);
    QVarLengthArray<CellInfo, 16> infos;
    infos.append(getCellInfo(row));
    int rowTo = row;
    while (cellAt(rowTo + 1) == cell) infos.append(getCellInfo(++rowTo));

    const bool aboveIsGap = isEmpty(row - 1) || cells->isCellImplicit(row - 1);
    for (int k = 0; k < infos.size(); ++k) {
      const CellInfo &info = infos[k];
      const bool last      = k == infos.size() - 1;
      const QColor fill    = columnSelected || (cellSel && cellSel->isCellSelected(info.row, col))
                                 ? selectedColor
                                 : color;
      QRect rect = info.rect;
      if (!vertical && !last)
        rect.setRight(o->rect(PredefinedRect::CELL)
                          .translated(m_viewer->positionToXY(CellPosition(info.row, col)))
                          .right() -
                      adj.x() + 2);
      p.fillRect(vertical && !isEmpty(row + 1) ? rect.adjusted(0, 0, 0, 1) : rect, fill);
      drawCellMarker(p, info.markId, info.rect, true, true);
      drawFrameSeparator(p, info.row, col, false, !vertical && k > 0);
      if (timeLine && info.row == currentRow) drawCurrentTimeIndicator(p, info.xy, false);
      const bool isStart = row > 0 && (aboveIsGap || k > 0);
      cellAreaDrawBlockEdges(*this, p, isStart, info.isEndOfRange, locked, info.xy, fill,
                             borderColor);
    }

    const TXshSoundTextLevel *textLevel = cell.getSoundTextLevel();
    const QString text =
        textLevel ? textLevel->getFrameText(cell.m_frameId.getNumber() - 1) : QString();
    row = rowTo + 1;
    if (text.isEmpty()) continue;
    p.setPen(Qt::black);
    const QFont font = cellAreaTextFont(false);
    const QFontMetrics fm(font);
    QRect unitedRect = infos.first().nameRect.united(infos.last().nameRect);

    if (!vertical) {
      p.setFont(font);
      const int extraWidth = unitedRect.width() - fm.boundingRect(text).width();
      if (extraWidth < 0) {
        const QString elided = elideText(text, fm, unitedRect.width(), "~");
        if (!elided.isEmpty() &&
            unitedRect.width() < 2 * fm.horizontalAdvance(elided.at(0)))
          unitedRect.adjust(-2, 0, 4, 0);
        p.drawText(unitedRect, Qt::AlignLeft | Qt::AlignBottom, elided);
      } else {
        const int margin = extraWidth / (2 * text.length());
        p.drawText(unitedRect.adjusted(margin, 0, -margin, 0), Qt::AlignHCenter | Qt::AlignBottom,
                   text);
      }
      continue;
    }

    const int length          = text.length();
    const int blockRows       = infos.size();
    const int lettersPerChunk = (length + blockRows - 1) / blockRows;
    const int chunkCount      = (length + lettersPerChunk - 1) / lettersPerChunk;
    bool chunksFit            = true;
    for (int c = 0; c < chunkCount && chunksFit; ++c)
      chunksFit = fm.horizontalAdvance(text.mid(c * lettersPerChunk, lettersPerChunk)) <=
                  infos.first().nameRect.width();

    if (!chunksFit) {
      // Too wide for even shares: each cell takes what fits, the last the rest.
      p.setFont(font);
      int at = 0;
      for (int k = 0; k < infos.size() && at < length; ++k) {
        const QRect &nameRect = infos[k].nameRect;
        QString piece;
        if (k == infos.size() - 1)
          piece = elideText(text.mid(at), fm, nameRect.width(), "~");
        else {
          int n = 1;
          while (at + n < length && fm.horizontalAdvance(text.mid(at, n + 1)) <= nameRect.width())
            ++n;
          piece = text.mid(at, n);
        }
        p.drawText(nameRect, Qt::AlignCenter, piece);
        at += piece.length();
      }
      continue;
    }

    const int heightThres = QFontMetrics(cellAreaTextFont(true)).height();
    const bool large      = lettersPerChunk == 1 && unitedRect.height() / length > heightThres;
    p.setFont(cellAreaTextFont(large));
    const int height = unitedRect.height();
    for (int c = 0; c < chunkCount; ++c) {
      const int top    = unitedRect.top() + c * height / chunkCount;
      const int bottom = unitedRect.top() + (c + 1) * height / chunkCount;
      p.drawText(QRect(unitedRect.left(), top, unitedRect.width(), bottom - top), Qt::AlignCenter,
                 text.mid(c * lettersPerChunk, lettersPerChunk));
    }
  }
}

void CellArea::drawFolderColumn(QPainter &p, int r0, int r1, int col) {
  const Orientation *o = m_viewer->orientation();
  const bool vertical  = o->isVerticalTimeline();
  const QPoint adj     = m_viewer->getFrameZoomAdjustment();
  const bool timeLine  = cellAreaShowsTimeIndicator(vertical);
  const int currentRow = m_viewer->getCurrentRow();
  QColor color         = m_viewer->getFolderColumnColor();
  QColor selected      = m_viewer->getSelectedFolderColumnColor();
  color.setAlpha(50);
  selected.setAlpha(50);
  for (int row = r0; row <= r1; ++row) {
    const QPoint cellXY = m_viewer->positionToXY(CellPosition(row, col));
    const QPoint xy     = row == 0 ? cellXY + cellAreaFrameStep(vertical) : cellXY;
    const QRect rect =
        o->rect(col < 0 ? PredefinedRect::CAMERA_CELL : PredefinedRect::CELL)
            .translated(cellXY)
            .adjusted(0, 0, -adj.x() - 1, -adj.y() - (vertical ? 1 : 0));
    p.fillRect(vertical ? rect.adjusted(0, 0, 0, 1) : rect,
               isCellOrColumnSelected(row, col) ? selected : color);
    // A folder has no cells, hence no cell marks.
    drawCellMarker(p, -1, rect, false, true);
    drawFrameSeparator(p, row, col, false, false);
    if (timeLine && row == currentRow) drawCurrentTimeIndicator(p, xy, false);
  }
}

// Keys ------------------------------------------------------------------------

namespace {

const QColor KeyIconColor(Qt::white);
const QColor SelectedKeyIconColor(85, 157, 255);

// The key icon's rectangle in a cell, moved by half the frame-zoom shrinkage.
QRect cellAreaKeyRect(const XsheetViewer *viewer, bool isCamera) {
  return viewer->orientation()
      ->rect(isCamera ? PredefinedRect::CAMERA_KEY_ICON : PredefinedRect::KEY_ICON)
      .translated(cellAreaHalfAdjustment(viewer->getFrameZoomAdjustment()));
}

// How far the timeline without drag bars moves the key line along the layer
// axis: the layouts place their icons differently.
int cellAreaKeyLineShift(bool isCamera) {
  const QString layout = cellAreaTimelineLayout();
  if (layout == "NoDragMinimum") return isCamera ? 4 : 1;
  if (layout == "Roomy") return isCamera ? 0 : -3;
  return isCamera ? 3 : 0;
}

// Ease handles and the cycle toggle sit in the key rectangle, moved the same
// way but one pixel further than the key line.
int cellAreaKeyRectShift(bool isCamera) {
  const QString layout = cellAreaTimelineLayout();
  if (layout == "NoDragMinimum") return isCamera ? 5 : 2;
  if (layout == "Roomy") return isCamera ? 1 : -2;
  return isCamera ? 4 : 1;
}

int cellAreaFloorToEight(int v) { return v >= 0 ? v / 8 * 8 : -((-v + 7) / 8 * 8); }

}  // namespace

void CellArea::drawKeyframe(QPainter &p, const QRect toBeUpdated) {
  TXsheet *xsh = m_viewer->getXsheet();
  if (!xsh) return;
  const Orientation *o = m_viewer->orientation();
  const bool vertical  = o->isVerticalTimeline();
  const bool dragBars  = cellAreaPrefBool(showDragBars);
  const bool nudged    = !vertical && !dragBars;  // the timeline's layouts move the icons

  const CellRange visible = m_viewer->xyRectToRange(toBeUpdated);
  const int r0 = visible.from().frame(), r1 = visible.to().frame();
  const int c0 = visible.from().layer(), c1 = visible.to().layer();
  const ColumnFan *fan = xsh->getColumnFan(o);
  const TKeyframeSelection *keySelection = m_viewer->getKeyframeSelection();
  TCellSelection *cellSelection          = m_viewer->getCellSelection();
  const QColor white(Qt::white), black(Qt::black);
  const QColor lineColor = m_viewer->getKeyframeLineColor();

  for (int col = c0; col <= c1; ++col) {
    if (!fan->isVisible(col) || !fan->isActive(col)) continue;
    // Looked up, not made: painting must not add objects to the sheet, and a
    // column without one has no keys.
    TStageObject *object =
        xsh->getStageObjectTree()->getStageObject(m_viewer->getObjectId(col), false);
    int k0, k1;
    if (!object) continue;
    if (!object->getKeyframeRange(k0, k1)) continue;
    const bool isCamera = col < 0;
    const int row0 = std::max(k0, r0), row1 = std::min(k1, r1);

    QRect keyRect = cellAreaKeyRect(m_viewer, isCamera);
    if (nudged) keyRect.translate(0, cellAreaKeyRectShift(isCamera));
    const int lineAxis = o->layerSide(keyRect).middle() + cellAreaLayerAxis(m_viewer, col);

    // Lines and ease handles first, so that the key icons lie on top.
    QRect handleRect = keyRect;
    if (nudged) handleRect.translate(0, -1);
    if (vertical) handleRect.translate(-2, 0);
    auto drawHandle = [&](int row, PredefinedPath path, PredefinedPath largePath) {
      const bool highlighted = m_keyHighlight == QPoint(row, col);
      m_viewer->drawPredefinedPath(
          p, highlighted ? largePath : path,
          m_viewer->positionToXY(CellPosition(row, col)) + handleRect.center(), &white, &black);
    };
    // Lines of neighbouring intervals meet end to end: each run is one line,
    // the handles go over the lines once these are drawn.
    QVarLengthArray<std::pair<int, int>, 64> handles;
    int runFrom = 0, runTo = -1;
    auto joinKeys = [&](int from, int to) {
      if (runTo == from) {
        runTo = to;
        return;
      }
      if (runFrom <= runTo) drawKeyframeLine(p, col, NumberRange(runFrom, runTo));
      runFrom = from;
      runTo   = to;
    };
    for (int row = row0; row <= row1;) {
      int s0, s1;
      double e0, e1;
      if (object->getKeyframeSpan(row, s0, e0, s1, e1)) {
        joinKeys(std::min(s0, s1), std::max(s0, s1));
        int rh0, rh1;
        if (getEaseHandles(s0, s1, e0, e1, rh0, rh1)) handles.append(std::make_pair(rh0, rh1));
        row = s1;
      } else {
        // Two neighbouring keys are joined even when no span is reported.
        if (object->isKeyframe(row) && object->isKeyframe(row + 1)) joinKeys(row, row + 1);
        ++row;
      }
    }
    if (runFrom <= runTo) drawKeyframeLine(p, col, NumberRange(runFrom, runTo));
    for (const auto &handle : handles) {
      drawHandle(handle.first, PredefinedPath::BEGIN_EASE_TRIANGLE,
                 PredefinedPath::BEGIN_EASE_TRIANGLE_LARGE);
      drawHandle(handle.second, PredefinedPath::END_EASE_TRIANGLE,
                 PredefinedPath::END_EASE_TRIANGLE_LARGE);
    }

    // From key to key, keys being sparse; a skeleton's vertex keys are not
    // key rows, so an object with a skeleton is asked row by row.
    const bool keyToKey = !object->getPlasticSkeletonDeformation();
    auto nextKey        = [&](int row) {
      if (keyToKey) return object->getNextKeyframe(row);
      while (++row <= row1)
        if (object->isKeyframe(row)) return row;
      return -1;
    };
    for (int row = object->isKeyframe(row0) ? row0 : nextKey(row0); row >= 0 && row <= row1;
         row = nextKey(row)) {
      const bool selected = keySelection && keySelection->isSelected(row, col);
      drawFrameMarker(p, m_viewer->positionToXY(CellPosition(row, col)),
                      selected ? SelectedKeyIconColor : KeyIconColor, true, isCamera,
                      m_keyHighlight == QPoint(row, col));
    }

    // The cycle toggle after the last key: an arrow closing a circle.
    if (k0 < k1 && row1 + 1 >= row0) {
      QPoint at = o->frameLayerToXY(m_viewer->rowToFrameAxis(row1 + 1), lineAxis - 5);
      if (nudged) {
        at.ry() -= 1;
        int sr0, sc0, sr1, sc1;
        if (cellAreaTimelineLayout() != "Roomy" && cellSelection && !cellSelection->isEmpty()) {
          cellSelection->getSelectedCells(sr0, sc0, sr1, sc1);
          if (sc0 == col && sr1 == row1) at.rx() += 10;  // clear of the smart tab
        }
      }
      const int x = at.x(), y = at.y();
      p.setPen(black);
      p.setBrush(white);
      p.drawRect(x, y, 9, 9);
      p.setBrush(Qt::NoBrush);
      p.drawLine(x + 1, y + 10, x + 9, y + 10);
      p.setPen(white);
      p.drawLine(x + 3, y + 10, x + 7, y + 10);
      p.setPen(black);
      p.drawLine(x + 3, y + 11, x + 7, y + 11);
      p.drawArc(QRect(x + 2, y + 3, 6, 6), 180 * 16, 270 * 16);
      p.drawLine(x + 5, y + 2, x + 5, y + 5);
      p.drawLine(x + 5, y + 2, x + 8, y + 2);
    }

    // A cycling animation: a zigzag from the last key to the last visible row.
    if (object->isCycleEnabled()) {
      const QPoint yAdj(0, nudged ? -1 : 0);
      const int f0   = m_viewer->rowToFrameAxis(row1 + 1);
      const int ymax = m_viewer->rowToFrameAxis(r1 + 1);
      const int L    = lineAxis;
      auto at        = [&](int frameAxis, int layerAxis) {
        return o->frameLayerToXY(frameAxis, layerAxis) + yAdj;
      };
      p.setPen(lineColor);
      p.drawLine(at(f0 + 12, L), at(f0 + 14, L - 2));
      if (ymax > f0 + 12) {
        const int qEnd = f0 + 26 + cellAreaFloorToEight(ymax - f0 - 13);
        int q          = f0 + 18;
        // Teeth before the painted rows are clipped away: skip them.
        const int first = m_viewer->rowToFrameAxis(r0) - 4;
        if (q < first) q = std::min(qEnd, q + (first - q) / 8 * 8);
        for (; q != qEnd; q += 8) {
          p.drawLine(at(q - 4, L - 2), at(q, L + 2));
          p.drawLine(at(q, L + 2), at(q + 4, L - 2));
        }
      }
    }
  }
  p.setBrush(Qt::NoBrush);
}

void CellArea::drawKeyframeLine(QPainter &p, int col, const NumberRange &rows) const {
  const Orientation *o = m_viewer->orientation();
  const bool isCamera  = col < 0;
  QPoint centre        = cellAreaKeyRect(m_viewer, isCamera).center() - QPoint(2, 0);
  if (!o->isVerticalTimeline() && !cellAreaPrefBool(showDragBars))
    centre.ry() += cellAreaKeyLineShift(isCamera);
  p.setPen(m_viewer->getKeyframeLineColor());
  p.drawLine(m_viewer->positionToXY(CellPosition(rows.from(), col)) + centre,
             m_viewer->positionToXY(CellPosition(rows.to(), col)) + centre);
}

bool CellArea::getEaseHandles(int r0, int r1, double e0, double e1, int &rh0, int &rh1) {
  if (r1 - r0 < 3 || e0 < 0 || e1 < 0) {
    rh0 = r0;
    rh1 = r1;
    return false;
  }
  // Rounded to the nearest row, halves up.
  auto nearest = [](double v) { return int(std::trunc(v + 0.5)); };
  if (e0 <= 1 && e1 <= 1) {
    rh0 = r0 + 1;
    rh1 = r1 - 1;
  } else if (e0 <= 1) {
    rh0 = r0 + 1;
    rh1 = std::min(r1 - 2, std::max(r0 + 2, nearest(r1 - e1)));
  } else if (e1 <= 1) {
    rh1 = r1 - 1;
    rh0 = std::min(r1 - 2, std::max(r0 + 2, nearest(r0 + e0)));
  } else {
    // Eases that overlap meet halfway; each handle keeps a row of its own.
    const int a   = std::max(r0 + 2, nearest(r0 + e0));
    const int mid = int(std::floor((r0 + e0 + r1 - e1) / 2));
    rh0           = std::min({r1 - 3, a, std::max(r0 + 2, mid)});
    rh1           = std::min(r1 - 2, std::max(rh0 + 1, nearest(r1 - e1)));
  }
  if (rh0 == rh1) rh1 = rh0 + 1;
  return true;
}

// Loop markers ---------------------------------------------------------------

QRect CellArea::loopMarkerRect(int row, int col, const QPoint &xy, bool *startMarker) const {
  TXsheet *xsh       = m_viewer->getXsheet();
  TXshColumn *column = xsh ? xsh->getColumn(col) : nullptr;
  if (!column || !column->hasLoops()) return QRect();
  bool isStart = false, isEnd = false;
  for (const auto &loop : column->getLoops()) {
    if (row == loop.first)
      isStart = true;
    else if (row == loop.second)
      isEnd = true;
    if (isStart || isEnd) break;
  }
  if (startMarker) *startMarker = isStart;
  const Orientation *o = m_viewer->orientation();
  if (isStart) return o->rect(PredefinedRect::LOOP_START_MARKER_AREA).translated(xy);
  if (isEnd)
    return o->rect(PredefinedRect::LOOP_END_MARKER_AREA)
        .translated(xy - m_viewer->getFrameZoomAdjustment());
  return QRect();
}

void CellArea::drawLoopFrameMarker(QPainter &p, int row, int col) {
  bool isStart = false;
  const QRect marker =
      loopMarkerRect(row, col, m_viewer->positionToXY(CellPosition(row, col)), &isStart);
  if (marker.isNull()) return;
  const QColor white(Qt::white);
  const int width = m_loopFrameMarkerHighlight == QPoint(row, col) ? 3 : 2;
  m_viewer->drawPredefinedPath(p,
                               isStart ? PredefinedPath::LOOP_START_MARKER
                                       : PredefinedPath::LOOP_END_MARKER,
                               marker.topLeft(), nullptr, &white, width);
}

}  // namespace XsheetGUI
