#include "sceneicon.h"

#include "kravoscene.h"
#include "rasterconvert.h"
#include "replacingfile.h"
#include "stage.h"
#include "tcamera.h"
#include "texception.h"
#include "timage.h"
#include "timageutils.h"
#include "tpalette.h"
#include "trop.h"
#include "tsceneproperties.h"
#include "tsystem.h"
#include "txsheet.h"
#include "txshcolumn.h"
#include "txshsimplelevel.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

const int sceneIconMaxWidth = 160, sceneIconMaxHeight = 90;

// The frame as a picture at icon scale; null when it has no pixels to show.
// pixelScale turns camera pixels into icon pixels, unitScale stage units.
QImage sceneIconPicture(const TImageP &image, TPalette *levelPalette, double pixelScale,
                        double unitScale, const QSize &iconSize) {
  if (TRasterImageP ri = image) {
    const QImage picture = RasterConvert::toQImage(ri->getRaster());
    if (picture.isNull()) return QImage();
    return picture.scaled(std::max(1, int(picture.width() * pixelScale + 0.5)),
                          std::max(1, int(picture.height() * pixelScale + 0.5)),
                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  if (TKravoImageP ki = image) {
    const TRasterCM32P ras = ki->getRaster();
    TPalette *palette      = ki->getPalette() ? ki->getPalette() : levelPalette;
    if (!ras || !palette) return QImage();
    TRaster32P colors(ras->getLx(), ras->getLy());
    TRop::convert(colors, ras, palette);
    const QImage picture = RasterConvert::toQImage(colors);
    return picture.scaled(std::max(1, int(picture.width() * pixelScale + 0.5)),
                          std::max(1, int(picture.height() * pixelScale + 0.5)),
                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  if (TVectorImageP vi = image) {
    TPalette *palette = vi->getPalette() ? vi->getPalette() : levelPalette;
    if (!palette) return QImage();
    // Stage units around the camera centre onto the icon, y up.
    const TAffine aff = TTranslation(iconSize.width() * 0.5, iconSize.height() * 0.5) *
                        TScale(unitScale);
    TKravoImageP ink = KravoImageUtils::vectorToKravoImage(
        vi, aff, palette, TPointD(), TDimension(iconSize.width(), iconSize.height()), nullptr,
        true);
    if (!ink || !ink->getRaster()) return QImage();
    TRaster32P colors(ink->getRaster()->getLx(), ink->getRaster()->getLy());
    TRop::convert(colors, ink->getRaster(), palette);
    return RasterConvert::toQImage(colors);
  }
  return QImage();
}

}  // namespace

namespace SceneIcon {

void write(KravoScene *scene, TXsheet *xsheet, const TFilePath &scenePath) {
  if (!scene || !xsheet || scenePath.isEmpty()) return;
  TCamera *camera      = scene->getCurrentCamera();
  const TDimension res = camera ? camera->getRes() : TDimension(1920, 1080);
  const TDimensionD size = camera ? camera->getSize() : TDimensionD(16, 9);
  if (res.lx <= 0 || res.ly <= 0 || size.lx <= 0) return;

  const double fit =
      std::min(double(sceneIconMaxWidth) / res.lx, double(sceneIconMaxHeight) / res.ly);
  const QSize iconSize(std::max(1, int(res.lx * fit + 0.5)), std::max(1, int(res.ly * fit + 0.5)));
  const double unitScale = iconSize.width() / (size.lx * Stage::inch);

  QImage icon(iconSize, QImage::Format_ARGB32_Premultiplied);
  const TPixel32 bg = scene->getProperties()->getBgColor();
  icon.fill(QColor(bg.r, bg.g, bg.b, 255));
  {
    QPainter painter(&icon);
    for (int c = 0; c < xsheet->getColumnCount(); ++c) {
      TXshColumn *column = xsheet->getColumn(c);
      if (!column || !column->isCamstandVisible() || !column->isPreviewVisible()) continue;
      const TXshCell cell = xsheet->getCell(0, c);
      TXshSimpleLevel *sl = cell.m_level ? cell.m_level->getSimpleLevel() : nullptr;
      if (!sl) continue;
      const QImage picture =
          sceneIconPicture(sl->getFrame(cell.m_frameId, false), sl->getPalette(), fit, unitScale,
                           iconSize);
      if (picture.isNull()) continue;
      painter.drawImage((iconSize.width() - picture.width()) / 2,
                        (iconSize.height() - picture.height()) / 2, picture);
    }
  }

  const TFilePath iconPath = KravoScene::getIconPath(scenePath);
  if (!TSystem::touchParentDir(iconPath))
    throw TSystemException(iconPath, L"The folder of the scene icon cannot be created");
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !icon.save(&buffer, "PNG"))
    throw TSystemException(iconPath, std::wstring(L"The icon cannot be encoded"));
  ReplacingFile::writeFile(iconPath, bytes);
}

}  // namespace SceneIcon
