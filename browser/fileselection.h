#pragma once

// The selection of a file browser's item viewer: the indices of the selected
// items, seen as full file paths. It becomes the application's current
// selection when the browser allows it, so commands and the document
// operations can act on the selected files.

#include "rkitemselection.h"
#include "tfilepath.h"

#include <QList>
#include <QPointer>

#include <vector>

class InfoViewer;
class QWidget;

class FileSelection final : public RkItemSelection {
  Q_OBJECT

public:
  FileSelection();
  ~FileSelection() override;

  // Appends, for each selected index in ascending order, the item's full
  // path as the model gives it; nothing without a model.
  void getSelectedFiles(std::vector<TFilePath> &files) const;
  std::vector<TFilePath> getSelectedFiles() const {
    std::vector<TFilePath> files;
    getSelectedFiles(files);
    return files;
  }

  void enableCommands() override;

  // File commands on the selected files.
  void duplicateFiles();
  void deleteFiles();
  void copyFiles();
  void pasteFiles();
  void showFolderContents();
  void viewFile();
  void viewFileInfo();
  void convertFiles();
  void addToBatchRenderList();
  void addToBatchCleanupList();
  // Hides RkItemSelection::selectAll: reached through MI_SelectAll.
  void selectAll();
  void separateFilesByColors();

  // Scene commands: assets collected into the project, scenes imported into
  // the current project, exported into another one.
  void collectAssets();
  void importScenes();
  void exportScenes();
  void exportScene(TFilePath scenePath);

private:
  // The information windows opened here, a hidden one reused before a new
  // one is made; a window deleted meanwhile drops out by itself.
  QList<QPointer<InfoViewer>> m_infoViewers;
  // The export dialog (FileCommandServices), made on the first export; a
  // dialog that deletes itself is made again.
  QPointer<QWidget> m_exportScenePopup;
};
