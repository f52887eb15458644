#include "commonchessboard.h"

#include "preferences.h"

namespace {

TPixel32 toPixel(const QColor &c) { return TPixel32(c.red(), c.green(), c.blue(), c.alpha()); }

}  // namespace

namespace RkGui {

CommonChessboard *CommonChessboard::instance() {
  static CommonChessboard *board = new CommonChessboard();
  return board;
}

CommonChessboard::CommonChessboard() {
  const Preferences *pref = Preferences::instance();
  m_color1                = toPixel(pref->getColorValue(chessboardColor1));
  m_color2                = toPixel(pref->getColorValue(chessboardColor2));
}

void CommonChessboard::update() {
  const Preferences *pref = Preferences::instance();
  const TPixel32 c1 = toPixel(pref->getColorValue(chessboardColor1));
  const TPixel32 c2 = toPixel(pref->getColorValue(chessboardColor2));
  if (c1 == m_color1 && c2 == m_color2) return;
  m_color1 = c1;
  m_color2 = c2;
  emit changed();
}

}  // namespace RkGui
