#include "iconutils.h"

#include "namediconengine.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QImage adjustImageOpacity(const QImage &image, double opacity) {
  if (image.isNull()) return image;
  QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
  result.fill(Qt::transparent);
  result.setDevicePixelRatio(image.devicePixelRatio());
  QPainter painter(&result);
  painter.setOpacity(opacity);
  painter.drawImage(QRectF(QPointF(0, 0), QSizeF(image.size()) / image.devicePixelRatio()), image);
  return result;
}

QPixmap convertImageToPixmap(const QImage &image) {
  // Pixmaps need a GUI application.
  if (image.isNull() || !qobject_cast<QGuiApplication *>(qApp)) return QPixmap();
  QPixmap pixmap = QPixmap::fromImage(image);
  pixmap.setDevicePixelRatio(image.devicePixelRatio());
  return pixmap;
}

QIcon createQIcon(const char *iconSVGName, bool useFullOpacity, bool isForMenuItem,
                  QSize newSize) {
  // Pixmaps need a GUI application.
  if (!iconSVGName || !*iconSVGName || !qobject_cast<QGuiApplication *>(qApp)) return QIcon();
  const QString name = QString::fromUtf8(iconSVGName);
  const QString path = NamedIconEngine::findIconFile(name);
  if (path.isEmpty()) return QIcon();
  const QSize size = newSize.isValid() ? newSize : isForMenuItem ? QSize(16, 16) : QSize();
  if (size.isValid() && size.isEmpty()) return QIcon();
  // Most command icons are never painted: the pictures are drawn when first asked for.
  return QIcon(new NamedIconEngine(name, path, size, useFullOpacity));
}

QIcon createQIconPNG(const char *iconPNGName) {
  if (!iconPNGName || !*iconPNGName || !qobject_cast<QGuiApplication *>(qApp)) return QIcon();
  const QString name = QString::fromUtf8(iconPNGName);
  QString path       = QStringLiteral(":Resources/") + name + QStringLiteral(".png");
  if (!QFile::exists(path)) path = ThemeManager::getInstance()->getIconPath(name);
  if (path.isEmpty()) return QIcon();
  const QPixmap picture(path);
  return picture.isNull() ? QIcon() : QIcon(picture);
}

namespace {

// The picture at size: stretched, or fitted and centred on bgColor.
QImage fitted(const QString &path, QSize size, Qt::AspectRatioMode mode, const QColor &bgColor,
              qreal ratio) {
  QSvgRenderer renderer(path);
  QImage source;
  QSize own;
  if (renderer.isValid())
    own = renderer.defaultSize();
  else {
    source = QImage(path);
    if (source.isNull()) return QImage();
    own = source.size();
  }
  if (!size.isValid()) size = own;
  if (size.isEmpty() || own.isEmpty()) return QImage();
  const QSize drawn = mode == Qt::IgnoreAspectRatio ? size : own.scaled(size, mode);
  QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
  image.fill(bgColor);
  QPainter painter(&image);
  const QRectF target(QPointF((size.width() - drawn.width()) / 2.0,
                              (size.height() - drawn.height()) / 2.0) *
                          ratio,
                      QSizeF(drawn) * ratio);
  if (renderer.isValid())
    renderer.render(&painter, target);
  else {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, source);
  }
  painter.end();
  image.setDevicePixelRatio(ratio);
  return image;
}

}  // namespace

QPixmap svgToPixmap(const QString &svgFilePath, QSize size, Qt::AspectRatioMode aspectRatioMode,
                    QColor bgColor) {
  if (!qobject_cast<QGuiApplication *>(qApp)) return QPixmap();
  return QPixmap::fromImage(
      fitted(svgFilePath, size, aspectRatioMode, bgColor, qApp->devicePixelRatio()));
}

QPixmap generateIconPixmap(const char *iconSVGName, qreal pixelRatio, QSize newSize,
                           Qt::AspectRatioMode aspectRatioMode, bool useFullOpacity) {
  if (!iconSVGName || !*iconSVGName || !qobject_cast<QGuiApplication *>(qApp)) return QPixmap();
  const QString path = NamedIconEngine::findIconFile(QString::fromUtf8(iconSVGName));
  if (path.isEmpty()) return QPixmap();
  QImage image = fitted(path, newSize, aspectRatioMode, Qt::transparent, pixelRatio);
  if (image.isNull()) return QPixmap();
  if (!useFullOpacity)
    image = adjustImageOpacity(image, ThemeManager::getInstance()->getOffOpacity());
  return QPixmap::fromImage(image);
}

QPixmap scalePixmapKeepingAspectRatio(QPixmap pixmap, QSize size, QColor color) {
  if (pixmap.isNull() || size.isEmpty()) return pixmap;
  const qreal ratio = pixmap.devicePixelRatio();
  QPixmap result(size * ratio);
  result.setDevicePixelRatio(ratio);
  result.fill(color);
  const QPixmap scaled =
      pixmap.scaled(size * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&result);
  painter.drawPixmap(QPointF((size.width() * ratio - scaled.width()) / (2 * ratio),
                             (size.height() * ratio - scaled.height()) / (2 * ratio)),
                     scaled);
  return result;
}

ThemeManager *ThemeManager::getInstance() {
  static ThemeManager manager;
  return &manager;
}

void ThemeManager::buildIconPathsMap(const QString &folder) {
  QDirIterator it(folder, {QStringLiteral("*.svg"), QStringLiteral("*.png")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString path = it.next();
    m_iconPaths.insert(QFileInfo(path).completeBaseName(), path);
  }
}

// The theme's file for the name; the program's own icon when the theme has none.
QString ThemeManager::getIconPath(const QString &name) const {
  const auto found = m_iconPaths.constFind(name);
  if (found != m_iconPaths.constEnd()) return found.value();
  const QString own = QStringLiteral(":Resources/") + name + QStringLiteral(".svg");
  return !name.isEmpty() && QFile::exists(own) ? own : QString();
}

QPixmap ThemeManager::recolorBlackPixels(const QPixmap &pixmap, const QColor &color) const {
  if (pixmap.isNull()) return pixmap;
  QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  const QRgb ink = color.rgb() & 0x00ffffff;
  for (int y = 0; y < image.height(); ++y) {
    QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((line[x] & 0x00ffffff) != 0 || qAlpha(line[x]) == 0) continue;
      line[x] = ink | (uint(qAlpha(line[x]) * color.alpha() / 255) << 24);
    }
  }
  QPixmap result = QPixmap::fromImage(image);
  result.setDevicePixelRatio(pixmap.devicePixelRatio());
  return result;
}
