#include "browserpopup.h"

#include "filebrowserhooks.h"
#include "tapp.h"

#include "dialogs.h"
#include "lineedit.h"

#include "kravoscene.h"
#include "tproject.h"
#include "tscenehandle.h"

#include "tsystem.h"
#include "usertext.h"

#include <QApplication>
#include <QMainWindow>

namespace {

KravoScene *browserPopupScene() { return TApp::instance()->getCurrentScene()->getScene(); }

// The visible window holding widget, the first in the application's list.
QWidget *browserPopupWindowOf(const QWidget *widget) {
  for (QWidget *topLevel : QApplication::topLevelWidgets()) {
    if (!topLevel->isWindow() || !topLevel->isVisible()) continue;
    if (topLevel == widget || topLevel->isAncestorOf(widget)) return topLevel;
  }
  return nullptr;
}

}  // namespace

// BrowserPopup

BrowserPopup::BrowserPopup() : FileBrowserPopup(QString(), STANDARD, QString(), nullptr) {
  setOkText(tr("Choose"));
  // Browsing here must never change the application's current selection.
  m_browser->enableGlobalSelection(false);
}

void BrowserPopup::initFolder(const TFilePath &path) {
  // The folder asked for here wins: the base's own start folder, chosen
  // once per project at the next showing, would replace it.
  m_currentProjectPath = TProjectManager::instance()->getCurrentProjectPath();
  KravoScene *scene = browserPopupScene();
  // A name left from the previous browse (a folder path, in folder mode)
  // would otherwise be taken by OK in place of what this field asks for.
  m_nameField->clear();
  if (path.isEmpty()) {
    if (scene) setFolder(currentDrawingsFolder());
    return;
  }
  TFilePath folder = path;
  // A field may hold the alias form ("+drawings/..."): it exists only decoded.
  if (!TSystem::doesExistFileOrLevel(folder) && scene) folder = scene->decodeFilePath(folder);
  if (!folder.getUndottedType().empty()) folder = folder.getParentDir();
  setFolder(folder);
}

bool BrowserPopup::execute() {
  if (m_selectedPaths.empty()) return false;
  const TFilePath path = *m_selectedPaths.begin();
  if (!TSystem::doesExistFileOrLevel(path)) {
    RkGui::info(tr("Path %1 doesn't exists.").arg(toUserText(path)));
    return false;
  }
  m_path = path;
  return true;
}

// BrowserPopupController

BrowserPopupController::BrowserPopupController() {
  RkGui::FileField::setBrowserPopupController(this);
}

BrowserPopupController *BrowserPopupController::instance() {
  // Kept for the whole run: file fields may browse until the very end.
  static BrowserPopupController *controller = new BrowserPopupController();
  return controller;
}

void BrowserPopupController::install() { RkGui::FileField::setBrowserPopupController(instance()); }

bool BrowserPopupController::isExecute() { return m_isExecute; }

void BrowserPopupController::openPopup(QStringList filters, bool isDirectoryOnly,
                                       QString lastSelectedPath, const QWidget *parentWidget) {
  if (!m_browserPopup) m_browserPopup = new BrowserPopup();
  BrowserPopup *popup = m_browserPopup;

  popup->setFilterTypes(filters);
  popup->setWindowTitle(isDirectoryOnly ? tr("Choose Folder") : tr("File Browser"));
  // The mode first: in folder mode the folder the browser opens on fills
  // the name field, in file mode it must not.
  popup->setFileMode(isDirectoryOnly);
  popup->initFolder(TFilePath(lastSelectedPath));

  // A field inside a modal dialog needs the browser above that dialog.
  const Qt::WindowFlags flags = popup->windowFlags();
  bool reparented             = false;
  if (parentWidget) {
    if (QWidget *window = browserPopupWindowOf(parentWidget)) {
      if (window != popup) {
        popup->setParent(window);
        popup->setWindowFlags(flags);
        reparented = true;
      }
    }
  }

  if (isDirectoryOnly) popup->setFilename(TFilePath(lastSelectedPath));

  m_isExecute = popup->exec() == QDialog::Accepted;

  // The dialog ran; it may have gone with the window it was lent to.
  if (reparented && m_browserPopup) {
    m_browserPopup->setParent(TApp::instance()->getMainWindow());
    m_browserPopup->setWindowFlags(flags);
  }
}

QString BrowserPopupController::getPath(bool codePath) {
  m_isExecute = false;
  if (!m_browserPopup) return QString();
  TFilePath path = m_browserPopup->getPath();
  KravoScene *scene = browserPopupScene();
  if (codePath && scene) path = scene->codeFilePath(path);
  return path.getQString();
}

namespace {

// Every FileField of the program browses through the controller from the
// start, before the main window exists.
struct BrowserPopupControllerInstaller {
  BrowserPopupControllerInstaller() { BrowserPopupController::install(); }
} browserPopupControllerInstaller;

}  // namespace
