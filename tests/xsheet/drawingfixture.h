#pragma once

// Vector drawings for the drawing commands' tests: one flat stroke at a
// height, told apart by that height.

#include "timage.h"
#include "tstroke.h"
#include "txshsimplelevel.h"

#include <QMap>

#include <limits>
#include <set>

inline TVectorImageP flatDrawing(double height, int strokes = 1) {
  TVectorImageP image(new TVectorImage);
  for (int i = 0; i < strokes; ++i) {
    TStroke *stroke = new TStroke({TThickPoint(0, height, 2), TThickPoint(10, height, 2),
                                   TThickPoint(20, height, 2)});
    stroke->setStyle(1);
    image->addStroke(stroke);
  }
  return image;
}

// The height of the first stroke; NaN for no vector drawing or no stroke.
inline double heightOf(const TImageP &image) {
  const TVectorImageP vi = image;
  if (!vi || vi->getStrokeCount() == 0) return std::numeric_limits<double>::quiet_NaN();
  return vi->getStroke(0)->getControlPoint(0).y;
}

inline double heightOf(const TXshSimpleLevel *sl, int frame) {
  return heightOf(sl->getFrame(TFrameId(frame), false));
}

// The inks a colour-mapped drawing holds, or the styles of a vector one:
// where a conversion put each drawing.
inline std::set<int> stylesOf(const TImageP &image) {
  std::set<int> styles;
  if (TKravoImageP ki = image) {
    TRasterCM32P raster = ki->getRaster();
    for (int y = 0; y < raster->getLy(); ++y)
      for (int x = 0; x < raster->getLx(); ++x)
        if (raster->pixels(y)[x].getTone() < 255) styles.insert(raster->pixels(y)[x].getInk());
  } else if (TVectorImageP vi = image) {
    for (int i = 0; i < vi->getStrokeCount(); ++i) styles.insert(vi->getStroke(i)->getStyle());
  }
  return styles;
}

// Frame number -> height.
inline void addDrawings(TXshSimpleLevel *sl, const QMap<int, double> &heights) {
  for (auto it = heights.cbegin(); it != heights.cend(); ++it)
    sl->setFrame(TFrameId(it.key()), flatDrawing(it.value()));
}

#include "kravoscene.h"
#include "tproject.h"

#include <QString>

#include <memory>

// Gives the scene a project of its own in folder, so that levels the
// commands save land there.
inline bool useProjectIn(KravoScene *scene, const QString &folder) {
  auto project = std::make_shared<TProject>();
  const QString file = folder + "/project." + TProject::projectFileType();
  if (!project->save(TFilePath(file.toStdWString()))) return false;
  scene->setProject(project);
  return true;
}
