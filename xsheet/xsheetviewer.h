#pragma once

// The exposure-sheet widget: the grid of the current xsheet shown top to
// bottom ("Xsheet" panel) or left to right ("Timeline" panel), with its frame
// ruler, column headers, note corner, quick toolbar, path bar and footer.
// The sections take their geometry, zoom, scrolling, auto-pan and drag-tool
// protocol from here.

#include "cellposition.h"
#include "framescroller.h"
#include "orientation.h"
#include "saveloadqsettings.h"
#include "tgeometry.h"
#include "xsheetstyle.h"

#include <QList>
#include <QPoint>
#include <QScrollArea>

class QDropEvent;
class QMouseEvent;
class QPainter;
class TCellKeyframeSelection;
class TCellSelection;
class TColumnSelection;
class TKeyframeSelection;
class TSelection;
class TStageObjectId;
class TXshCell;
class TXshLevel;
class TXsheet;
class LayerFooterPanel;

namespace XsheetGUI {

class ColumnArea;
class RowArea;
class CellArea;
class NoteArea;
class NoteWidget;
class QuickToolbar;
class BreadcrumbArea;
class DragTool;

const int SCROLLBAR_WIDTH   = 16;
const int TOOLBAR_HEIGHT    = 29;
const int BREADCRUMB_HEIGHT = 29;
const int ZOOM_FACTOR_MIN   = 20;
const int ZOOM_FACTOR_MAX   = 100;
const int NoteWidth         = 70;
const int NoteHeight        = 18;

// Answers a tooltip event of one of the viewer's areas: shows text at the
// widget point pos, or hides any tooltip when text is empty.
void showAreaTooltip(QWidget *area, const QPoint &pos, const QString &text);

}  // namespace XsheetGUI

// A scroll area whose keys and wheel go on to the viewer.
class XsheetScrollArea final : public QScrollArea {
  Q_OBJECT

public:
  explicit XsheetScrollArea(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
      : QScrollArea(parent) {
    setWindowFlags(windowFlags() | flags);
  }

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
};

class XsheetViewer final : public XsheetStyle, public SaveLoadQSettings {
  Q_OBJECT

public:
  enum FrameDisplayStyle { Frame = 0, SecAndFrame, SixSecSheet, ThreeSecSheet };
  static FrameDisplayStyle to_enum(int n) {
    return n >= Frame && n < ThreeSecSheet ? FrameDisplayStyle(n) : ThreeSecSheet;
  }

  explicit XsheetViewer(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~XsheetViewer() override;

  // Geometry ----------------------------------------------------------------
  // Never null; throws std::runtime_error "!m_orientation" before one is set.
  const Orientation *orientation() const;
  void flipOrientation();
  // Grows the cell area and the header strips for a pending scroll of
  // (dx, dy); true when the size changed.
  bool refreshContentSize(int dx, int dy);
  void updateAreeSize();

  QPoint positionToXY(const CellPosition &position) const;
  CellPosition xyToPosition(const QPoint &point) const;
  CellPosition xyToPosition(const TPointT<int> &point) const;
  CellPosition xyToPosition(const TPointT<double> &point) const;
  CellRange xyRectToRange(const QRect &rect) const;
  QRect rangeToXYRect(const CellRange &range) const;
  int rowToFrameAxis(int frame) const;
  int columnToLayerAxis(int layer) const;
  int colToTimelineLayerAxis(int layer) const;

  void drawPredefinedPath(QPainter &p, PredefinedPath which, const QPoint &xy,
                          const QColor *fill = nullptr, const QColor *outline = nullptr,
                          int lineWidth = 1) const;
  void drawPredefinedPath(QPainter &p, PredefinedPath which, const CellPosition &cellPosition,
                          const QColor *fill = nullptr, const QColor *outline = nullptr,
                          int lineWidth = 1) const;

  // Zoom --------------------------------------------------------------------
  void zoomToFramesPerPage(int frames);
  QList<int> availableFramesPerPage() const;

  // Scrolling ---------------------------------------------------------------
  void scroll(QPoint delta);
  void scrollTo(int row, int col);
  void scrollToRow(int row);
  void scrollToColumn(int col);
  void scrollToHorizontalRange(int x0, int x1);
  void scrollToVerticalRange(int y0, int y1);
  int getColumnScrollValue() const;

  void setAutoPanSpeed(const QPoint &speed);
  void setAutoPanSpeed(const QRect &widgetBounds, const QPoint &mousePos);
  void stopAutoPan() { setAutoPanSpeed(QPoint()); }
  bool isAutoPanning() const { return m_autoPanSpeed.x() != 0 || m_autoPanSpeed.y() != 0; }
  QPoint getAutoPanSpeed() const { return m_autoPanSpeed; }

  // Current objects ---------------------------------------------------------
  TXsheet *getXsheet() const;
  int getCurrentColumn() const;
  int getCurrentRow() const;
  void setCurrentColumn(int col);
  void setCurrentRow(int row);
  TStageObjectId getObjectId(int col) const;
  int getMenuColumnTarget() const;

  // Drag tools --------------------------------------------------------------
  // The viewer owns the tool until the next release or leave.
  void setDragTool(XsheetGUI::DragTool *dragTool);
  XsheetGUI::DragTool *getDragTool() const { return m_dragTool; }
  void dragToolClick(QMouseEvent *event);
  void dragToolDrag(QMouseEvent *event);
  void dragToolRelease(QMouseEvent *event);
  void dragToolClick(QDropEvent *event);
  void dragToolDrag(QDropEvent *event);
  void dragToolRelease(QDropEvent *event);
  void dragToolLeave(QEvent *event);

  // Selections --------------------------------------------------------------
  TColumnSelection *getColumnSelection() const { return m_columnSelection; }
  TCellSelection *getCellSelection() const;
  TKeyframeSelection *getKeyframeSelection() const;
  TCellKeyframeSelection *getCellKeyframeSelection() const { return m_cellKeyframeSelection; }
  bool areCellsSelectedEmpty();
  bool areSoundCellsSelected();
  bool areSoundTextCellsSelected();
  bool areFolderCellsSelected();
  bool areCameraCellsSelected();

  // Sound scrub -------------------------------------------------------------
  void setScrubHighlight(int row, int startRow, int col);
  void resetScrubHighlight();
  void getScrubHeighlight(int &r0, int &r1);
  bool isScrubHighlighted(int row, int col);

  // Memo notes --------------------------------------------------------------
  const QList<XsheetGUI::NoteWidget *> &getNotesWidget() const { return m_noteWidgets; }
  void addNoteWidget(XsheetGUI::NoteWidget *w);
  void discardNoteWidget();
  void clearNoteWidgets();
  void updateNoteWidgets();
  int getCurrentNoteIndex() const { return m_currentNoteIndex; }
  void setCurrentNoteIndex(int currentNoteIndex);
  // After the note at index left the set: drops that note's widget, renumbers
  // the later ones and leaves no note current.
  void discardNoteWidget(int index);

  // Repaint -----------------------------------------------------------------
  void updateCells();
  void updateRows();
  void updateColumns();

  // Other -------------------------------------------------------------------
  QString getFrameNumberWithLetters(int frame);
  void setFrameDisplayStyle(FrameDisplayStyle style);
  FrameDisplayStyle getFrameDisplayStyle() const { return m_frameDisplayStyle; }
  void toggleCurrentFolderOpenClose();
  void setQtModifiers(Qt::KeyboardModifiers modifiers) { m_qtModifiers = modifiers; }
  int getXsheetBodyOffset() const { return m_xsheetBodyOffset; }
  void setXsheetBodyOffset(int offset) { m_xsheetBodyOffset = offset; }
  int getTimelineBodyOffset() const { return m_timelineBodyOffset; }
  void setTimelineBodyOffset(int offset) { m_timelineBodyOffset = offset; }
  QString getXsheetLayout() const { return m_xsheetLayout; }
  bool isPanningArmed() const { return m_panningArmed; }

  // Colours (style properties and preferences) -------------------------------
  void getCellTypeAndColors(int &ltype, QColor &cellColor, QColor &sideColor,
                            const TXshCell &cell, bool isSelected = false);
  void getColumnColor(QColor &color, QColor &sideColor, int index, TXsheet *xsh);
  void getButton(const int &btype, QColor &bgColor, QString &svgIconPath, bool isTimeline);
  QColor getColumnFocusColor();
  QColor getCellFocusColor();

  // The sections, for the panels and the tests.
  XsheetGUI::CellArea *getCellArea() const { return m_cellArea; }
  XsheetGUI::ColumnArea *getColumnArea() const { return m_columnArea; }
  XsheetGUI::RowArea *getRowArea() const { return m_rowArea; }
  XsheetGUI::NoteArea *getNoteArea() const { return m_noteArea; }
  LayerFooterPanel *getLayerFooterPanel() const { return m_layerFooterPanel; }
  QScrollArea *getCellScrollArea() const { return m_cellScrollArea; }
  QScrollArea *getColumnScrollArea() const { return m_columnScrollArea; }
  QScrollArea *getRowScrollArea() const { return m_rowScrollArea; }
  QScrollArea *getNoteScrollArea() const { return m_noteScrollArea; }
  QScrollArea *getToolbarScrollArea() const { return m_toolbarScrollArea; }
  QScrollArea *getBreadcrumbScrollArea() const { return m_breadcrumbScrollArea; }
  Spreadsheet::FrameScroller &getFrameScroller() { return m_frameScroller; }

  // Room settings: "orientation", "frameZoomFactor", "xsheetBodyOffset",
  // "timelineBodyOffset".
  void save(QSettings &settings, bool forPopupIni = false) const override;
  void load(QSettings &settings) override;

  // The column a header menu was opened on, for the commands the menu runs;
  // -999 while no menu is open (-1 is the camera column). Kept by the column
  // area, which opens the menus.
  void setMenuColumnTarget(int col);

signals:
  void orientationChanged(const Orientation *newOrientation);

public slots:
  void positionSections();
  void onSceneSwitched();
  void onXsheetChanged();
  void onCurrentFrameSwitched();
  void onPlayingStatusChanged();
  void onCurrentColumnSwitched();
  void onSelectionSwitched(TSelection *oldSelection, TSelection *newSelection);
  void onSelectionChanged(TSelection *selection);
  void updateAllAree(bool isDragging = false);
  void updateColumnArea();
  void updateCellColumnAree();
  void updateCellRowAree();
  void onScrubStopped();
  void onPreferenceChanged(const QString &prefName);
  void changeWindowTitle();
  void resetXsheetNotes();
  void onOrientationChanged(const Orientation *newOrientation);
  void onPrepareToScrollOffset(const QPointF &offset);
  void onZoomScrollAdjust(QPointF &offset, bool toZoom);
  // Stores the factor (20 to 100) without zooming.
  void setFrameZoomFactor(int f) { m_frameZoomFactor = f; }
  // The effective zoom percentage: the stored factor in the timeline, 50 to
  // 100 in the vertical sheet.
  int getFrameZoomFactor() const;
  QPoint getFrameZoomAdjustment() const;
  void zoomOnFrame(int frame, int factor);

protected:
  void showEvent(QShowEvent *) override;
  void hideEvent(QHideEvent *) override;
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  bool event(QEvent *event) override;
  void enterEvent(QEvent *) override;
  void leaveEvent(QEvent *) override;
  void wheelEvent(QWheelEvent *event) override;
  void timerEvent(QTimerEvent *) override;

private:
  void connectScrollBars();
  void disconnectScrollBars();
  void connectOrDisconnectScrollBars(bool toConnect);
  void connectHandles(bool toConnect);
  int storedZoomOrFull() const;
  QRect cellAreaVisibleRect() const;
  int firstShownColumn() const;
  // The cell area's size for the sheet, at least minimum (along the layers
  // of the timeline exactly the stack of columns).
  QSize contentSize(const QSize &minimum) const;
  void setContentSize(const QSize &size, bool withNoteArea);

  XsheetScrollArea *m_cellScrollArea       = nullptr;
  XsheetScrollArea *m_columnScrollArea     = nullptr;
  XsheetScrollArea *m_rowScrollArea        = nullptr;
  XsheetScrollArea *m_noteScrollArea       = nullptr;
  XsheetScrollArea *m_toolbarScrollArea    = nullptr;
  XsheetScrollArea *m_breadcrumbScrollArea = nullptr;

  XsheetGUI::ColumnArea *m_columnArea         = nullptr;
  XsheetGUI::RowArea *m_rowArea               = nullptr;
  XsheetGUI::CellArea *m_cellArea             = nullptr;
  XsheetGUI::NoteArea *m_noteArea             = nullptr;
  XsheetGUI::QuickToolbar *m_toolbar          = nullptr;
  XsheetGUI::BreadcrumbArea *m_breadcrumbArea = nullptr;
  LayerFooterPanel *m_layerFooterPanel        = nullptr;

  Spreadsheet::FrameScroller m_frameScroller;

  int m_timerId = 0;
  QPoint m_autoPanSpeed;
  QPoint m_lastAutoPanPos;

  TColumnSelection *m_columnSelection             = nullptr;
  TCellKeyframeSelection *m_cellKeyframeSelection = nullptr;

  int m_scrubCol = -1, m_scrubRow0 = -1, m_scrubRow1 = -1;

  bool m_isCurrentFrameSwitched  = false;
  bool m_isCurrentColumnSwitched = false;

  XsheetGUI::DragTool *m_dragTool = nullptr;

  bool m_isComputingSize = false;

  QList<XsheetGUI::NoteWidget *> m_noteWidgets;
  int m_currentNoteIndex = 0;

  Qt::KeyboardModifiers m_qtModifiers;

  const Orientation *m_orientation = nullptr;
  QString m_xsheetLayout           = "Classic";
  int m_frameZoomFactor            = 100;
  CellPosition m_ctrlSelectRef;
  int m_xsheetBodyOffset   = 0;
  int m_timelineBodyOffset = 0;
  FrameDisplayStyle m_frameDisplayStyle = Frame;
  bool m_panningArmed                   = false;

  // Connections that stay while hidden are made once.
  bool m_persistentConnectionsMade = false;
};
