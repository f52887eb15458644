#include "ruler.h"

#include "sceneviewer.h"

#include "glwidgetforhighdpi.h"
#include "kravoscene.h"
#include "stage.h"
#include "tapp.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// Squared distance, in values, within which a press grabs a guide.
const double kRulerGrabDist2 = 25;

}  // namespace

Ruler::Ruler(QWidget *parent, SceneViewer *viewer, bool vertical)
    : QWidget(parent), m_viewer(viewer), m_vertical(vertical) {
  if (vertical) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setFixedWidth(12);
    setToolTip(tr("Click to create an horizontal guide"));
  } else {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(12);
    setToolTip(tr("Click to create a vertical guide"));
  }
  setMouseTracking(true);
}

Ruler::Guides &Ruler::getGuides() const {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) {
    // No scene, no guides: an empty list nobody keeps.
    static Guides none;
    none.clear();
    return none;
  }
  TSceneProperties *properties = scene->getProperties();
  return m_vertical ? properties->getVGuides() : properties->getHGuides();
}

int Ruler::getGuideCount() const { return int(getGuides().size()); }

double Ruler::getGuide(int index) const { return getGuides()[index]; }

double Ruler::zoomScaleOf(const TAffine &view, bool flippedX) {
  // The length of the x axis's image: a rotated view keeps its zoom (its
  // a11 alone falls to 0 at a quarter turn).
  const double magnitude = std::hypot(view.a11, view.a21);
  return flippedX ? -magnitude : magnitude;
}

double Ruler::getZoomScale() const {
  if (m_viewer->is3DView()) return m_viewer->getZoomScale3D();
  return zoomScaleOf(m_viewer->getViewMatrix(), m_viewer->getIsFlippedX());
}

int Ruler::devicePixelRatioOfViewer() const {
  return std::max(1, int(getDevicePixelRatio(m_viewer)));
}

double Ruler::getPan() const {
  if (m_viewer->is3DView()) {
    const TPointD pan = m_viewer->getPan3D();
    return m_vertical ? pan.y : pan.x;
  }
  const TAffine view = m_viewer->getViewMatrix();
  const double r     = devicePixelRatioOfViewer();
  return (m_vertical ? view.a23 : view.a13) / r;
}

double Ruler::getUnit() const { return Stage::inch / Stage::standardDpi * getZoomScale(); }

void Ruler::getIndices(double origin, double iunit, int size, int &i0, int &i1, int &ic) const {
  const double n = size * iunit;
  if (origin >= 0) {
    const int f = int(std::floor(origin * iunit));
    i0          = -f;
    i1          = int(std::floor(n)) - f;
    // Move the origin tick onto a multiple of 10 so that i0 lands in 0..9.
    const int d = -int(std::floor(i0 / 10.0)) * 10;
    i0 += d;
    i1 += d;
    ic = d;
  } else {
    i0 = int(std::ceil(-origin * iunit));
    i1 = int(std::floor(n)) + i0;
    ic = 0;
  }
  // A flipped view has a negative spacing: its indices run downwards.
  if (m_viewer->getIsFlippedX()) std::swap(i0, i1);
}

bool Ruler::isFlippedOneWay() const {
  return m_viewer->getIsFlippedX() != m_viewer->getIsFlippedY();
}

double Ruler::posToValue(const QPoint &p) const {
  const double zoom = getZoomScale();
  if (zoom == 0) return 0;
  const double pan = getPan();
  if (m_vertical) {
    const double a     = height() / 2 - p.y();
    const double value = (a - pan) / zoom;
    return isFlippedOneWay() ? -value : value;
  }
  const double a = p.x() - width() / 2;
  return (a - pan) / zoom;
}

int Ruler::guidePosition(double value) const {
  const double r    = devicePixelRatioOfViewer();
  const double zoom = getZoomScale();
  const double pan  = getPan();
  if (m_vertical) {
    const double origin = height() * 0.5 - pan;
    const double s      = isFlippedOneWay() ? -zoom : zoom;
    return int(origin - value / r * s);
  }
  const double origin = width() * 0.5 + pan;
  return int(origin + value / r * zoom);
}

void Ruler::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), m_parentBgColor);
  if (m_vertical)
    drawVertical(p);
  else
    drawHorizontal(p);
}

namespace {

// Tick height (or width) from the edge: the origin tick nearly the full
// ruler, every tenth long, every fifth medium.
int rulerTickStart(int i, int ic, int full) {
  if (i == ic) return 1;
  const int k = i - ic;
  if (k % 10 == 0) return full - 8;
  if (k % 5 == 0) return full - 5;
  return full - 3;
}

}  // namespace

void Ruler::drawHorizontal(QPainter &p) {
  const int w = width(), h = height();
  p.setPen(m_borderColor);
  p.drawLine(0, h - 1, w - 1, h - 1);

  const double origin  = w * 0.5 + getPan();
  const double spacing = 10 * getUnit();

  const Guides &guides = getGuides();
  const int count      = int(guides.size());
  const int n          = m_hiding ? count - 1 : count;
  for (int i = 0; i < n; ++i) {
    const QColor color = (m_moving && i == count - 1) ? m_handleDragColor : m_handleColor;
    const int x        = guidePosition(guides[i]);
    p.fillRect(QRect(QPoint(x - 1, 0), QPoint(x, h - 2)), color);
  }

  // Ticks closer than a pixel would only fill the ruler, and a view with no
  // extent would ask for unbounded many of them.
  if (!(std::abs(spacing) >= 1)) return;
  int i0, i1, ic;
  getIndices(origin, 1 / spacing, w, i0, i1, ic);
  if (i1 < i0) return;
  p.setPen(m_scaleColor);
  for (int i = i0; i <= i1; ++i) {
    const int x = int(std::floor((i - ic) * spacing + origin));
    p.drawLine(x, rulerTickStart(i, ic, h), x, h - 2);
  }
}

void Ruler::drawVertical(QPainter &p) {
  const int w = width(), h = height();
  p.setPen(m_borderColor);
  p.drawLine(w - 1, 0, w - 1, h - 1);

  const double origin  = h * 0.5 - getPan();
  const double spacing = 10 * getUnit();

  const Guides &guides = getGuides();
  const int count      = int(guides.size());
  const int n          = m_hiding ? count - 1 : count;
  for (int i = 0; i < n; ++i) {
    const QColor color = (m_moving && i == count - 1) ? m_handleDragColor : m_handleColor;
    const int y        = guidePosition(guides[i]);
    p.fillRect(QRect(QPoint(0, y - 1), QPoint(w - 2, y)), color);
  }

  if (!(std::abs(spacing) >= 1)) return;
  int i0, i1, ic;
  getIndices(origin, 1 / spacing, h, i0, i1, ic);
  if (i1 < i0) return;
  p.setPen(m_scaleColor);
  for (int i = i0; i <= i1; ++i) {
    const int y = int(std::round((i - ic) * spacing + origin));
    p.drawLine(rulerTickStart(i, ic, w), y, w - 2, y);
  }
}

void Ruler::mousePressEvent(QMouseEvent *e) {
  const Qt::MouseButton button = e->button();
  if (button != Qt::LeftButton && button != Qt::RightButton) return;

  const double v = posToValue(e->pos());
  const double r = devicePixelRatioOfViewer();
  m_moving = m_hiding = false;

  Guides &guides = getGuides();
  int nearest    = -1;
  double best    = 0;
  for (int i = 0; i < int(guides.size()); ++i) {
    const double d = guides[i] / r - v;
    if (nearest < 0 || d * d < best) {
      nearest = i;
      best    = d * d;
    }
  }

  if (button == Qt::RightButton) {
    if (nearest < 0) return;
    std::swap(guides[nearest], guides.back());
    if (best <= kRulerGrabDist2) {
      guides.pop_back();
      update();
      m_viewer->update();
    }
    return;
  }

  if (nearest >= 0 && best <= kRulerGrabDist2) {
    std::swap(guides[nearest], guides.back());
    m_moving = true;
    update();
    return;
  }
  guides.push_back(r * v);
  m_viewer->update();
  m_moving = true;
  update();
}

void Ruler::mouseMoveEvent(QMouseEvent *e) {
  if (m_moving) {
    Guides &guides = getGuides();
    // The scene may have been switched under the drag.
    if (guides.empty()) {
      m_moving = m_hiding = false;
      return;
    }
    const QPoint pos = e->pos();
    m_hiding         = m_vertical ? pos.x() < 0 : pos.y() < 0;
    guides.back()    = devicePixelRatioOfViewer() * posToValue(pos);
    update();
    m_viewer->update();
    return;
  }
  m_moving = m_hiding = false;

  const double v       = posToValue(e->pos());
  const double r       = devicePixelRatioOfViewer();
  const Guides &guides = getGuides();
  bool near            = false;
  for (double g : guides) {
    const double d = g / r - v;
    if (d * d < kRulerGrabDist2) {
      near = true;
      break;
    }
  }
  if (near)
    setToolTip(tr("Left-click and drag to move guide, right-click to delete guide."));
  else if (m_vertical)
    setToolTip(tr("Click to create a horizontal guide"));
  else
    setToolTip(tr("Click to create a vertical guide"));
}

void Ruler::mouseReleaseEvent(QMouseEvent *) {
  if (!m_moving) return;
  Guides &guides = getGuides();
  if (m_hiding && !guides.empty()) guides.pop_back();
  m_moving = m_hiding = false;
  update();
  m_viewer->update();
}
