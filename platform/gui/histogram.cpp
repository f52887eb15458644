#include "histogram.h"

#include "trop.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QColor channelColors[Histogram::ChannelCount] = {Qt::black, Qt::red, Qt::green, Qt::blue,
                                                       Qt::darkGray};

typedef std::array<QVector<int>, Histogram::ChannelCount> AllCounts;

template <class Pixel, int shift>
void countRgbm(const TRasterPT<Pixel> &ras, AllCounts &counts) {
  const double maxValue = (1 << (8 + shift)) - 1;
  for (int y = 0; y < ras->getLy(); ++y) {
    const Pixel *pix = ras->pixels(y);
    for (int x = 0; x < ras->getLx(); ++x) {
      const Pixel p = pix[x];
      ++counts[Histogram::Alpha][p.m >> shift];
      if (p.m == 0) continue;
      auto straight = [&](int c) {
        return std::min(255, int(std::lround(c * maxValue / p.m)) >> shift);
      };
      const int r = straight(p.r), g = straight(p.g), b = straight(p.b);
      ++counts[Histogram::Red][r], ++counts[Histogram::Green][g], ++counts[Histogram::Blue][b];
      ++counts[Histogram::RGB][r], ++counts[Histogram::RGB][g], ++counts[Histogram::RGB][b];
    }
  }
}

template <class Pixel, int shift>
void countGrey(const TRasterPT<Pixel> &ras, AllCounts &counts) {
  for (int y = 0; y < ras->getLy(); ++y)
    for (int x = 0; x < ras->getLx(); ++x) {
      const int v = ras->pixels(y)[x].value >> shift;
      for (int c = Histogram::RGB; c <= Histogram::Blue; ++c) ++counts[c][v];
      ++counts[Histogram::Alpha][255];
    }
}

}  // namespace

// --- graph ------------------------------------------------------------------

HistogramGraph::HistogramGraph(QWidget *parent, const QColor &color)
    : QWidget(parent), m_color(color) {
  setMinimumSize(256 + 2 * margin, 60);
}

void HistogramGraph::setValues(const QVector<int> &values) {
  m_values = values;
  update();
}

void HistogramGraph::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QRect area(margin, 0, 256, height() - 1);
  p.fillRect(area, QColor(250, 250, 250));
  p.setPen(QColor(160, 160, 160));
  p.drawRect(area.adjusted(-1, 0, 0, 0));
  if (m_values.isEmpty()) return;
  const int top = *std::max_element(m_values.begin(), m_values.end());
  if (top <= 0) return;
  // A square-root scale keeps the small counts visible beside a tall peak.
  const double scale = (area.height() - 2) / std::sqrt(double(top));
  p.setPen(m_color);
  const int n = m_values.size();
  for (int i = 0; i < n; ++i) {
    const int h = int(std::sqrt(double(m_values[i])) * scale + 0.5);
    const int x = area.left() + i * 256 / n;
    if (h > 0) p.drawLine(x, area.bottom(), x, area.bottom() - h);
  }
}

// --- channel bar ------------------------------------------------------------

ChannelBar::ChannelBar(QWidget *parent, const QColor &color) : QWidget(parent), m_color(color) {
  setFixedHeight(sizeHint().height());
}

void ChannelBar::setDrawNumbers(bool on) {
  m_drawNumbers = on;
  setFixedHeight(sizeHint().height());
  update();
}

QSize ChannelBar::sizeHint() const {
  return QSize(256 + 2 * HistogramGraph::margin, m_drawNumbers ? 22 : 10);
}

void ChannelBar::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QRect ramp(HistogramGraph::margin, 0, 256, 8);
  QLinearGradient gradient(ramp.topLeft(), ramp.topRight());
  gradient.setColorAt(0, Qt::black);
  gradient.setColorAt(1, m_color == Qt::black ? Qt::white : m_color);
  if (m_color == Qt::darkGray) {
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, Qt::black);
  }
  p.fillRect(ramp, gradient);
  if (!m_drawNumbers) return;
  p.setPen(palette().color(QPalette::WindowText));
  QFont font = p.font();
  font.setPixelSize(9);
  p.setFont(font);
  for (int v : {0, 64, 128, 192, 255}) {
    const int x = ramp.left() + v;
    p.drawLine(x, 9, x, 11);
    p.drawText(QRect(x - 15, 11, 30, 11), Qt::AlignHCenter | Qt::AlignTop, QString::number(v));
  }
}

// --- views ------------------------------------------------------------------

HistogramChannelView::HistogramChannelView(QWidget *parent, const QColor &color)
    : QWidget(parent) {
  // The bins are one pixel wide: rows added under the graph line up with it.
  setFixedWidth(256 + 2 * HistogramGraph::margin);
  m_graph      = new HistogramGraph(this, color);
  m_channelBar = new ChannelBar(this, color);
  m_layout     = new QVBoxLayout(this);
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_layout->setSpacing(2);
  m_layout->addWidget(m_graph, 1);
  m_layout->addWidget(m_channelBar);
}

Histogram::Histogram(QWidget *parent) : QWidget(parent) {
  m_channelCombo = new QComboBox(this);
  m_channelCombo->setObjectName("HistogramChannel");
  m_channelCombo->addItems({tr("RGB"), tr("Red"), tr("Green"), tr("Blue"), tr("Alpha")});
  m_histograms = new QStackedWidget(this);
  for (int c = 0; c < ChannelCount; ++c)
    m_histograms->addWidget(new HistogramChannelView(m_histograms, channelColors[c]));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(m_channelCombo, 0, Qt::AlignLeft);
  layout->addWidget(m_histograms, 1);
  connect(m_channelCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), m_histograms,
          &QStackedWidget::setCurrentIndex);
}

HistogramChannelView *Histogram::view(int channel) const {
  return static_cast<HistogramChannelView *>(m_histograms->widget(channel));
}

void Histogram::setRaster(const TRasterP &raster, TPalette *palette) {
  AllCounts counts;
  for (QVector<int> &c : counts) c.fill(0, raster ? 256 : 0);
  if (raster) {
    if (TRaster32P r32 = raster)
      countRgbm<TPixel32, 0>(r32, counts);
    else if (TRaster64P r64 = raster)
      countRgbm<TPixel64, 8>(r64, counts);
    else if (TRasterGR8P gr8 = raster)
      countGrey<TPixelGR8, 0>(gr8, counts);
    else if (TRasterGR16P gr16 = raster)
      countGrey<TPixelGR16, 8>(gr16, counts);
    else if (TRasterCM32P cm = raster) {
      if (palette) {
        TRaster32P r32(cm->getLx(), cm->getLy());
        TRop::convert(r32, cm, palette);
        countRgbm<TPixel32, 0>(r32, counts);
      }
    }
  }
  for (int c = 0; c < ChannelCount; ++c) view(c)->graph()->setValues(counts[c]);
}

// --- marks bar --------------------------------------------------------------

MarksBar::MarksBar(QWidget *parent, bool markersOnTop)
    : QFrame(parent), m_markersOnTop(markersOnTop) {
  setFixedHeight(10);
  setMinimumWidth(100);
}

void MarksBar::setRange(int min, int max, int distance) {
  m_min      = min;
  m_max      = std::max(min, max);
  m_distance = std::max(0, distance);
}

void MarksBar::conformValues(bool repaint) {
  const int n = m_values.size();
  for (int i = 0; i < n; ++i) {
    const int low  = m_min + i * m_distance;
    const int high = m_max - (n - 1 - i) * m_distance;
    m_values[i]    = std::min(std::max(m_values[i], low), high);
    if (i > 0) m_values[i] = std::max(m_values[i], m_values[i - 1] + m_distance);
  }
  if (repaint) update();
}

double MarksBar::valueToX(int value) const {
  const double left = contentsRect().left(), width = std::max(1, contentsRect().width());
  return left + (value - m_min) * width / std::max(1, m_max - m_min);
}

int MarksBar::xToValue(double x) const {
  const double left = contentsRect().left(), width = std::max(1, contentsRect().width());
  return m_min + int(std::lround((x - left) * (m_max - m_min) / width));
}

void MarksBar::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int h = height();
  for (int i = 0; i < m_values.size(); ++i) {
    const double x = valueToX(m_values[i]);
    QPolygonF triangle;
    if (m_markersOnTop)
      triangle << QPointF(x, 0) << QPointF(x - 4, h - 1) << QPointF(x + 4, h - 1);
    else
      triangle << QPointF(x, h - 1) << QPointF(x - 4, 0) << QPointF(x + 4, 0);
    const QColor color = i < m_colors.size() ? m_colors[i] : QColor(Qt::black);
    p.setPen(color);
    p.setBrush(i == m_selected ? color.lighter(160) : color);
    p.drawPolygon(triangle);
  }
}

void MarksBar::mousePressEvent(QMouseEvent *event) {
  m_selected = -1;
  double best = 6;
  for (int i = 0; i < m_values.size(); ++i) {
    const double d = std::abs(valueToX(m_values[i]) - event->pos().x());
    if (d <= best) best = d, m_selected = i;
  }
  update();
}

void MarksBar::mouseMoveEvent(QMouseEvent *event) {
  if (m_selected < 0) return;
  const int n    = m_values.size();
  const int low  = m_selected > 0 ? m_values[m_selected - 1] + m_distance : m_min;
  const int high = m_selected < n - 1 ? m_values[m_selected + 1] - m_distance : m_max;
  const int v    = std::min(std::max(xToValue(event->pos().x()), low), high);
  if (v == m_values[m_selected]) return;
  m_values[m_selected] = v;
  update();
  emit marksUpdated();
}

void MarksBar::mouseReleaseEvent(QMouseEvent *) {
  if (m_selected < 0) return;
  m_selected = -1;
  update();
  emit marksReleased();
}
