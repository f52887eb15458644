#pragma once

// What the frame command tests start from: the cell fixture's program and
// scene, and a level "A" of the cast (vector, colour-mapped or full-colour
// raster) whose frames carry drawings told apart by a mark. A level dump
// (ids with their drawings' marks and digests, hooks, palette, the sheet)
// is what an undo must give back exactly.

#include "cellfixture.h"
#include "drawingfixture.h"

#include "hookset.h"
#include "tlevelset.h"
#include "tpalette.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"

#include <QStringList>

class LevelStripFixture : public CellFixture {
public:
  // Side of the raster drawings, in pixels.
  static constexpr int rasterSide = 16;

  TXshSimpleLevel *level(QChar name = 'A') { return m_text.level(name)->getSimpleLevel(); }

  // Level name of kind type (PLI_XSHLEVEL, KVX_XSHLEVEL, OVL_XSHLEVEL) in
  // the cast and current, its frames given as "1 2 3a", the drawing of each
  // marked with its position in the list plus one (so "1 2 3a" have marks
  // 1, 2, 3). Cells written as "A3a" show this level.
  TXshSimpleLevel *makeLevel(int type, const QString &frames, QChar name = 'A') {
    TXshSimpleLevel *sl = level(name);
    sl->clearFrames();
    sl->setType(type);
    sl->getProperties()->setImageRes(TDimension(rasterSide, rasterSide));
    sl->getProperties()->setDpi(72);
    if (type != OVL_XSHLEVEL && !sl->getPalette()) {
      TPalette *palette = new TPalette();
      palette->addStyle(TPixel32(255, 0, 0));
      sl->setPalette(palette);
    }
    sl->setScene(m_scene);
    if (!m_scene->getLevelSet()->hasLevel(sl)) m_scene->getLevelSet()->insertLevel(sl);
    int mark = 0;
    for (const QString &token : frames.split(' ', Qt::SkipEmptyParts))
      sl->setFrame(fid(token), drawing(type, ++mark));
    sl->setDirtyFlag(false);
    app()->getCurrentLevel()->setLevel(sl);
    return sl;
  }

  // "3a" -> frame 3a.
  static TFrameId fid(const QString &text) { return XsheetText().cell("A" + text).m_frameId; }
  static std::set<TFrameId> fids(const QString &text) {
    std::set<TFrameId> result;
    for (const QString &token : text.split(' ', Qt::SkipEmptyParts)) result.insert(fid(token));
    return result;
  }
  static QString idText(const TFrameId &fid) {
    return QString::number(fid.getNumber()) + fid.getLetter();
  }

  // A drawing of the level kind with a mark: a stroke at height mark, or a
  // pixel at index mark (row by row) in ink 1 or in a colour of its own.
  static TImageP drawing(int type, int mark) {
    if (type == PLI_XSHLEVEL) return flatDrawing(mark);
    const int x = mark % rasterSide, y = (mark / rasterSide) % rasterSide;
    if (type == KVX_XSHLEVEL) {
      TRasterCM32P raster(rasterSide, rasterSide);
      raster->clear();
      raster->pixels(y)[x] = TPixelCM32(1, 0, 0);
      return TImageP(new TKravoImage(raster, TRect(0, 0, rasterSide - 1, rasterSide - 1)));
    }
    TRaster32P raster(rasterSide, rasterSide);
    raster->clear();
    raster->pixels(y)[x] = TPixel32(mark, 100, 200, 255);
    return TImageP(new TRasterImage(raster));
  }

  // The mark of a drawing: "v7" (vector), "k7" (colour-mapped), "r7"
  // (full-colour); "v-" and so on for an empty one; "null" for none. A
  // raster with more than one marked pixel adds "+".
  static QString markOf(const TImageP &image) {
    if (!image) return "null";
    if (TVectorImageP vi = image) {
      if (vi->getStrokeCount() == 0) return "v-";
      QString text = "v" + QString::number(heightOf(image));
      for (int i = 1; i < vi->getStrokeCount(); ++i) text += "+";
      return text;
    }
    int first = -1, count = 0;
    QChar kind = '?';
    if (TKravoImageP ki = image) {
      kind                = 'k';
      TRasterCM32P raster = ki->getRaster();
      for (int y = 0; y < raster->getLy(); ++y)
        for (int x = 0; x < raster->getLx(); ++x)
          if (raster->pixels(y)[x].getTone() < 255 || raster->pixels(y)[x].getPaint() != 0) {
            if (first < 0) first = y * raster->getLx() + x;
            ++count;
          }
    } else if (TRasterImageP ri = image) {
      kind              = 'r';
      TRaster32P raster = ri->getRaster();
      if (!raster) return "r?";
      for (int y = 0; y < raster->getLy(); ++y)
        for (int x = 0; x < raster->getLx(); ++x)
          if (raster->pixels(y)[x].m != 0) {
            if (first < 0) first = y * raster->getLx() + x;
            ++count;
          }
    }
    if (first < 0) return QString(kind) + "-";
    return QString(kind) + QString::number(first) + QString(count > 1 ? "+" : "");
  }

  // "1:v1 2:v2 3a:v3": the level's ids in order with their drawings.
  static QString frames(const TXshSimpleLevel *sl) {
    QStringList tokens;
    for (const TFrameId &fid : sl->getFids()) tokens << idText(fid) + ":" + markOf(sl->getFrame(fid));
    return tokens.join(' ');
  }
  // "1 2 3a": the level's ids only.
  static QString ids(const TXshSimpleLevel *sl) {
    QStringList tokens;
    for (const TFrameId &fid : sl->getFids()) tokens << idText(fid);
    return tokens.join(' ');
  }

  // Hook positions at every frame of the level.
  static QString hooks(TXshSimpleLevel *sl) {
    QStringList lines;
    HookSet *set = sl->getHookSet();
    for (int i = 0; set && i < set->getHookCount(); ++i) {
      Hook *hook = set->getHook(i);
      if (!hook) continue;
      QStringList points;
      for (const TFrameId &fid : sl->getFids()) {
        const TPointD a = hook->getAPos(fid), b = hook->getBPos(fid);
        points << QString("%1=(%2,%3)(%4,%5)")
                      .arg(idText(fid))
                      .arg(a.x)
                      .arg(a.y)
                      .arg(b.x)
                      .arg(b.y);
      }
      lines << QString("hook %1: %2").arg(hook->getId()).arg(points.join(' '));
    }
    return lines.join('\n');
  }

  static QString palette(const TXshSimpleLevel *sl) {
    const TPalette *p = sl->getPalette();
    if (!p) return "no palette";
    QStringList styles;
    for (int i = 0; i < p->getStyleCount(); ++i) {
      const TColorStyle *style = p->getStyle(i);
      const TPixel32 c         = style ? style->getMainColor() : TPixel32();
      styles << QString("%1:%2,%3,%4,%5").arg(i).arg(c.r).arg(c.g).arg(c.b).arg(c.m);
    }
    return "palette " + styles.join(' ');
  }

  // All an undo must give back of the level and the scene.
  QString levelDump(QChar name = 'A') {
    TXshSimpleLevel *sl = level(name);
    return frames(sl) + "\n" + hooks(sl) + "\n" + palette(sl) + "\n" + dump();
  }

  // One new history entry of the level-strip kind; undo gives back the dump
  // taken before, redo the state the command made, undo again the one before.
  void checkLevelUndoRedo(const QString &before, int historyBefore, QChar name = 'A') {
    const QString after = levelDump(name);
    QCOMPARE(historyCount(), historyBefore + 1);
    TUndoManager *manager = TUndoManager::manager();
    TUndo *undo           = manager->getUndoItem(manager->getCurrentHistoryIndex());
    QVERIFY(undo);
    QCOMPARE(undo->getHistoryType(), 14);
    QVERIFY(manager->undo());
    QCOMPARE(levelDump(name), before);
    QVERIFY(manager->redo());
    QCOMPARE(levelDump(name), after);
    QVERIFY(manager->undo());
    QCOMPARE(levelDump(name), before);
  }
};
