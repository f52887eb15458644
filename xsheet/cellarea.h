#pragma once

// The scrolled body of the xsheet viewer: the grid of cells, one per frame
// and column, in either orientation. It holds no scene data: every paint
// reads the xsheet, selections and geometry from its viewer.

#include "cellposition.h"
#include "txshcell.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>

class QAction;
class QFont;
class QMenu;
class QTimer;
class TSelection;
class TXsheet;
class TXshColumn;
class XsheetViewer;
class RenameCellField;

namespace XsheetGUI {

class DragTool;
class RenameCellField;

// Whether a selection holds content worth moving.
bool hasNonEmptyCell(TSelection *selection);

// The memo note whose icon holds the point (cell-area coordinates), the one
// added last first; -1 for none.
int noteIconAt(XsheetViewer *viewer, const QPoint &pos);

class CellArea final : public QWidget {
  Q_OBJECT

public:
  CellArea(XsheetViewer *parent, Qt::WindowFlags flags = Qt::WindowFlags());
  ~CellArea() override;

  DragTool *getDragTool() const;
  // The viewer holds the tool and deletes it at the next release or leave.
  void setDragTool(DragTool *dragTool);

  // Painting: cells part, called by paintEvent only.
  void drawCells(QPainter &p, const QRect toBeUpdated);

  // Level and palette cells and their shared decorations.
  void drawLevelCell(QPainter &p, int row, int col, bool isReference, bool showLevelName);
  void drawPaletteCell(QPainter &p, int row, int col, bool isReference);
  void drawDragHandle(QPainter &p, bool isStart, bool isLastRow, const QPoint &xy,
                      const QColor &sideColor) const;
  void drawEndOfDragHandle(QPainter &p, bool isEnd, const QPoint &xy,
                           const QColor &cellColor) const;
  void drawLockedDottedLine(QPainter &p, bool isLocked, bool isStart, bool isLastRow,
                            const QPoint &xy, const QColor &cellColor) const;
  void drawFrameMarker(QPainter &p, const QPoint &xy, QColor color, bool isKeyFrame = false,
                       bool isCamera = false, bool keyHighlight = false);
  void drawEndOfLevelMarker(QPainter &p, QRect rect, bool isNextEmpty, bool isStopFrame = false,
                            bool isLooped = false);
  void drawCellMarker(QPainter &p, int markId, QRect rect, bool hasFrame = false,
                      bool isNextEmpty = false);

  // Sound, sound-text and folder columns.
  void drawSoundCell(QPainter &p, int row, int col, bool isReference);
  void drawSoundTextColumn(QPainter &p, int r0, int r1, int col);
  void drawFolderColumn(QPainter &p, int r0, int r1, int col);

  // Keyframes, ease handles and loop markers.
  void drawKeyframe(QPainter &p, const QRect toBeUpdated);
  void drawKeyframeLine(QPainter &p, int col, const NumberRange &rows) const;
  bool getEaseHandles(int r0, int r1, double e0, double e1, int &rh0, int &rh1);
  void drawLoopFrameMarker(QPainter &p, int row, int col);
  // The loop start or end marker's rectangle in the cell at xy; null where
  // the row carries none.
  QRect loopMarkerRect(int row, int col, const QPoint &xy, bool *isStart = nullptr) const;

  // Mouse, keys, tooltips.
  void updateCursor();
  void onControlPressed(bool pressed);
  bool isControlPressed();
  bool isKeyFrameArea(int col, int row, QPoint mouseInCell, bool withFrameLine = true);
  bool isOverLoopFrameMarker(int row, int col, QPoint mouseInCell, QPoint frameAdj);
  void updateKeyHighlight(int row, int col);

  // The in-place typing field.
  void showRenameField(int row, int col, bool multiColumnSelected = false);
  void hideRenameField();
  RenameCellField *getRenameField() const { return m_renameCell; }

  // Context menus.
  void createCellMenu(QMenu &menu, bool isCellSelected, TXshCell cell, int row, int col,
                      bool isImplicitCell);
  void createKeyMenu(QMenu &menu);
  void createKeyLineMenu(QMenu &menu, int row, int col);
  void createNoteMenu(QMenu &menu);

  // Where the smart tabs were drawn by the last paint; null when hidden.
  QRect getLevelExtenderRect() const { return m_levelExtenderRect; }
  QRect getUpperLevelExtenderRect() const { return m_upperLevelExtenderRect; }
  QPoint getKeyHighlight() const { return m_keyHighlight; }
  QPoint getLoopFrameMarkerHighlight() const { return m_loopFrameMarkerHighlight; }

protected:
  bool event(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void paintEvent(QPaintEvent *) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *e) override;
  void dragMoveEvent(QDragMoveEvent *e) override;
  void dragLeaveEvent(QDragLeaveEvent *e) override;
  void dropEvent(QDropEvent *e) override;

protected slots:
  void openNote();
  void deleteNote();
  void onStepChanged(QAction *);
  void onReplaceByCastedLevel(QAction *action);
  void onSetCellMark();
  void onDelayToolTip();

private:
  // The input side of the construction: typing field, drops, mouse tracking.
  void initInput();

  void drawNonEmptyBackground(QPainter &p) const;
  void drawSelectionBackground(QPainter &p) const;
  void drawFoldedColumns(QPainter &p, int layerAxis, const NumberRange &frameAxis);
  void drawFrameSeparator(QPainter &p, int row, int col, bool emptyFrame, bool heldFrame = false);
  void drawCurrentTimeIndicator(QPainter &p, const QPoint &xy, bool isFolded = false);
  void drawExtenderHandles(QPainter &p);
  void drawNotes(QPainter &p, const QRect toBeUpdated);

  XsheetViewer *m_viewer;
  QRect m_levelExtenderRect;
  QRect m_upperLevelExtenderRect;
  bool m_isPanning      = false;
  bool m_isMousePressed = false;
  QPoint m_pos          = QPoint(-1, -1);
  QString m_tooltip;
  TXshCell m_tooltipCell;
  QTimer *m_timer               = nullptr;
  RenameCellField *m_renameCell = nullptr;
  bool m_dragBeginEase          = false;
  bool m_dragEndEase            = false;
  bool m_dragKeyframe           = false;
  QPoint m_keyHighlight             = QPoint(-1, -1);
  QPoint m_loopFrameMarkerHighlight = QPoint(-1, -1);
  // Whether the column last asked about has keys, for the cell names of one
  // paint: the cells of a column are painted together.
  mutable int m_keysAskedColumn  = -2;
  mutable bool m_keysAskedAnswer = false;

  // Cell painting: what one cell's painters share, and whole-column facts
  // kept until the sheet changes so that no paint reads a column's length.
  struct CellFacts;
  CellFacts gatherCellFacts(int row, int col, bool cameraRect, bool loopAwareStop) const;
  QRect cellNameRect(const QPoint &xy, int col) const;
  void drawBlockEdges(QPainter &p, const CellFacts &f, int row, TXshColumn *column,
                      const QColor &cellColor, const QColor &sideColor);
  bool isCellOrColumnSelected(int row, int col) const;
  bool isMissingFrame(const TXshCell &cell) const;
  bool isRenameFieldAt(int row, int col) const;
  const QFont &paletteCellFont();
  bool columnShowsOneLevel(int col);
  void dropColumnFacts();
  QRect nonEmptyBackgroundRect() const;

  std::map<int, bool> m_oneLevelColumns;
  const TXsheet *m_oneLevelSheet = nullptr;
  std::unique_ptr<QFont> m_paletteFont;
};

}  // namespace XsheetGUI
