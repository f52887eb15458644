#include "mergecolumns.h"

#include "matchplacement.h"
#include "undobackups.h"

#include "columnselection.h"
#include "commandmanager.h"
#include "dialogs.h"
#include "icongenerator.h"
#include "columnplacement.h"
#include "tapp.h"
#include "texception.h"
#include "timagecache.h"
#include "toolutils.h"
#include "tpalette.h"
#include "tropcmapped.h"
#include "tundo.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QApplication>
#include <QCoreApplication>

#include <map>
#include <memory>
#include <vector>

namespace {

const char *const kMergeColumnsBackup = "MergeColumnsUndo";
int MergeColumnsSessionId             = 0;

QString mergeText(const char *text) { return QCoreApplication::translate("MergeColumns", text); }

struct MatchlinePair {
  const TXshCell *m_cell;
  TAffine m_imgAff;
  const TXshCell *m_mcell;
  TAffine m_matchAff;
};

class MergeColumnsUndo final : public TUndo {
  TXshLevelP m_xl;
  int m_matchlineSessionId;
  std::map<TFrameId, QString> m_images;
  TXshSimpleLevel *m_level;
  int m_column, m_mColumn;
  TPalette *m_palette;
  bool m_groupLevels;

public:
  MergeColumnsUndo(const TXshLevelP &xl, int sessionId, int column, TXshSimpleLevel *level,
                   const std::map<TFrameId, QString> &images, int mColumn, TPalette *palette,
                   bool groupLevels)
      : m_xl(xl)
      , m_matchlineSessionId(sessionId)
      , m_images(images)
      , m_level(level)
      , m_column(column)
      , m_mColumn(mColumn)
      , m_palette(palette)
      , m_groupLevels(groupLevels) {}

  ~MergeColumnsUndo() override {
    for (const auto &entry : m_images) TImageCache::instance()->remove(entry.second);
    delete m_palette;
  }

  int getSize() const override { return int(sizeof(*this)); }

  void undo() const override {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_palette) m_level->setPalette(m_palette->clone());
    std::vector<TFrameId> fids;
    for (const auto &entry : m_images) {
      const TImageP cached = TImageCache::instance()->get(entry.second, false);
      if (!cached) continue;
      m_level->setFrame(entry.first, TImageP(cached->cloneImage()));
      fids.push_back(entry.first);
    }
    if (m_xl)
      for (const TFrameId &fid : fids)
        IconGenerator::instance()->invalidate(m_xl.getPointer(), fid, false);
    m_level->setDirtyFlag(true);
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
    QApplication::restoreOverrideCursor();
  }

  void redo() const override {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    mergeColumns(m_column, m_mColumn, true, m_groupLevels);
    QApplication::restoreOverrideCursor();
  }

  QString getHistoryString() override {
    return m_level->getType() == PLI_XSHLEVEL ? mergeText("Merge Vector Levels")
                                               : mergeText("Merge Raster Levels");
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

// False (after the warning) when a raster is not 32-bit: the pairs before it
// stay merged.
bool mergeRasterColumns(const std::vector<MatchlinePair> &matchingLevels) {
  for (const MatchlinePair &pair : matchingLevels) {
    const TRasterImageP img   = pair.m_cell->getImage(true);
    const TRasterImageP match = pair.m_mcell->getImage(false);
    if (!img || !match) throw TRopException("Can merge columns only on raster images!");
    TRaster32P ras      = img->getRaster();
    TRaster32P matchRas = match->getRaster();
    if (!ras || !matchRas) {
      RkGui::warning(mergeText("The merge command is not available for greytones images."));
      return false;
    }
    TAffine aff = pair.m_imgAff.inv() * pair.m_matchAff;
    TPoint offset;
    TDimension outSize;
    if (!placeOverRaster(aff, matchRas->getSize(), ras->getSize(), offset, outSize)) continue;
    if (!aff.isIdentity(1e-4)) {
      TRaster32P aux(outSize.lx, outSize.ly);
      TRop::resample(aux, matchRas, aff, TRop::Triangle, 1.0);
      matchRas = aux;
    }
    ras->lock();
    matchRas->lock();
    TRect region(offset, matchRas->getSize());
    const TRect placed = region;
    TRasterP r         = ras->extract(region);
    if (r) TRop::over(r, matchRas, TPoint(placed.x0 - region.x0, placed.y0 - region.y0));
    ras->unlock();
    matchRas->unlock();
    img->setSavebox(img->getSavebox() + placed);
  }
  return true;
}

// Appends the source's strokes, moved into the destination's coordinates; a
// grouped source stays one group there.
void mergeVectorImage(const TVectorImageP &dst, const TVectorImageP &src, const TAffine &aff) {
  std::vector<int> added;
  for (int i = 0; i < src->getStrokeCount(); ++i) {
    const TStroke *s = src->getStroke(i);
    TStroke *copy    = new TStroke(s->getControlPoints());
    copy->setStyle(s->getStyle());
    copy->transform(aff);
    added.push_back(dst->addStroke(copy));
  }
  if (added.size() > 1 && src->isStrokeGrouped(0)) dst->group(added);
}

std::vector<int> allStrokes(const TVectorImageP &vimg) {
  std::vector<int> indices;
  for (int i = 0; i < vimg->getStrokeCount(); ++i) indices.push_back(i);
  return indices;
}

void mergeVectorColumns(const std::vector<MatchlinePair> &matchingLevels, bool groupLevels) {
  for (const MatchlinePair &pair : matchingLevels) {
    const TVectorImageP vimg   = pair.m_cell->getImage(true);
    const TVectorImageP vmatch = pair.m_mcell->getImage(false);
    if (!vimg || !vmatch) throw TRopException("Cannot merge columns of different image types!");
    if (groupLevels && needTobeGrouped(vimg)) vimg->group(allStrokes(vimg));
    const bool ungroup = groupLevels && needTobeGrouped(vmatch);
    if (ungroup) vmatch->group(allStrokes(vmatch));
    mergeVectorImage(vimg, vmatch, pair.m_imgAff.inv() * pair.m_matchAff);
    if (ungroup) vmatch->ungroup(0);
  }
}

}  // namespace

bool needTobeGrouped(const TVectorImageP &vimg) {
  if (!vimg || vimg->getStrokeCount() < 2) return false;
  const std::vector<int> first = vimg->getGroupPath(0);
  if (first.empty()) return true;
  for (int i = 1; i < vimg->getStrokeCount(); ++i) {
    const std::vector<int> path = vimg->getGroupPath(i);
    if (path.empty() || path[0] != first[0]) return true;
  }
  return false;
}

void mergeColumns(const std::set<int> &columns, bool groupLevels) {
  if (columns.empty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TUndoManager::manager()->beginBlock();
  const int dstColumn = *columns.begin();
  for (auto it = std::next(columns.begin()); it != columns.end(); ++it)
    mergeColumns(dstColumn, *it, false, groupLevels);
  TUndoManager::manager()->endBlock();
  QApplication::restoreOverrideCursor();
}

void mergeColumns(int column, int mColumn, bool isRedo, bool groupLevels) {
  if (!isRedo) ++MergeColumnsSessionId;
  const int run = MergeColumnsSessionId;
  TXsheet *xsh  = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (!xsh) return;
  int start = 0, end = -1;
  xsh->getCellRange(column, start, end);
  if (start > end) return;
  const int n = end - start + 1;
  std::vector<TXshCell> cells(static_cast<size_t>(n)), mCells(static_cast<size_t>(n));
  xsh->getCells(start, column, n, cells.data(), false, false);
  xsh->getCells(start, mColumn, n, mCells.data(), true, false);

  TXshSimpleLevel *level = nullptr, *mLevel = nullptr;
  TXshLevelP xl;
  bool areRasters = false;
  std::set<TFrameId> alreadyDoneSet;
  std::map<TFrameId, QString> images;
  std::vector<MatchlinePair> matchingLevels;

  // A refused merge leaves the cache as it found it.
  const auto refuse = [&](const char *message) {
    RkGui::warning(mergeText(message));
    if (!isRedo)
      for (const auto &entry : images) TImageCache::instance()->remove(entry.second);
  };

  for (int i = 0; i < n; ++i) {
    const TXshCell &cell = cells[size_t(i)], &mCell = mCells[size_t(i)];
    if (cell.isEmpty() || mCell.isEmpty()) continue;
    if (!level) {
      level = cell.getSimpleLevel();
      xl    = cell.m_level;
    } else if (cell.getSimpleLevel() != level)
      return refuse("It is not possible to perform a merging involving more than one level per column.");
    if (!mLevel)
      mLevel = mCell.getSimpleLevel();
    else if (mCell.getSimpleLevel() != mLevel)
      return refuse("It is not possible to perform a merging involving more than one level per column.");
    const TImageP img = cell.getImage(true), match = mCell.getImage(false);
    const TFrameId fid = cell.getFrameId(), mFid = mCell.getFrameId();
    if (!img || !match) continue;
    if (alreadyDoneSet.count(fid)) continue;
    if (TRasterImageP(img)) {
      if (!TRasterImageP(match))
        return refuse("Only raster levels can be merged to a raster level.");
      areRasters = true;
    } else if (TVectorImageP(img)) {
      if (!TVectorImageP(match))
        return refuse("Only vector levels can be merged to a vector level.");
    } else
      return refuse("It is possible to merge only Kravo vector levels or standard raster levels.");
    if (!isRedo) {
      const QString id = backupCacheId(kMergeColumnsBackup, run, fid);
      TImageCache::instance()->add(id, TImageP(img->cloneImage()), true);
      images[fid] = id;
    }
    TAffine imgAff, matchAff;
    Stage::getColumnPlacement(imgAff, xsh, double(start + i), column, false);
    Stage::getColumnPlacement(matchAff, xsh, double(start + i), mColumn, false);
    matchingLevels.push_back({&cell, imgAff * Stage::getDpiAffine(level, fid, false), &mCell,
                              matchAff * Stage::getDpiAffine(mLevel, mFid, false)});
    alreadyDoneSet.insert(fid);
  }
  if (matchingLevels.empty() || !level) {
    RkGui::warning(
        mergeText("It is possible to merge only Kravo vector levels or standard raster levels."));
    return;
  }

  if (!isRedo)
    TUndoManager::manager()->add(new MergeColumnsUndo(
        xl, run, column, level, images, mColumn,
        level->getPalette() ? level->getPalette()->clone() : nullptr, groupLevels));

  if (areRasters) {
    mergeRasterColumns(matchingLevels);
    for (int i = 0; i < n; ++i) {
      const TXshCell &cell = cells[size_t(i)], &mCell = mCells[size_t(i)];
      if (cell.isEmpty() || mCell.isEmpty()) continue;
      if (!cell.getImage(false) || !mCell.getImage(false)) continue;
      ToolUtils::updateSaveBox(TXshSimpleLevelP(cell.getSimpleLevel()), cell.getFrameId());
    }
  } else
    mergeVectorColumns(matchingLevels, groupLevels);

  for (const TFrameId &fid : alreadyDoneSet)
    IconGenerator::instance()->invalidate(level, fid, false);
  level->setDirtyFlag(true);
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
}

namespace {

class MergeColumnsCommand final : public MenuItemHandler {
public:
  MergeColumnsCommand() : MenuItemHandler("MI_MergeColumns") {}
  void execute() override {
    const TColumnSelection *selection = dynamic_cast<TColumnSelection *>(TSelection::getCurrent());
    if (!selection || selection->getIndices().empty())
      return RkGui::warning(mergeText(
          "It is not possible to execute the merge column command because no column was "
          "selected."));
    const std::set<int> &indices = selection->getIndices();
    if (indices.size() == 1)
      return RkGui::warning(mergeText(
          "It is not possible to execute the merge column command because only one columns is "
          "selected."));
    TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
    if (!xsh) return;
    bool groupLevels = true;
    int r0 = 0, r1 = -1;
    const int first = *indices.begin();
    xsh->getCellRange(first, r0, r1);
    if (r0 <= r1) {
      const TXshCell cell = xsh->getCell(r0, first, true, true);
      if (cell.m_level && cell.m_level->getType() == PLI_XSHLEVEL) {
        const int answer = RkGui::MsgBox(mergeText("Group strokes by vector levels?"),
                                         mergeText("Yes"), mergeText("No"),
                                         mergeText("Cancel"), -1, nullptr);
        if (answer == 0 || answer == 3) return;
        groupLevels = answer == 1;
      }
    }
    mergeColumns(indices, groupLevels);
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  }
} mergeColumnsCommand;

}  // namespace
