#pragma once

// What the document operations and the file dialogs need of the file
// browser, which lives in a folder above this one and installs itself here at
// start-up. Until it does, the calls do nothing and the dialogs embed a bare
// FileBrowserWidget that lists nothing (typed names still work).

#include "tfilepath.h"

#include <QFrame>
#include <QStringList>

#include <list>
#include <set>
#include <vector>

// The browser widget as the file dialogs see it: folder tree, item view and
// folder-name field. The base keeps the filter list and the shown folder and
// lists nothing; the browser folder's FileBrowser does the real work.
class FileBrowserWidget : public QFrame {
  Q_OBJECT

public:
  explicit FileBrowserWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~FileBrowserWidget() override;

  // Extensions without the dot, compared case-sensitively; no refresh of
  // their own. An empty list accepts every file.
  virtual void setFilterTypes(const QStringList &types) { m_filter = types; }
  const QStringList &getFilterTypes() const { return m_filter; }
  void addFilterType(const QString &type);
  void removeFilterType(const QString &type);

  // Shows the folder when it differs from the shown one or forceUpdate is
  // set; collapseAll folds the tree first, expandNode opens the folder's node.
  virtual void setFolder(const TFilePath &folder, bool expandNode = false, bool forceUpdate = false,
                         bool collapseAll = false);
  // Empty while the browser shows a view that is no folder.
  virtual TFilePath getFolder() const { return m_folder; }
  virtual void selectNone() {}
  // True lets the browser's selections become the application's current one.
  virtual void enableGlobalSelection(bool enabled) {}

signals:
  // The selected items and, per item in the same order, its selected frames.
  void filePathsSelected(const std::set<TFilePath> &paths,
                         const std::list<std::vector<TFrameId>> &frameIds);
  void filePathClicked(const TFilePath &path);
  void filePathDoubleClicked(const TFilePath &path);
  // A folder was chosen in the tree.
  void treeFolderChanged(const TFilePath &folder);

protected:
  QStringList m_filter;
  TFilePath m_folder;
};

// The folder tree of the Load Folder dialog. The base shows no folder; the
// browser folder's tree lists the disks and the project folders.
class FolderTreeWidget : public QFrame {
  Q_OBJECT

public:
  explicit FolderTreeWidget(QWidget *parent = nullptr);
  ~FolderTreeWidget() override;

  // The folder of the current node; empty when the current node is no folder.
  virtual TFilePath getCurrentPath() const { return TFilePath(); }
  // Makes the node of folder current, reading the folders on the way.
  virtual void setCurrentPath(const TFilePath &folder) {}
};

namespace FileBrowserHooks {

// The file browser's side; the defaults do nothing.
class Browser {
public:
  virtual ~Browser() = default;
  virtual void refreshFolder(const TFilePath &folder) {}
  virtual bool getSelectedFiles(std::vector<TFilePath> &files) { return false; }
  // A new browser widget owned by parent.
  virtual FileBrowserWidget *createBrowser(QWidget *parent, bool multiSelectionEnabled);
  // A new folder tree owned by parent.
  virtual FolderTreeWidget *createFolderTree(QWidget *parent);
};

// Not owned; it must outlive every user. Null puts the defaults back.
void install(Browser *browser);
Browser *installed();

// The shared folder model re-reads folder and every browser showing exactly
// that folder lists it again.
void refreshFolder(const TFilePath &folder);

// When the current selection is the browser's file selection: its paths in
// selection order, and true. Otherwise false.
bool getSelectedFiles(std::vector<TFilePath> &files);

// The browser widget the file dialogs embed.
FileBrowserWidget *createBrowser(QWidget *parent, bool multiSelectionEnabled);

// The folder tree the Load Folder dialog embeds.
FolderTreeWidget *createFolderTree(QWidget *parent);

}  // namespace FileBrowserHooks
