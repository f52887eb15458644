#include "matchlinecommand.h"

#include "matchlinesdialog.h"
#include "matchplacement.h"
#include "undobackups.h"

#include "columnselection.h"
#include "commandmanager.h"
#include "dialogs.h"
#include "icongenerator.h"
#include "palettecontroller.h"
#include "columnplacement.h"
#include "tapp.h"
#include "texception.h"
#include "timagecache.h"
#include "toolutils.h"
#include "tpalette.h"
#include "tpalettehandle.h"
#include "tropcmapped.h"
#include "tundo.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshsimplelevel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressBar>

#include <map>
#include <memory>
#include <vector>

int LastMatchlineIndex = -1;

namespace {

const char *const kMatchlineBackup = "MatchlinesUndo";

QString matchlineText(const char *text) {
  return QCoreApplication::translate("MatchlinesCommand", text);
}

// One target frame to change and the match frame that feeds it.
struct MatchlineCmappedPair {
  const TXshCell *m_cell;
  TAffine m_imgAff;
  const TXshCell *m_mcell;
  TAffine m_matchAff;
};

// Lays the match lines of every pair into its target raster, then gives the
// target palette the match inks that were added.
void applyMatchlinePairs(const std::vector<MatchlineCmappedPair> &pairs, int inkIndex,
                         int inkPrevalence) {
  if (pairs.empty()) return;
  TPalette *palette = drawingPalette(pairs[0].m_cell->getImage(false), *pairs[0].m_cell);
  TPalette *matchPalette = drawingPalette(pairs[0].m_mcell->getImage(false), *pairs[0].m_mcell);
  std::map<int, int> usedInks;
  for (const MatchlineCmappedPair &pair : pairs) {
    const TKravoImageP img   = pair.m_cell->getImage(true);
    const TKravoImageP match = pair.m_mcell->getImage(false);
    if (!img || !match) throw TRopException("Can do matchlines only on cmapped raster images!");
    TRasterCM32P ras      = img->getCMapped();
    TRasterCM32P matchRas = match->getCMapped();
    if (!ras || !matchRas) throw TRopException("Can do matchlines only on cmapped images!");

    const TRect placed = layOverCmapped(
        ras, matchRas, pair.m_imgAff.inv() * pair.m_matchAff,
        [&](const TRasterCM32P &region, const TRasterCM32P &up) {
          TRop::applyMatchLines(region, up, palette, matchPalette, inkIndex, inkPrevalence,
                                usedInks);
        });
    img->setSavebox(img->getSavebox() + placed);
  }

  if (!palette || !matchPalette) return;
  if (inkIndex == -2)
    for (auto it = usedInks.begin(); it != usedInks.end();)
      it = it->second < palette->getStyleCount() ? usedInks.erase(it) : std::next(it);
  if (usedInks.empty()) return;

  TPalette::Page *page = nullptr;
  for (int i = 0; i < palette->getPageCount() && !page; ++i)
    if (palette->getPage(i)->getName() == L"match lines") page = palette->getPage(i);
  if (!page) page = palette->addPage(L"match lines");
  for (const auto &entry : usedInks) {
    while (entry.second >= palette->getStyleCount()) palette->addStyle(TPixel32::Red);
    if (const TColorStyle *style = matchPalette->getStyle(entry.first))
      palette->setStyle(entry.second, style->clone());
    page->addStyle(entry.second);
  }
  palette->setDirtyFlag(true);
  TApp::instance()->getPaletteController()->getCurrentPalette()->notifyPaletteChanged();
}

class MatchlineUndo final : public TUndo {
  TXshLevelP m_xl;
  int m_mergeCmappedSessionId;
  std::map<TFrameId, QString> m_images;
  TXshSimpleLevel *m_level;
  TPalette *m_palette;
  int m_column, m_mColumn;
  int m_index, m_prevalence;

public:
  MatchlineUndo(const TXshLevelP &xl, int sessionId, int index, int prevalence, int column,
                TXshSimpleLevel *level, const std::map<TFrameId, QString> &images, int mColumn,
                TPalette *palette)
      : m_xl(xl)
      , m_mergeCmappedSessionId(sessionId)
      , m_images(images)
      , m_level(level)
      , m_palette(palette)
      , m_column(column)
      , m_mColumn(mColumn)
      , m_index(index)
      , m_prevalence(prevalence) {}

  ~MatchlineUndo() override {
    for (const auto &entry : m_images) TImageCache::instance()->remove(entry.second);
    delete m_palette;
  }

  int getSize() const override { return int(sizeof(*this)); }

  void undo() const override {
    TPalette *levelPalette = m_level->getPalette();
    if (levelPalette && m_palette) levelPalette->assign(m_palette, false);
    for (const auto &entry : m_images) {
      const TImageP backup = TImageCache::instance()->get(entry.second, false);
      if (!backup) continue;
      TImageP copy(backup->cloneImage());
      copy->setPalette(levelPalette);
      m_level->setFrame(entry.first, copy);
    }
    if (m_xl)
      for (const auto &entry : m_images)
        IconGenerator::instance()->invalidate(m_xl.getPointer(), entry.first, false);
    m_level->setDirtyFlag(true);
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
    if (m_index == -1)
      TApp::instance()->getPaletteController()->getCurrentPalette()->notifyPaletteChanged();
  }

  void redo() const override {
    doMatchlines(m_column, m_mColumn, m_index, m_prevalence, m_mergeCmappedSessionId);
  }

  QString getHistoryString() override {
    return matchlineText("Apply Matchline  : Column%1 < Column%2")
        .arg(m_column + 1)
        .arg(m_mColumn + 1);
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

MatchlinesDialog *matchlinesDialog() {
  static MatchlinesDialog *dialog = nullptr;
  if (!dialog) dialog = new MatchlinesDialog();
  return dialog;
}

// The small progress window of a run; closed (and deleted) when the run ends.
class MatchlineProgress {
  QProgressBar *m_bar = nullptr;

public:
  explicit MatchlineProgress(int count) {
    m_bar = new QProgressBar(nullptr);
    m_bar->setWindowFlags(Qt::SubWindow | Qt::WindowStaysOnTopHint);
    m_bar->setRange(0, std::max(count - 1, 0));
    m_bar->setValue(0);
    m_bar->move(600, 500);
    m_bar->setWindowTitle(matchlineText("Storing matchline pairs"));
    m_bar->show();
  }
  ~MatchlineProgress() { close(); }
  void setValue(int value) {
    if (m_bar) m_bar->setValue(value);
  }
  void close() {
    if (m_bar) m_bar->close();
    delete m_bar;
    m_bar = nullptr;
  }
};

}  // namespace

void doMatchlines(int column, int mColumn, int index, int inkPrevalence, int runId) {
  static int MatchlinesSessionCounter = 0;
  const int run = runId == 0 ? ++MatchlinesSessionCounter : runId;
  const bool commandRun = inkPrevalence == -1;

  TApp *app    = TApp::instance();
  TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
  if (!xsh) return;
  int r0 = 0, r1 = -1;
  xsh->getCellRange(column, r0, r1);
  if (r0 > r1) return;
  const int n = r1 - r0 + 1;
  std::vector<TXshCell> cells(static_cast<size_t>(n)), mCells(static_cast<size_t>(n));
  xsh->getCells(r0, column, n, cells.data());
  if (mColumn >= 0) xsh->getCells(r0, mColumn, n, mCells.data());

  TXshSimpleLevel *level = nullptr, *mLevel = nullptr;
  TXshLevelP xl;
  std::map<TFrameId, QString> images;
  std::map<TFrameId, TFrameId> table;
  std::vector<MatchlineCmappedPair> pairs;

  // A command run that stops leaves no backup behind; a redo's belong to its record.
  const auto abandon = [&](const char *message) {
    if (message) RkGui::warning(matchlineText(message));
    if (commandRun)
      for (const auto &entry : images) TImageCache::instance()->remove(entry.second);
  };

  {
    MatchlineProgress progress(n);
    for (int i = 0; i < n; ++i) {
      progress.setValue(i);
      const TXshCell &cell = cells[size_t(i)], &mCell = mCells[size_t(i)];
      if (cell.isEmpty() || mCell.isEmpty()) continue;
      if (!level) {
        level = cell.getSimpleLevel();
        xl    = cell.m_level;
      } else if (cell.getSimpleLevel() != level) {
        progress.close();
        return abandon(
            "It is not possible to apply match lines to a column containing more than one level.");
      }
      if (!mLevel)
        mLevel = mCell.getSimpleLevel();
      else if (mCell.getSimpleLevel() != mLevel) {
        progress.close();
        return abandon(
            "It is not possible to use a match lines column containing more than one level.");
      }
      const TImageP img = cell.getImage(true), match = mCell.getImage(true);
      const TFrameId fid = cell.getFrameId();
      if (!img || !match || table.count(fid)) continue;
      if (!TKravoImageP(img) || !TKravoImageP(match) || !level) {
        progress.close();
        return abandon("Match lines can be applied to Smart Raster levels only.");
      }
      const QString id = backupCacheId(kMatchlineBackup, run, fid);
      TImageCache::instance()->add(id, TImageP(img->cloneImage()), false);
      images[fid] = id;

      TAffine imgAff, matchAff;
      Stage::getColumnPlacement(imgAff, xsh, double(r0 + i), column, false);
      Stage::getColumnPlacement(matchAff, xsh, double(r0 + i), mColumn, false);
      imgAff   = imgAff * Stage::getDpiAffine(level, fid, false);
      matchAff = matchAff * Stage::getDpiAffine(mLevel, mCell.getFrameId(), false);
      pairs.push_back({&cell, imgAff, &mCell, matchAff});
      table[fid] = mCell.getFrameId();
    }
  }
  if (pairs.empty()) {
    RkGui::warning(matchlineText("Match lines can be applied to Smart Raster levels only."));
    return;
  }

  if (commandRun) {
    TPalette *palette = level->getPalette();
    if (!palette) return abandon("The level you are using has not a valid palette.");
    MatchlinesDialog *dialog = matchlinesDialog();
    for (;;) {
      if (dialog->exec(palette) != QDialog::Accepted) return abandon(nullptr);
      index = dialog->getInkIndex();
      if (index >= palette->getStyleCount())
        RkGui::warning(matchlineText(
            "The style index you specified is not available in the palette of the destination "
            "level."));
      if (index != -1) LastMatchlineIndex = index;
      if (index < palette->getStyleCount()) break;
    }
    inkPrevalence = dialog->getInkPrevalence();
    TUndoManager::manager()->add(new MatchlineUndo(xl, run, index, inkPrevalence, column, level,
                                                   images, mColumn, palette->clone()));
  }

  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    applyMatchlinePairs(pairs, index, inkPrevalence);
  } catch (const TException &e) {
    QApplication::restoreOverrideCursor();
    RkGui::warning(QString::fromStdWString(e.getMessage()));
    return;
  }
  QApplication::restoreOverrideCursor();

  for (int i = 0; i < n; ++i) {
    const TXshCell &cell = cells[size_t(i)], &mCell = mCells[size_t(i)];
    if (cell.isEmpty() || mCell.isEmpty()) continue;
    if (!cell.getImage(false) || !mCell.getImage(false)) continue;
    TXshSimpleLevel *sl = cell.getSimpleLevel();
    if (!sl) continue;
    ToolUtils::updateSaveBox(TXshSimpleLevelP(sl), cell.getFrameId());
    IconGenerator::instance()->invalidate(sl, cell.getFrameId(), false);
    sl->setDirtyFlag(true);
  }
  level->setDirtyFlag(true);
  app->getCurrentXsheet()->notifyXsheetChanged();
}

namespace {

class ApplyMatchlinesCommand final : public MenuItemHandler {
public:
  ApplyMatchlinesCommand() : MenuItemHandler("MI_ApplyMatchLines") {}
  void execute() override {
    const TColumnSelection *selection = dynamic_cast<TColumnSelection *>(TSelection::getCurrent());
    if (!selection)
      return RkGui::warning(matchlineText(
          "It is not possible to apply the match lines because no column was selected."));
    const std::set<int> &indices = selection->getIndices();
    if (indices.size() != 2)
      return RkGui::warning(matchlineText(
          "It is not possible to apply the match lines because two columns have to be "
          "selected."));
    doMatchlines(*indices.begin(), *indices.rbegin(), -1, -1, 0);
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  }
} applyMatchlinesCommand;

}  // namespace
