#include "styleindexlineedit.h"

#include "tpalette.h"
#include "tpalettehandle.h"

#include <QPainter>

namespace RkGui {

StyleIndexLineEdit::StyleIndexLineEdit(QWidget *parent) : LineEdit(parent) {
  // Room on the right for the colour swatch.
  setTextMargins(0, 0, 20, 0);
}

TColorStyle *StyleIndexLineEdit::getStyle() const {
  if (!m_pltHandle) return nullptr;
  TPalette *palette = m_pltHandle->getPalette();
  if (!palette) return nullptr;
  const QString current = QStringLiteral("current");
  if (current.contains(text())) return m_pltHandle->getStyle();
  bool ok = false;
  const int index = text().toInt(&ok);
  if (!ok || index < 0 || index >= palette->getStyleCount()) return nullptr;
  return palette->getStyle(index);
}

void StyleIndexLineEdit::paintEvent(QPaintEvent *event) {
  LineEdit::paintEvent(event);
  const TColorStyle *style = getStyle();
  if (!style) return;
  const TPixel32 c = style->getMainColor();
  QPainter p(this);
  const QRect swatch(width() - 18, 3, 14, height() - 6);
  p.fillRect(swatch, QColor(c.r, c.g, c.b, c.m));
  p.setPen(palette().color(QPalette::Mid));
  p.drawRect(swatch.adjusted(0, 0, -1, -1));
}

}  // namespace RkGui
