// The handlers of the document commands (save, recent files, revert, save
// all) and the shell's way to the document operations.

#include "iocommand.h"

#include "documentcommands.h"
#include "recentfiles.h"
#include "tapp.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "rkaction.h"

#include "kravoscene.h"
#include "preferences.h"
#include "tscenehandle.h"

#include "tfilepath.h"
#include "tsystem.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>

namespace {

QString documentCmdTr(const char *text) {
  return QCoreApplication::translate("DocumentCommands", text);
}

// The entry of a recent-files menu that ran the command; -1 when none.
int triggeredRecentIndex(CommandId menuId) {
  QAction *action    = CommandManager::instance()->getAction(menuId);
  RkMenuAction *menu = action ? qobject_cast<RkMenuAction *>(action->menu()) : nullptr;
  return menu ? menu->getTriggeredActionIndex() : -1;
}

// The shell (main window, start-up dialog, autosave, quitting) reaches the
// document operations through this.
class IoDocumentCommands final : public DocumentCommands {
public:
  bool saveSceneIfNeeded(const QString &msg) override { return IoCmd::saveSceneIfNeeded(msg); }
  void newScene() override { IoCmd::newScene(); }
  bool loadScene(const TFilePath &path, bool updateRecentFile, bool checkSaveOldScene) override {
    return IoCmd::loadScene(path, updateRecentFile, checkSaveOldScene);
  }
  bool saveScene(int flags) override { return IoCmd::saveScene(flags); }
  bool saveAll(int flags) override { return IoCmd::saveAll(flags); }
  void saveNonSceneFiles() override { IoCmd::saveNonSceneFiles(); }
};

static_assert(int(DocumentCommands::AutoSaveFlag) == int(IoCmd::AUTO_SAVE),
              "the shell's autosave flag is the document operations' own");

IoDocumentCommands &ioDocumentCommands() {
  static IoDocumentCommands commands;
  return commands;
}

class SaveSceneCommandHandler final : public MenuItemHandler {
public:
  SaveSceneCommandHandler() : MenuItemHandler("MI_SaveScene") {}
  void execute() override {
    Preferences *prefs = Preferences::instance();
    if (prefs->getBoolValue(doNotShowPopupSaveScene)) {
      IoCmd::saveScene(0);
      return;
    }
    RkGui::MessageAndCheckboxDialog *box = RkGui::createMsgandCheckbox(
        RkGui::WARNING,
        documentCmdTr("This only saves scene data, not unsaved level changes. Did you want to "
                      "save only the scene, or save all?"),
        documentCmdTr("Do not show again."),
        {documentCmdTr("Save Scene Only"), documentCmdTr("Save All")}, 0, Qt::Unchecked,
        TApp::instance()->getMainWindow());
    const int answer  = box->exec();
    const bool checked = box->getChecked() == Qt::Checked;
    box->deleteLater();
    if (checked) prefs->setValue(doNotShowPopupSaveScene, true, true);
    if (answer == 1)
      IoCmd::saveScene(0);
    else if (answer == 2)
      IoCmd::saveAll(0);
  }
};

class OpenRecentSceneFileCommandHandler final : public MenuItemHandler {
public:
  OpenRecentSceneFileCommandHandler() : MenuItemHandler("MI_OpenRecentScene") {}
  void execute() override {
    const int index = triggeredRecentIndex("MI_OpenRecentScene");
    if (index < 0) return;
    RecentFiles *recent = RecentFiles::instance();
    const QString path  = recent->getFilePath(index, RecentFiles::Scene);
    if (path.isEmpty()) return;
    IoCmd::loadScene(TFilePath(path), false, true);
    recent->moveFilePath(index, 0, RecentFiles::Scene);
  }
};

class OpenRecentLevelFileCommandHandler final : public MenuItemHandler {
public:
  OpenRecentLevelFileCommandHandler() : MenuItemHandler("MI_OpenRecentLevel") {}
  void execute() override {
    const int index = triggeredRecentIndex("MI_OpenRecentLevel");
    if (index < 0) return;
    RecentFiles *recent = RecentFiles::instance();
    const QString path  = recent->getFilePath(index, RecentFiles::Level);
    if (path.isEmpty()) return;
    IoCmd::LoadResourceArguments args{TFilePath(path)};
    args.cachingBehavior = IoCmd::LoadResourceArguments::CacheRasterBehavior(
        Preferences::instance()->getIntValue(rasterLevelCachingBehavior));
    IoCmd::loadResources(args, false, nullptr);
    recent->moveFilePath(index, 0, RecentFiles::Level);
    if (args.loadedLevels.empty())
      RkGui::error(documentCmdTr("It is not possible to load the %1 level.").arg(path));
  }
};

class ClearRecentFilesCommandHandler : public MenuItemHandler {
public:
  ClearRecentFilesCommandHandler(CommandId id, RecentFiles::FileType type)
      : MenuItemHandler(id), m_type(type) {}
  // An empty list has its submenu disabled, but the command can still be
  // reached by its shortcut or a command bar.
  void execute() override {
    RecentFiles *recent = RecentFiles::instance();
    if (recent->getFilesNameList(m_type).isEmpty()) {
      TApp::instance()->showMessage(documentCmdTr("The list is already empty."), 5000);
      return;
    }
    recent->clearRecentFilesList(m_type);
  }

private:
  RecentFiles::FileType m_type;
};

class ClearRecentSceneFileListCommandHandler final : public ClearRecentFilesCommandHandler {
public:
  ClearRecentSceneFileListCommandHandler()
      : ClearRecentFilesCommandHandler("MI_ClearRecentScene", RecentFiles::Scene) {}
};

class ClearRecentLevelFileListCommandHandler final : public ClearRecentFilesCommandHandler {
public:
  ClearRecentLevelFileListCommandHandler()
      : ClearRecentFilesCommandHandler("MI_ClearRecentLevel", RecentFiles::Level) {}
};

class ClearRecentProjectListCommandHandler final : public ClearRecentFilesCommandHandler {
public:
  ClearRecentProjectListCommandHandler()
      : ClearRecentFilesCommandHandler("MI_ClearRecentProject", RecentFiles::Project) {}
};

class RevertScene final : public MenuItemHandler {
public:
  RevertScene() : MenuItemHandler("MI_RevertScene") {}
  void execute() override {
    TSceneHandle *handle = TApp::instance()->getCurrentScene();
    KravoScene *scene    = handle->getScene();
    if (!scene) return;
    const TFilePath path    = scene->getScenePath();
    const TFilePath decoded = scene->decodeFilePath(path);
    if (decoded.isEmpty() || !TSystem::doesExistFileOrLevel(decoded)) {
      RkGui::warning(documentCmdTr("The scene %1 doesn't exist.").arg(decoded.getQString()));
      return;
    }
    if (handle->getDirtyFlag()) {
      const int answer = RkGui::MsgBox(
          documentCmdTr("Revert: the current scene has been modified.\nAre you sure you want to "
                        "revert to previous version?"),
          documentCmdTr("Revert"), documentCmdTr("Cancel"));
      if (answer != 1) return;
    }
    IoCmd::loadScene(path, false, false);
  }
};

class SaveAllCommandHandler final : public MenuItemHandler {
public:
  SaveAllCommandHandler() : MenuItemHandler("MI_SaveAll") {}
  void execute() override { IoCmd::saveAll(0); }
};

// The main window's own scene commands.
class NewSceneCommandHandler final : public MenuItemHandler {
public:
  NewSceneCommandHandler() : MenuItemHandler("MI_NewScene") {}
  void execute() override { IoCmd::newScene(); }
};

class LoadSceneCommandHandler final : public MenuItemHandler {
public:
  LoadSceneCommandHandler() : MenuItemHandler("MI_LoadScene") {}
  void execute() override { IoCmd::loadScene(); }
};

class LoadSubSceneCommandHandler final : public MenuItemHandler {
public:
  LoadSubSceneCommandHandler() : MenuItemHandler("MI_LoadSubSceneFile") {}
  void execute() override { IoCmd::loadSubScene(); }
};

class SaveSceneVersionCommandHandler final : public MenuItemHandler {
public:
  SaveSceneVersionCommandHandler() : MenuItemHandler("MI_SaveSceneVersion") {}
  void execute() override { IoCmd::saveSceneVersion(); }
};

// Built with the program, in the order of the command table; they live for
// the whole run.
SaveSceneCommandHandler saveSceneCommandHandler;
OpenRecentSceneFileCommandHandler openRecentSceneFileCommandHandler;
OpenRecentLevelFileCommandHandler openRecentLevelFileCommandHandler;
ClearRecentSceneFileListCommandHandler clearRecentSceneFileListCommandHandler;
ClearRecentLevelFileListCommandHandler clearRecentLevelFileListCommandHandler;
ClearRecentProjectListCommandHandler clearRecentProjectListCommandHandler;
RevertScene revertScene;
SaveAllCommandHandler saveAllCommandHandler;
NewSceneCommandHandler newSceneCommandHandler;
LoadSceneCommandHandler loadSceneCommandHandler;
LoadSubSceneCommandHandler loadSubSceneCommandHandler;
SaveSceneVersionCommandHandler saveSceneVersionCommandHandler;

// The program links this library whole, so the shell gets the document
// operations before anything runs.
struct DocumentCommandsInstaller {
  DocumentCommandsInstaller() { DocumentCommands::install(&ioDocumentCommands()); }
} documentCommandsInstaller;

}  // namespace

namespace IoCmd {

void installDocumentCommands() { DocumentCommands::install(&ioDocumentCommands()); }

}  // namespace IoCmd
