#include "cleanupswatch.h"

#include "cleanupparameters.h"
#include "tcleanupper.h"

#include "rasterconvert.h"
#include "separator.h"

#include "trop.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

const double ZoomFactors[] = {0.001, 0.002,  0.003, 0.004, 0.005, 0.007, 0.01, 0.015, 0.02,
                              0.03,  0.04,   0.05,  0.0625, 0.0833, 0.125, 0.167, 0.25, 0.333,
                              0.5,   0.667,  1,     2,     3,     4,     5,    6,     7,
                              8,     12,     16,    24,    32,    40};
const int ZoomCount = int(sizeof(ZoomFactors) / sizeof(ZoomFactors[0]));

double snapped(double f) {
  for (double z : ZoomFactors)
    if (std::abs(f - z) < 1e-5) return z;
  return f;
}

// Scans come grey or in colour; the buffers are 32-bit.
TRaster32P as32(const TRasterP &ras) {
  if (TRaster32P ras32 = ras) return ras32;
  const QImage image = RasterConvert::toQImage(ras);
  if (image.isNull()) return TRaster32P();
  return RasterConvert::toRaster32(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void quickPut(const TRaster32P &dst, const TRasterP &src, const TAffine &aff) {
  TRaster32P src32 = as32(src);
  if (dst && src32) TRop::over(dst, src32, aff, TRop::ClosestPixel);
}

}  // namespace

CleanupSwatch::CleanupSwatch(QWidget *parent, int lx, int ly)
    : QWidget(parent), m_lx(lx), m_ly(ly) {
  setObjectName("CleanupSwatch");
  setStyleSheet("background: transparent");
  m_leftSwatch  = new CleanupSwatchArea(this, true);
  m_rightSwatch = new CleanupSwatchArea(this, false);
  auto *separator = new RkGui::Separator(QString(), this);
  separator->setOrientation(false);
  separator->setFixedWidth(1);
  QHBoxLayout *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_leftSwatch);
  layout->addWidget(separator);
  layout->addWidget(m_rightSwatch);
}

CleanupSwatch::~CleanupSwatch() {}

void CleanupSwatch::setRaster(TRasterP rasLeft, const TAffine &aff, TRasterP ras) {
  if (!isVisible()) {
    m_resampledRaster = TRasterP();
    m_origRaster      = TRasterP();
    return;
  }
  m_resampledRaster = ras;
  m_origRaster      = rasLeft;
  m_resampleAff     = aff;
  m_leftSwatch->updateRaster();
  m_rightSwatch->updateRaster();
}

void CleanupSwatch::updateCleanupped() { m_rightSwatch->updateRaster(); }

void CleanupSwatch::enable(bool state) {
  m_enabled = state;
  if (state) return;
  m_resampledRaster = TRasterP();
  m_origRaster      = TRasterP();
  m_viewAff         = TAffine();
  m_resampleAff     = TAffine();
  m_leftSwatch->updateRaster();
  m_rightSwatch->updateRaster();
}

bool CleanupSwatch::isEnabled() const { return isVisible() && m_enabled; }

void CleanupSwatch::resizeEvent(QResizeEvent *event) {
  m_lx = m_leftSwatch->width();
  m_ly = m_leftSwatch->height();
  // The first height holds only until the widget is laid out.
  m_leftSwatch->setMinimumHeight(0);
  m_rightSwatch->setMinimumHeight(0);
  m_leftSwatch->updateRaster();
  m_rightSwatch->updateRaster();
  QWidget::resizeEvent(event);
}

double CleanupSwatch::currentZoom() const { return std::sqrt(std::abs(m_viewAff.det())); }

double CleanupSwatch::fitZoom() const {
  if (!m_resampledRaster || m_resampledRaster->getLx() <= 0 || m_resampledRaster->getLy() <= 0)
    return 0;
  return std::min(double(m_lx) / m_resampledRaster->getLx(),
                  double(m_ly) / m_resampledRaster->getLy());
}

CleanupSwatch::CleanupSwatchArea::CleanupSwatchArea(CleanupSwatch *parent, bool isLeft)
    : QWidget(parent), m_isLeft(isLeft), m_sw(parent) {
  setObjectName(isLeft ? "CleanupSwatchLeft" : "CleanupSwatchRight");
  setMinimumHeight(150);
  setFocusPolicy(Qt::WheelFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

bool CleanupSwatch::CleanupSwatchArea::hasPreview() const {
  return m_sw->m_resampledRaster && m_sw->m_lx != 0 && m_sw->m_ly != 0;
}

TAffine CleanupSwatch::CleanupSwatchArea::getFinalAff() const {
  TPointD rasCenter;
  if (TRasterP ras = m_sw->m_resampledRaster)
    rasCenter = TPointD(0.5 * ras->getLx(), 0.5 * ras->getLy());
  TPointD bufCenter;
  if (m_r) bufCenter = TPointD(0.5 * m_r->getLx(), 0.5 * m_r->getLy());
  else bufCenter = TPointD(0.5 * m_sw->m_lx, 0.5 * m_sw->m_ly);
  return m_sw->m_viewAff * TTranslation(bufCenter - rasCenter);
}

void CleanupSwatch::CleanupSwatchArea::updateRaster(bool dragging) {
  if (isHidden() || m_sw->m_lx <= 0 || m_sw->m_ly <= 0) return;
  if (!m_r || m_r->getLx() != m_sw->m_lx || m_r->getLy() != m_sw->m_ly)
    m_r = TRaster32P(m_sw->m_lx, m_sw->m_ly);
  if (m_sw->m_resampledRaster) {
    m_r->fill(TPixel32::White);
    if (m_isLeft)
      quickPut(m_r, m_sw->m_origRaster, getFinalAff() * m_sw->m_resampleAff);
    else
      updateCleanupped(dragging);
  } else
    m_r->fill(TPixel32(200, 200, 200, 255));
  if (dragging)
    repaint();
  else
    update();
}

void CleanupSwatch::CleanupSwatchArea::updateCleanupped(bool) {
  TRasterP ras = m_sw->m_resampledRaster;
  if (!ras || !m_r) return;
  const TAffine aff = getFinalAff();
  const TRectD seen =
      aff.inv() * TRectD(0, 0, m_r->getLx() - 1, m_r->getLy() - 1);
  TRect box(int(std::floor(seen.x0 + 0.5)), int(std::floor(seen.y0 + 0.5)),
            int(std::floor(seen.x1 + 0.5)), int(std::floor(seen.y1 + 0.5)));
  // Despeckling looks at neighbours: the border of the view needs them too.
  const CleanupParameters *params = TCleanupper::instance()->getParameters();
  if (!box.isEmpty() && params) box = box.enlarge(params->m_despeckling);
  box = box * ras->getBounds();
  if (box.isEmpty()) return;
  TRasterP part   = ras->extract(box);
  TRasterP result = TCleanupper::instance()->processColors(part);
  quickPut(m_r, result, aff * TTranslation(box.x0, box.y0));
}

void CleanupSwatch::CleanupSwatchArea::paintEvent(QPaintEvent *) {
  QPainter p(this);
  if (!m_r) {
    p.fillRect(rect(), QColor(200, 200, 200));
    return;
  }
  const QImage image = RasterConvert::toQImage(m_r);
  p.drawImage(QRectF(0, 0, width(), height()), image,
              QRectF(0, 0, image.width(), image.height()));
}

void CleanupSwatch::CleanupSwatchArea::mousePressEvent(QMouseEvent *event) {
  if (!hasPreview()) return;
  m_pos = event->localPos().toPoint();
  if (event->button() == Qt::MiddleButton)
    m_panning = true;
  else
    event->ignore();
}

void CleanupSwatch::CleanupSwatchArea::mouseMoveEvent(QMouseEvent *event) {
  if (!m_panning) return;
  const QPoint pos = event->localPos().toPoint();
  if (pos == m_pos) return;
  const QPoint d = pos - m_pos;
  // Buffer rows grow upward, the pointer's downward.
  m_sw->m_viewAff = TTranslation(d.x(), -d.y()) * m_sw->m_viewAff;
  m_sw->m_leftSwatch->updateRaster(false);
  m_sw->m_rightSwatch->updateRaster(true);
  m_pos = pos;
}

void CleanupSwatch::CleanupSwatchArea::mouseReleaseEvent(QMouseEvent *) {
  m_sw->m_rightSwatch->updateRaster(false);
  m_panning = false;
}

void CleanupSwatch::CleanupSwatchArea::wheelEvent(QWheelEvent *event) {
  if (!hasPreview()) return;
  const double step = std::exp(event->angleDelta().y() > 0 ? 0.12 : -0.12);
  if (step < 1 && m_sw->currentZoom() < m_sw->fitZoom()) return;
  if (step > 1 && m_sw->m_viewAff.det() > 1200) return;
  const QPointF pos = event->position();
  const TPointD c(pos.x(), height() - pos.y());
  m_sw->m_viewAff = TTranslation(c) * TScale(step) * TTranslation(-c) * m_sw->m_viewAff;
  m_sw->m_leftSwatch->updateRaster();
  m_sw->m_rightSwatch->updateRaster();
}

void CleanupSwatch::CleanupSwatchArea::zoomTo(double newZoom, double oldZoom) {
  if (oldZoom <= 0) return;
  const TPointD c(0.5 * width(), 0.5 * height());
  m_sw->m_viewAff =
      TTranslation(c) * TScale(newZoom / oldZoom) * TTranslation(-c) * m_sw->m_viewAff;
  m_sw->m_leftSwatch->updateRaster();
  m_sw->m_rightSwatch->updateRaster();
}

void CleanupSwatch::CleanupSwatchArea::keyPressEvent(QKeyEvent *event) {
  if (!hasPreview()) return;
  const double f = m_sw->currentZoom();
  const double *Z = ZoomFactors;
  switch (event->key()) {
  case Qt::Key_0:
    m_sw->m_viewAff = TAffine();
    m_sw->m_leftSwatch->updateRaster();
    m_sw->m_rightSwatch->updateRaster();
    break;
  case Qt::Key_Plus: {
    if (f > 40) return;
    double z = f;
    if (std::abs(f - 40) >= 1e-5) {
      const double g = snapped(f);
      if (g < Z[0])
        z = Z[0];
      else
        for (int i = 0; i + 1 < ZoomCount; ++i)
          if (Z[i] <= g && g <= Z[i + 1]) {
            z = (g == Z[i + 1] && i + 2 < ZoomCount) ? Z[i + 2] : Z[i + 1];
            break;
          }
    }
    if (z > 40) return;
    zoomTo(z, f);
    break;
  }
  case Qt::Key_Minus: {
    double z = f;
    if (f >= Z[0] && std::abs(f - Z[0]) >= 1e-5) {
      const double g = snapped(f);
      if (g > 40)
        z = 40;
      else
        for (int i = 0; i + 1 < ZoomCount; ++i)
          if (Z[i] <= g && g <= Z[i + 1]) {
            z = Z[i];
            break;
          }
    }
    if (z < m_sw->fitZoom()) return;
    zoomTo(z, f);
    break;
  }
  default: break;
  }
}
