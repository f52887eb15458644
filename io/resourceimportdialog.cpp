#include "resourceimportdialog.h"

#include "dialogs.h"
#include "filebrowserhooks.h"
#include "icongenerator.h"
#include "kravoscene.h"
#include "namemodifier.h"
#include "overwritepopup.h"
#include "preferences.h"
#include "resourceimporter.h"
#include "tapp.h"
#include "texception.h"
#include "tfilestatus.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "tsystem.h"
#include "txshcell.h"
#include "txshchildlevel.h"
#include "txsheet.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

#include <QCoreApplication>
#include <QDir>
#include <QObject>

#include <memory>
#include <set>

namespace {

// The path with "." and ".." worked out; a path that stays relative is
// returned as it is.
TFilePath cleanedImportPath(const TFilePath &path) {
  if (!path.isAbsolute()) return path;
  return TFilePath(QDir::cleanPath(path.getQString()));
}

// Whether files may be written at the real path for the scene: inside one
// of its project's folders or inside its scene folder.
bool isImportDestinationAllowed(KravoScene *scene, const TFilePath &actualDst) {
  if (!actualDst.isAbsolute()) return false;
  if (!scene->isExternPath(actualDst)) return true;
  return scene->getSceneFolder().isAncestorOf(actualDst);
}

// The path with its last element renamed, the type (and a level's "..")
// kept: name is taken as written, so "a_1" stays a name of its own.
TFilePath withImportedName(const TFilePath &path, const std::wstring &name) {
  if (path.isLevelName()) return path.withName(name);
  const std::string type = path.getUndottedType();
  const TFilePath file(type.empty() ? name : name + L"." + to_wstring(type));
  return path.getParentDir().isEmpty() ? file : path.getParentDir() + file;
}

// A modal warning box with one "OK", as copy failures are reported.
void showImportWarning(const QString &text) {
  std::unique_ptr<RkGui::Dialog> box(
      RkGui::createMsgBox(RkGui::WARNING, text, QStringList{QObject::tr("OK")}, 0, nullptr));
  box->exec();
}

// Where a file of the source level goes: its name with the source level's
// name replaced by the destination's, in the destination's folder
// ("a.0001.png" of a..png becomes "a_1.0001.png" for a_1..png; the
// companions "a.qsd" and "a_hooks.xml" follow the same way).
TFilePath importedFileOf(const TFilePath &file, const TFilePath &actualSrc,
                         const TFilePath &actualDst) {
  const std::wstring fileName = file.withoutParentDir().getWideString();
  const std::wstring srcName  = OverwriteDialog::fileNameOf(actualSrc);
  const std::wstring dstName  = OverwriteDialog::fileNameOf(actualDst);
  std::wstring newName        = fileName;
  if (fileName.compare(0, srcName.size(), srcName) == 0)
    newName = dstName + fileName.substr(srcName.size());
  return actualDst.getParentDir() + TFilePath(newName);
}

// A name in the destination folder that no level reads: a hidden file with
// its own type.
TFilePath temporaryFileOf(const TFilePath &dstFile) {
  return dstFile.getParentDir() +
         TFilePath(L"." + dstFile.withoutParentDir().getWideString() + L".importing");
}

// Every xsheet of a scene: the top one and those of its sub-xsheet levels.
void collectImportXsheets(KravoScene *scene, std::vector<TXsheet *> &xsheets) {
  xsheets.push_back(scene->getTopXsheet());
  std::vector<TXshLevel *> levels;
  scene->getLevelSet()->listLevels(levels);
  for (TXshLevel *level : levels)
    if (TXshChildLevel *cl = level->getChildLevel())
      if (cl->getXsheet()) xsheets.push_back(cl->getXsheet());
}

// The child scene's cells of level show replacement instead.
void substituteImportedLevel(KravoScene *childScene, TXshLevel *level, TXshLevel *replacement) {
  std::vector<TXsheet *> xsheets;
  collectImportXsheets(childScene, xsheets);
  const TXshLevelP newLevel(replacement);
  for (TXsheet *xsh : xsheets)
    for (int c = 0; c < xsh->getColumnCount(); ++c) {
      int r0, r1;
      if (!xsh->getCellRange(c, r0, r1)) continue;
      for (int r = r0; r <= r1; ++r) {
        const TXshCell cell = xsh->getCell(r, c, false, false);
        if (cell.m_level.getPointer() == level)
          xsh->setCell(r, c, TXshCell(newLevel, cell.getFrameId()));
      }
    }
}

}  // namespace

// ResourceImportDialog -----------------------------------------------------

ResourceImportDialog::ResourceImportDialog()
    : ResourceImportStrategy(IMPORT_AND_RENAME), m_dialog(new OverwriteDialog()) {}

ResourceImportDialog::~ResourceImportDialog() { delete m_dialog; }

void ResourceImportDialog::setImportEnabled(bool enabled) {
  m_importEnabled       = enabled;
  m_importQuestionAsked = true;
}

bool ResourceImportDialog::aborted() const { return m_aborted || m_dialog->cancelPressed(); }

void ResourceImportDialog::askImportQuestion(const TFilePath &path) {
  if (m_importQuestionAsked) return;
  m_importQuestionAsked = true;

  const QString text =
      QObject::tr("File %1 doesn't belong to the current project.\n"
                  "Do you want to import it or load it from its original location?")
          .arg(toQString(path));
  std::unique_ptr<RkGui::MessageAndCheckboxDialog> box(RkGui::createMsgandCheckbox(
      RkGui::QUESTION, text, QObject::tr("Always do this action."),
      QStringList{QObject::tr("Import"), QObject::tr("Load"), QObject::tr("Cancel")}, 0,
      Qt::Unchecked, nullptr));
  const int answer = box->exec();
  // Closing the box is "Cancel": the load stops and nothing is remembered.
  if (answer != 1 && answer != 2) {
    m_aborted = true;
    return;
  }
  if (box->getChecked() == Qt::Checked) {
    const int policy = answer == 1 ? 1 : 2;  // IMPORT, LOAD
    Preferences::instance()->setValue(importPolicy, policy, true);
    TApp::instance()->getCurrentScene()->notifyImportPolicyChanged(policy);
  }
  m_importEnabled = answer == 1;
}

TFilePath ResourceImportDialog::importedPath(KravoScene *scene, const TFilePath &srcPath) const {
  const std::wstring &text = srcPath.getWideString();
  if (!text.empty() && text[0] == L'+') {
    if (m_dstFolder.isEmpty()) return srcPath;
    // "+drawings/x/a.pli" with "sub" gives "+drawings/sub/x/a.pli".
    std::wstring head;
    TFilePath tail;
    srcPath.split(head, tail);
    return TFilePath(head) + m_dstFolder + tail;
  }
  const TFilePath dst = scene->getImportedLevelPath(srcPath);
  if (m_dstFolder.isEmpty()) return dst;
  return dst.withParentDir(dst.getParentDir() + m_dstFolder);
}

TFilePath ResourceImportDialog::process(KravoScene *scene, KravoScene *srcScene,
                                        TFilePath srcPath) {
  // A level without a file has nothing to import.
  if (srcPath.isEmpty()) return srcPath;
  const TFilePath actualSrc = srcScene ? srcScene->decodeFilePath(srcPath) : srcPath;

  // Not importing: the same file, coded for the scene it is used in.
  if (!m_importEnabled) return scene->codeFilePath(actualSrc);
  if ((!scene->isExternPath(actualSrc) && m_dstFolder.isEmpty()) || m_dialog->cancelPressed())
    return srcPath;

  TFilePath dst       = importedPath(scene, srcPath);
  TFilePath actualDst = cleanedImportPath(scene->decodeFilePath(dst));
  // A path of another scene may climb out of the folders ("+drawings/../../x")
  // or name an alias this project lacks: nothing is written outside the
  // project, the file is used where it is.
  if (!isImportDestinationAllowed(scene, actualDst)) {
    RkGui::warning(QObject::tr("Can't import %1: its destination %2 lies outside the "
                                  "current project's folders. It is loaded from where it is.")
                          .arg(toQString(actualSrc), toQString(actualDst)));
    return scene->codeFilePath(actualSrc);
  }
  if (actualDst != scene->decodeFilePath(dst)) dst = scene->codeFilePath(actualDst);

  auto handled = m_importedFiles.find(actualDst);
  if (handled != m_importedFiles.end()) return handled->second;
  const TFilePath firstActualDst = actualDst;
  m_importedFiles[firstActualDst] = dst;

  bool overwritten = false;
  if (TSystem::doesExistFileOrLevel(actualDst)) {
    const std::wstring name = m_dialog->execute(scene, dst, !m_isLastResource);
    if (m_dialog->cancelPressed()) return srcPath;
    switch (m_dialog->getChoice()) {
    case OverwriteDialog::KEEP_OLD:
      return dst;
    case OverwriteDialog::OVERWRITE:
      overwritten = true;
      break;
    default:
      dst                             = withImportedName(dst, name);
      actualDst                       = cleanedImportPath(scene->decodeFilePath(dst));
      m_importedFiles[firstActualDst] = dst;
      break;
    }
  }

  copyLevelFiles(actualDst, actualSrc);

  FileBrowserHooks::refreshFolder(actualDst.getParentDir());
  IconGenerator::instance()->invalidate(actualDst, TFrameId(TFrameId::NO_FRAME));

  if (overwritten) {
    // A level of the scene reading the replaced files reads them again.
    TXshLevel *level = scene->getLevelSet()->getLevel(*scene, actualDst);
    if (TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr) {
      const std::vector<TFrameId> fids = sl->getFids();
      try {
        sl->load();
      } catch (...) {
        // The loader meets the damaged file and reports it.
      }
      for (const TFrameId &fid : fids) IconGenerator::instance()->invalidate(sl, fid, false);
    }
  }
  return dst;
}

void ResourceImportDialog::copyLevelFiles(const TFilePath &actualDst,
                                          const TFilePath &actualSrc) {
  TFilePathSet srcFiles;
  TXshSimpleLevel::getFiles(actualSrc, srcFiles);
  // A missing source replaces nothing: the files already there stay.
  if (srcFiles.empty()) {
    if (TSystem::doesExistFileOrLevel(actualDst))
      showImportWarning(QObject::tr("Can't copy resources: %1 does not exist; %2 is kept.")
                            .arg(toQString(actualSrc), toQString(actualDst)));
    return;
  }

  std::vector<std::pair<TFilePath, TFilePath>> moves;  // temporary, final
  try {
    TSystem::mkDir(actualDst.getParentDir());
    for (const TFilePath &file : srcFiles) {
      const TFilePath dstFile = importedFileOf(file, actualSrc, actualDst);
      const TFilePath tmpFile = temporaryFileOf(dstFile);
      moves.emplace_back(tmpFile, dstFile);
      TSystem::copyFile(tmpFile, file, true);
    }
  } catch (const TException &e) {
    for (const auto &move : moves) TSystem::removeFileOrLevel(move.first);
    showImportWarning(QObject::tr("Can't copy resources: ") +
                      QString::fromStdWString(e.getMessage()));
    return;
  } catch (...) {
    for (const auto &move : moves) TSystem::removeFileOrLevel(move.first);
    showImportWarning(QObject::tr("Can't copy resources: Unhandled exception encountered"));
    return;
  }

  // Every file is there: the old level's files make way for the new ones.
  TFilePathSet oldFiles;
  TXshSimpleLevel::getFiles(actualDst, oldFiles);
  std::set<TFilePath> newFiles;
  for (const auto &move : moves) newFiles.insert(move.second);
  try {
    for (const auto &move : moves) TSystem::renameFile(move.second, move.first, true);
    for (const TFilePath &old : oldFiles)
      if (!newFiles.count(old)) TSystem::deleteFile(old);
  } catch (const TException &e) {
    for (const auto &move : moves)
      if (TFileStatus(move.first).doesExist()) TSystem::removeFileOrLevel(move.first);
    showImportWarning(QObject::tr("Can't copy resources: ") +
                      QString::fromStdWString(e.getMessage()));
  }
}

// ChildLevelResourceImporter -----------------------------------------------

ChildLevelResourceImporter::ChildLevelResourceImporter(KravoScene *parentScene,
                                                       KravoScene *childScene,
                                                       ResourceImportStrategy &importStrategy)
    : m_parentScene(parentScene), m_childScene(childScene), m_importStrategy(importStrategy) {}

void ChildLevelResourceImporter::moveToParent(TXshLevel *level) {
  TLevelSet *parentCast = m_parentScene->getLevelSet();
  std::wstring name     = level->getName();
  if (parentCast->getLevel(name)) {
    NameModifier names(name);
    do {
      name = names.getNext();
    } while (parentCast->getLevel(name));
  }
  const TXshLevelP hold(level);
  m_childScene->getLevelSet()->removeLevel(level, true);
  level->setName(name);
  parentCast->insertLevel(level);
  if (!m_levelSetFolder.isEmpty()) parentCast->moveLevelToFolder(m_levelSetFolder, level);
  level->setScene(m_parentScene);
}

void ChildLevelResourceImporter::process(TXshSimpleLevel *sl) {
  const TXshSimpleLevelP hold(sl);
  // The parent already has this very level: the sub-xsheet shows that one.
  TXshLevel *same = m_parentScene->getLevelSet()->getLevel(sl->getName());
  if (TXshSimpleLevel *psl = same ? same->getSimpleLevel() : nullptr) {
    if (m_parentScene->decodeFilePath(psl->getPath()) ==
            m_childScene->decodeFilePath(sl->getPath()) &&
        psl->getProperties()->options() == sl->getProperties()->options()) {
      substituteImportedLevel(m_childScene, sl, psl);
      return;
    }
  }

  TFilePath path           = sl->getPath();
  const std::string suffix = ResourceImporter::extractPsdSuffix(path);
  TFilePath newPath        = m_importStrategy.process(m_parentScene, m_childScene, path);
  if (!suffix.empty()) newPath = ResourceImporter::buildPsd(newPath, suffix);
  sl->setPath(newPath);

  moveToParent(sl);
  try {
    sl->load();
  } catch (...) {
    // The level keeps its path; the sheet shows it as missing.
  }

  // Scenes written before 71.1 stored full-colour PNG levels premultiplied
  // by mistake.
  const VersionNumber version = m_childScene->getVersionNumber();
  if ((version.first < 71 || (version.first == 71 && version.second < 1)) &&
      !newPath.isEmpty() && sl->getPath().getUndottedType() == "png" &&
      sl->getProperties()->premultiply())
    sl->getProperties()->setDoPremultiply(false);
}

void ChildLevelResourceImporter::process(TXshPaletteLevel *pl) {
  const TXshPaletteLevelP hold(pl);
  pl->setPath(m_importStrategy.process(m_parentScene, m_childScene, pl->getPath()));
  moveToParent(pl);
  try {
    pl->load();
  } catch (...) {
    // The levels before it are in the parent already: the column shows the
    // palette as missing rather than leaving the load half done.
  }
}

void ChildLevelResourceImporter::process(TXshSoundLevel *sl) {
  const TXshSoundLevelP hold(sl);
  sl->setPath(m_importStrategy.process(m_parentScene, m_childScene, sl->getPath()));
  moveToParent(sl);
  try {
    sl->loadSoundTrack();
  } catch (...) {
    // The column shows the sound as missing.
  }
}
