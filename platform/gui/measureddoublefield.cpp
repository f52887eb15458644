#include "measureddoublefield.h"

#include "measureddoublelineedit.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace RkGui {

namespace {
const int measuredFieldSteps = 1000;
}

MeasuredDoubleField::MeasuredDoubleField(QWidget *parent, bool isRollerHide) : QWidget(parent) {
  m_lineEdit   = new MeasuredDoubleLineEdit(this);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(m_lineEdit);
  m_lineEdit->setRange(m_min, m_max);
  if (!isRollerHide) {
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(0, measuredFieldSteps);
    layout->addWidget(m_slider, 1);
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
      {
        QSignalBlocker blocker(m_lineEdit);
        m_lineEdit->setValue(fromSlider(position));
      }
      emit valueChanged(m_slider->isSliderDown());
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] { emit valueChanged(false); });
  }
  connect(m_lineEdit, &MeasuredDoubleLineEdit::valueChanged, this, [this] {
    updateSlider();
    emit valueChanged(false);
  });
  updateSlider();
}

int MeasuredDoubleField::toSlider(double value) const {
  if (!(m_max > m_min)) return 0;
  return int(std::lround((value - m_min) / (m_max - m_min) * measuredFieldSteps));
}

double MeasuredDoubleField::fromSlider(int position) const {
  return m_min + (m_max - m_min) * position / measuredFieldSteps;
}

void MeasuredDoubleField::updateSlider() {
  if (!m_slider) return;
  const bool finite = std::isfinite(m_min) && std::isfinite(m_max) && m_max > m_min;
  m_slider->setVisible(finite);
  QSignalBlocker blocker(m_slider);
  m_slider->setValue(finite ? toSlider(m_lineEdit->getValue()) : 0);
}

void MeasuredDoubleField::setMeasure(const std::string &measureName) {
  m_lineEdit->setMeasure(measureName);
}

void MeasuredDoubleField::setValue(double value) {
  {
    QSignalBlocker blocker(m_lineEdit);
    m_lineEdit->setValue(value);
  }
  updateSlider();
}

double MeasuredDoubleField::getValue() const { return m_lineEdit->getValue(); }

void MeasuredDoubleField::setRange(double minValue, double maxValue) {
  m_min = std::min(minValue, maxValue), m_max = std::max(minValue, maxValue);
  {
    QSignalBlocker blocker(m_lineEdit);
    m_lineEdit->setRange(m_min, m_max);
  }
  updateSlider();
}

void MeasuredDoubleField::setDecimals(int decimals) { m_lineEdit->setDecimals(decimals); }

}  // namespace RkGui
