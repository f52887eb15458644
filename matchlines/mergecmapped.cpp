#include "mergecmapped.h"

#include "matchplacement.h"

#include "icongenerator.h"
#include "kravoscene.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "columnplacement.h"
#include "tapp.h"
#include "texception.h"
#include "tlevelset.h"
#include "toolutils.h"
#include "tpalette.h"
#include "tpalettehandle.h"
#include "tropcmapped.h"
#include "tscenehandle.h"
#include "tundo.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QApplication>

#include <map>
#include <set>
#include <vector>

namespace {

// Whether a row can reuse a merged frame: both drawings and where the
// matching one stands relative to the other.
struct MergedPair {
  TFrameId m_f0, m_f1;
  TAffine m_aff;
  bool operator<(const MergedPair &p) const {
    if (m_f0 != p.m_f0) return m_f0 < p.m_f0;
    if (m_f1 != p.m_f1) return m_f1 < p.m_f1;
    const double a[6] = {m_aff.a11, m_aff.a12, m_aff.a13, m_aff.a21, m_aff.a22, m_aff.a23};
    const double b[6] = {p.m_aff.a11, p.m_aff.a12, p.m_aff.a13,
                         p.m_aff.a21, p.m_aff.a22, p.m_aff.a23};
    for (int i = 0; i < 6; ++i)
      if (a[i] != b[i]) return a[i] < b[i];
    return false;
  }
};

struct MergeCmappedPair {
  const TXshCell *m_cell;
  TAffine m_imgAff;
  const TXshCell *m_mcell;
  TAffine m_matchAff;
};

std::set<int> usedInkAndPaint(const TKravoImageP &image) {
  std::set<int> styles;
  TRasterCM32P ras = image->getCMapped();
  for (int y = 0; ras && y < ras->getLy(); ++y)
    for (int x = 0; x < ras->getLx(); ++x) {
      const TPixelCM32 p = ras->pixels(y)[x];
      if (p.getTone() < 255) styles.insert(p.getInk());
      if (p.getPaint() != 0) styles.insert(p.getPaint());
    }
  return styles;
}

void renumberStyles(const TKravoImageP &image, const std::map<int, int> &table) {
  TRasterCM32P ras = image->getCMapped();
  const auto mapped = [&table](int id) {
    auto it = table.find(id);
    return it == table.end() ? id : it->second;
  };
  for (int y = 0; ras && y < ras->getLy(); ++y)
    for (int x = 0; x < ras->getLx(); ++x) {
      TPixelCM32 &p = ras->pixels(y)[x];
      p = TPixelCM32(mapped(p.getInk()), mapped(p.getPaint()), p.getTone());
    }
}

// The table from the matching drawing's style ids to the merged palette's:
// an id the merged palette holds with the same colour stays; any other
// style the drawing uses is added, once, so its lines keep their colours.
void bringStyles(TPalette *target, const TPalette *source, const std::set<int> &ids,
                 std::map<int, int> &table) {
  for (int id : ids) {
    if (table.count(id)) continue;
    table[id]               = id;
    const TColorStyle *from = source->getStyle(id);
    if (id == 0 || !from) continue;
    const TColorStyle *there = target->getStyle(id);
    if (there && there->getMainColor() == from->getMainColor()) continue;
    const int newId = target->addStyle(from->clone());
    if (TPalette::Page *page = target->getPage(0)) page->addStyle(newId);
    table[id] = newId;
  }
}

// Brings each matching drawing's styles into the merged palette and overlays
// it, moved to where it stands, onto its merged frame.
void overlayMergedFrames(const std::vector<MergeCmappedPair> &pairs) {
  if (pairs.empty()) return;
  TPalette *palette = drawingPalette(pairs[0].m_cell->getImage(false), *pairs[0].m_cell);
  TPalette *matchPalette = drawingPalette(pairs[0].m_mcell->getImage(false), *pairs[0].m_mcell);
  std::map<int, int> usedColors, styleTable;
  for (const MergeCmappedPair &pair : pairs) {
    const TKravoImageP img    = pair.m_cell->getImage(true);
    const TKravoImageP source = pair.m_mcell->getImage(false);
    if (!img || !source) throw TRopException("Can merge only cmapped raster images!");
    // A working copy: the matching level itself stays as it is.
    const TKravoImageP match(source->clone());
    if (palette && matchPalette && palette != matchPalette) {
      bringStyles(palette, matchPalette, usedInkAndPaint(match), styleTable);
      renumberStyles(match, styleTable);
    }
    match->setPalette(palette);
    TRasterCM32P ras = img->getCMapped(), matchRas = match->getCMapped();
    if (!ras || !matchRas) throw TRopException("Can merge only cmapped images!");

    const TRect placed = layOverCmapped(
        ras, matchRas, pair.m_imgAff.inv() * pair.m_matchAff,
        [&](const TRasterCM32P &region, const TRasterCM32P &up) {
          TRop::overlayCmapped(region, up, palette, palette, usedColors);
        });
    img->setSavebox(img->getSavebox() + placed);
  }
}

void announceCastChange() {
  TApp *app = TApp::instance();
  app->getCurrentScene()->notifySceneChanged();
  app->getCurrentScene()->notifyCastChange();
  app->getCurrentXsheet()->notifyXsheetChanged();
}

class MergeCmappedUndo final : public TUndo {
  TXshSimpleLevelP m_xl;     // the merged level, rebuilt in place by redo
  TXshSimpleLevelP m_level;  // the column's level before the merge
  TPaletteP m_palette;       // its palette before the overlays
  int m_column, m_mColumn;
  QString m_fullpath;
  int m_row;
  std::vector<TXshCell> m_cells;  // the column's cells from m_row, as they were

public:
  MergeCmappedUndo(TXshSimpleLevel *xl, TXshSimpleLevel *level, TPalette *palette, int column,
                   int mColumn, const QString &fullpath, int row,
                   const std::vector<TXshCell> &cells)
      : m_xl(xl)
      , m_level(level)
      , m_palette(palette)
      , m_column(column)
      , m_mColumn(mColumn)
      , m_fullpath(fullpath)
      , m_row(row)
      , m_cells(cells) {}

  int getSize() const override { return int(sizeof(*this)); }
  void undo() const override;
  void redo() const override;
  QString getHistoryString() override {
    return QCoreApplication::translate("MergeCmapped", "Merge Wbn Levels");
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

// The merge itself; with a level to reuse (a redo) it is rebuilt in place of
// creating another, so the cast never collects copies. Null when nothing was
// merged.
TXshSimpleLevel *runMergeCmapped(int column, int mColumn, const QString &fullpath,
                                 TXshSimpleLevel *reuse) {
  TApp *app    = TApp::instance();
  TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
  if (!xsh) return nullptr;
  int start = 0, end = -1, mStart = 0, mEnd = -1;
  xsh->getCellRange(column, start, end);
  if (start > end) return nullptr;
  if (mColumn >= 0 && xsh->getCellRange(mColumn, mStart, mEnd)) {
    mStart = std::min(start, mStart);
  } else
    mStart = start, mEnd = end;
  const int base = std::min(start, mStart);
  const int n    = std::max(end, mEnd) - base + 1;
  std::vector<TXshCell> cells(static_cast<size_t>(n)), mCells(static_cast<size_t>(n));
  xsh->getCells(base, column, n, cells.data(), true, false);
  if (mColumn >= 0) xsh->getCells(base, mColumn, n, mCells.data(), true, false);
  const std::vector<TXshCell> before = cells;

  double dpix = 0, dpiy = 0;
  TXshSimpleLevel *level = nullptr, *mLevel = nullptr;
  for (int i = 0; i < n; ++i) {
    const TXshCell &cell = cells[size_t(i)], &mCell = mCells[size_t(i)];
    if (dpix <= 0)
      if (TKravoImageP ki = cell.getImage(false)) ki->getDpi(dpix, dpiy);
    if (!level && !cell.isEmpty()) level = cell.getSimpleLevel();
    if (!mLevel && !mCell.isEmpty()) mLevel = mCell.getSimpleLevel();
  }
  if (!level || !mLevel) return nullptr;
  KravoScene *scene = level->getScene() ? level->getScene() : app->getCurrentScene()->getScene();
  if (!scene) return nullptr;

  TXshSimpleLevel *merged = reuse;
  const TFilePath path(fullpath.toStdWString());
  if (merged) {
    merged->clearFrames();
    scene->getLevelSet()->insertLevel(merged);
  } else {
    TXshLevel *xl = scene->createNewLevel(level->getType(), path.getWideName(),
                                          level->getResolution(), 0, TFilePath());
    merged        = xl ? xl->getSimpleLevel() : nullptr;
    if (!merged) return nullptr;
  }
  merged->clonePropertiesFrom(level);
  merged->setPath(path);
  // Both levels share one palette, so successive merges gather their styles.
  merged->setPalette(level->getPalette());
  announceCastChange();

  const bool implicitHold = Preferences::instance()->isImplicitHoldEnabled();
  TPaletteP paletteBefore(level->getPalette() ? level->getPalette()->clone() : nullptr);
  std::map<MergedPair, TFrameId> mergedFrames;
  std::vector<MergeCmappedPair> pairs;
  int frameCount = 0;
  const auto drawn = [](const TXshCell &c) { return !c.isEmpty() && !c.getFrameId().isStopFrame(); };
  const auto stop  = [](const TXshCell &c) { return !c.isEmpty() && c.getFrameId().isStopFrame(); };
  const auto write = [&](int i, const TFrameId &fid) {
    cells[size_t(i)] = TXshCell(merged, fid);
    xsh->setCell(base + i, column, cells[size_t(i)]);
  };
  for (int i = 0; i < n; ++i) {
    const int r    = base + i;
    TXshCell &D    = cells[size_t(i)];
    const TXshCell &M = mCells[size_t(i)];
    bool mImplicit = false;
    if (implicitHold) {
      const bool dImplicit = xsh->isImplicitCell(r, column);
      mImplicit            = mColumn >= 0 && xsh->isImplicitCell(r, mColumn);
      if ((D.isEmpty() && M.isEmpty()) || (dImplicit && mImplicit) || (dImplicit && M.isEmpty()))
        continue;
      if (dImplicit) mImplicit = false;
    } else if (D.isEmpty() && M.isEmpty())
      continue;
    if (stop(D) && (stop(M) || M.isEmpty())) {
      write(i, D.getFrameId());
      continue;
    }
    if (D.isEmpty() && stop(M)) {
      write(i, M.getFrameId());
      continue;
    }
    if (D.isEmpty() && mImplicit) {
      write(i, M.getFrameId());
      continue;
    }
    TAffine imgAff, matchAff;
    Stage::getColumnPlacement(imgAff, xsh, double(r), column, false);
    Stage::getColumnPlacement(matchAff, xsh, double(r), mColumn, false);
    const MergedPair key{drawn(D) ? D.getFrameId() : TFrameId(),
                         drawn(M) ? M.getFrameId() : TFrameId(), imgAff.inv() * matchAff};
    auto found = mergedFrames.find(key);
    if (found != mergedFrames.end()) {
      write(i, found->second);
      continue;
    }
    const TFrameId fid(++frameCount);
    const TImageP source = drawn(D) ? D.getImage(false) : TImageP();
    TImageP image;
    if (source)
      image = TImageP(source->cloneImage());
    else {
      const TDimension res = level->getResolution();
      TRasterCM32P ras(std::max(res.lx, 1), std::max(res.ly, 1));
      ras->clear();
      TKravoImageP blank(ras, ras->getBounds());
      blank->setDpi(dpix, dpiy);
      image = blank;
    }
    image->setPalette(level->getPalette());
    merged->setFrame(fid, image);
    write(i, fid);
    mergedFrames[key] = fid;
    if (D.getImage(true) && M.getImage(true))
      pairs.push_back({&D, imgAff * Stage::getDpiAffine(merged, fid, false), &M,
                       matchAff * Stage::getDpiAffine(mLevel, M.getFrameId(), false)});
  }

  if (!reuse)
    TUndoManager::manager()->add(new MergeCmappedUndo(merged, level, paletteBefore.getPointer(),
                                                      column, mColumn, fullpath, base, before));
  scene->getLevelSet()->removeLevel(level, false);
  announceCastChange();

  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    overlayMergedFrames(pairs);
  } catch (const TException &) {
    // Only Smart Raster columns reach here: the frames merged so far stay.
  }
  QApplication::restoreOverrideCursor();

  for (int i = 0; i < n; ++i) {
    const TXshCell &D = cells[size_t(i)], &M = mCells[size_t(i)];
    if (stop(D) || !drawn(M) || D.isEmpty()) continue;
    if (!D.getImage(false) || !M.getImage(false)) continue;
    ToolUtils::updateSaveBox(TXshSimpleLevelP(D.getSimpleLevel()), D.getFrameId());
    IconGenerator::instance()->invalidate(D.m_level.getPointer(), D.getFrameId(), false);
    D.getSimpleLevel()->setDirtyFlag(true);
  }
  merged->setDirtyFlag(true);
  app->getCurrentXsheet()->notifyXsheetChanged();
  return merged;
}

void MergeCmappedUndo::undo() const {
  TApp *app    = TApp::instance();
  TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
  KravoScene *scene = app->getCurrentScene()->getScene();
  if (!xsh || !scene) return;
  // The column shows the previous level again, which returns to the cast
  // with its palette as it was before the overlays.
  for (int i = 0; i < int(m_cells.size()); ++i) xsh->setCell(m_row + i, m_column, m_cells[size_t(i)]);
  scene->getLevelSet()->insertLevel(m_level.getPointer());
  if (m_palette && m_level->getPalette()) m_level->getPalette()->assign(m_palette.getPointer());
  scene->getLevelSet()->removeLevel(m_xl.getPointer(), true);
  app->getPaletteController()->getCurrentLevelPalette()->setPalette(m_level->getPalette(), -1);
  m_level->setDirtyFlag(true);
  announceCastChange();
}

void MergeCmappedUndo::redo() const {
  runMergeCmapped(m_column, m_mColumn, m_fullpath, m_xl.getPointer());
}

}  // namespace

void mergeCmapped(int column, int mColumn, const QString &fullpath) {
  runMergeCmapped(column, mColumn, fullpath, nullptr);
}
