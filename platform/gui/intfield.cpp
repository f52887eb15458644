#include "intfield.h"

#include "intlineedit.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

#include <limits>

namespace RkGui {

IntField::IntField(QWidget *parent, bool isMaxRangeLimited, bool isRollerHide)
    : QWidget(parent), m_isMaxRangeLimited(isMaxRangeLimited) {
  m_lineEdit = new IntLineEdit(this, 0, 0, 100);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(m_lineEdit);
  if (!isRollerHide) {
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(0, 100);
    layout->addWidget(m_slider);
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
      {
        QSignalBlocker blocker(m_lineEdit);
        m_lineEdit->setValue(value);
      }
      m_value = m_lineEdit->getValue();
      emit valueChanged(m_slider->isSliderDown());
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] { emit valueChanged(false); });
  }
  connect(m_lineEdit, &QLineEdit::editingFinished, this, [this] {
    const int value = m_lineEdit->getValue();
    // Return on the value as shown, or leaving the field, edits nothing.
    if (value == m_value) return;
    m_value = value;
    if (m_slider) {
      QSignalBlocker blocker(m_slider);
      m_slider->setValue(value);
    }
    emit valueChanged(false);
    emit valueEditedByHand();
  });
}

void IntField::setRange(int minValue, int maxValue) {
  m_lineEdit->setRange(minValue,
                       m_isMaxRangeLimited ? maxValue : (std::numeric_limits<int>::max)());
  m_value = m_lineEdit->getValue();
  if (m_slider) {
    QSignalBlocker blocker(m_slider);
    m_slider->setRange(minValue, maxValue);
  }
}

int IntField::getMinValue() const { return m_lineEdit->getMinValue(); }
int IntField::getMaxValue() const { return m_slider ? m_slider->maximum() : m_lineEdit->getMaxValue(); }

void IntField::setValue(int value) {
  QSignalBlocker blocker(m_lineEdit);
  m_lineEdit->setValue(value);
  m_value = m_lineEdit->getValue();
  if (m_slider) {
    QSignalBlocker sliderBlocker(m_slider);
    m_slider->setValue(m_value);
  }
}

int IntField::getValue() const { return m_lineEdit->getValue(); }

}  // namespace RkGui
