#include "graphwidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kGraphWidgetMargin     = 8;
constexpr double kGraphWidgetGrabRadius = 6;
}  // namespace

GraphWidget::GraphWidget(QWidget *parent) : QWidget(parent) { setMouseTracking(false); }

void GraphWidget::setPoints(const std::vector<TPointD> &points) {
  m_points   = points;
  m_selected = -1;
  update();
}

void GraphWidget::clearPoints() { setPoints({}); }

QRectF GraphWidget::graphRect() const {
  return QRectF(rect()).adjusted(kGraphWidgetMargin, kGraphWidgetMargin, -kGraphWidgetMargin,
                                 -kGraphWidgetMargin);
}

QPointF GraphWidget::toWidget(const TPointD &p) const {
  const QRectF r = graphRect();
  return QPointF(r.left() + p.x / m_maxX * r.width(), r.bottom() - p.y / m_maxY * r.height());
}

TPointD GraphWidget::fromWidget(const QPointF &p) const {
  const QRectF r = graphRect();
  if (r.width() <= 0 || r.height() <= 0) return TPointD();
  return TPointD((p.x() - r.left()) / r.width() * m_maxX,
                 (r.bottom() - p.y()) / r.height() * m_maxY);
}

void GraphWidget::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(graphRect());
  if (m_points.empty()) return;
  QPainterPath path(toWidget(m_points.front()));
  for (size_t i = 1; i < m_points.size(); ++i) path.lineTo(toWidget(m_points[i]));
  painter.setPen(QPen(palette().color(QPalette::Text), 1.5));
  painter.drawPath(path);
  for (size_t i = 0; i < m_points.size(); ++i) {
    painter.setBrush(int(i) == m_selected ? palette().color(QPalette::Highlight)
                                          : palette().color(QPalette::Base));
    painter.drawEllipse(toWidget(m_points[i]), 3.5, 3.5);
  }
}

void GraphWidget::mousePressEvent(QMouseEvent *e) {
  m_selected = -1;
  double best = kGraphWidgetGrabRadius;
  for (size_t i = 0; i < m_points.size(); ++i) {
    const QPointF d = toWidget(m_points[i]) - e->localPos();
    const double distance = std::hypot(d.x(), d.y());
    if (distance <= best) best = distance, m_selected = int(i);
  }
  update();
}

void GraphWidget::mouseMoveEvent(QMouseEvent *e) {
  if (m_selected < 0 || !(e->buttons() & Qt::LeftButton)) return;
  TPointD p = fromWidget(e->localPos());
  p.y       = std::clamp(p.y, 0.0, m_maxY);
  const int last = int(m_points.size()) - 1;
  if (m_selected == 0 || m_selected == last) {
    p.x = m_points[m_selected].x;
  } else {
    // Between its neighbours, so the curve stays a function of x.
    p.x = std::clamp(p.x, m_points[m_selected - 1].x, m_points[m_selected + 1].x);
  }
  m_points[m_selected] = p;
  update();
  emit controlPointChanged(true);
}

void GraphWidget::mouseReleaseEvent(QMouseEvent *) {
  if (m_selected < 0) return;
  emit controlPointChanged(false);
}
