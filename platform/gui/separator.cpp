#include "separator.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

namespace RkGui {

namespace {
const int kSeparatorTitleGap = 6;  // between the title and the line
}

Separator::Separator(const QString &name, QWidget *parent, bool isHorizontal)
    : QWidget(parent), m_name(name), m_isHorizontal(isHorizontal) {
  updatePolicy();
}

void Separator::setName(const QString &name) {
  if (m_name == name) return;
  m_name = name;
  updateGeometry();
  update();
}

void Separator::setOrientation(bool isHorizontal) {
  if (m_isHorizontal == isHorizontal) return;
  m_isHorizontal = isHorizontal;
  updatePolicy();
  updateGeometry();
  update();
}

void Separator::updatePolicy() {
  if (m_isHorizontal)
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  else
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

QSize Separator::sizeHint() const {
  const QFontMetrics fm(font());
  if (!m_isHorizontal) return QSize(9, 15);
  const int textWidth = m_name.isEmpty() ? 0 : fm.horizontalAdvance(m_name) + kSeparatorTitleGap;
  return QSize(textWidth + 15, m_name.isEmpty() ? 9 : qMax(9, fm.height()));
}

QSize Separator::minimumSizeHint() const { return sizeHint(); }

void Separator::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QColor lineColor = palette().color(QPalette::Mid);
  if (!m_isHorizontal) {
    p.setPen(lineColor);
    const int x = width() / 2;
    p.drawLine(x, 0, x, height() - 1);
    return;
  }
  int x0 = 0;
  if (!m_name.isEmpty()) {
    p.setPen(palette().color(QPalette::WindowText));
    const QRect textRect = rect();
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, m_name);
    x0 = QFontMetrics(font()).horizontalAdvance(m_name) + kSeparatorTitleGap;
  }
  p.setPen(lineColor);
  const int y = height() / 2;
  if (x0 < width()) p.drawLine(x0, y, width() - 1, y);
}

}  // namespace RkGui
