#pragma once

// The frame ruler of the xsheet viewer: frame labels and marker lines, the
// play range and its markers, the current row, the navigation tags and the
// onion-skin column. It keeps only interaction state; everything shown is
// read at paint time from the viewer, the scene and the preferences.

#include <QFont>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

enum class PredefinedRect;

class XsheetViewer;
class TXsheet;
class QCheckBox;
class QLineEdit;
class QSlider;
class QTimer;

namespace XsheetGUI {

class DragTool;
class OnionSkinPopup;

class RowArea final : public QWidget {
  Q_OBJECT

public:
  enum ShowOnionToSetFlag { None = 0, Fos, Mos, ShiftTraceGhost };

  RowArea(XsheetViewer *parent, Qt::WindowFlags flags = Qt::WindowFlags());

  DragTool *getDragTool() const;
  void setDragTool(DragTool *dragTool);

  // The frame area takes the room of the onion-skin column, in the xsheet
  // only, while neither onion skin nor shift and trace is on.
  bool checkExpandFrameArea() const;

  // The label of row r in the frame display style (empty: none drawn).
  // z counts the labelled rows since the first frame of the last second
  // and is updated. A frame rate below 1 labels every frame by number; a
  // rate below 5 labels every frame in simple view.
  static QString frameLabel(int style, int r, int &z, int frameRate, int distance,
                            bool simpleView, int extraSpaces);

  int getContextMenuRow() const { return m_contextMenuRow; }
  // The cell under the mouse holds a drawing to set markers around.
  bool canSetAutoMarkers() const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  bool event(QEvent *event) override;

public:
  // The tooltip for the last mouse position; empty when none.
  QString getTooltip() const { return m_tooltip; }

protected:

  void drawPlayRangeBackground(QPainter &p, int r0, int r1);
  void drawPlayRange(QPainter &p, int r0, int r1);
  void drawCurrentRowGadget(QPainter &p, int r0, int r1);
  void drawNavigationTags(QPainter &p, int r0, int r1);
  void drawOnionSkinBackground(QPainter &p, int r0, int r1);
  void drawCurrentTimeIndicator(QPainter &p);
  void drawCurrentTimeLine(QPainter &p);
  void drawRows(QPainter &p, int r0, int r1);
  void drawOnionSkinSelection(QPainter &p);
  void drawShiftTraceMarker(QPainter &p);
  void drawStopMotionCameraIndicator(QPainter &p);
  void drawPinnedCenterKeys(QPainter &p, int r0, int r1);

private slots:
  void resetContextMenu();
  void onHideMenu();
  void onJumpToTag();

private:
  // The row's origin along the frame axis, 0 along the layer axis.
  QPoint rowOrigin(int row) const;
  // Whether pos (widget coordinates) is on the play-range marker drawn at row
  // (the start marker, or the end marker when end is set).
  bool isOnPlayRangeMarker(const QPoint &pos, int row, bool end) const;
  // The frame-zoom adjustment, halved and rounded.
  QPoint halfZoomAdjustment() const;
  int frameAreaExpansion() const;
  // The rectangle drawn as a mark at the row.
  QRect markRect(PredefinedRect which, int row) const;
  // Where the row sits along the frame axis, at the middle of the rectangle.
  int markFramePosition(PredefinedRect which, int row) const;
  // The row under the point and the point within that row.
  int rowAt(const QPoint &pos) const;
  QPoint posInRow(const QPoint &pos) const;
  // A rectangle of the orientation shrunk by the frame zoom.
  QRect zoomAdjusted(PredefinedRect which) const;
  // The onion-skin column with the fixed dots, which the timeline puts
  // beside the onion area.
  bool inOnionColumn(const QPoint &inRow) const;
  // Opens the opacity popup when the click is on an onion-skin mark.
  bool openOnionSkinPopup(QContextMenuEvent *event);
  // The column that a column hangs from through column parents, the columns
  // hanging from that root, and the one of them pinned at the row (-1: none).
  int pinnedRootColumn(int col) const;
  std::vector<int> pinnedFamily(int root) const;
  int pinnedColumnAt(const std::vector<int> &family, int row) const;

  XsheetViewer *m_viewer;
  int m_row                         = -1;
  ShowOnionToSetFlag m_showOnionToSet = None;
  int m_r0                          = 0;
  int m_r1                          = 5;
  QPoint m_pos                      = QPoint(-1, -1);
  QString m_tooltip;
  bool m_isPanning                  = false;
  QTimer *m_resetMenuTimer          = nullptr;
  int m_contextMenuRow              = -1;
  bool m_editTagEnabled             = false;
  OnionSkinPopup *m_onionSkinPopup  = nullptr;
  QFont m_labelFont;
  bool m_labelFontMade = false;
};

// The opacity of one onion-skin mark: a percentage, or automatic by the
// mark's distance from the current frame. Every change is stored at once.
class OnionSkinPopup final : public QWidget {
  Q_OBJECT

public:
  OnionSkinPopup(QWidget *parent, bool isVertical);

  // Loads the mark: the fixed row os, or the relative offset os.
  void setOnionSkinData(int currentRow, int os, bool isFixed, TXsheet *xsh, int currentCol);

protected:
  void mouseReleaseEvent(QMouseEvent *) override {}

private slots:
  void onSliderReleased();
  void onSliderValueChanged(int value);
  void onSliderChange(int value);
  void onValueChanged(const QString &text);
  void onAutoClicked(bool checked);

private:
  QSlider *m_slider;
  QLineEdit *m_value;
  QCheckBox *m_autoCB;
  int m_os             = 0;
  bool m_isFixed       = false;
  int m_distance       = 0;
  bool m_initializing  = false;
};

// Orders (row, fade) pairs by row, the greater row first.
bool descending(const std::pair<int, double> &a, const std::pair<int, double> &b);

}  // namespace XsheetGUI
