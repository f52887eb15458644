#include "progressdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace RkGui {

ProgressDialog::ProgressDialog(const QString &labelText, const QString &cancelText, int minimum,
                               int maximum, QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags) {
  setObjectName("ProgressDialog");
  m_label = new QLabel(labelText, this);
  m_label->setObjectName("ProgressLabel");
  m_bar = new QProgressBar(this);
  m_bar->setObjectName("ProgressBar");
  m_bar->setRange(minimum, maximum);
  m_bar->setValue(minimum);
  m_cancelButton = new QPushButton(cancelText, this);
  m_cancelButton->setObjectName("ProgressCancelButton");
  m_cancelButton->setVisible(!cancelText.isEmpty());

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_label);
  layout->addWidget(m_bar);
  auto *buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(m_cancelButton);
  layout->addLayout(buttons);

  connect(m_cancelButton, &QPushButton::clicked, this, &ProgressDialog::cancel);
}

void ProgressDialog::setLabelText(const QString &text) { m_label->setText(text); }
QString ProgressDialog::labelText() const { return m_label->text(); }

void ProgressDialog::setCancelButtonText(const QString &text) {
  m_cancelButton->setText(text);
  m_cancelButton->setVisible(!text.isEmpty());
}

void ProgressDialog::setMinimum(int minimum) { m_bar->setMinimum(minimum); }
void ProgressDialog::setMaximum(int maximum) { m_bar->setMaximum(maximum); }
void ProgressDialog::setRange(int minimum, int maximum) { m_bar->setRange(minimum, maximum); }
int ProgressDialog::minimum() const { return m_bar->minimum(); }
int ProgressDialog::maximum() const { return m_bar->maximum(); }
int ProgressDialog::value() const { return m_bar->value(); }

void ProgressDialog::setValue(int value) {
  m_bar->setValue(value);
  emit valueChanged(value);
}

void ProgressDialog::cancel() {
  if (m_canceled) return;
  m_canceled = true;
  emit canceled();
}

void ProgressDialog::reset() {
  m_canceled = false;
  m_bar->setValue(m_bar->minimum());
}

}  // namespace RkGui
