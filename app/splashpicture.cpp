#include "splashpicture.h"

#include <QPainter>
#include <QSvgRenderer>

namespace SplashPicture {

QPixmap picture() {
  QPixmap pixmap(344, 344);
  pixmap.fill(Qt::transparent);
  QSvgRenderer renderer(QStringLiteral(":Resources/quilbo_splash.svg"));
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return pixmap;
}

QColor messageColor() { return QColor(0xe6, 0xe9, 0xee); }

}  // namespace SplashPicture
