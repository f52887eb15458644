#include "mergecmappedcommand.h"

#include "mergecmapped.h"

#include "columncommand.h"
#include "columnselection.h"
#include "commandmanager.h"
#include "filefield.h"
#include "hookset.h"
#include "kravoscene.h"
#include "progressdialog.h"
#include "tapp.h"
#include "tlevelset.h"
#include "tpalette.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tsystem.h"
#include "tundo.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QDebug>
#include <QLineEdit>
#include <QPushButton>

#include <map>

namespace {

QString mergeWbnText(const char *text) {
  return QCoreApplication::translate("MergeCmappedCommand", text);
}

typedef std::map<TXshSimpleLevel *, TXshSimpleLevelP> CloneMap;

// The copy; with clones given (a redo) those levels take the drawings again
// and return to the cast instead of new ones being made. False when nothing
// was copied.
bool cloneLevels(const TCellSelection::Range &range, const QString &newLevelName,
                 CloneMap &clones, std::set<int> &inserted) {
  TApp *app         = TApp::instance();
  TXsheet *xsh      = app->getCurrentXsheet()->getXsheet();
  KravoScene *scene = app->getCurrentScene()->getScene();
  if (!xsh || !scene) return false;
  const int count = range.getColCount();
  inserted.clear();
  for (int k = 1; k <= count; ++k)
    if (!xsh->isColumnEmpty(range.m_c1 + k)) {
      xsh->insertColumn(range.m_c1 + k);
      inserted.insert(range.m_c1 + k);
    }
  const bool reuse = !clones.empty();
  if (reuse)
    for (auto &entry : clones) {
      entry.second->clearFrames();
      scene->getLevelSet()->insertLevel(entry.second.getPointer());
    }
  bool copied = false;
  for (int c = range.m_c0; c <= range.m_c1; ++c) {
    TXshSimpleLevel *lastClone = nullptr;
    std::map<const TImage *, TFrameId> shown;  // drawings already copied from this column
    for (int r = range.m_r0; r <= range.m_r1; ++r) {
      const TXshCell cell = xsh->getCell(r, c, false, false);
      TXshSimpleLevel *sl = cell.getSimpleLevel();
      const bool stop     = !cell.isEmpty() && cell.getFrameId().isStopFrame();
      const TImageP image = cell.getImage(true);
      if (!sl || (!image && !stop) || sl->getPath().isUneditable()) continue;
      TXshSimpleLevelP &clone = clones[sl];
      if (!clone) {
        if (reuse) continue;
        TXshLevel *xl = scene->createNewLevel(sl->getType(), newLevelName.toStdWString(),
                                              TDimension(), 0, TFilePath());
        if (!xl || !xl->getSimpleLevel()) continue;
        clone = xl->getSimpleLevel();
        clone->clonePropertiesFrom(sl);
        if (sl->getHookSet() && clone->getHookSet()) *clone->getHookSet() = *sl->getHookSet();
        if ((sl->getType() == PLI_XSHLEVEL || sl->getType() == KVX_XSHLEVEL) && sl->getPalette())
          clone->setPalette(sl->getPalette()->clone());
      }
      if (!stop) {
        auto seen = shown.find(image.getPointer());
        if (seen == shown.end() || !clone->isFid(seen->second)) {
          TImageP copy(image->cloneImage());
          if (clone->getPalette()) copy->setPalette(clone->getPalette());
          clone->setFrame(cell.getFrameId(), copy);
          shown[image.getPointer()] = cell.getFrameId();
        }
      }
      xsh->setCell(r, c + count, TXshCell(TXshLevelP(clone.getPointer()), cell.getFrameId()));
      lastClone = clone.getPointer();
      copied    = true;
    }
    if (lastClone) lastClone->getProperties()->setDirtyFlag(true);
  }
  for (auto it = clones.begin(); it != clones.end();)
    it = it->second ? std::next(it) : clones.erase(it);
  if (!copied) {
    for (int p = range.m_c1 + count; p > range.m_c1; --p)
      if (inserted.count(p)) xsh->removeColumn(p);
    return false;
  }
  return true;
}

void announceClone() {
  TApp *app = TApp::instance();
  app->getCurrentXsheet()->notifyXsheetChanged();
  app->getCurrentScene()->notifySceneChanged();
  app->getCurrentScene()->notifyCastChange();
}

class CloneLevelNoSaveUndo final : public TUndo {
  mutable CloneMap m_createdLevels;
  std::set<int> m_insertedColumnIndices;
  TCellSelection::Range m_range;
  QString m_levelname;

public:
  CloneLevelNoSaveUndo(const CloneMap &levels, const std::set<int> &inserted,
                       const TCellSelection::Range &range, const QString &name)
      : m_createdLevels(levels)
      , m_insertedColumnIndices(inserted)
      , m_range(range)
      , m_levelname(name) {}

  void undo() const override {
    TApp *app         = TApp::instance();
    TXsheet *xsh      = app->getCurrentXsheet()->getXsheet();
    KravoScene *scene = app->getCurrentScene()->getScene();
    if (!xsh || !scene) return;
    for (int p = m_range.m_c1 + m_range.getColCount(); p > m_range.m_c1; --p) {
      xsh->removeColumn(p);
      if (!m_insertedColumnIndices.count(p)) xsh->insertColumn(p);
    }
    for (const auto &entry : m_createdLevels)
      scene->getLevelSet()->removeLevel(entry.second.getPointer(), true);
    app->getCurrentXsheet()->notifyXsheetChanged();
  }
  void redo() const override {
    std::set<int> inserted;
    if (cloneLevels(m_range, m_levelname, m_createdLevels, inserted)) announceClone();
  }
  int getSize() const override { return int(sizeof(*this) + 24 * m_createdLevels.size()); }
  QString getHistoryString() override { return mergeWbnText("Clone Level"); }
};

// The destination column's keys, put back onto the column that replaces it.
class ColumnKeysUndo final : public TUndo {
  int m_column;
  std::map<int, TStageObject::Keyframe> m_keys;

  TStageObject *object() const {
    TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
    return xsh ? xsh->getStageObject(TStageObjectId::ColumnId(m_column)) : nullptr;
  }

public:
  ColumnKeysUndo(int column, const std::map<int, TStageObject::Keyframe> &keys)
      : m_column(column), m_keys(keys) {}
  void undo() const override {
    if (TStageObject *o = object())
      for (const auto &k : m_keys) o->removeKeyframeWithoutUndo(k.first);
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  }
  void redo() const override {
    if (TStageObject *o = object())
      for (const auto &k : m_keys) o->setKeyframeWithoutUndo(k.first, k.second);
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  }
  int getSize() const override { return int(sizeof(*this) + 64 * m_keys.size()); }
};

}  // namespace

void doCloneLevelNoSave(const TCellSelection::Range &range, const QString &newLevelName,
                        bool withUndo) {
  CloneMap clones;
  std::set<int> inserted;
  if (!cloneLevels(range, newLevelName, clones, inserted)) return;
  if (withUndo)
    TUndoManager::manager()->add(new CloneLevelNoSaveUndo(clones, inserted, range, newLevelName));
  announceClone();
}

MergeCmappedDialog::MergeCmappedDialog(TFilePath &levelPath)
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, true, "Merge Wbn")
    , m_levelPath(levelPath) {
  setWindowTitle(tr(" Merge Wbn Levels"));
  m_saveInFileFld = new RkGui::FileField(this, levelPath.getParentDir().getQString(), false,
                                         false, true);
  m_saveInFileFld->setObjectName("MergeWbnFolder");
  m_fileNameFld = new QLineEdit(QString::fromStdWString(levelPath.getWideName()) + "_merged", this);
  m_fileNameFld->setObjectName("MergeWbnName");
  m_fileNameFld->setMaximumHeight(20);
  beginVLayout();
  addWidget(tr("Save in:"), m_saveInFileFld);
  addWidget(tr("File Name:"), m_fileNameFld);
  endVLayout();
  QPushButton *apply  = new QPushButton(tr("Apply"), this);
  QPushButton *cancel = new QPushButton(tr("Cancel"), this);
  apply->setDefault(true);
  connect(apply, &QPushButton::clicked, this, &MergeCmappedDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(apply, cancel);
}

// The chosen name becomes "<folder>/<name>.wbn". An existing level there is
// only replaced when the merged level is saved, so undo or quitting keeps it.
void MergeCmappedDialog::accept() {
  const QString name = m_fileNameFld->text().trimmed();
  const TFilePath path =
      TFilePath(m_saveInFileFld->getPath().toStdWString()) + TFilePath((name + ".wbn").toStdWString());
  m_levelPath = path;
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  const TFilePath decoded = scene ? scene->decodeFilePath(path) : path;
  if (TSystem::doesExistFileOrLevel(decoded)) {
    const int answer = RkGui::MsgBox(
        tr("Level %1 already exists! Are you sure you want to overwrite it?").arg(path.getQString()),
        tr("Ok"), tr("Cancel"), -1, nullptr);
    if (answer != 1) return;
  }
  RkGui::Dialog::accept();
}

// A scripted answer's text is the file name typed.
int MergeCmappedDialog::exec() {
  RkGui::ScriptedAnswers::Answer answer;
  if (RkGui::ScriptedAnswers::take(windowTitle(), &answer)) {
    if (answer.button != 1) {
      setResult(Rejected);
      return Rejected;
    }
    if (!answer.text.isNull()) m_fileNameFld->setText(answer.text);
    setResult(Rejected);
    accept();
    return result();
  }
  if (!RkGui::ScriptedAnswers::isInteractive()) {
    qWarning().noquote() << "Unanswered question (counted as cancelled):" << windowTitle();
    setResult(Rejected);
    return Rejected;
  }
  return RkGui::Dialog::exec();
}

namespace {

class MergeCmappedCommand final : public MenuItemHandler {
public:
  MergeCmappedCommand() : MenuItemHandler("MI_MergeCmapped") {}
  void execute() override;
} mergeCmappedCommand;

void MergeCmappedCommand::execute() {
  TApp *app = TApp::instance();
  const TColumnSelection *selection = dynamic_cast<TColumnSelection *>(TSelection::getCurrent());
  if (!selection)
    return RkGui::warning(
        mergeWbnText("It is not possible to merge wbn columns because no column was selected."));
  const std::set<int> indices = selection->getIndices();
  if (indices.size() < 2)
    return RkGui::warning(mergeWbnText(
        "It is not possible to merge wbn columns because at least two columns have to be "
        "selected."));
  TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
  if (!xsh) return;
  const int destination = *indices.begin();
  TCellSelection::Range range;
  range.m_c0 = range.m_c1 = destination;
  if (TXshColumn *column = xsh->getColumn(destination)) column->getRange(range.m_r0, range.m_r1);

  for (int c : indices) {
    int r0 = 0, r1 = -1;
    if (!xsh->getCellRange(c, r0, r1)) return;
    const TXshSimpleLevel *columnLevel = nullptr;
    for (int r = r0; r <= r1; ++r) {
      const TXshCell cell = xsh->getCell(r, c, false, false);
      if (cell.isEmpty()) continue;
      const TXshSimpleLevel *sl = cell.getSimpleLevel();
      if (!sl || sl->getType() != KVX_XSHLEVEL)
        return RkGui::warning(
            mergeWbnText("Match lines can be applied to Smart Raster levels only."));
      if (!columnLevel) columnLevel = sl;
      if (sl != columnLevel)
        return RkGui::warning(mergeWbnText(
            "It is not possible to merge wbn columns containing more than one level"));
    }
    if (!columnLevel) return;
    if (!columnLevel->getPalette())
      return RkGui::warning(mergeWbnText("The level you are using has not a valid palette."));
  }

  const TXshCell first = xsh->getCell(range.m_r0, destination, false, true);
  TFilePath path       = first.getSimpleLevel() ? first.getSimpleLevel()->getPath() : TFilePath();
  {
    MergeCmappedDialog dialog(path);
    if (dialog.exec() != QDialog::Accepted) return;
  }

  RkGui::ProgressDialog progress(mergeWbnText("Merging Wbn Levels..."), QString(), 0,
                                 int(indices.size()) - 1, app->getMainWindow());
  progress.setWindowModality(Qt::WindowModal);
  progress.setWindowTitle(mergeWbnText("Merging Wbn Levels..."));
  progress.setValue(0);
  if (RkGui::ScriptedAnswers::isInteractive()) progress.show();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  TUndoManager::manager()->beginBlock();
  // The destination's keys, kept here rather than on the user's clipboard.
  std::map<int, TStageObject::Keyframe> keys;
  if (TStageObject *o = xsh->getStageObject(TStageObjectId::ColumnId(destination)))
    for (int r = range.m_r0; r <= range.m_r1; ++r)
      if (o->isKeyframe(r)) keys[r] = o->getKeyframe(r);

  const bool filledEmpty = xsh->isColumnEmpty(destination + 1);
  doCloneLevelNoSave(range, QString::fromStdWString(path.getWideName()) + "_", true);
  ColumnCmd::deleteColumn(destination, false);
  if (!keys.empty()) {
    ColumnKeysUndo *restore = new ColumnKeysUndo(destination, keys);
    restore->redo();
    TUndoManager::manager()->add(restore);
  }

  const TFilePath tmpPath = path.withName(path.getWideName() + L"_tmp");
  int done = 0;
  for (auto it = std::next(indices.begin()); it != indices.end(); ++it) {
    const int current = *it - done - (filledEmpty ? 1 : 0);
    const bool last   = std::next(it) == indices.end();
    mergeCmapped(destination, current, (last ? path : tmpPath).getQString());
    ColumnCmd::deleteColumn(current, false);
    progress.setValue(++done);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  TUndoManager::manager()->endBlock();
  app->getCurrentXsheet()->notifyXsheetChanged();
  progress.close();
}

}  // namespace
