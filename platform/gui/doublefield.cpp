#include "doublefield.h"

#include "doublelineedit.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <limits>

namespace RkGui {

namespace {

// A slider position for a value; a wide range is cut to what an int holds,
// so the slider only stops short while typing still reaches the whole range.
int doubleFieldToSlider(double value, double scale) {
  const double v   = std::round(value * scale);
  const double top = double((std::numeric_limits<int>::max)());
  return int(std::clamp(v, -top, top));
}

}  // namespace

DoubleField::DoubleField(QWidget *parent, bool isRollerHide, int decimals) : QWidget(parent) {
  m_lineEdit = new DoubleLineEdit(this, 0.0, 0.0, 100.0, decimals);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(m_lineEdit);
  if (!isRollerHide) {
    m_slider = new QSlider(Qt::Horizontal, this);
    layout->addWidget(m_slider);
    updateSlider();
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
      {
        QSignalBlocker blocker(m_lineEdit);
        m_lineEdit->setValue(position / sliderScale());
      }
      m_value = m_lineEdit->getValue();
      emit valueChanged(m_slider->isSliderDown());
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] { emit valueChanged(false); });
  }
  connect(m_lineEdit, &QLineEdit::editingFinished, this, [this] {
    // Return on the value as shown, or leaving the field, edits nothing.
    const double value = m_lineEdit->getValue();
    if (value == m_value) return;
    m_value = value;
    if (m_slider) {
      QSignalBlocker blocker(m_slider);
      m_slider->setValue(doubleFieldToSlider(value, sliderScale()));
    }
    emit valueChanged(false);
    emit valueEditedByHand();
  });
}

double DoubleField::sliderScale() const { return std::pow(10.0, m_lineEdit->getDecimals()); }

void DoubleField::updateSlider() {
  if (!m_slider) return;
  double minValue = 0, maxValue = 0;
  m_lineEdit->getRange(minValue, maxValue);
  const double scale = sliderScale();
  QSignalBlocker blocker(m_slider);
  m_slider->setRange(doubleFieldToSlider(minValue, scale), doubleFieldToSlider(maxValue, scale));
  m_slider->setValue(doubleFieldToSlider(m_lineEdit->getValue(), scale));
}

void DoubleField::setRange(double minValue, double maxValue) {
  {
    QSignalBlocker blocker(m_lineEdit);
    m_lineEdit->setRange(minValue, maxValue);
  }
  m_value = m_lineEdit->getValue();
  updateSlider();
}

void DoubleField::getRange(double &minValue, double &maxValue) const {
  m_lineEdit->getRange(minValue, maxValue);
}

void DoubleField::setDecimals(int decimals) {
  {
    QSignalBlocker blocker(m_lineEdit);
    m_lineEdit->setDecimals(decimals);
  }
  m_value = m_lineEdit->getValue();
  updateSlider();
}

int DoubleField::getDecimals() const { return m_lineEdit->getDecimals(); }

void DoubleField::setValue(double value) {
  {
    QSignalBlocker blocker(m_lineEdit);
    m_lineEdit->setValue(value);
  }
  m_value = m_lineEdit->getValue();
  updateSlider();
}

double DoubleField::getValue() const { return m_lineEdit->getValue(); }

}  // namespace RkGui
