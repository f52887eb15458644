#include "exportscenepopup.h"

#include "iocommand.h"
#include "recentfiles.h"
#include "tapp.h"
#include "versioncontrol.h"

#include "filefield.h"
#include "filenamecheck.h"
#include "iconutils.h"
#include "lineedit.h"

#include "kravoscene.h"
#include "preferences.h"
#include "resourcecollector.h"
#include "sceneresources.h"
#include "tproject.h"

#include "texception.h"
#include "tsystem.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

namespace {

TProjectManager *projects() { return TProjectManager::instance(); }

// The child for a sub-folder: none for scene files, renameable unless it
// holds a level's "_files" folder.
void setRenameFlag(RkDirModelNode *node, const TFilePath &path) {
  if (node) node->enableRename(path.getQString().indexOf("_files") < 0 &&
                               QString::fromStdWString(path.getWideName()).indexOf("_files") < 0);
}

// The cursor comes back however the export ends.
class WaitCursorScope {
public:
  WaitCursorScope() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursorScope() { QApplication::restoreOverrideCursor(); }
};

// The remembered project is made current again however the export ends.
class CurrentProjectRestorer {
  TFilePath m_path;

public:
  explicit CurrentProjectRestorer(const TFilePath &path) : m_path(path) {}
  ~CurrentProjectRestorer() {
    if (projects()->getCurrentProjectPath() != m_path) projects()->setCurrentProjectPath(m_path);
  }
};

}  // namespace

TFilePath getStdDocumentsPath() {
  const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
  return locations.isEmpty() ? TFilePath() : TFilePath(locations.first());
}

// ---------------------------------------------------------------- nodes

ExportSceneRkDirModelRootNode::ExportSceneRkDirModelRootNode() : RkDirModelNode(nullptr, L"Root") {
  m_nodeType = "Root";
}

void ExportSceneRkDirModelRootNode::refreshChildren() {
  m_childrenValid = true;
  removeChildren(0, int(m_children.size()));
  const TFilePath sandbox = projects()->getSandboxProjectFolder();
  m_sandboxProjectNode    = new ExportSceneRkDirModelProjectNode(this, sandbox);
  addChild(m_sandboxProjectNode);
  for (const QString &entry : RecentFiles::instance()->getFilesNameList(RecentFiles::Project)) {
    const TFilePath folder(entry);
    if (folder == sandbox) continue;
    addChild(new ExportSceneRkDirModelProjectNode(this, folder));
  }
  for (const SVNRepository &repo : VersionControl::instance()->getRepositories()) {
    auto *node = new ExportSceneRkDirModelSpecialFileFolderNode(this, repo.m_name.toStdWString(),
                                                                TFilePath(repo.m_localPath));
    node->setPixmap(svgToPixmap(":Resources/vcroot.svg"));
    addChild(node);
  }
}

RkDirModelNode *ExportSceneRkDirModelRootNode::getNodeByPath(const TFilePath &path) {
  if (!m_sandboxProjectNode) return nullptr;
  if (m_sandboxProjectNode->getPath() == path) return m_sandboxProjectNode;
  for (int i = 0; i < m_sandboxProjectNode->getChildCount(); ++i)
    if (RkDirModelNode *node = m_sandboxProjectNode->getChild(i)->getNodeByPath(path)) return node;
  return nullptr;
}

RkDirModelNode *ExportSceneRkDirModelFileFolderNode::makeChild(std::wstring name) {
  return createExposeSceneNode(this, m_path + TFilePath(name));
}

RkDirModelNode *ExportSceneRkDirModelFileFolderNode::createExposeSceneNode(RkDirModelNode *parent,
                                                                           const TFilePath &path) {
  if (path.getUndottedType() == "zmr") return nullptr;
  RkDirModelFileFolderNode *node;
  if (projects()->isProject(path))
    node = new ExportSceneRkDirModelProjectNode(parent, path);
  else
    node = new ExportSceneRkDirModelFileFolderNode(parent, path);
  setRenameFlag(node, path);
  return node;
}

RkDirModelNode *ExportSceneRkDirModelProjectNode::createExposeSceneNode(RkDirModelNode *parent,
                                                                        const TFilePath &path) {
  if (path.getUndottedType() == "zmr") return nullptr;
  auto *node = new ExportSceneRkDirModelFileFolderNode(parent, path);
  TProject project;
  try {
    project.load(projects()->projectFolderToProjectPath(m_path));
    if (project.getFolderIndexFromPath(path) >= 0) node->setIsProjectFolder(true);
  } catch (const TException &) {
    // An unreadable project marks none of its folders.
  }
  setRenameFlag(node, path);
  return node;
}

QPixmap ExportSceneRkDirModelProjectNode::getPixmap(bool isOpen) const {
  static const QPixmap openPm   = generateIconPixmap("folder_project_on", 1.0, QSize(),
                                                     Qt::IgnoreAspectRatio, true);
  static const QPixmap closedPm = generateIconPixmap("folder_project", 1.0, QSize(),
                                                     Qt::IgnoreAspectRatio, true);
  return isOpen ? openPm : closedPm;
}

bool ExportSceneRkDirModelProjectNode::isCurrent() const {
  return projects()->getCurrentProjectPath().getParentDir() == m_path;
}

// ---------------------------------------------------------------- model

ExportSceneRkDirModel::ExportSceneRkDirModel() : m_root(new ExportSceneRkDirModelRootNode()) {
  m_root->refreshChildren();
}

ExportSceneRkDirModel::~ExportSceneRkDirModel() { delete m_root; }

RkDirModelNode *ExportSceneRkDirModel::getNode(const QModelIndex &index) const {
  return index.isValid() ? static_cast<RkDirModelNode *>(index.internalPointer()) : m_root;
}

QModelIndex ExportSceneRkDirModel::index(int row, int column, const QModelIndex &parent) const {
  if (column != 0) return QModelIndex();
  RkDirModelNode *node = getNode(parent);
  if (row < 0 || row >= node->getChildCount()) return QModelIndex();
  return createIndex(row, 0, node->getChild(row));
}

QModelIndex ExportSceneRkDirModel::parent(const QModelIndex &index) const {
  if (!index.isValid()) return QModelIndex();
  RkDirModelNode *parentNode = getNode(index)->getParent();
  if (!parentNode || parentNode == m_root) return QModelIndex();
  return createIndex(parentNode->getRow(), 0, parentNode);
}

int ExportSceneRkDirModel::rowCount(const QModelIndex &parent) const {
  return getNode(parent)->getChildCount();
}

bool ExportSceneRkDirModel::hasChildren(const QModelIndex &parent) const {
  return getNode(parent)->hasChildren();
}

QVariant ExportSceneRkDirModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid()) return QVariant();
  RkDirModelNode *node = getNode(index);
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    return QString::fromStdWString(node->getName());
  if (role == Qt::ForegroundRole && !node->isRenameEnabled()) return QBrush(Qt::blue);
  return QVariant();
}

bool ExportSceneRkDirModel::setData(const QModelIndex &index, const QVariant &value, int) {
  if (!index.isValid()) return false;
  RkDirModelNode *node = getNode(index);
  if (!node->isRenameEnabled()) return false;
  const QString name = value.toString();
  if (name.isEmpty()) return false;
  if (!node->setName(name.toStdWString())) return false;
  emit dataChanged(index, index);
  return true;
}

Qt::ItemFlags ExportSceneRkDirModel::flags(const QModelIndex &index) const {
  Qt::ItemFlags f = QAbstractItemModel::flags(index);
  if (index.isValid() && getNode(index)->isRenameEnabled()) f |= Qt::ItemIsEditable;
  return f;
}

QModelIndex ExportSceneRkDirModel::childByName(const QModelIndex &parent,
                                               const std::wstring &name) const {
  if (!parent.isValid()) return QModelIndex();
  const int row = getNode(parent)->rowByName(name);
  return row < 0 ? QModelIndex() : index(row, 0, parent);
}

void ExportSceneRkDirModel::refresh(const QModelIndex &index) {
  RkDirModelNode *node = getNode(index);
  const int oldCount   = node->areChildrenValid() ? node->getChildCount() : 0;
  if (oldCount > 0) {
    beginRemoveRows(index, 0, oldCount - 1);
    node->removeChildren(0, oldCount);
    endRemoveRows();
  }
  node->refreshChildren();
  const int newCount = node->getChildCount();
  if (newCount > 0) {
    beginInsertRows(index, 0, newCount - 1);
    endInsertRows();
  }
}

// ---------------------------------------------------------------- view

ExportSceneTreeView::ExportSceneTreeView(QWidget *parent) : StyledTreeView(parent) {
  setStyleSheet("border:1px solid rgba(0,0,0,0.5);");
  m_model = new ExportSceneRkDirModel();
  m_model->setParent(this);
  setModel(m_model);
  header()->hide();
  setItemDelegate(new ExportSceneTreeViewDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QTreeView::expanded, this, &ExportSceneTreeView::resizeToConts);
  connect(this, &QTreeView::collapsed, this, &ExportSceneTreeView::resizeToConts);
  connect(m_model, &QAbstractItemModel::layoutChanged, this, &ExportSceneTreeView::resizeToConts);
}

void ExportSceneTreeView::resizeToConts() { resizeColumnToContents(0); }

void ExportSceneTreeView::refresh() { m_model->refresh(QModelIndex()); }

RkDirModelNode *ExportSceneTreeView::getCurrentNode() const {
  return m_model->getNode(currentIndex());
}

void ExportSceneTreeView::showEvent(QShowEvent *event) {
  refresh();
  StyledTreeView::showEvent(event);
}

void ExportSceneTreeView::focusInEvent(QFocusEvent *event) {
  StyledTreeView::focusInEvent(event);
  emit focusIn();
}

void ExportSceneTreeViewDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const {
  auto *model          = static_cast<ExportSceneRkDirModel *>(m_treeView->model());
  RkDirModelNode *node = index.isValid() ? model->getNode(index) : nullptr;
  if (!node) return;
  auto *projectNode = dynamic_cast<ExportSceneRkDirModelProjectNode *>(node);
  auto *folderNode  = dynamic_cast<RkDirModelFileFolderNode *>(node);
  const bool current = node == m_treeView->getCurrentNode() && m_treeView->currentIndex().isValid();
  QRect rect         = option.rect;
  if (current)
    p->fillRect(rect.adjusted(-2, 0, 0, 0), m_treeView->getSelectedItemBackground());
  const QPixmap px = node->getPixmap(m_treeView->isExpanded(index));
  if (!px.isNull())
    p->drawPixmap(rect.left(),
                  rect.top() + int((rect.height() - px.height() / px.devicePixelRatio()) * 0.5),
                  px);
  rect.setLeft(rect.left() + (projectNode ? 31 : 22));
  if (folderNode && folderNode->isProjectFolder())
    p->setPen(current ? m_treeView->getSelectedFolderTextColor() : m_treeView->getFolderTextColor());
  else
    p->setPen(current ? m_treeView->getSelectedTextColor() : m_treeView->getTextColor());
  p->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdWString(node->getName()));
  if (projectNode) {
    p->setPen(m_treeView->getTextColor());
    p->setBrush(projectNode->isCurrent() ? QBrush(Qt::red) : QBrush(Qt::NoBrush));
    const int c = rect.top() + (rect.bottom() - rect.top() - 7) / 2;
    p->drawEllipse(QRect(QPoint(rect.left() - 12, c), QPoint(rect.left() - 5, c + 7)));
  }
}

QSize ExportSceneTreeViewDelegate::sizeHint(const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const {
  return QSize(QItemDelegate::sizeHint(option, index).width() + 10, 22);
}

// ---------------------------------------------------------------- dialog

ExportScenePopup::ExportScenePopup(const std::vector<TFilePath> &scenes)
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, false, "ExportScene")
    , m_scenes(scenes) {
  setWindowTitle(tr("Export Scene"));
  setObjectName("ExportScenePopup");

  auto *chooseFrame = new QWidget(this);
  auto *chooseLay   = new QVBoxLayout(chooseFrame);
  m_chooseProjectButton = new QRadioButton(tr("Choose Existing Project"), chooseFrame);
  m_chooseProjectButton->setChecked(true);
  m_projectTreeView = new ExportSceneTreeView(chooseFrame);
  m_projectTreeView->setObjectName("ExportSceneTree");
  m_projectTreeView->setMinimumWidth(400);
  chooseLay->addWidget(m_chooseProjectButton);
  chooseLay->addWidget(m_projectTreeView);

  auto *newFrame = new QWidget(this);
  auto *newLay   = new QGridLayout(newFrame);
  m_newProjectButton    = new QRadioButton(tr("New Project"), newFrame);
  m_newProjectNameLabel = new QLabel(tr("Name:"), newFrame);
  m_newProjectName      = new RkGui::LineEdit(newFrame);
  m_newProjectName->setObjectName("ExportSceneProjectName");
  m_pathFieldLabel      = new QLabel(tr("Create In:"), newFrame);
  TFilePath location    = getStdDocumentsPath();
  const QString defaultPath =
      Preferences::instance()->getStringValue(PreferencesItemId::defaultProjectPath);
  if (!defaultPath.isEmpty() && TSystem::doesExistFileOrLevel(TFilePath(defaultPath)))
    location = TFilePath(defaultPath);
  m_projectLocationFld = new RkGui::FileField(newFrame, location.getQString());
  m_projectLocationFld->setObjectName("ExportSceneLocation");
  newLay->addWidget(m_newProjectButton, 0, 0, 1, 2, Qt::AlignLeft);
  newLay->addWidget(m_newProjectNameLabel, 1, 0, Qt::AlignRight);
  newLay->addWidget(m_newProjectName, 1, 1, Qt::AlignLeft);
  newLay->addWidget(m_pathFieldLabel, 2, 0, Qt::AlignRight | Qt::AlignVCenter);
  newLay->addWidget(m_projectLocationFld, 2, 1);
  newLay->setColumnStretch(1, 5);

  m_topLayout->addWidget(chooseFrame, 5);
  m_topLayout->addWidget(newFrame);

  auto *group = new QButtonGroup(this);
  group->addButton(m_chooseProjectButton, 0);
  group->addButton(m_newProjectButton, 1);
  group->setExclusive(true);
  connect(group, &QButtonGroup::idClicked, this, &ExportScenePopup::switchMode);

  auto *exportBtn = new QPushButton(tr("Export"), this);
  exportBtn->setObjectName("ExportSceneExportButton");
  exportBtn->setDefault(true);
  auto *cancelBtn = new QPushButton(tr("Cancel"), this);
  addButtonBarWidget(exportBtn, cancelBtn);
  connect(exportBtn, &QPushButton::clicked, this, &ExportScenePopup::onExport);
  connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  connect(m_projectTreeView, &ExportSceneTreeView::focusIn, this,
          &ExportScenePopup::onProjectTreeViweFocusIn);
  m_newProjectName->installEventFilter(this);
  if (QLineEdit *field = m_projectLocationFld->findChild<QLineEdit *>())
    field->installEventFilter(this);

  switchMode(0);
}

bool ExportScenePopup::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::FocusIn) onProjectNameFocusIn();
  return RkGui::Dialog::eventFilter(watched, event);
}

void ExportScenePopup::switchMode(int id) { m_createNewProject = id != 0; }

void ExportScenePopup::onProjectTreeViweFocusIn() {
  m_chooseProjectButton->setChecked(true);
  switchMode(0);
}

void ExportScenePopup::onProjectNameFocusIn() {
  m_newProjectButton->setChecked(true);
  switchMode(1);
}

TFilePath ExportScenePopup::createNewProject() {
  const QString name = m_newProjectName->text();
  // One plain folder name: "../x" or "a/b" would put the project outside
  // the folder the user chose.
  if (!isValidFileName(name)) {
    RkGui::warning(
        tr("The project name cannot be empty or contain any of the following characters:\n   \\ / "
           ": * ? \"  |"));
    return TFilePath();
  }
  if (!projects()->getProjectPathByName(name).isEmpty()) {
    RkGui::warning(tr("The project name you specified is already used."));
    return TFilePath();
  }
  const TFilePath folder = TFilePath(m_projectLocationFld->getPath()) + TFilePath(name);
  const TFilePath projectPath = projects()->projectFolderToProjectPath(folder);
  if (TSystem::doesExistFileOrLevel(projectPath)) {
    RkGui::error(tr("Project '%1' already exists").arg(name));
    return TFilePath();
  }
  auto project                          = std::make_shared<TProject>();
  std::shared_ptr<TProject> currentProj = projects()->getCurrentProject();
  for (int i = 0; i < currentProj->getFolderCount(); ++i)
    project->setFolder(currentProj->getFolderName(i), currentProj->getFolder(i));
  QString failure;
  try {
    if (!project->save(projectPath)) failure = QString::fromLocal8Bit(strerror(errno));
  } catch (const TException &e) {
    failure = QString::fromStdWString(e.getMessage());
  }
  if (!failure.isEmpty()) {
    RkGui::error(tr("Couldn't save the file %1.\n%2").arg(projectPath.getQString(), failure));
    return TFilePath();
  }
  RkDirModel::instance()->refreshFolder(projectPath.getParentDir());
  RecentFiles::instance()->addFilePath(project->getProjectPath().getParentDir().getQString(),
                                       RecentFiles::Project, QString());
  RkDirModel::instance()->forceRefresh();
  return projectPath;
}

void ExportScenePopup::onExport() {
  WaitCursorScope waitCursor;
  const TFilePath oldProjectPath = projects()->getCurrentProjectPath();

  TFilePath projectPath;
  if (m_createNewProject) {
    projectPath = createNewProject();
    if (projectPath.isEmpty()) return;
  } else {
    auto *node = dynamic_cast<RkDirModelFileFolderNode *>(m_projectTreeView->getCurrentNode());
    if (!node || !m_projectTreeView->currentIndex().isValid() ||
        !projects()->isProject(node->getPath())) {
      RkGui::warning(tr("The folder you selected is not a project."));
      return;
    }
    projectPath = projects()->projectFolderToProjectPath(node->getPath());
  }

  std::vector<TFilePath> exported;
  {
    CurrentProjectRestorer restorer(oldProjectPath);
    if (!projects()->setCurrentProjectPath(projectPath)) {
      RkGui::error(tr("Couldn't read the project %1.").arg(projectPath.getQString()));
      return;
    }
    for (const TFilePath &path : m_scenes) {
      KravoScene scene;
      try {
        if (!IoCmd::loadScene(scene, path, true)) {
          RkGui::error(
              tr("It is not possible to export the scene %1 because it does not belong to any "
                 "project.")
                  .arg(path.getQString()));
          continue;
        }
      } catch (const TException &e) {
        RkGui::error(tr("Error loading scene %1 :%2")
                         .arg(path.getQString(), QString::fromStdWString(e.getMessage())));
        continue;
      } catch (...) {
        RkGui::error(tr("Error loading scene %1").arg(path.getQString()));
        continue;
      }
      // A scene that cannot be saved in the project is named and not counted.
      const TFilePath newPath = scene.getScenePath();
      try {
        scene.save(newPath);
      } catch (const TException &e) {
        RkGui::error(tr("Couldn't save the scene %1.\n%2")
                         .arg(newPath.getQString(), QString::fromStdWString(e.getMessage())));
        continue;
      }
      RkDirModel::instance()->refreshFolder(projects()->getCurrentProjectPath().getParentDir());
      exported.push_back(scene.getScenePath());
    }
  }

  if (exported.empty()) {
    RkGui::warning(tr("There was an error exporting the scene."));
    return;
  }

  for (const TFilePath &path : exported) {
    KravoScene scene;
    try {
      scene.load(path, false);
      ResourceCollector collector(&scene);
      SceneResources resources(&scene, scene.getXsheet());
      resources.accept(&collector, true);
      if (collector.getCollectedResourceCount() > 0) {
        try {
          scene.save(path);
        } catch (...) {
          collector.removeCollectedFiles();
          throw;
        }
      }
    } catch (const TException &e) {
      RkGui::error(tr("Couldn't save the scene %1.\n%2")
                       .arg(path.getQString(), QString::fromStdWString(e.getMessage())));
    }
  }

  RkGui::MsgBoxInPopup(RkGui::INFORMATION,
                       tr("Scene exported to: ") + projectPath.getParentDir().getQString());
  accept();
}
