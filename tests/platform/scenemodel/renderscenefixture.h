#pragma once

// A small scene to render: a 64x32 camera at the standard dpi (one stage
// unit is one camera pixel), column 0 a red 16x16 raster drawing centred on
// the stage with a white marker pixel at its bottom-left corner, column 1 a
// blue 8x8 raster drawing centred 6 units right (over the red one from 2 to
// 8), both on rows 0-2, and the camera panning right 4 units a row.

#include "kravoscene.h"
#include "scenefx.h"
#include "stage.h"
#include "tcamera.h"
#include "tdoubleparam.h"
#include "trasterfx.h"
#include "trendersettings.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <cmath>
#include <memory>

namespace RenderSceneFixture {

// Saves a small green picture at path, as an earlier render would have left
// it, and returns the file's bytes: empty when it could not be written.
inline QByteArray writeOlderPicture(const QString &path, int size) {
  QImage old(size, size, QImage::Format_ARGB32);
  old.fill(Qt::green);
  if (!old.save(path)) return QByteArray();
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline const TPixel32 red(255, 0, 0, 255);
inline const TPixel32 blue(0, 0, 255, 255);
inline const TPixel32 marker(255, 255, 255, 255);
inline const int cameraLx = 64, cameraLy = 32;
inline const double panPerRow = 4;

inline TImageP solidRaster(int lx, int ly, const TPixel32 &color, bool withMarker) {
  TRaster32P ras(lx, ly);
  ras->fill(color);
  if (withMarker) ras->pixels(0)[0] = marker;
  TRasterImageP image(new TRasterImage(ras));
  image->setDpi(Stage::inch, Stage::inch);
  return image;
}

// A raster level of three equal frames at the standard dpi.
inline TXshSimpleLevel *rasterLevel(KravoScene &scene, const std::wstring &name, int size,
                                    const TPixel32 &color, bool withMarker) {
  TXshSimpleLevel *sl = scene.createNewLevel(OVL_XSHLEVEL, name)->getSimpleLevel();
  sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
  sl->getProperties()->setDpi(Stage::inch);
  for (int f = 1; f <= 3; ++f)
    sl->setFrame(TFrameId(f), solidRaster(size, size, color, withMarker));
  return sl;
}

inline void setCameraRes(TXsheet *xsh, int lx, int ly) {
  TCamera *camera = xsh->getStageObjectTree()->getCurrentCamera();
  camera->setSize(TDimensionD(lx / Stage::inch, ly / Stage::inch));
  camera->setRes(TDimension(lx, ly));
}

inline std::unique_ptr<KravoScene> makeScene() {
  auto scene   = std::make_unique<KravoScene>();
  TXsheet *xsh = scene->getXsheet();
  setCameraRes(xsh, cameraLx, cameraLy);
  TXshSimpleLevel *a = rasterLevel(*scene, L"A", 16, red, true);
  TXshSimpleLevel *b = rasterLevel(*scene, L"B", 8, blue, false);
  for (int r = 0; r < 3; ++r) {
    xsh->setCell(r, 0, TXshCell(a, TFrameId(r + 1)));
    xsh->setCell(r, 1, TXshCell(b, TFrameId(r + 1)));
  }
  xsh->getStageObject(TStageObjectId::ColumnId(1))
      ->getParam(TStageObject::T_X)
      ->setDefaultValue(6 / Stage::inch);
  TDoubleParam *camX =
      xsh->getStageObject(xsh->getStageObjectTree()->getCurrentCameraId())
          ->getParam(TStageObject::T_X);
  camX->setValue(0, 0);
  camX->setValue(2, 2 * panPerRow / Stage::inch);
  return scene;
}

// The settings of a render of the whole camera at row.
inline TRenderSettings cameraSettings(TXsheet *xsh, int row, int shrink = 1) {
  TRenderSettings info;
  info.m_affine    = getCameraRenderAffine(xsh, row, shrink);
  info.m_cameraBox = getCameraRenderBox(xsh, shrink);
  info.m_shrinkX = info.m_shrinkY = shrink;
  return info;
}

// As the renderer computes a frame: a blank raster of the camera box's size
// whose bottom-left corner stands at the box's.
inline TRaster32P renderFrame(const TFxP &fx, double row, const TRenderSettings &info) {
  const TRectD &box = info.m_cameraBox;
  TRaster32P ras(int(std::lround(box.getLx())), int(std::lround(box.getLy())));
  ras->clear();
  TTile tile(ras, box.getP00());
  if (TRasterFxP rfx = fx) rfx->compute(tile, row, info);
  return ras;
}

// The pixel of a camera render over the stage point (x, y) when the camera
// stands at camX: the camera's centre is the raster's centre.
inline TPixel32 atStage(const TRaster32P &ras, double x, double y, double camX) {
  const int px = int(std::floor(x - camX + ras->getLx() / 2));
  const int py = int(std::floor(y + ras->getLy() / 2));
  return ras->pixels(py)[px];
}

}  // namespace RenderSceneFixture
