#pragma once

// A curve edited by dragging its control points, in a box from (0, 0) to
// (maximum X, maximum Y); y grows upwards. The first and last points keep
// their x.

#include "tgeometry.h"

#include <QWidget>

#include <vector>

class GraphWidget : public QWidget {
  Q_OBJECT

public:
  explicit GraphWidget(QWidget *parent = nullptr);

  void setMaxXValue(double value) { m_maxX = value > 0 ? value : 1; }
  void setMaxYValue(double value) { m_maxY = value > 0 ? value : 1; }
  double getMaxXValue() const { return m_maxX; }
  double getMaxYValue() const { return m_maxY; }

  // Emit nothing.
  void setPoints(const std::vector<TPointD> &points);
  void clearPoints();
  const std::vector<TPointD> &getPoints() const { return m_points; }

  // Widget position of a curve point, and back.
  QPointF toWidget(const TPointD &p) const;
  TPointD fromWidget(const QPointF &p) const;

signals:
  // A point was moved; isDragging until the button is released.
  void controlPointChanged(bool isDragging);

protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *) override;
  void mouseMoveEvent(QMouseEvent *) override;
  void mouseReleaseEvent(QMouseEvent *) override;

private:
  QRectF graphRect() const;

  std::vector<TPointD> m_points;
  double m_maxX = 1000, m_maxY = 1000;
  int m_selected = -1;
};
