#pragma once

// The one folder-tree model shared by every file browser and file dialog, and
// the nodes it is made of. A node builds its children the first time anybody
// asks for them and keeps them until a refresh; a refresh keeps the node
// objects (and their built subtrees) of the folders still there, so views
// holding them stay valid and nothing nobody opened is ever read.

#include "folderlistenermanager.h"
#include "tfilepath.h"

#include <QAbstractItemModel>
#include <QPixmap>
#include <QString>

#include <set>
#include <string>
#include <vector>

class FileBrowser;
class RkDirModel;
class RkDirVersionControlRootNode;

// A node's picture: the named icon at full strength and its natural size.
QPixmap dirNodePicture(const char *iconName);

class RkDirModelNode {
public:
  RkDirModelNode(RkDirModelNode *parent, std::wstring name);
  virtual ~RkDirModelNode();

  RkDirModelNode(const RkDirModelNode &)            = delete;
  RkDirModelNode &operator=(const RkDirModelNode &) = delete;

  // Renames the entry; false when it is not renamed.
  virtual bool setName(std::wstring newName);
  // Shows the entry's content in a file browser.
  virtual void visualizeContent(FileBrowser *browser);
  virtual QPixmap getPixmap(bool isOpen) const;
  // (Re)builds the children; marks them built.
  virtual void refreshChildren() = 0;
  // Never builds: true while unbuilt, else whether there is a child.
  virtual bool hasChildren();
  virtual int rowByName(const std::wstring &name) const;
  virtual bool isFolder(const TFilePath &path) const;
  virtual bool isFolder() const;
  virtual RkDirModelNode *getNodeByPath(const TFilePath &path);
  virtual RkDirVersionControlRootNode *getVersionControlRootNode();

  RkDirModelNode *getParent() const { return m_parent; }
  std::wstring getName() const { return m_name; }
  int getRow() const { return m_row; }
  void setRow(int row) { m_row = row; }
  void enableRename(bool enabled) { m_renameEnabled = enabled; }
  bool isRenameEnabled() const { return m_renameEnabled; }
  std::string getNodeType() const { return m_nodeType; }
  bool areChildrenValid() const { return m_childrenValid; }

  // Both build the children first when they are not built.
  int getChildCount();
  RkDirModelNode *getChild(int row);

  // The child was made with this node as its parent.
  void addChild(RkDirModelNode *child);
  void insertChild(int row, RkDirModelNode *child);
  // Deletes the children in [row, row + count).
  void removeChildren(int row, int count);

  // Shows a passing label (a progress text) until restoreName.
  void setTemporaryName(const std::wstring &name);
  void restoreName();

protected:
  RkDirModelNode *m_parent;
  int m_row            = -1;
  bool m_renameEnabled = false;
  std::wstring m_name;
  std::wstring m_oldName;
  std::string m_nodeType;
  std::vector<RkDirModelNode *> m_children;
  bool m_childrenValid = false;
};

class RkDirModelFileFolderNode : public RkDirModelNode {
public:
  RkDirModelFileFolderNode(RkDirModelNode *parent, std::wstring name, const TFilePath &path);
  // Labelled with the folder's last component.
  RkDirModelFileFolderNode(RkDirModelNode *parent, const TFilePath &path);

  bool setName(std::wstring newName) override;
  void visualizeContent(FileBrowser *browser) override;
  QPixmap getPixmap(bool isOpen) const override;
  void refreshChildren() override;
  bool hasChildren() override;
  int rowByName(const std::wstring &name) const override;
  bool isFolder(const TFilePath &path) const override;
  bool isFolder() const override;
  RkDirModelNode *getNodeByPath(const TFilePath &path) override;

  // The names of the children to be, in row order.
  virtual void getChildrenNames(std::vector<std::wstring> &names) const;
  // The child for one name; null leaves the name out.
  virtual RkDirModelNode *makeChild(std::wstring name);

  TFilePath getPath() const { return m_path; }
  bool isProjectFolder() const { return m_isProjectFolder; }
  void setIsProjectFolder(bool on) { m_isProjectFolder = on; }
  bool peeks() const { return m_peeks; }
  void setPeeking(bool on) { m_peeks = on; }
  // Existence found elsewhere.
  void setExists(bool on) {
    m_exists        = on;
    m_existsChecked = true;
  }
  // Read from the disk once, then remembered.
  bool exists();

  // The node of a sub-folder: a project node for a project folder, else a
  // folder node, renameable unless its name holds "_files".
  static RkDirModelFileFolderNode *createNode(RkDirModelNode *parent, const TFilePath &path);

protected:
  // Gives every kept child below this node the path under newPath.
  void rebaseChildren(const TFilePath &oldPath, const TFilePath &newPath);

  TFilePath m_path;
  bool m_isProjectFolder = false;
  bool m_existsChecked   = false;
  bool m_exists          = true;
  bool m_hasChildren     = false;
  bool m_peeks           = true;

  friend class RkDirModelSceneFolderNode;
};

class RkDirModelSpecialFileFolderNode : public RkDirModelFileFolderNode {
public:
  RkDirModelSpecialFileFolderNode(RkDirModelNode *parent, std::wstring name,
                                  const TFilePath &path);
  QPixmap getPixmap(bool isOpen) const override;
  void setPixmap(const QPixmap &pixmap) { m_pixmap = pixmap; }

protected:
  QPixmap m_pixmap;
};

class RkDirModelSceneFolderNode : public RkDirModelSpecialFileFolderNode {
public:
  RkDirModelSceneFolderNode(RkDirModelNode *parent, std::wstring name, const TFilePath &path);
  QPixmap getPixmap(bool isOpen) const override;
  // Another folder under the same label.
  void setPath(const TFilePath &path);
};

class RkDirModelProjectNode : public RkDirModelFileFolderNode {
public:
  RkDirModelProjectNode(RkDirModelNode *parent, const TFilePath &projectFolder);

  QPixmap getPixmap(bool isOpen) const override;
  void refreshChildren() override;
  void getChildrenNames(std::vector<std::wstring> &names) const override;
  RkDirModelNode *makeChild(std::wstring name) override;

  TFilePath getProjectPath() const;
  bool isCurrent() const;
  // Asks to save the scene, then switches project and starts a new scene.
  void makeCurrent();
};

// What the project nodes share, plain or inside a working copy: the project
// of a project folder and the folders it keeps.
namespace DirProjectFolders {
// The project file of projectFolder.
TFilePath projectPath(const TFilePath &projectFolder);
bool isCurrent(const TFilePath &projectFolder);
// Marks which of children are folders of the project.
void markProjectFolders(const std::vector<RkDirModelNode *> &children,
                        const TFilePath &projectFolder);
// Appends "+name" for each constant folder the project places at an
// absolute path.
void appendAliasNames(std::vector<std::wstring> &names, const TFilePath &projectFolder);
// The folder the alias "+name" stands for; empty when the project has none.
TFilePath aliasFolder(const TFilePath &projectFolder, const std::wstring &alias);
}  // namespace DirProjectFolders

class RkDirModelMyComputerNode : public RkDirModelNode {
public:
  explicit RkDirModelMyComputerNode(RkDirModelNode *parent);
  QPixmap getPixmap(bool isOpen) const override;
  void refreshChildren() override;
  bool isFolder() const override { return true; }
};

class RkDirModelNetworkNode : public RkDirModelNode {
public:
  explicit RkDirModelNetworkNode(RkDirModelNode *parent);
  QPixmap getPixmap(bool isOpen) const override;
  void refreshChildren() override;
  bool isFolder() const override { return true; }
  // Adds the share holding path and gives the node of path under it.
  RkDirModelNode *createNetworkFolderNode(const TFilePath &path);
};

class RkDirModelStuffFolderNode : public RkDirModelNode {
public:
  explicit RkDirModelStuffFolderNode(RkDirModelNode *parent);
  QPixmap getPixmap(bool isOpen) const override;
  void refreshChildren() override;
  bool isFolder() const override { return true; }
};

class RkDirModelHistoryNode : public RkDirModelNode {
public:
  explicit RkDirModelHistoryNode(RkDirModelNode *parent);
  QPixmap getPixmap(bool isOpen) const override;
  void refreshChildren() override;
};

class RkDirModelDayNode : public RkDirModelNode {
public:
  RkDirModelDayNode(RkDirModelNode *parent, std::wstring dayDateString);
  void visualizeContent(FileBrowser *browser) override;
  QPixmap getPixmap(bool isOpen) const override;
  void refreshChildren() override { m_childrenValid = true; }
  std::string getDayDateString() const { return m_dayDateString; }

private:
  std::string m_dayDateString;
};

// The invisible root: its children are the top level of every folder tree.
class RkDirModelRootNode final : public RkDirModelNode {
public:
  RkDirModelRootNode();
  ~RkDirModelRootNode() override;

  // The first call makes the fixed top level; later calls add the recent
  // and current projects not yet shown.
  void refreshChildren() override;
  // Rebuilds the project-root entries (row 7 on) from the preference.
  void refreshDefaultProjectPath();
  // Appends a plain folder entry.
  void add(std::wstring name, const TFilePath &path);
  int getProjectPathsSize() const { return int(m_projectPaths.size()); }
  RkDirModelNode *getNodeByPath(const TFilePath &path) override;

  void setSceneLocation(const TFilePath &folder);
  void updateSceneFolderNodeVisibility(bool forceHide = false);

  RkDirModelSceneFolderNode *getSceneFolderNode() const { return m_sceneFolderNode; }
  RkDirModelMyComputerNode *getMyComputerNode() const { return m_myComputerNode; }
  RkDirModelProjectNode *getSandboxProjectNode() const { return m_sandboxProjectNode; }
  const std::vector<RkDirModelFileFolderNode *> &getVersionControlNodes() const {
    return m_versionControlNodes;
  }
  const std::vector<RkDirModelSpecialFileFolderNode *> &getProjectDirNodes() const {
    return m_projectDirNodes;
  }

private:
  void makeFirstBuild();
  void appendProject(const TFilePath &folder, bool isCurrentProject);
  // The project-root entries the preference names, as (label, folder).
  static std::vector<std::pair<std::wstring, TFilePath>> readProjectRoots();

  std::vector<RkDirModelFileFolderNode *> m_versionControlNodes;
  std::vector<RkDirModelProjectNode *> m_projectNodes;
  RkDirModelMyComputerNode *m_myComputerNode      = nullptr;
  RkDirModelNetworkNode *m_networkNode            = nullptr;
  RkDirModelProjectNode *m_sandboxProjectNode     = nullptr;
  RkDirModelProjectNode *m_currentProjectNode     = nullptr;
  std::set<TFilePath> m_projectPaths;
  RkDirModelSceneFolderNode *m_sceneFolderNode    = nullptr;
  std::vector<RkDirModelSpecialFileFolderNode *> m_specialNodes;
  std::vector<RkDirModelSpecialFileFolderNode *> m_projectDirNodes;
  // The model whose views hear of the scene-folder entry showing or hiding;
  // null for a tree no model shows.
  RkDirModel *m_model = nullptr;

  friend class RkDirModel;
};

class RkDirModel final : public QAbstractItemModel, public FolderListenerManager::Listener {
  Q_OBJECT

public:
  static RkDirModel *instance();
  ~RkDirModel() override;

  QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex &index) const override;
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override { return 1; }
  bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
  bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

  void onFolderChanged(const TFilePath &folder) override;

  // The node of a valid index; the root for an invalid one.
  RkDirModelNode *getNode(const QModelIndex &index) const;
  QModelIndex getIndexByNode(RkDirModelNode *node) const;
  // The node that shows the folder; invalid when none does.
  QModelIndex getIndexByPath(const TFilePath &path) const;
  QModelIndex getCurrentProjectIndex() const;
  QModelIndex childByName(const QModelIndex &parent, const std::wstring &name) const;
  // The folder of a folder node; empty for other entries and invalid indexes.
  TFilePath getPath(const QModelIndex &index) const;

  // Re-reads the node's children, keeping the nodes of folders still there.
  void refresh(const QModelIndex &index);
  // Refreshes every built node that shows the folder.
  void refreshFolder(const TFilePath &folder, const QModelIndex &from = QModelIndex());
  // Refreshes every built folder under the index.
  void refreshFolderChild(const QModelIndex &index = QModelIndex());
  void forceRefresh();

  // The root; the tests and the folder tree reach the entries through it.
  RkDirModelNode *getRootNode() const { return m_root; }

signals:
  void projectAdded();

public slots:
  void onSceneSwitched();
  void onPreferenceChanged(const QString &name);

private:
  RkDirModel();
  // After a rebuild: persistent indexes follow kept nodes to their rows and
  // those of deleted nodes go invalid.
  void updatePersistentIndexes();

  RkDirModelNode *m_root = nullptr;

  friend class RkDirModelRootNode;
};
