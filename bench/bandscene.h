#pragma once

// The scene the preview and render benchmarks share: a 1920x1080 camera over
// 20 full-colour raster columns (each a 1920x1080 drawing, a half-transparent
// band over a quarter of the frame), the camera moving 4 inches right over
// the rows.

#include "kravoscene.h"
#include "levelproperties.h"
#include "tcamera.h"
#include "tdoubleparam.h"
#include "timage.h"
#include "traster.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <algorithm>
#include <string>

namespace BandScene {

const int Width = 1920, Height = 1080, Columns = 20;

inline TImageP bandImage(int column) {
  TRaster32P raster(Width, Height);
  raster->clear();
  const int band = Height / 4, y0 = (column * 41) % (Height - band);
  const TPixel32 colour((column * 53) % 128, (column * 29) % 128, 100, 128);  // premultiplied
  for (int y = y0; y < y0 + band; ++y) std::fill(raster->pixels(y), raster->pixels(y) + Width, colour);
  TRasterImageP image(new TRasterImage(raster));
  image->setDpi(120, 120);
  return image;
}

inline KravoScene *buildScene(int rows) {
  auto *scene     = new KravoScene();
  TCamera *camera = scene->getCurrentCamera();
  camera->setSize(TDimensionD(16, 9));
  camera->setRes(TDimension(Width, Height));
  TXsheet *xsh = scene->getXsheet();
  for (int c = 0; c < Columns; ++c) {
    TXshSimpleLevel *sl =
        scene->createNewLevel(OVL_XSHLEVEL, L"band" + std::to_wstring(c))->getSimpleLevel();
    sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    sl->getProperties()->setDpi(120);
    sl->setFrame(TFrameId(1), bandImage(c));
    for (int r = 0; r < rows; ++r) xsh->setCell(r, c, TXshCell(sl, TFrameId(1)));
  }
  TStageObject *cameraObject = xsh->getStageObject(TStageObjectId::CameraId(0));
  cameraObject->getParam(TStageObject::T_X)->setValue(0, 0);
  cameraObject->getParam(TStageObject::T_X)->setValue(rows - 1, 4);
  return scene;
}

}  // namespace BandScene
