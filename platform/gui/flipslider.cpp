#include "flipslider.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
const int kHandleWidth = 7;
const int kMarkerSize  = 6;
}  // namespace

FlipSlider::FlipSlider(QWidget *parent) : QAbstractSlider(parent) {
  setOrientation(Qt::Horizontal);
  setFocusPolicy(Qt::ClickFocus);
  setRange(1, 1);
}

void FlipSlider::setProgressBarStatus(const std::vector<unsigned char> *status) {
  m_status = status;
  update();
}

void FlipSlider::setProgressBarEnabled(bool enabled) {
  m_progressEnabled = enabled;
  update();
}

void FlipSlider::setMarkers(int from, int to) {
  m_markerFrom = from;
  m_markerTo   = to;
  update();
}

int FlipSlider::markerLineY() { return kMarkerSize - 1; }

QColor FlipSlider::statusColor(unsigned char status) {
  switch (status) {
  case eFrameRendering:
    return QColor(255, 200, 0);
  case eFrameReady:
    return QColor(0, 190, 60);
  case eFrameFailed:
    return QColor(220, 30, 30);
  default:
    return QColor(120, 120, 120);
  }
}

QSize FlipSlider::sizeHint() const { return QSize(200, 20); }
QSize FlipSlider::minimumSizeHint() const { return QSize(40, 20); }

QRect FlipSlider::grooveRect() const {
  // Half a handle of room on both sides keeps the first and last handle
  // inside the widget; the markers sit above the groove.
  const int margin = kHandleWidth / 2 + 1;
  const int top    = kMarkerSize + 3;
  const int room   = std::max(4, height() - top - 2);
  const int h      = std::min(room, 10);
  return QRect(margin, top + (room - h) / 2, std::max(1, width() - 2 * margin), h);
}

int FlipSlider::cellWidth() const {
  const int count = std::max(1, maximum() - minimum() + 1);
  return std::max(1, grooveRect().width() / count);
}

int FlipSlider::frameToX(int frame) const {
  const QRect g   = grooveRect();
  const int count = std::max(1, maximum() - minimum() + 1);
  return g.left() + int(qint64(frame - minimum()) * g.width() / count);
}

int FlipSlider::xToFrame(int x) const {
  const QRect g   = grooveRect();
  const int count = std::max(1, maximum() - minimum() + 1);
  const int cell  = int(qint64(x - g.left()) * count / std::max(1, g.width()));
  return std::min(maximum(), std::max(minimum(), minimum() + cell));
}

void FlipSlider::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QRect g = grooveRect();
  p.fillRect(g, statusColor(eFrameNotStarted));

  // One cell per frame in its render state.
  if (m_progressEnabled && m_status && isEnabled()) {
    const int count = maximum() - minimum() + 1;
    const int n     = std::min<int>(count, int(m_status->size()));
    for (int i = 0; i < n; ++i) {
      const unsigned char s = (*m_status)[i];
      if (s == eFrameNotStarted) continue;
      const int x0 = frameToX(minimum() + i), x1 = frameToX(minimum() + i + 1);
      p.fillRect(QRect(x0, g.top(), std::max(1, x1 - x0), g.height()), statusColor(s));
    }
  }

  // The marked part: a line above the groove between two flags.
  if (m_markerFrom <= m_markerTo && m_markerTo >= minimum() && m_markerFrom <= maximum()) {
    const int from = std::max(m_markerFrom, minimum()), to = std::min(m_markerTo, maximum());
    const int x0 = frameToX(from), x1 = frameToX(to + 1) - 1;
    p.setPen(Qt::NoPen);
    p.setBrush(markerColor());
    p.drawRect(QRect(x0, kMarkerSize - 2, std::max(1, x1 - x0 + 1), 2));
    if (m_markerFrom >= minimum())
      p.drawPolygon(
          QPolygon({QPoint(x0, 0), QPoint(x0 + kMarkerSize, 0), QPoint(x0, kMarkerSize)}));
    if (m_markerTo <= maximum())
      p.drawPolygon(QPolygon({QPoint(x1 + 1, 0), QPoint(x1 + 1 - kMarkerSize, 0),
                              QPoint(x1 + 1, kMarkerSize)}));
  }

  // The handle, centred on the current frame's cell.
  const int cx = (frameToX(value()) + frameToX(value() + 1)) / 2;
  const QRect handle(cx - kHandleWidth / 2, kMarkerSize + 1, kHandleWidth,
                     std::max(g.height() + 4, height() - kMarkerSize - 2));
  p.setPen(QPen(palette().color(QPalette::Shadow), 1));
  p.setBrush(isEnabled() ? palette().color(QPalette::Button)
                         : palette().color(QPalette::Disabled, QPalette::Button));
  p.drawRect(handle.adjusted(0, 0, -1, -1));
}

void FlipSlider::mousePressEvent(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) {
    e->ignore();
    return;
  }
  setSliderDown(true);
  setValue(xToFrame(e->pos().x()));
  e->accept();
}

void FlipSlider::mouseMoveEvent(QMouseEvent *e) {
  if (!isSliderDown()) return;
  setValue(xToFrame(e->pos().x()));
}

void FlipSlider::mouseReleaseEvent(QMouseEvent *e) {
  if (!isSliderDown()) return;
  setValue(xToFrame(e->pos().x()));
  setSliderDown(false);  // emits sliderReleased
}
