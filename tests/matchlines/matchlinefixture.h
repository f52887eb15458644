#pragma once

// Smart Raster and full-colour levels of 8x8 drawings with known inks and
// paints, and their frames, save boxes and palette written as text, so that
// an undo can be checked against the text taken before the command.

#include "cellfixture.h"
#include "columnselection.h"
#include "commandmanager.h"
#include "drawingfixture.h"

#include "kravoscene.h"
#include "timagecache.h"
#include "tpalette.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QStringList>

#include <vector>

// A drawing whose row y holds a line of the ink (tone 0) over paint `paint`
// on the whole raster; row -1 draws no line.
inline TKravoImageP inkLine(int ink, int y, int paint = 0, int size = 8) {
  TRasterCM32P ras(size, size);
  ras->fill(TPixelCM32(0, paint, 255));
  if (y >= 0)
    for (int x = 0; x < size; ++x) ras->pixels(y)[x] = TPixelCM32(ink, paint, 0);
  return TKravoImageP(ras, ras->getBounds());
}

inline TRasterImageP colourBlock(const TPixel32 &colour, const TRect &block, int size = 8) {
  TRaster32P ras(size, size);
  ras->fill(TPixel32::Transparent);
  for (int y = block.y0; y <= block.y1; ++y)
    for (int x = block.x0; x <= block.x1; ++x) ras->pixels(y)[x] = colour;
  TRasterImageP image(new TRasterImage(ras));
  image->setDpi(72, 72);
  return image;
}

// A palette of `count` solid styles, style i of grey i * 10.
inline TPalette *greyPalette(int count) {
  TPalette *palette = new TPalette();
  while (palette->getStyleCount() < count) {
    const int i = palette->getStyleCount();
    palette->getPage(0)->addStyle(TPixel32(i * 10, i * 10, i * 10));
  }
  return palette;
}

inline QString imageText(const TImageP &image) {
  QStringList rows;
  if (TKravoImageP ki = image) {
    const TRect b = ki->getSavebox();
    rows << QString("cm box %1,%2-%3,%4").arg(b.x0).arg(b.y0).arg(b.x1).arg(b.y1);
    TRasterCM32P ras = ki->getCMapped();
    for (int y = 0; y < ras->getLy(); ++y) {
      QStringList row;
      for (int x = 0; x < ras->getLx(); ++x) {
        const TPixelCM32 p = ras->pixels(y)[x];
        row << QString("%1/%2/%3").arg(p.getInk()).arg(p.getPaint()).arg(p.getTone());
      }
      rows << row.join(' ');
    }
  } else if (TRasterImageP ri = image) {
    const TRect b = ri->getSavebox();
    rows << QString("rgb box %1,%2-%3,%4").arg(b.x0).arg(b.y0).arg(b.x1).arg(b.y1);
    TRaster32P ras = ri->getRaster();
    for (int y = 0; ras && y < ras->getLy(); ++y) {
      QStringList row;
      for (int x = 0; x < ras->getLx(); ++x) {
        const TPixel32 p = ras->pixels(y)[x];
        row << QString("%1.%2.%3.%4").arg(p.r).arg(p.g).arg(p.b).arg(p.m);
      }
      rows << row.join(' ');
    }
  } else if (TVectorImageP vi = image) {
    for (int i = 0; i < vi->getStrokeCount(); ++i) {
      QStringList points;
      for (const TThickPoint &p : vi->getStroke(i)->getControlPoints())
        points << QString("%1,%2").arg(p.x).arg(p.y);
      rows << QString("stroke %1 group %2: %3")
                  .arg(vi->getStroke(i)->getStyle())
                  .arg(vi->getGroupIdText(i))
                  .arg(points.join(' '));
    }
  } else
    rows << "none";
  return rows.join('\n');
}

inline QString paletteText(const TPalette *palette) {
  if (!palette) return "no palette";
  QStringList lines;
  for (int id = 0; id < palette->getStyleCount(); ++id) {
    const TPixel32 c = palette->getStyle(id)->getMainColor();
    lines << QString("style %1 %2.%3.%4.%5").arg(id).arg(c.r).arg(c.g).arg(c.b).arg(c.m);
  }
  for (int i = 0; i < palette->getPageCount(); ++i) {
    QStringList ids;
    for (int j = 0; j < palette->getPage(i)->getStyleCount(); ++j)
      ids << QString::number(palette->getPage(i)->getStyleId(j));
    lines << QString("page %1: %2")
                 .arg(QString::fromStdWString(palette->getPage(i)->getName()))
                 .arg(ids.join(' '));
  }
  return lines.join('\n');
}

// Every frame of the level with its save box, then its palette.
inline QString levelText(const TXshSimpleLevel *sl) {
  QStringList parts;
  for (const TFrameId &fid : sl->getFids())
    parts << QString("frame %1%2\n").arg(fid.getNumber()).arg(fid.getLetter()) +
                 imageText(sl->getFrame(fid, false));
  parts << paletteText(sl->getPalette());
  return parts.join('\n');
}

class MatchlineFixture : public CellFixture {
public:
  TColumnSelection m_columns;

  // The columns selected in the headers, made current.
  void selectColumns(const std::set<int> &columns) {
    m_columns.selectNone();
    for (int c : columns) m_columns.selectColumn(c, true);
    app()->getCurrentSelection()->setSelection(&m_columns);
  }
  // As the menu runs it.
  static void runCommand(const char *id) { QVERIFY(CommandManager::instance()->execute(id)); }

  // A level of the cast with the given frames; Smart Raster levels get a
  // palette of paletteSize styles.
  TXshSimpleLevel *level(int type, const std::wstring &name, int paletteSize = 8) {
    TXshLevel *xl = m_scene->createNewLevel(type, name, TDimension(8, 8), 72, TFilePath());
    TXshSimpleLevel *sl = xl->getSimpleLevel();
    if (type == KVX_XSHLEVEL || type == PLI_XSHLEVEL) sl->setPalette(greyPalette(paletteSize));
    return sl;
  }
  // Column col shows the frames from row 0; a default frame id leaves the row empty.
  void expose(int col, TXshSimpleLevel *sl, const std::vector<TFrameId> &fids) {
    for (int r = 0; r < int(fids.size()); ++r)
      if (fids[size_t(r)].getNumber() != TFrameId::EMPTY_FRAME)
        xsh()->setCell(r, col, TXshCell(sl, fids[size_t(r)]));
  }
};
