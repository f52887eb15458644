#include "scenepopups.h"

#include "filebrowserhooks.h"
#include "iocommand.h"
#include "menuitemhandlers.h"
#include "tapp.h"

#include "dialogs.h"
#include "filenamecheck.h"
#include "lineedit.h"

#include "kravoscene.h"
#include "tproject.h"
#include "tscenehandle.h"

#include "tsystem.h"

#include <QPointer>
#include <QPushButton>
#include <QShowEvent>

#include <memory>

namespace {

std::shared_ptr<TProject> currentProject() {
  return TProjectManager::instance()->getCurrentProject();
}

// The scene's folder, or the project's scenes folder for an untitled scene.
TFilePath sceneFolderOrScenesFolder() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (scene && !scene->isUntitled())
    return scene->decodeFilePath(scene->getScenePath()).getParentDir();
  return currentProject()->getScenesPath();
}

// The first selected path when it names an existing file of one of types;
// otherwise says why and gives an empty path.
TFilePath checkedScenePath(const std::set<TFilePath> &paths, const QStringList &types) {
  if (paths.empty()) return TFilePath();
  const TFilePath path = *paths.begin();
  if (!types.contains(QString::fromStdString(path.getUndottedType()))) {
    RkGui::error(path.getQString() + QObject::tr(" is not a scene file."));
    return TFilePath();
  }
  if (!TSystem::doesExistFileOrLevel(path)) {
    RkGui::error(path.getQString() + QObject::tr(" does not exist."));
    return TFilePath();
  }
  return path;
}

// The main window owns the dialog; should it go first, a new one is made.
template <class T>
bool runKeptPopup() {
  static QPointer<T> popup;
  if (!popup) popup = new T();
  return popup->exec() == QDialog::Accepted;
}

}  // namespace

// LoadScenePopup

LoadScenePopup::LoadScenePopup() : FileBrowserPopup(tr("Load Scene")) {
  setOkText(tr("Load"));
  setFilterTypes({"zmr", "xdts"});
  setInitialFolderByCurrentRoom();
  connect(m_browser, &FileBrowserWidget::filePathDoubleClicked, this,
          &LoadScenePopup::onFilePathDoubleClicked);
}

void LoadScenePopup::setInitialFolderByCurrentRoom() {
  const QString roomName = TApp::instance()->getCurrentRoomName();
  int folderId           = TProject::Scenes;
  if (roomName == "Cleanup" || roomName == "InknPaint")
    folderId = TProject::Drawings;
  else if (roomName == "PltEdit")
    folderId = TProject::Palettes;
  setFolder(currentProject()->getFolder(folderId, true));
}

bool LoadScenePopup::execute() {
  const TFilePath path = checkedScenePath(m_selectedPaths, {"zmr", "xdts"});
  if (path.isEmpty()) return false;
  return IoCmd::loadScene(path, true, true);
}

void LoadScenePopup::showEvent(QShowEvent *event) {
  if (!event->spontaneous()) m_nameField->clear();
  FileBrowserPopup::showEvent(event);
}

void LoadScenePopup::onFilePathDoubleClicked(const TFilePath &) { onOkPressed(); }

// LoadSubScenePopup

LoadSubScenePopup::LoadSubScenePopup() : FileBrowserPopup(tr("Load Sub-Scene")) {
  setOkText(tr("Load"));
  setFilterTypes({"zmr"});
  initFolder();
}

void LoadSubScenePopup::initFolder() { setFolder(currentProject()->getScenesPath()); }

bool LoadSubScenePopup::execute() {
  const TFilePath path = checkedScenePath(m_selectedPaths, {"zmr"});
  if (path.isEmpty()) return false;
  return IoCmd::loadSubScene(path);
}

void LoadSubScenePopup::showEvent(QShowEvent *event) {
  if (!event->spontaneous()) m_nameField->clear();
  FileBrowserPopup::showEvent(event);
}

// SaveSceneAsPopup

SaveSceneAsPopup::SaveSceneAsPopup() : FileBrowserPopup(tr("Save Scene"), FOR_SAVING) {
  setOkText(tr("Save"));
  setFilterTypes({"zmr"});
}

void SaveSceneAsPopup::initFolder() { setFolder(sceneFolderOrScenesFolder()); }

bool SaveSceneAsPopup::execute() {
  if (m_selectedPaths.empty()) return false;
  const TFilePath path = *m_selectedPaths.begin();
  if (isSpaceString(QString::fromStdWString(path.getWideName()))) return false;
  return IoCmd::saveScene(path, 0);
}

// SaveSubSceneAsPopup

SaveSubSceneAsPopup::SaveSubSceneAsPopup() : FileBrowserPopup(tr("Sub-Scene"), FOR_SAVING) {
  setOkText(tr("Save"));
}

void SaveSubSceneAsPopup::initFolder() { setFolder(sceneFolderOrScenesFolder()); }

bool SaveSubSceneAsPopup::execute() {
  if (m_selectedPaths.empty()) return false;
  return IoCmd::saveScene(*m_selectedPaths.begin(), IoCmd::SAVE_SUBXSHEET);
}

namespace ScenePopups {

bool runLoadScene() { return runKeptPopup<LoadScenePopup>(); }
bool runSaveSceneAs() { return runKeptPopup<SaveSceneAsPopup>(); }
bool runLoadSubScene() { return runKeptPopup<LoadSubScenePopup>(); }
bool runSaveSubSceneAs() { return runKeptPopup<SaveSubSceneAsPopup>(); }

}  // namespace ScenePopups

// The commands toggle their own instances, non-modally.
OpenPopupCommandHandler<SaveSceneAsPopup> openSaveSceneAsPopup("MI_SaveSceneAs");
OpenPopupCommandHandler<SaveSubSceneAsPopup> openSaveSubSceneAsPopup("MI_SaveSubxsheetAs");
