#include "deletelines.h"

#include "framelist.h"
#include "matchlinecommand.h"

#include "cellselection.h"
#include "columnselection.h"
#include "commandmanager.h"
#include "filmstripselection.h"
#include "icongenerator.h"
#include "lineedit.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "stringindexes.h"
#include "tapp.h"
#include "timagecache.h"
#include "toolutils.h"
#include "tpalette.h"
#include "tpalettehandle.h"
#include "tropcmapped.h"
#include "tundo.h"
#include "txshlevelhandle.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QString deleteLinesText(const char *text) {
  return QCoreApplication::translate("DeleteInkDialog", text);
}

// The style ids of the first palette page named "match lines"; false when
// there is no such page.
bool matchlinePageInks(const TPalette *palette, std::vector<int> &inks) {
  if (!palette) return false;
  for (int i = 0; i < palette->getPageCount(); ++i) {
    const TPalette::Page *page = palette->getPage(i);
    if (page->getName() != L"match lines") continue;
    for (int j = 0; j < page->getStyleCount(); ++j) inks.push_back(page->getStyleId(j));
    return true;
  }
  return false;
}

// Erases the inks from the frames; no inks means those of the "match lines"
// page as the level's palette holds it now.
void applyDeleteMatchline(TXshSimpleLevel *sl, const std::vector<TFrameId> &fids,
                          const std::vector<int> &_inkIndexes) {
  std::vector<int> inkIndexes = _inkIndexes;
  if (fids.empty()) return;
  if (inkIndexes.empty()) {
    const TImageP first = sl->getFrame(fids[0], true);
    TPalette *palette   = first && first->getPalette() ? first->getPalette() : sl->getPalette();
    if (!matchlinePageInks(palette, inkIndexes)) return;
    if (inkIndexes.empty()) return;
  }
  for (const TFrameId &fid : fids) {
    const TKravoImageP image = sl->getFrame(fid, true);
    if (!image) continue;
    TRasterCM32P ras = image->getCMapped();
    if (!ras) continue;
    ras->lock();
    TRop::eraseColors(ras, &inkIndexes, true, false);
    ras->unlock();
    TRect box;
    TRop::computeBBox(ras, box);
    image->setSavebox(box);
  }
}

class DeleteMatchlineUndo final : public TUndo {
  TXshLevelP m_xl;
  TXshSimpleLevelP m_sl;
  std::vector<TFrameId> m_fids;
  std::vector<int> m_indexes;
  int m_id;

  QString backupId(int i) const { return QString("DeleteMatchlineUndo%1-%2").arg(m_id).arg(i); }

public:
  DeleteMatchlineUndo(TXshLevel *xl, TXshSimpleLevel *sl, const std::vector<TFrameId> &fids,
                      const std::vector<int> &indexes)
      : m_xl(xl), m_sl(sl), m_fids(fids), m_indexes(indexes) {
    static int DeleteMatchlineRecordCount = 0;
    m_id = ++DeleteMatchlineRecordCount;
    for (int i = 0; i < int(m_fids.size()); ++i) {
      const TImageP image = sl->getFrame(m_fids[size_t(i)], false);
      if (image) TImageCache::instance()->add(backupId(i), TImageP(image->cloneImage()), true);
    }
  }
  ~DeleteMatchlineUndo() override {
    for (int i = 0; i < int(m_fids.size()); ++i) TImageCache::instance()->remove(backupId(i));
  }

  int getSize() const override { return int(sizeof(*this)); }

  void refresh() const {
    if (m_xl)
      for (const TFrameId &fid : m_fids) IconGenerator::instance()->invalidate(m_xl.getPointer(), fid, false);
    m_sl->setDirtyFlag(true);
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  }

  void undo() const override {
    for (int i = 0; i < int(m_fids.size()); ++i) {
      const TImageP backup = TImageCache::instance()->get(backupId(i), false);
      if (!backup) continue;
      m_sl->setFrame(m_fids[size_t(i)], TImageP(backup->cloneImage()));
      ToolUtils::updateSaveBox(m_sl, m_fids[size_t(i)]);
    }
    refresh();
  }

  void redo() const override {
    applyDeleteMatchline(m_sl.getPointer(), m_fids, m_indexes);
    for (const TFrameId &fid : m_fids) ToolUtils::updateSaveBox(m_sl, fid);
    refresh();
  }

  QString getHistoryString() override {
    return deleteLinesText("Delete Matchline  : Level %1")
        .arg(QString::fromStdWString(m_sl->getName()));
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

void doDeleteMatchlines(TXshSimpleLevel *sl, const std::set<TFrameId> &fids, bool chooseInk) {
  if (!sl) return;
  std::vector<int> inkIndexes;
  std::vector<TFrameId> frames;
  TApp *app = TApp::instance();
  if (chooseInk) {
    if (LastMatchlineIndex == -1)
      LastMatchlineIndex =
          app->getPaletteController()->getCurrentLevelPalette()->getStyleIndex();
    static DeleteInkDialog *dialog = nullptr;
    if (!dialog)
      dialog = new DeleteInkDialog(indexes2string(fids), LastMatchlineIndex);
    else
      dialog->setRange(indexes2string(fids));
    for (;;) {
      if (dialog->exec() != QDialog::Accepted) return;
      inkIndexes = dialog->getInkIndexes();
      if (inkIndexes.empty()) {
        RkGui::warning(deleteLinesText(
            "The style index range you specified is not valid: please separate values with a "
            "comma (e.g. 1,2,5) or with a dash (e.g. 4-7 will refer to indexes 4, 5, 6 and 7)."));
        continue;
      }
      const std::vector<TFrameId> typed = dialog->getFrames();
      if (typed.empty()) {
        RkGui::warning(deleteLinesText(
            "The frame range you specified is not valid: please separate values with a comma "
            "(e.g. 1,2,5) or with a dash (e.g. 4-7 will refer to frames 4, 5, 6 and 7)."));
        continue;
      }
      for (const TFrameId &fid : typed)
        if (sl->isFid(fid) && sl->getFrame(fid, false)) frames.push_back(fid);
      break;
    }
  } else {
    for (const TFrameId &fid : fids)
      if (sl->getFrame(fid, false)) frames.push_back(fid);
  }
  // Only Smart Raster drawings have inks to erase; other frames are left alone.
  for (auto it = frames.begin(); it != frames.end();)
    it = TKravoImageP(sl->getFrame(*it, false)) ? std::next(it) : frames.erase(it);
  if (frames.empty()) {
    RkGui::warning(deleteLinesText("No drawing is available in the frame range you specified."));
    return;
  }

  TXshLevel *current = app->getCurrentLevel()->getLevel();
  TUndoManager::manager()->add(new DeleteMatchlineUndo(current, sl, frames, inkIndexes));
  applyDeleteMatchline(sl, frames, inkIndexes);
  for (const TFrameId &fid : frames) ToolUtils::updateSaveBox(TXshSimpleLevelP(sl), fid);
  if (current) {
    std::vector<TFrameId> all;
    current->getFids(all);
    for (const TFrameId &fid : all) IconGenerator::instance()->invalidate(current, fid, false);
  }
  app->getCurrentXsheet()->notifyXsheetChanged();
  sl->setDirtyFlag(true);
}

}  // namespace

DeleteInkDialog::DeleteInkDialog(const QString &str, int inkIndex)
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true,
                    Preferences::instance()->getCurrentLanguage() == "English", "DeleteInk") {
  setWindowTitle(tr("Delete Lines"));
  m_inkIndex = new RkGui::LineEdit(QString::number(inkIndex), this);
  m_inkIndex->setObjectName("DeleteInkIndex");
  m_frames = new RkGui::LineEdit(str, this);
  m_frames->setObjectName("DeleteInkFrames");

  m_topLayout->setContentsMargins(5, 5, 5, 5);
  m_topLayout->setSpacing(10);
  QGridLayout *grid = new QGridLayout();
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(5);
  grid->addWidget(new QLabel(tr("Style Index:"), this), 0, 0, Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(m_inkIndex, 0, 1);
  grid->addWidget(new QLabel(tr("Apply to Frames:"), this), 1, 0,
                  Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(m_frames, 1, 1);
  m_topLayout->addLayout(grid);

  QPushButton *deleteButton = new QPushButton(tr("Delete"), this);
  deleteButton->setObjectName("DeleteInkDelete");
  deleteButton->setDefault(true);
  QPushButton *cancelButton = new QPushButton(tr("Cancel"), this);
  connect(deleteButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  m_buttonLayout->setContentsMargins(0, 0, 0, 0);
  m_buttonLayout->setSpacing(10);
  m_buttonLayout->addWidget(deleteButton);
  m_buttonLayout->addWidget(cancelButton);
}

void DeleteInkDialog::setRange(const QString &str) { m_frames->setText(str); }

std::vector<int> DeleteInkDialog::getInkIndexes() const {
  return string2Indexes(m_inkIndex->text());
}

std::vector<TFrameId> DeleteInkDialog::getFrames() const {
  std::vector<TFrameId> frames;
  for (int n : string2Indexes(m_frames->text())) frames.push_back(TFrameId(n));
  return frames;
}

// A scripted answer's text replaces the style-index field; the frame field
// keeps the selection's frames.
int DeleteInkDialog::exec() {
  RkGui::ScriptedAnswers::Answer answer;
  if (RkGui::ScriptedAnswers::take(windowTitle(), &answer)) {
    if (answer.button == 1 && !answer.text.isNull()) m_inkIndex->setText(answer.text);
    setResult(answer.button == 1 ? Accepted : Rejected);
    return result();
  }
  if (!RkGui::ScriptedAnswers::isInteractive()) {
    qWarning().noquote() << "Unanswered question (counted as cancelled):" << windowTitle();
    setResult(Rejected);
    return Rejected;
  }
  return RkGui::Dialog::exec();
}

void deleteMatchlines(TXshSimpleLevel *sl, const std::set<TFrameId> &fids) {
  doDeleteMatchlines(sl, fids, false);
}

void deleteInk(TXshSimpleLevel *sl, const std::set<TFrameId> &fids) {
  doDeleteMatchlines(sl, fids, true);
}

namespace {

// The level and frames the two delete commands work on: the selected cells
// of one column, the selected level-strip frames, or one whole column.
void doDeleteCommand(bool isMatchline) {
  TApp *app               = TApp::instance();
  TXsheet *xsh            = app->getCurrentXsheet()->getXsheet();
  TSelection *selection   = TSelection::getCurrent();
  const QString noneText  = deleteLinesText(
      "It is not possible to delete lines because no column, cell or level strip frame was "
      "selected.");
  const QString smartText = deleteLinesText("Match lines can be deleted from Smart Raster levels only");
  const auto run = [isMatchline, app](TXshSimpleLevel *sl, const std::set<TFrameId> &fids) {
    if (isMatchline)
      deleteMatchlines(sl, fids);
    else
      deleteInk(sl, fids);
    app->getCurrentXsheet()->notifyXsheetChanged();
  };

  int r0 = 0, c0 = 0, r1 = -1, c1 = -1;
  if (TCellSelection *cells = dynamic_cast<TCellSelection *>(selection)) {
    cells->getSelectedCells(r0, c0, r1, c1);
  } else if (TFilmstripSelection *strip = dynamic_cast<TFilmstripSelection *>(selection);
             strip && !strip->getSelectedFids().empty()) {
    TXshSimpleLevel *sl = app->getCurrentLevel()->getSimpleLevel();
    // Only Smart Raster drawings hold ink lines to delete.
    if (!sl || sl->getType() != KVX_XSHLEVEL) return RkGui::warning(smartText);
    return run(sl, strip->getSelectedFids());
  } else if (TColumnSelection *columns = dynamic_cast<TColumnSelection *>(selection);
             columns && columns->getIndices().size() == 1 && xsh) {
    c0 = c1 = *columns->getIndices().begin();
    if (!xsh->getCellRange(c0, r0, r1)) return RkGui::warning(deleteLinesText("The selected column is empty."));
  } else
    return RkGui::warning(noneText);

  if (!xsh || r0 > r1) return RkGui::warning(noneText);
  if (c0 != c1) return RkGui::warning(deleteLinesText("Selected cells must be in the same column."));
  std::set<TFrameId> fids;
  for (int r = r0; r <= r1; ++r) {
    const TXshCell cell = xsh->getCell(r, c0, true, true);
    if (cell.isEmpty()) return RkGui::warning(noneText);
    const TXshSimpleLevel *sl = cell.getSimpleLevel();
    if (!sl || sl->getType() != KVX_XSHLEVEL) return RkGui::warning(smartText);
    fids.insert(cell.getFrameId());
  }
  run(xsh->getCell(r0, c0, true, true).getSimpleLevel(), fids);
}

class DeleteInkCommand final : public MenuItemHandler {
public:
  DeleteInkCommand() : MenuItemHandler("MI_DeleteInk") {}
  void execute() override { doDeleteCommand(false); }
} deleteInkCommand;

class DeleteMatchlinesCommand final : public MenuItemHandler {
public:
  DeleteMatchlinesCommand() : MenuItemHandler("MI_DeleteMatchLines") {}
  void execute() override { doDeleteCommand(true); }
} deleteMatchlinesCommand;

}  // namespace
