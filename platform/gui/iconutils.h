#pragma once

#include <QColor>
#include <QImage>
#include <QIcon>
#include <QMap>
#include <QPixmap>
#include <QSize>
#include <QString>

// The icon of a command or button from the program's icon resources:
// ":Resources/<name>.svg", with "<name>_on.svg" (checked), "<name>_over.svg"
// (under the mouse) and "<name>_disabled.svg" used where they exist; the
// theme's icon folder is the fallback. A null icon for an empty or unknown
// name, or without a GUI application. Without useFullOpacity the plain
// state is drawn at the theme's off opacity, so hovering and checking stand
// out. Menu icons are 16 by 16 unless newSize says otherwise; other icons
// take the picture's own size.
QIcon createQIcon(const char *iconSVGName, bool useFullOpacity = false, bool isForMenuItem = false,
                  QSize newSize = QSize());

// The icon of a PNG picture by name: ":Resources/<name>.png", else the
// theme's picture of that name. A null icon for an empty or unknown name, or
// without a GUI application.
QIcon createQIconPNG(const char *iconPNGName);

// The picture of an SVG file (or any picture file Qt reads) at size (its
// own size when invalid). With Qt::KeepAspectRatio the picture is fitted
// and centred in size, the rest filled with bgColor. Null when the file
// cannot be read or without a GUI application.
QPixmap svgToPixmap(const QString &svgFilePath, QSize size = QSize(),
                    Qt::AspectRatioMode aspectRatioMode = Qt::IgnoreAspectRatio,
                    QColor bgColor = Qt::transparent);

// The plain picture of a named icon, as createQIcon finds it, drawn as
// svgToPixmap does on a transparent background at pixelRatio device pixels
// per pixel; without useFullOpacity at the theme's off opacity.
QPixmap generateIconPixmap(const char *iconSVGName, qreal pixelRatio = 1.0,
                           QSize newSize = QSize(),
                           Qt::AspectRatioMode aspectRatioMode = Qt::IgnoreAspectRatio,
                           bool useFullOpacity = false);

// pixmap fitted into size keeping its aspect ratio and centred on a pixmap
// of exactly size filled with color; a null pixmap stays null.
QPixmap scalePixmapKeepingAspectRatio(QPixmap pixmap, QSize size, QColor color = Qt::white);

// The image with the alpha of every pixel scaled by opacity (0 to 1), at the
// same size and device pixel ratio.
QImage adjustImageOpacity(const QImage &image, double opacity);
// The pixmap of image, keeping its device pixel ratio.
QPixmap convertImageToPixmap(const QImage &image);

// The icon theme: where each icon of the icon folders is, by base name.
class ThemeManager {
public:
  static ThemeManager *getInstance();

  // Maps the base name of every ".svg" and ".png" under folder (recursively;
  // a resource folder such as ":/icons" works too). Earlier entries of a name
  // are replaced.
  void buildIconPathsMap(const QString &folder);
  // Empty when the name is unknown.
  QString getIconPath(const QString &name) const;
  // The opacity of an icon in its plain, unchecked state.
  double getOffOpacity() const { return m_offOpacity; }
  void setOffOpacity(double opacity) { m_offOpacity = opacity; }
  // pixmap with its pure black pixels painted in color: their alpha is
  // kept, times the colour's alpha; other pixels stay as they are. Badges
  // drawn in black take a colour this way.
  QPixmap recolorBlackPixels(const QPixmap &pixmap, const QColor &color) const;

private:
  ThemeManager() = default;
  QMap<QString, QString> m_iconPaths;
  double m_offOpacity = 0.8;
};
