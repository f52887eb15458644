#include "cameracapturelevelcontrol.h"

#include "doublelineedit.h"
#include "intlineedit.h"
#include "stopmotion.h"
#include "webcam.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QVBoxLayout>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Bars wait for the first counted frame; the flag outlives every histogram.
bool histogramObtained = false;

const int levelHistLeft = 7;       // x of grey level 0
const int levelHistBottom = 50;    // y of the bars' foot
const int levelHandleTipY = 52;

}  // namespace

CameraCaptureLevelHistogram::CameraCaptureLevelHistogram(QWidget *parent)
    : QFrame(parent), m_histogramData(256, 0) {
  setFixedSize(270, 65);
  setMouseTracking(true);
}

CameraCaptureLevelHistogram::~CameraCaptureLevelHistogram() {}

void CameraCaptureLevelHistogram::setValues(int black, int white, float gamma) {
  m_black = black;
  m_white = white;
  m_gamma = gamma;
}

int CameraCaptureLevelHistogram::gammaPosition() const {
  const float span = float(m_white - m_black) * std::pow(0.5f, m_gamma);
  return m_black + int(std::round(span));
}

int CameraCaptureLevelHistogram::valueOf(LevelControlItem item) const {
  switch (item) {
  case BlackSlider:
    return m_black;
  case WhiteSlider:
    return m_white;
  case GammaSlider:
    return gammaPosition();
  case ThresholdSlider:
    return m_threshold;
  default:
    return 0;
  }
}

void CameraCaptureLevelHistogram::updateHistogram(cv::Mat &image) {
  if (image.empty() || image.depth() != CV_8U) return;
  cv::Mat grey;
  if (image.channels() == 1)
    grey = image;
  else if (image.channels() == 3 || image.channels() == 4)
    cv::cvtColor(image, grey, cv::COLOR_RGB2GRAY);
  else
    return;

  // The bins of cv::calcHist over 0..256, counted straight into ints.
  int counts[256] = {};
  for (int y = 0; y < grey.rows; ++y) {
    const uchar *row = grey.ptr<uchar>(y);
    for (int x = 0; x < grey.cols; ++x) ++counts[row[x]];
  }
  const int largest = *std::max_element(counts, counts + 256);
  const double scale = largest > 0 ? 50.0 / largest : 0.0;
  for (int i = 0; i < 256; ++i) m_histogramData[i] = int(counts[i] * scale);
  histogramObtained = true;
  update();
}

void CameraCaptureLevelHistogram::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QRect frame(6, 0, 256, levelHistBottom);  // drawn 6..262 by 0..50
  p.fillRect(frame.adjusted(0, 0, 1, 1), QColor(32, 32, 32));
  p.setPen(Qt::black);
  p.drawRect(frame);

  if (histogramObtained) {
    p.setPen(Qt::white);
    for (int i = 0; i < 256; ++i) {
      const int h = m_histogramData[i];
      if (h == 0) continue;
      const int x = i + levelHistLeft;
      p.drawLine(x, levelHistBottom, x, levelHistBottom - h);
    }
  }

  p.setRenderHint(QPainter::Antialiasing);
  const QPolygon shape({QPoint(0, 0), QPoint(-6, 8), QPoint(-3, 12), QPoint(3, 12),
                        QPoint(6, 8)});
  auto drawHandle = [&](LevelControlItem item, const QColor &fill) {
    p.setPen(item == m_currentItem ? Qt::yellow : Qt::black);
    p.setBrush(fill);
    p.drawPolygon(shape.translated(valueOf(item) + levelHistLeft, levelHandleTipY));
  };
  if (m_mode == Color_GrayScale) {
    drawHandle(BlackSlider, QColor(32, 32, 32));
    drawHandle(GammaSlider, Qt::gray);
    drawHandle(WhiteSlider, QColor(220, 220, 220));
  } else
    drawHandle(ThresholdSlider, Qt::gray);
}

CameraCaptureLevelHistogram::LevelControlItem CameraCaptureLevelHistogram::itemAt(
    const QPoint &pos) const {
  // The bars area belongs to no handle.
  if (QRect(QPoint(5, 1), QPoint(260, 50)).contains(pos)) return None;
  if (pos.y() < levelHandleTipY || pos.y() > levelHandleTipY + 11) return None;
  auto hit = [&](LevelControlItem item) {
    const int v = valueOf(item);
    return pos.x() >= v + 1 && pos.x() <= v + 12;
  };
  if (m_mode == Color_GrayScale) {
    for (LevelControlItem item : {WhiteSlider, GammaSlider, BlackSlider})
      if (hit(item)) return item;
  } else if (hit(ThresholdSlider))
    return ThresholdSlider;
  return None;
}

void CameraCaptureLevelHistogram::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || m_currentItem == None) return;
  m_offset = (event->pos().x() - levelHistLeft) - valueOf(m_currentItem);
}

void CameraCaptureLevelHistogram::mouseReleaseEvent(QMouseEvent *) { m_offset = 0; }

void CameraCaptureLevelHistogram::mouseMoveEvent(QMouseEvent *event) {
  if (!(event->buttons() & Qt::LeftButton)) {
    const LevelControlItem previous = m_currentItem;
    m_currentItem                   = itemAt(event->pos());
    switch (m_currentItem) {
    case WhiteSlider:
      setToolTip(tr("Drag to Move White Point"));
      break;
    case GammaSlider:
      setToolTip(tr("Drag to Move Gamma"));
      break;
    case BlackSlider:
      setToolTip(tr("Drag to Move Black Point"));
      break;
    case ThresholdSlider:
      setToolTip(tr("Drag to Move Threshold Point"));
      break;
    default:
      setToolTip(QString());
      break;
    }
    if (m_currentItem != previous) update();
    return;
  }
  if (m_currentItem == None) return;

  int h = event->pos().x() - levelHistLeft - m_offset;
  switch (m_currentItem) {
  case BlackSlider: {
    const int v = std::clamp(h, 0, m_white - 2);
    if (v == m_black) return;
    m_black = v;
    break;
  }
  case WhiteSlider: {
    const int v = std::clamp(h, m_black + 2, 255);
    if (v == m_white) return;
    m_white = v;
    break;
  }
  case ThresholdSlider: {
    const int v = std::clamp(h, 0, 255);
    if (v == m_threshold) return;
    m_threshold = v;
    break;
  }
  case GammaSlider: {
    if (h >= m_white) h = m_white - 1;
    float g;
    if (h <= m_black + 1)
      g = 9.99f;
    else if (h >= m_white - 1)
      g = 0.01f;
    else {
      const float ratio = float(h - m_black) / float(m_white - m_black);
      g                 = -std::log(ratio) / std::log(2.0f);
      g                 = std::round(g * 100.0f) / 100.0f;
    }
    if (g == m_gamma) return;
    m_gamma = g;
    break;
  }
  default:
    return;
  }
  update();
  emit valueChange(m_currentItem);
}

void CameraCaptureLevelHistogram::leaveEvent(QEvent *) {
  m_currentItem = None;
  m_offset      = 0;
  update();
}

CameraCaptureLevelControl::CameraCaptureLevelControl(QWidget *parent) : QFrame(parent) {
  m_histogram    = new CameraCaptureLevelHistogram(this);
  m_blackFld     = new RkGui::IntLineEdit(this, 0, 0, 253);
  m_whiteFld     = new RkGui::IntLineEdit(this, 255, 2, 255);
  m_thresholdFld = new RkGui::IntLineEdit(this, 128, 0, 255);
  m_gammaFld     = new RkGui::DoubleLineEdit(this, 1.0, 0.01, 9.99, 2);

  m_histogram->setObjectName("CaptureLevelHistogram");
  m_blackFld->setObjectName("CaptureLevelBlack");
  m_whiteFld->setObjectName("CaptureLevelWhite");
  m_thresholdFld->setObjectName("CaptureLevelThreshold");
  m_gammaFld->setObjectName("CaptureLevelGamma");

  m_blackFld->setToolTip(tr("Black Point Value"));
  m_whiteFld->setToolTip(tr("White Point Value"));
  m_thresholdFld->setToolTip(tr("Threshold Value"));
  m_gammaFld->setToolTip(tr("Gamma Value"));
  m_thresholdFld->hide();
  m_gammaFld->setFixedWidth(54);

  QVBoxLayout *mainLay = new QVBoxLayout();
  mainLay->setMargin(0);
  mainLay->setSpacing(4);
  {
    mainLay->addWidget(m_histogram, 0, Qt::AlignHCenter);
    QHBoxLayout *fieldsLay = new QHBoxLayout();
    fieldsLay->setMargin(1);
    fieldsLay->setSpacing(0);
    fieldsLay->addWidget(m_blackFld);
    fieldsLay->addStretch(1);
    fieldsLay->addWidget(m_gammaFld);
    fieldsLay->addWidget(m_thresholdFld);
    fieldsLay->addStretch(1);
    fieldsLay->addWidget(m_whiteFld);
    mainLay->addLayout(fieldsLay);
  }
  setLayout(mainLay);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  connect(m_histogram, &CameraCaptureLevelHistogram::valueChange, this,
          &CameraCaptureLevelControl::onHistogramValueChanged);
  connect(m_blackFld, &QLineEdit::editingFinished, this, &CameraCaptureLevelControl::onFieldChanged);
  connect(m_whiteFld, &QLineEdit::editingFinished, this, &CameraCaptureLevelControl::onFieldChanged);
  connect(m_gammaFld, &QLineEdit::editingFinished, this, &CameraCaptureLevelControl::onFieldChanged);
  connect(m_thresholdFld, &QLineEdit::editingFinished, this,
          &CameraCaptureLevelControl::onFieldChanged);
}

CameraCaptureLevelControl::~CameraCaptureLevelControl() {}

void CameraCaptureLevelControl::applyLevels() {
  Webcam *webcam  = StopMotion::instance()->m_webcam;
  webcam->m_black = m_blackFld->getValue();
  webcam->m_white = m_whiteFld->getValue();
  webcam->m_gamma = m_histogram->gamma();
  webcam->computeLut();
}

void CameraCaptureLevelControl::onHistogramValueChanged(int itemId) {
  switch (itemId) {
  case CameraCaptureLevelHistogram::BlackSlider:
    m_blackFld->setValue(m_histogram->black());
    m_whiteFld->setRange(m_histogram->black() + 2, 255);
    break;
  case CameraCaptureLevelHistogram::WhiteSlider:
    m_whiteFld->setValue(m_histogram->white());
    m_blackFld->setRange(0, m_histogram->white() - 2);
    break;
  case CameraCaptureLevelHistogram::GammaSlider:
    m_gammaFld->setValue(m_histogram->gamma());
    break;
  case CameraCaptureLevelHistogram::ThresholdSlider:
    m_thresholdFld->setValue(m_histogram->threshold());
    StopMotion::instance()->m_webcam->m_threshold = m_histogram->threshold();
    return;
  default:
    return;
  }
  applyLevels();
}

void CameraCaptureLevelControl::onFieldChanged() {
  // A typed value acts as a drag would: the back-end and the other field's
  // range follow at once, not at the next drag.
  if (m_histogram->mode() == CameraCaptureLevelHistogram::Color_GrayScale) {
    const int black   = m_blackFld->getValue();
    const int white   = m_whiteFld->getValue();
    const float gamma = float(m_gammaFld->getValue());
    const bool changed = black != m_histogram->black() || white != m_histogram->white() ||
                         gamma != m_histogram->gamma();
    m_histogram->setValues(black, white, gamma);
    if (changed) {
      m_whiteFld->setRange(black + 2, 255);
      m_blackFld->setRange(0, white - 2);
      applyLevels();
    }
  } else {
    const int threshold = m_thresholdFld->getValue();
    const bool changed  = threshold != m_histogram->threshold();
    m_histogram->setThreshold(threshold);
    if (changed) StopMotion::instance()->m_webcam->m_threshold = threshold;
  }
  m_histogram->update();
}

void CameraCaptureLevelControl::setMode(bool color_grayscale) {
  m_histogram->setMode(color_grayscale ? CameraCaptureLevelHistogram::Color_GrayScale
                                       : CameraCaptureLevelHistogram::BlackAndWhite);
  m_blackFld->setVisible(color_grayscale);
  m_whiteFld->setVisible(color_grayscale);
  m_gammaFld->setVisible(color_grayscale);
  m_thresholdFld->setVisible(!color_grayscale);
  update();
}
