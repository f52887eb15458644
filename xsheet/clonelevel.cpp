#include "clonelevel.h"

#include "cellcommandcontext.h"
#include "selectedframes.h"

#include "childstack.h"
#include "filenamecheck.h"
#include "kravoscene.h"
#include "preferences.h"
#include "texception.h"
#include "timage.h"
#include "tlevelset.h"
#include "tpalette.h"
#include "tstageobjectcmd.h"
#include "tstageobjectid.h"
#include "tsystem.h"
#include "txsheet.h"
#include "txshcell.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "hookset.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

namespace {

TXsheet *cloneLevelTopXsheet() { return currentScene()->getChildStack()->getTopXsheet(); }

}  // namespace

// LevelNamePopup ------------------------------------------------------------

CloneLevelUndo::LevelNamePopup::LevelNamePopup(const std::wstring &defaultLevelName)
    : Dialog(TApp::instance()->getMainWindow(), true, true, "Clone Level") {
  setWindowTitle(QObject::tr("Clone Level"));
  setModal(true);
  m_name = new QLineEdit(QString::fromStdWString(defaultLevelName), this);
  m_name->setObjectName("CloneLevelName");
  beginHLayout();
  addWidget(QObject::tr("Level Name:"), m_name);
  endHLayout();

  m_ok     = new QPushButton(QObject::tr("Ok"), this);
  m_cancel = new QPushButton(QObject::tr("Cancel"), this);
  m_ok->setObjectName("CloneLevelOk");
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(m_ok, m_cancel);
}

QString CloneLevelUndo::LevelNamePopup::getName() const { return m_name->text(); }

int CloneLevelUndo::LevelNamePopup::exec() {
  RkGui::ScriptedAnswers::Answer answer;
  if (RkGui::ScriptedAnswers::take(windowTitle(), &answer)) {
    if (answer.button == 1 && !answer.text.isNull()) m_name->setText(answer.text);
    setResult(answer.button == 1 ? Accepted : Rejected);
    return result();
  }
  if (!RkGui::ScriptedAnswers::isInteractive()) {
    qWarning().noquote() << "Unanswered question (counted as cancelled):" << windowTitle();
    setResult(Rejected);
    return Rejected;
  }
  return Dialog::exec();
}

// ExistsFunc ----------------------------------------------------------------

QString CloneLevelUndo::ExistsFunc::conflictString(const TFilePath &path) const {
  return QCoreApplication::translate("OverwriteDialog",
                                     "Level \"%1\" already exists.\n\nWhat do you want to do?")
      .arg(path.withoutParentDir().getQString());
}

bool CloneLevelUndo::ExistsFunc::operator()(const TFilePath &path) const {
  return TSystem::doesExistFileOrLevel(m_scene->decodeFilePath(path)) ||
         m_scene->getLevelSet()->getLevel(*m_scene, path);
}

// CloneLevelUndo ------------------------------------------------------------

void CloneLevelUndo::redo() const {
  if (m_clonedLevels)
    insertLevels();
  else {
    m_clonedLevels = true;
    cloneLevels();
  }
  if (m_insertedLevels.empty()) return;
  m_ok = true;
  insertCells();
  notifyXsheet();
  setSceneDirty();
  app()->getCurrentScene()->notifyCastChange();
}

void CloneLevelUndo::undo() const {
  TXsheet *xsh = currentXsheet();
  const int n  = m_range.getColCount();
  for (int c = m_range.m_c1 + n; c > m_range.m_c1; --c) {
    xsh->removeColumn(c);
    // A column that was there empty is emptied, not removed.
    if (!m_insertedColumns.count(c)) xsh->insertColumn(c);
  }
  TXsheet *top    = cloneLevelTopXsheet();
  TLevelSet *cast = currentScene()->getLevelSet();
  for (const auto &entry : m_insertedLevels) {
    TXshLevel *level = entry.second.getPointer();
    if (!m_heldBefore.count(level) && !top->isLevelUsed(level)) cast->removeLevel(level, true);
  }
  notifyXsheet();
  setSceneDirty();
  app()->getCurrentScene()->notifyCastChange();
}

int CloneLevelUndo::getSize() const {
  return int(sizeof(*this) + 24 * m_insertedLevels.size());
}

QString CloneLevelUndo::getHistoryString() {
  auto names = [](const InsertedLevelsMap::value_type &entry) {
    return std::make_pair(QString::fromStdWString(entry.first->getName()),
                          QString::fromStdWString(entry.second->getName()));
  };
  if (m_insertedLevels.empty()) return QString();
  if (m_insertedLevels.size() == 1) {
    const auto pair = names(*m_insertedLevels.begin());
    return QObject::tr("Clone  Level : %1 > %2").arg(pair.first, pair.second);
  }
  QString text = QObject::tr("Clone  Levels : ");
  for (const auto &entry : m_insertedLevels) {
    const auto pair = names(entry);
    text += QObject::tr("%1 > %2, ").arg(pair.first, pair.second);
  }
  return text;
}

void CloneLevelUndo::cloneLevels() const {
  KravoScene *scene = currentScene();
  std::map<TXshSimpleLevel *, std::set<TFrameId>> frames;
  getSelectedFrames(*currentXsheet(), m_range.m_r0, m_range.m_c0, m_range.m_r1, m_range.m_c1,
                    frames);
  if (frames.empty()) return;
  const bool askName = frames.size() == 1;
  std::unique_ptr<OverwriteDialog> dialog;  // one for the run, for "Apply to All"
  const ExistsFunc exists(scene);

  for (const auto &entry : frames) {
    TXshSimpleLevel *srcSl = entry.first;
    if (srcSl->getPath().isUneditable()) continue;
    // A level not given a file yet proposes the scene's default place.
    const TFilePath srcPath = srcSl->getPath().isEmpty()
                                  ? scene->getDefaultLevelPath(srcSl->getType(), srcSl->getName())
                                  : srcSl->getPath();
    TFilePath dstPath = scene->decodeFilePath(srcPath).withName(srcSl->getName() + L"_clone");
    if (askName && !chooseLevelName(dstPath)) continue;

    TXshLevel *dstLevel = nullptr;
    if (exists(dstPath)) {
      dstLevel = chooseOverwrite(dialog, dstPath);
      if (!dstLevel && dstPath.isEmpty()) continue;  // cancelled
    }
    if (!dstLevel) dstLevel = cloneLevel(srcSl, dstPath, entry.second);
    if (!dstLevel) continue;
    m_sources.push_back(TXshLevelP(srcSl));
    m_insertedLevels[srcSl] = TXshLevelP(dstLevel);
  }
}

bool CloneLevelUndo::chooseLevelName(TFilePath &dstPath) const {
  LevelNamePopup popup(dstPath.getWideName());
  if (popup.exec() != QDialog::Accepted) return false;
  const QString name = popup.getName();
  if (!isValidFileName_message(name) || isReservedFileName_message(name)) return false;
  if (!OverwriteDialog::isLevelName(dstPath, name.toStdWString())) {
    RkGui::error(OverwriteDialog::notALevelNameMessage(name));
    return false;
  }
  dstPath = dstPath.withName(name.toStdWString());
  return true;
}

// The level kept in place of a clone (null: clone to dstPath, which a rename
// may have changed); dstPath comes back empty when the user cancelled.
TXshLevel *CloneLevelUndo::chooseOverwrite(std::unique_ptr<OverwriteDialog> &dialog,
                                           TFilePath &dstPath) const {
  KravoScene *scene = currentScene();
  TXshLevel *held   = scene->getLevelSet()->getLevel(*scene, dstPath);
  if (!dialog) dialog.reset(new OverwriteDialog());
  // A level of the cast is never overwritten: two levels would share a file.
  const OverwriteDialog::Resolution accepted =
      held ? OverwriteDialog::Resolution(OverwriteDialog::KEEP_OLD | OverwriteDialog::RENAME)
           : OverwriteDialog::ALL_RESOLUTIONS;
  const TFilePath askedPath = dstPath;
  switch (dialog->execute(dstPath, ExistsFunc(scene), accepted,
                          OverwriteDialog::APPLY_TO_ALL_FLAG)) {
  case OverwriteDialog::KEEP_OLD:
    if (held && held->getSimpleLevel()) {
      m_heldBefore.insert(held);
      return held;
    }
    try {
      if (TXshLevel *loaded = scene->loadLevel(dstPath)) {
        if (loaded->getSimpleLevel()) return loaded;
        scene->getLevelSet()->removeLevel(loaded, true);
      }
    } catch (const TException &) {
      // A file that cannot be read as a drawing level is cloned over.
    }
    return nullptr;
  case OverwriteDialog::OVERWRITE:
    return nullptr;
  case OverwriteDialog::RENAME:
    // A suffix such as "_1" makes the name read as frame 1 of the old
    // level: the clone takes the next free name of its own instead.
    if (dstPath.getWideName() != OverwriteDialog::fileNameOf(dstPath))
      dstPath = OverwriteDialog::freePath(askedPath, ExistsFunc(scene));
    return nullptr;
  default:
    dstPath = TFilePath();
    return nullptr;
  }
}

TXshLevel *CloneLevelUndo::cloneLevel(const TXshSimpleLevel *srcSl, const TFilePath &dstPath,
                                      const std::set<TFrameId> &frames) const {
  KravoScene *scene = currentScene();
  const int type    = srcSl->getType();
  // A name the cast already uses gets a variant rather than a second level
  // of the same name.
  TXshLevel *level = scene->createNewLevel(type, dstPath.getWideName());
  TXshSimpleLevel *dstSl = level ? level->getSimpleLevel() : nullptr;
  if (!dstSl) {
    if (level) scene->getLevelSet()->removeLevel(level, true);
    return nullptr;
  }
  dstSl->setPath(scene->codeFilePath(dstPath));
  dstSl->clonePropertiesFrom(srcSl);
  *dstSl->getHookSet() = *srcSl->getHookSet();
  if ((type == PLI_XSHLEVEL || type == KVX_XSHLEVEL) && srcSl->getPalette()) {
    TPalette *palette = srcSl->getPalette()->clone();
    dstSl->setPalette(palette);
    palette->setDirtyFlag(true);
  }
  for (const TFrameId &fid : frames)
    if (TImageP image = srcSl->getFullsampledFrame(fid, 0))
      dstSl->setFrame(fid, TImageP(image->cloneImage()));
  dstSl->setDirtyFlag(true);
  return dstSl;
}

void CloneLevelUndo::insertLevels() const {
  TLevelSet *cast = currentScene()->getLevelSet();
  for (const auto &entry : m_insertedLevels) cast->insertLevel(entry.second.getPointer());
}

void CloneLevelUndo::insertCells() const {
  TXsheet *xsh = currentXsheet();
  m_insertedColumns.clear();
  const int n = m_range.getColCount();
  for (int i = 1; i <= n; ++i)
    if (!xsh->isColumnEmpty(m_range.m_c1 + i)) {
      xsh->insertColumn(m_range.m_c1 + i);
      m_insertedColumns.insert(m_range.m_c1 + i);
    }

  const bool implicitHold = Preferences::instance()->isImplicitHoldEnabled();
  for (int c = m_range.m_c0; c <= m_range.m_c1; ++c) {
    const int dst        = c + n;
    TXshLevel *lastLevel = nullptr;
    for (int r = m_range.m_r0; r <= m_range.m_r1; ++r) {
      TXshCell cell = xsh->getCell(r, c, false, true);
      // A drawing held into the top of the range is picked up once.
      if (cell.isEmpty() && implicitHold && xsh->isColumnEmpty(dst))
        cell = xsh->getCell(r, c, true, true);
      TXshSimpleLevel *sl = cell.m_level ? cell.m_level->getSimpleLevel() : nullptr;
      auto it             = sl ? m_insertedLevels.find(sl) : m_insertedLevels.end();
      if (it == m_insertedLevels.end()) continue;
      xsh->setCell(r, dst, TXshCell(it->second, cell.getFrameId()));
      lastLevel = it->second.getPointer();
    }
    // The hold ends with the range.
    if (implicitHold && lastLevel && xsh->getCell(m_range.m_r1, dst, true, true).m_level)
      xsh->setCell(m_range.m_r1 + 1, dst, TXshCell(lastLevel, TFrameId(TFrameId::STOP_FRAME)));
  }
}

// The command ----------------------------------------------------------------

void TCellSelection::cloneLevel() {
  TUndoScopedBlock block;
  const Range range     = getSelectedCells();
  CloneLevelUndo *undo  = new CloneLevelUndo(range);
  undo->redo();
  if (!undo->isOk()) {
    delete undo;
    return;
  }
  TUndoManager::manager()->add(undo);
  TXsheet *xsh = currentXsheet();
  const int n  = range.getColCount();
  for (int c = range.m_c0; c <= range.m_c1; ++c) {
    const TXshCell cell = xsh->getCell(range.m_r0, c + n, true, true);
    if (cell.m_level)
      TStageObjectCmd::rename(TStageObjectId::ColumnId(c + n),
                              QString::fromStdWString(cell.m_level->getName()).toStdString(),
                              app()->getCurrentXsheet());
  }
}
