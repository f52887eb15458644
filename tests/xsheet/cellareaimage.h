#pragma once

// The cell area painted into an image, and what the painting tests ask of
// such images and of the keys they paint.

#include "cellarea.h"
#include "orientation.h"
#include "tstageobject.h"
#include "txsheet.h"
#include "xsheetviewer.h"

#include <QApplication>
#include <QImage>
#include <QtTest>

#include <algorithm>

// Turns the viewer to the orientation and lets it lay itself out again.
inline void cellAreaUseOrientation(XsheetViewer *viewer, bool vertical) {
  if (viewer->orientation()->isVerticalTimeline() != vertical) viewer->flipOrientation();
  QCOMPARE(viewer->orientation()->isVerticalTimeline(), vertical);
  viewer->updateAllAree();
  QApplication::processEvents();
}

// The cell area painted into an image, in the area's own coordinates; kept
// beside the test program as <name>.png to be looked at.
inline QImage cellAreaImage(XsheetViewer *viewer, const QString &name) {
  XsheetGUI::CellArea *area = viewer->getCellArea();
  const QRect region(0, 0, std::min(area->width(), 1400), std::min(area->height(), 800));
  QImage image(region.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::magenta);
  area->render(&image, QPoint(), QRegion(region));
  image.save(QCoreApplication::applicationDirPath() + "/" + name + ".png");
  return image;
}

// Pixels of the area that are exactly the colour.
inline int cellAreaExactCount(const QImage &image, const QRect &area, const QColor &colour) {
  int count      = 0;
  const QRect in = area.intersected(image.rect());
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x)
      if (image.pixelColor(x, y).rgb() == colour.rgb()) ++count;
  return count;
}

// A key of every channel on the column's object, with its eases in rows.
inline void cellAreaSetKey(TXsheet *xsh, int col, int row, double easeIn = 0,
                           double easeOut = 0) {
  TStageObject *object = xsh->getStageObject(TStageObjectId::ColumnId(col));
  object->setKeyframeWithoutUndo(row);
  TStageObject::Keyframe key = object->getKeyframe(row);
  key.m_easeIn               = easeIn;
  key.m_easeOut              = easeOut;
  object->setKeyframeWithoutUndo(row, key);
}
