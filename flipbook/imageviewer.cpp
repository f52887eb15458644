#include "imageviewer.h"

#include "commandmanager.h"
#include "flipbook.h"
#include "flipconsole.h"
#include "histogrampopup.h"
#include "imageutils.h"
#include "preferences.h"
#include "safearea.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

TPixel32 ivOpaque(const QColor &color) {
  return TPixel32(color.red(), color.green(), color.blue(), 255);
}

// The canvas pixels whose centres fall inside a rectangle of canvas
// coordinates.
TRect ivCoveredPixels(const TRectD &r) {
  if (r.isEmpty()) return TRect();
  return TRect(int(std::ceil(r.x0 - 0.5)), int(std::ceil(r.y0 - 0.5)),
               int(std::ceil(r.x1 - 0.5)) - 1, int(std::ceil(r.y1 - 0.5)) - 1);
}

void ivFill(const TRaster32P &canvas, const TRect &rect, const TPixel32 &color) {
  const TRect area = rect * canvas->getBounds();
  if (area.isEmpty()) return;
  for (int y = area.y0; y <= area.y1; ++y)
    std::fill(canvas->pixels(y) + area.x0, canvas->pixels(y) + area.x1 + 1, color);
}

void ivFillChecks(const TRaster32P &canvas, const TRect &rect, int square, const TPixel32 &c1,
                  const TPixel32 &c2) {
  const TRect area = rect * canvas->getBounds();
  if (area.isEmpty()) return;
  for (int y = area.y0; y <= area.y1; ++y) {
    TPixel32 *row = canvas->pixels(y);
    for (int x = area.x0; x <= area.x1; ++x) row[x] = ((x / square + y / square) % 2) ? c2 : c1;
  }
}

// Lays a premultiplied picture of the canvas size over the canvas inside rect.
void ivOver(const TRaster32P &canvas, const TRaster32P &picture, const TRect &rect) {
  const TRect area = rect * canvas->getBounds();
  if (!picture || area.isEmpty()) return;
  for (int y = area.y0; y <= area.y1; ++y) {
    TPixel32 *out      = canvas->pixels(y);
    const TPixel32 *up = picture->pixels(y);
    for (int x = area.x0; x <= area.x1; ++x) {
      const TPixel32 &u = up[x];
      if (u.m == 0) continue;
      TPixel32 &o   = out[x];
      const int inv = 255 - u.m;
      o.r = std::min(255, u.r + o.r * inv / 255), o.g = std::min(255, u.g + o.g * inv / 255);
      o.b = std::min(255, u.b + o.b * inv / 255), o.m = 255;
    }
  }
}

void ivPut(const TRaster32P &canvas, int x, int y, const TPixel32 &color) {
  if (x >= 0 && y >= 0 && x < canvas->getLx() && y < canvas->getLy()) canvas->pixels(y)[x] = color;
}

// The outline of a rectangle of canvas pixels; dashed draws two pixels of
// every four.
void ivOutline(const TRaster32P &canvas, const TRect &r, const TPixel32 &color, bool dashed) {
  if (r.isEmpty()) return;
  auto on = [dashed](int i) { return !dashed || (i & 2) == 0; };
  for (int x = r.x0; x <= r.x1; ++x)
    if (on(x - r.x0)) ivPut(canvas, x, r.y0, color), ivPut(canvas, x, r.y1, color);
  for (int y = r.y0; y <= r.y1; ++y)
    if (on(y - r.y0)) ivPut(canvas, r.x0, y, color), ivPut(canvas, r.x1, y, color);
}

}  // namespace

ImageViewer::ImageViewer(QWidget *parent, FlipBook *flipbook, bool showHistogram)
    : GLWidgetForHighDpi(parent), m_flipbook(flipbook), m_hasHistogram(showHistogram) {
  setObjectName("ImageViewer");
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  // One vertical split line in the middle until the user drags it.
  m_compareSettings.m_compareX = 0.5;
  m_compareSettings.m_compareY = 1.0;
  if (QAction *safeArea = CommandManager::instance()->getAction("MI_SafeArea")) {
    m_showSafeArea = safeArea->isChecked();
    connect(safeArea, &QAction::toggled, this, &ImageViewer::setShowSafeArea);
  }
}

ImageViewer::~ImageViewer() = default;

void ImageViewer::paintNow() {
  // repaint() draws here and now; it never runs the event loop, so nothing
  // queued (a close, a delete) happens under the caller.
  if (isVisible())
    repaint();
  else
    update();
}

void ImageViewer::setImage(TImageP image, TImageP orgImage) {
  m_image    = image;
  m_orgImage = orgImage;
  if (!image && !orgImage) {
    // A cleared view fits the next image it is given, as a new one does.
    m_firstImage = true;
    m_fitPending = false;
  } else if (image && m_firstImage) {
    m_firstImage = false;
    if (isVisible() && width() > 0 && height() > 0)
      fitView();
    else
      m_fitPending = true;
  }
  if (m_histogramPopup && m_histogramPopup->isVisible())
    m_histogramPopup->setImage(orgImage ? orgImage : image);
  paintNow();
}

void ImageViewer::setViewAff(TAffine aff) {
  m_viewAff    = aff;
  m_fitPending = false;
  update();
}

void ImageViewer::setVisual(const ImagePainter::VisualSettings &settings) {
  m_visualSettings = settings;
  update();
}

void ImageViewer::setCompareImage(TImageP image) {
  m_compareImage = image;
  update();
}

void ImageViewer::setShowSafeArea(bool show) {
  if (show == m_showSafeArea) return;
  m_showSafeArea = show;
  update();
}

void ImageViewer::showHistogram() {
  if (!m_hasHistogram) return;
  if (!m_histogramPopup) m_histogramPopup = new HistogramPopup(this);
  m_histogramPopup->setImage(m_orgImage ? m_orgImage : m_image);
  m_histogramPopup->show();
  m_histogramPopup->raise();
}

// ---- view transform ----

TRectD ImageViewer::imageBounds(const TImageP &image) {
  TRasterP raster;
  if (TRasterImageP ri = image) raster = ri->getRaster();
  else if (TKravoImageP ki = image) raster = ki->getRaster();
  else if (image) return image->getBBox();
  if (!raster) return TRectD();
  // The painter's image origin: the pixel corner nearest the centre.
  const int lx = raster->getLx(), ly = raster->getLy();
  return TRectD(-(lx / 2), -(ly / 2), lx - lx / 2, ly - ly / 2);
}

void ImageViewer::resetView() {
  m_viewAff    = TAffine();
  m_fitPending = false;
  update();
}

void ImageViewer::fitView() {
  const TRectD bounds = imageBounds(m_image);
  const int w = getDevPixWidth(), h = getDevPixHeight();
  if (bounds.isEmpty() || bounds.getLx() <= 0 || bounds.getLy() <= 0 || w <= 0 || h <= 0) return;
  const double scale = std::min(w / bounds.getLx(), h / bounds.getLy());
  m_viewAff = TScale(scale) * TTranslation(-(bounds.x0 + bounds.x1) / 2, -(bounds.y0 + bounds.y1) / 2);
  m_fitPending = false;
  update();
}

void ImageViewer::zoomAt(const TPointD &center, bool forward) {
  const double current = std::sqrt(std::abs(m_viewAff.det()));
  if (!(current > 0)) return;
  const double target = ImageUtils::getQuantizedZoomFactor(current, forward);
  if (target == current) return;
  m_viewAff = TScale(center, target / current) * m_viewAff;
  update();
}

void ImageViewer::zoomIn() { zoomAt(TPointD(), true); }
void ImageViewer::zoomOut() { zoomAt(TPointD(), false); }

TPointD ImageViewer::toView(const QPointF &pos) const {
  const double ratio = getDevPixRatio();
  return TPointD(pos.x() * ratio - getDevPixWidth() / 2, getDevPixHeight() / 2 - pos.y() * ratio);
}

// ---- painting ----

bool ImageViewer::isComparing() const {
  return m_visualSettings.m_doCompare && m_compareImage && m_image;
}

TRect ImageViewer::getLoadbox() const { return m_flipbook ? m_flipbook->m_loadbox : TRect(); }

TRaster32P ImageViewer::composeView(const TDimension &viewSize) {
  if (viewSize.lx <= 0 || viewSize.ly <= 0) return TRaster32P();
  Preferences *prefs = Preferences::instance();
  TRaster32P canvas(viewSize.lx, viewSize.ly);
  canvas->fill(ivOpaque(prefs->getColorValue(previewBGColor)));
  if (!m_image) return canvas;

  const int w = viewSize.lx, h = viewSize.ly;
  // The image world to canvas pixels, as the painter places it.
  const TAffine toCanvas = TTranslation(w / 2, h / 2) * m_viewAff;
  const bool comparing   = isComparing();
  const TRect loadbox    = getLoadbox();
  const bool useLoadbox  = m_visualSettings.m_useLoadbox && !loadbox.isEmpty();
  const int bg = m_isColorModel ? int(FlipConsole::eCheckBg) : m_visualSettings.m_bg;

  auto lay = [&](const TImageP &image, const TRect &region) {
    if (region.isEmpty()) return;
    TRectD bounds = imageBounds(image);
    if (useLoadbox) {
      // The load box is in pixels of the raster, the bounds in world units.
      const TRectD box = convert(loadbox) + TPointD(bounds.x0, bounds.y0);
      bounds           = bounds * box;
    }
    const TRect under = ivCoveredPixels(toCanvas * bounds) * region;
    if (bg == FlipConsole::eBlackBg)
      ivFill(canvas, under, TPixel32::Black);
    else if (bg == FlipConsole::eWhiteBg)
      ivFill(canvas, under, TPixel32::White);
    else if (bg == FlipConsole::eCheckBg)
      ivFillChecks(canvas, under, std::max(1, qRound(8 * getDevPixRatio())),
                   ivOpaque(prefs->getColorValue(chessboardColor1)),
                   ivOpaque(prefs->getColorValue(chessboardColor2)));
    TRaster32P picture;
    ImagePainter::paintImage(image, TDimension(), viewSize, m_viewAff, m_visualSettings,
                             m_compareSettings, loadbox, &picture);
    ivOver(canvas, picture, region);
  };

  // The first image takes the part left of and below the split point.
  const int splitX = comparing ? qRound(m_compareSettings.m_compareX * w) : w;
  const int splitY = comparing ? qRound(m_compareSettings.m_compareY * h) : h;
  const TRect firstRegion(0, 0, splitX - 1, splitY - 1);
  TImageP first = m_image, second = m_compareImage;
  if (comparing && m_compareSettings.m_swapCompared) std::swap(first, second);
  lay(first, firstRegion);
  if (comparing) {
    // The rest is the L-shaped (or plain) part outside the first region.
    lay(second, TRect(splitX, 0, w - 1, h - 1));
    lay(second, TRect(0, splitY, splitX - 1, h - 1));
    const TPixel32 lineColor(255, 210, 0);
    if (splitY > 0) ivOutline(canvas, TRect(splitX, 0, splitX, splitY - 1), lineColor, false);
    if (splitX > 0) ivOutline(canvas, TRect(0, splitY, splitX - 1, splitY), lineColor, false);
  }

  if (m_visualSettings.m_defineLoadbox && !loadbox.isEmpty()) {
    const TRectD bounds = imageBounds(m_image);
    const TRectD box    = convert(loadbox) + TPointD(bounds.x0, bounds.y0);
    ivOutline(canvas, ivCoveredPixels(toCanvas * box), TPixel32(0, 200, 255), true);
  }

  if (m_showSafeArea && !m_isColorModel) {
    QList<QList<double>> areas;
    getSafeAreaSizeList(areas);
    const TRectD bounds = imageBounds(m_image);
    const TPointD center((bounds.x0 + bounds.x1) / 2, (bounds.y0 + bounds.y1) / 2);
    for (const QList<double> &area : areas) {
      if (area.size() < 2) continue;
      const TPixel32 color =
          area.size() == 5 ? TPixel32(int(area[2]), int(area[3]), int(area[4])) : TPixel32::Red;
      const double fx = 0.005 * area[0] * bounds.getLx(), fy = 0.005 * area[1] * bounds.getLy();
      const TRectD rect(center.x - fx, center.y - fy, center.x + fx, center.y + fy);
      ivOutline(canvas, ivCoveredPixels(toCanvas * rect), color, true);
    }
  }
  return canvas;
}

void ImageViewer::initializeGL() {}

void ImageViewer::resizeGL(int, int) {}

void ImageViewer::paintGL() {
  if (m_fitPending && m_image) fitView();
  const int w = getDevPixWidth(), h = getDevPixHeight();
  const TRaster32P canvas = composeView(TDimension(w, h));
  if (!canvas) return;
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_PIXEL_MODE_BIT | GL_ENABLE_BIT);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, w, 0, h, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, canvas->getWrap());
  glRasterPos2i(0, 0);
  glDrawPixels(w, h, GL_BGRA, GL_UNSIGNED_BYTE, canvas->getRawData());
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}

// ---- mouse and keys ----

int ImageViewer::compareLineAt(const QPointF &pos) const {
  if (!isComparing()) return 0;
  const double ratio = getDevPixRatio();
  const int w = getDevPixWidth(), h = getDevPixHeight();
  const double x = pos.x() * ratio, y = h - pos.y() * ratio;
  const double splitX = m_compareSettings.m_compareX * w;
  const double splitY = m_compareSettings.m_compareY * h;
  const double near = 4 * ratio;
  if (m_compareSettings.m_compareX < 1 && std::abs(x - splitX) <= near && y <= splitY + near)
    return 1;
  if (m_compareSettings.m_compareY < 1 && std::abs(y - splitY) <= near && x <= splitX + near)
    return 2;
  return 0;
}

void ImageViewer::mousePressEvent(QMouseEvent *event) {
  m_lastPos = event->localPos();
  m_drag    = NoDrag;
  // The colour model viewer picks colours with the left button.
  if (m_isColorModel && event->button() == Qt::LeftButton) {
    event->ignore();
    return;
  }
  if (event->button() == Qt::MiddleButton ||
      (event->button() == Qt::LeftButton && m_spaceDown)) {
    m_drag = PanDrag;
    if (!m_isColorModel) setCursor(Qt::ClosedHandCursor);
    return;
  }
  if (event->button() == Qt::LeftButton) {
    const int line = compareLineAt(event->localPos());
    if (line) {
      m_drag = line == 1 ? CompareXDrag : CompareYDrag;
      return;
    }
    const TRectD bounds = imageBounds(m_image);
    if (m_visualSettings.m_defineLoadbox && m_flipbook && !bounds.isEmpty()) {
      m_drag         = LoadboxDrag;
      m_loadboxStart = m_viewAff.inv() * toView(m_lastPos) - TPointD(bounds.x0, bounds.y0);
      return;
    }
  }
  event->ignore();
}

void ImageViewer::mouseMoveEvent(QMouseEvent *event) {
  const QPointF pos = event->localPos();
  if (m_isColorModel && (event->buttons() & Qt::LeftButton) && m_drag == NoDrag) {
    event->ignore();
    return;
  }
  const double ratio = getDevPixRatio();
  switch (m_drag) {
  case PanDrag: {
    const QPointF d = (pos - m_lastPos) * ratio;
    m_viewAff       = TTranslation(d.x(), -d.y()) * m_viewAff;
    update();
    break;
  }
  case CompareXDrag:
    // Kept off the right edge, so the line stays there to be taken back.
    m_compareSettings.m_compareX = std::min(std::max(pos.x() * ratio / getDevPixWidth(), 0.0), 0.999);
    update();
    break;
  case CompareYDrag: {
    const double h               = getDevPixHeight();
    m_compareSettings.m_compareY = std::min(std::max((h - pos.y() * ratio) / h, 0.0), 0.999);
    update();
    break;
  }
  case LoadboxDrag: {
    const TRectD bounds = imageBounds(m_image);
    const TPointD p     = m_viewAff.inv() * toView(pos) - TPointD(bounds.x0, bounds.y0);
    const TPointD a = m_loadboxStart;
    m_flipbook->m_loadbox =
        TRect(int(std::floor(std::min(a.x, p.x))), int(std::floor(std::min(a.y, p.y))),
              int(std::ceil(std::max(a.x, p.x))) - 1, int(std::ceil(std::max(a.y, p.y))) - 1);
    update();
    break;
  }
  case NoDrag:
    if (!m_isColorModel) {
      const int line = compareLineAt(pos);
      if (line == 1)
        setCursor(Qt::SplitHCursor);
      else if (line == 2)
        setCursor(Qt::SplitVCursor);
      else
        unsetCursor();
    }
    if (event->buttons() == Qt::NoButton) event->ignore();
    break;
  }
  m_lastPos = pos;
}

void ImageViewer::mouseReleaseEvent(QMouseEvent *event) {
  const Drag drag = m_drag;
  m_drag          = NoDrag;
  if (drag == NoDrag) {
    event->ignore();
    return;
  }
  if (!m_isColorModel) unsetCursor();
}

void ImageViewer::wheelEvent(QWheelEvent *event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) {
    event->ignore();
    return;
  }
  zoomAt(toView(event->position()), delta > 0);
}

void ImageViewer::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Space) {
    m_spaceDown = true;
    return;
  }
  GLWidgetForHighDpi::keyPressEvent(event);
}

void ImageViewer::keyReleaseEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    m_spaceDown = false;
    return;
  }
  GLWidgetForHighDpi::keyReleaseEvent(event);
}
