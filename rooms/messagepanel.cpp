#include "messagepanel.h"

#include <QFontMetrics>
#include <QPainter>

CenteredTextWidget::CenteredTextWidget(QWidget *parent) : QWidget(parent) {}

QString CenteredTextWidget::elidedText(const QFontMetrics &metrics) const {
  return metrics.elidedText(m_text, Qt::ElideRight, width());
}

QPoint CenteredTextWidget::textPosition(const QFontMetrics &metrics) const {
  int x = (width() - metrics.horizontalAdvance(elidedText(metrics))) / 2;
  int y = (height() - metrics.height()) / 2;
  return QPoint(x, y);
}

void CenteredTextWidget::paintEvent(QPaintEvent *) {
  if (m_text.isEmpty()) return;
  QPainter p(this);
  QFontMetrics metrics = p.fontMetrics();
  p.drawText(textPosition(metrics), elidedText(metrics));
}

MessagePanel::MessagePanel(QWidget *parent)
    : TPanel(parent, Qt::WindowFlags(), TDockWidget::vertical) {
  setPanelType("Message");
  setWindowTitle(tr("Message"));
  m_messageBox = new CenteredTextWidget(this);
  m_messageBox->setObjectName("MessagePanelText");
  setWidget(m_messageBox);
}

void MessagePanel::setMessage(const QString &text) { m_messageBox->setText(text); }

QString MessagePanel::getMessage() const { return m_messageBox->getText(); }
