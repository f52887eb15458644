#pragma once

// The selection of the preproduction board's list: while it is current the
// program's shared file commands act on the selected board entries.

#include "tfilepath.h"
#include "tselection.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class BoardList;
class InfoViewer;

// Shared by a selection and its copies: the information windows and the
// export dialog are made once and reused.
struct BoardSelectionWindows {
  QList<QPointer<InfoViewer>> m_infoViewers;
  QPointer<QWidget> m_exportScenePopup;
};

class BoardSelection final : public QObject, public TSelection {
  Q_OBJECT

  std::shared_ptr<BoardSelectionWindows> m_windows;
  BoardList *m_fileList;

public:
  explicit BoardSelection(BoardList *fileList);
  BoardSelection(const BoardSelection &other);
  ~BoardSelection() override;

  void enableCommands() override;
  bool isEmpty() const override;
  void selectNone() override;
  void selectAll();

  int getSelectionCount() const;
  std::vector<TFilePath> getSelection() const;
  const BoardSelectionWindows *windows() const { return m_windows.get(); }

  void duplicateFiles();
  void deleteFiles();
  void showFolderContents();
  void addToBatchRenderList();
  void addToBatchCleanupList();
  void collectAssets();
  void importScenes();
  void exportScenes();
  void exportScene(TFilePath scenePath);
  void viewFileInfo();
  void loadScene();
  void cutFiles();
  void copyFiles();
  void pasteFiles();
};

// The number of resources copied into the scene's project (the scene saved
// when any was); 0 after a reported failure.
int collectAssets(TFilePath scenePath);
// The imported scene's new path; empty after a reported failure.
TFilePath importScene(TFilePath scenePath);
