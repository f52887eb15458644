#pragma once

// The Export Scene dialog: copies scene files with their resources into an
// existing project chosen in a tree of known projects, or into a new project
// it creates from a name and a parent folder.

#include "filebrowsermodel.h"
#include "rkdirtreeview.h"

#include "dialogs.h"
#include "tfilepath.h"

#include <QAbstractItemModel>
#include <QItemDelegate>
#include <QPixmap>

#include <vector>

class QLabel;
class QRadioButton;

namespace RkGui {
class FileField;
class LineEdit;
}  // namespace RkGui

class ExportSceneRkDirModelProjectNode;

class ExportSceneRkDirModelRootNode final : public RkDirModelNode {
public:
  ExportSceneRkDirModelRootNode();
  void refreshChildren() override;
  RkDirModelNode *getNodeByPath(const TFilePath &path) override;

  ExportSceneRkDirModelProjectNode *m_sandboxProjectNode = nullptr;
};

class ExportSceneRkDirModelFileFolderNode : public RkDirModelFileFolderNode {
public:
  ExportSceneRkDirModelFileFolderNode(RkDirModelNode *parent, const TFilePath &path)
      : RkDirModelFileFolderNode(parent, path) {}
  ExportSceneRkDirModelFileFolderNode(RkDirModelNode *parent, std::wstring name,
                                      const TFilePath &path)
      : RkDirModelFileFolderNode(parent, name, path) {}

  RkDirModelNode *makeChild(std::wstring name) override;
  virtual RkDirModelNode *createExposeSceneNode(RkDirModelNode *parent, const TFilePath &path);
};

class ExportSceneRkDirModelProjectNode final : public ExportSceneRkDirModelFileFolderNode {
public:
  ExportSceneRkDirModelProjectNode(RkDirModelNode *parent, const TFilePath &path)
      : ExportSceneRkDirModelFileFolderNode(parent, path) {}
  QPixmap getPixmap(bool isOpen) const override;
  RkDirModelNode *createExposeSceneNode(RkDirModelNode *parent, const TFilePath &path) override;
  bool isCurrent() const;
};

class ExportSceneRkDirModelSpecialFileFolderNode final
    : public ExportSceneRkDirModelFileFolderNode {
  QPixmap m_pixmap;

public:
  ExportSceneRkDirModelSpecialFileFolderNode(RkDirModelNode *parent, std::wstring name,
                                             const TFilePath &path)
      : ExportSceneRkDirModelFileFolderNode(parent, name, path) {}
  QPixmap getPixmap(bool) const override { return m_pixmap; }
  void setPixmap(const QPixmap &pixmap) { m_pixmap = pixmap; }
};

class ExportSceneRkDirModel final : public QAbstractItemModel {
  Q_OBJECT
  ExportSceneRkDirModelRootNode *m_root;

public:
  ExportSceneRkDirModel();
  ~ExportSceneRkDirModel() override;

  RkDirModelNode *getNode(const QModelIndex &index) const;
  QModelIndex index(int row, int column, const QModelIndex &parent) const override;
  QModelIndex parent(const QModelIndex &index) const override;
  int rowCount(const QModelIndex &parent) const override;
  int columnCount(const QModelIndex &) const override { return 1; }
  bool hasChildren(const QModelIndex &parent) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

  QModelIndex childByName(const QModelIndex &parent, const std::wstring &name) const;
  void refresh(const QModelIndex &index);
};

class ExportSceneTreeView final : public StyledTreeView {
  Q_OBJECT
  ExportSceneRkDirModel *m_model;

public:
  explicit ExportSceneTreeView(QWidget *parent = nullptr);
  QSize sizeHint() const override { return QSize(100, 100); }
  void refresh();
  RkDirModelNode *getCurrentNode() const;
  ExportSceneRkDirModel *model() const { return m_model; }

signals:
  void focusIn();

public slots:
  void resizeToConts();

protected:
  void showEvent(QShowEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
};

class ExportSceneTreeViewDelegate final : public QItemDelegate {
  Q_OBJECT
  ExportSceneTreeView *m_treeView;

public:
  explicit ExportSceneTreeViewDelegate(ExportSceneTreeView *parent)
      : QItemDelegate(parent), m_treeView(parent) {}
  void paint(QPainter *p, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class ExportScenePopup final : public RkGui::Dialog {
  Q_OBJECT

  std::vector<TFilePath> m_scenes;
  QLabel *m_newProjectNameLabel;
  RkGui::LineEdit *m_newProjectName;
  ExportSceneTreeView *m_projectTreeView;
  QRadioButton *m_newProjectButton;
  QRadioButton *m_chooseProjectButton;
  QLabel *m_pathFieldLabel;
  RkGui::FileField *m_projectLocationFld;
  bool m_createNewProject = false;

public:
  explicit ExportScenePopup(const std::vector<TFilePath> &scenes);
  void setScenes(const std::vector<TFilePath> &scenes) { m_scenes = scenes; }
  ExportSceneTreeView *projectTreeView() const { return m_projectTreeView; }

public slots:
  void switchMode(int id);
  void onProjectTreeViweFocusIn();
  void onProjectNameFocusIn();
  void onExport();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  TFilePath createNewProject();
};

TFilePath getStdDocumentsPath();
