#pragma once

// The ruler along one side of a scene viewer: ticks in the stage's units and
// the guides of that side, added, moved and removed with the mouse. The
// guides are kept in the current scene's properties, never here.

#include <vector>

#include <QColor>
#include <QWidget>

#include "tgeometry.h"

class QPainter;
class SceneViewer;

class Ruler final : public QWidget {
  Q_OBJECT

  Q_PROPERTY(QColor ParentBGColor READ getParentBGColor WRITE setParentBGColor)
  Q_PROPERTY(QColor ScaleColor READ getScaleColor WRITE setScaleColor)
  Q_PROPERTY(QColor BorderColor READ getBorderColor WRITE setBorderColor)
  Q_PROPERTY(QColor HandleColor READ getHandleColor WRITE setHandleColor)
  Q_PROPERTY(QColor HandleDragColor READ getHandleDragColor WRITE setHandleDragColor)

public:
  typedef std::vector<double> Guides;

  Ruler(QWidget *parent, SceneViewer *viewer, bool vertical);

  // The current scene's guides of this side (x values for the horizontal
  // ruler, y values for the vertical one), looked up at every call.
  Guides &getGuides() const;
  int getGuideCount() const;
  double getGuide(int index) const;

  // Device pixels per stage unit along the ruler, negative in a view flipped
  // horizontally.
  double getZoomScale() const;
  // The view's pan along the ruler, in widget pixels.
  double getPan() const;
  // Ruler pixels per stage unit.
  double getUnit() const;
  // The range of tick indices to draw (see the .cpp); ic is the index of the
  // tick at the origin.
  void getIndices(double origin, double iunit, int size, int &i0, int &i1, int &ic) const;
  // The value (before the device pixel ratio) under a widget point.
  double posToValue(const QPoint &p) const;

  // The zoom a view matrix gives along its x axis: the length the axis is
  // scaled to, whatever the rotation, negative when flipped horizontally.
  static double zoomScaleOf(const TAffine &view, bool flippedX);

  QColor getParentBGColor() const { return m_parentBgColor; }
  void setParentBGColor(const QColor &color) { m_parentBgColor = color; }
  QColor getScaleColor() const { return m_scaleColor; }
  void setScaleColor(const QColor &color) { m_scaleColor = color; }
  QColor getBorderColor() const { return m_borderColor; }
  void setBorderColor(const QColor &color) { m_borderColor = color; }
  QColor getHandleColor() const { return m_handleColor; }
  void setHandleColor(const QColor &color) { m_handleColor = color; }
  QColor getHandleDragColor() const { return m_handleDragColor; }
  void setHandleDragColor(const QColor &color) { m_handleDragColor = color; }

  bool isVertical() const { return m_vertical; }
  bool isMoving() const { return m_moving; }
  bool isHiding() const { return m_hiding; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  // The style sheet sets them; these hold without one.
  QColor m_parentBgColor = QColor(226, 226, 226), m_scaleColor = QColor(32, 32, 32),
         m_borderColor = QColor(140, 140, 140), m_handleColor = QColor(0, 120, 215),
         m_handleDragColor = QColor(232, 80, 26);
  SceneViewer *m_viewer;
  bool m_vertical;
  bool m_moving = false;
  bool m_hiding = false;

  void drawVertical(QPainter &p);
  void drawHorizontal(QPainter &p);
  int devicePixelRatioOfViewer() const;
  // The ruler position of a guide value.
  int guidePosition(double value) const;
  bool isFlippedOneWay() const;
};
