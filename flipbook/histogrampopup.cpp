#include "histogrampopup.h"

#include "imagepainter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

HistogramView::HistogramView(QWidget *parent) : QWidget(parent) {
  setObjectName("HistogramView");
  setMouseTracking(true);
  setMinimumSize(256 + 2 * m_margin, 100);
}

void HistogramView::setRaster(const TRaster32P &raster) {
  for (Counts &counts : m_counts) counts.fill(0);
  if (raster) {
    for (int y = 0; y < raster->getLy(); ++y) {
      const TPixel32 *p = raster->pixels(y);
      for (int x = 0; x < raster->getLx(); ++x, ++p) {
        ++m_counts[Alpha][p->m];
        if (p->m == 0) continue;
        // Rasters hold premultiplied colours; the user reads the colours
        // the pixels have, whatever their opacity.
        auto level = [p](int c) { return p->m == 255 ? c : std::min(255, c * 255 / p->m); };
        const int r = level(p->r), g = level(p->g), b = level(p->b);
        ++m_counts[Red][r], ++m_counts[Green][g], ++m_counts[Blue][b];
        ++m_counts[RGB][r], ++m_counts[RGB][g], ++m_counts[RGB][b];
      }
    }
  }
  update();
  emit hoveredLevelChanged(m_hoveredLevel);
}

void HistogramView::setChannel(int channel) {
  if (channel < 0 || channel >= ChannelCount || channel == m_channel) return;
  m_channel = channel;
  update();
  emit hoveredLevelChanged(m_hoveredLevel);
}

int HistogramView::levelAt(const QPoint &pos) const {
  const int barsWidth = width() - 2 * m_margin;
  if (barsWidth <= 0 || pos.x() < m_margin || pos.x() >= m_margin + barsWidth) return -1;
  return std::min(255, (pos.x() - m_margin) * 256 / barsWidth);
}

void HistogramView::setHoveredLevel(int level) {
  if (level == m_hoveredLevel) return;
  m_hoveredLevel = level;
  update();
  emit hoveredLevelChanged(level);
}

void HistogramView::mouseMoveEvent(QMouseEvent *event) { setHoveredLevel(levelAt(event->pos())); }

void HistogramView::leaveEvent(QEvent *) { setHoveredLevel(-1); }

void HistogramView::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QRectF area(m_margin, m_margin, width() - 2 * m_margin, height() - 2 * m_margin);
  p.fillRect(rect(), palette().base());
  if (area.width() <= 0 || area.height() <= 0) return;
  const Counts &counts = m_counts[m_channel];
  const int highest    = *std::max_element(counts.begin(), counts.end());
  static const QColor colors[ChannelCount] = {QColor(90, 90, 90), QColor(200, 40, 40),
                                              QColor(40, 160, 40), QColor(40, 70, 210),
                                              QColor(120, 120, 120)};
  const double barWidth = area.width() / 256.0;
  if (highest > 0)
    for (int level = 0; level < 256; ++level) {
      if (!counts[level]) continue;
      // A level with any pixel stays visible, however tall the highest bar.
      const double h = std::max(1.0, area.height() * counts[level] / highest);
      p.fillRect(QRectF(area.left() + level * barWidth, area.bottom() - h, std::max(1.0, barWidth),
                        h),
                 colors[m_channel]);
    }
  if (m_hoveredLevel >= 0) {
    p.setPen(QColor(255, 160, 0));
    const double x = area.left() + (m_hoveredLevel + 0.5) * barWidth;
    p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
  }
  p.setPen(palette().mid().color());
  p.drawRect(area);
}

HistogramPopup::HistogramPopup(QWidget *parent) : QWidget(parent, Qt::Tool) {
  setObjectName("HistogramPopup");
  setWindowTitle(tr("Histogram"));

  m_channelCombo = new QComboBox(this);
  m_channelCombo->setObjectName("HistogramChannel");
  m_channelCombo->addItems({tr("RGB"), tr("Red"), tr("Green"), tr("Blue"), tr("Alpha")});
  m_view       = new HistogramView(this);
  m_valueLabel = new QLabel(this);
  m_valueLabel->setObjectName("HistogramValue");

  QHBoxLayout *top = new QHBoxLayout;
  top->addWidget(new QLabel(tr("Channel:"), this));
  top->addWidget(m_channelCombo);
  top->addStretch(1);
  QVBoxLayout *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_view, 1);
  layout->addWidget(m_valueLabel);

  connect(m_channelCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), m_view,
          &HistogramView::setChannel);
  connect(m_view, &HistogramView::hoveredLevelChanged, this, &HistogramPopup::updateValueLabel);
}

TRaster32P HistogramPopup::rasterOf(const TImageP &image) {
  if (!image) return TRaster32P();
  if (TRasterImageP ri = image) {
    if (TRaster32P ras = ri->getRaster()) return ras;
  }
  // Any other image is counted as the viewer paints it, one image pixel to
  // one picture pixel.
  TDimension size;
  if (TRasterImageP ri = image) {
    if (ri->getRaster()) size = ri->getRaster()->getSize();
  } else if (TKravoImageP ki = image) {
    if (ki->getRaster()) size = ki->getRaster()->getSize();
  } else {
    const TRectD box = image->getBBox();
    size = TDimension(int(std::ceil(box.getLx())), int(std::ceil(box.getLy())));
  }
  if (size.lx <= 0 || size.ly <= 0) return TRaster32P();
  TRaster32P out;
  ImagePainter::paintImage(image, TDimension(), size, TAffine(), ImagePainter::VisualSettings(),
                           ImagePainter::CompareSettings(), TRect(), &out);
  return out;
}

void HistogramPopup::setImage(const TImageP &image) { m_view->setRaster(rasterOf(image)); }

QString HistogramPopup::getValueText() const { return m_valueLabel->text(); }

void HistogramPopup::updateValueLabel(int level) {
  if (level < 0) {
    m_valueLabel->clear();
    return;
  }
  const int count = m_view->getCounts(m_view->getChannel())[level];
  m_valueLabel->setText(tr("Level: %1  Count: %2").arg(level).arg(count));
}
