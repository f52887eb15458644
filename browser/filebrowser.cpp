#include "filebrowser.h"

#include "filebrowsermodel.h"
#include "fileselection.h"
#include "foldertreeframe.h"
#include "itemviewplaywidget.h"
#include "rkdirtreeview.h"
#include "rkitemview.h"
#include "rkitemviewbars.h"
#include "versioncontrol.h"
#include "versioncontrolnodes.h"

#include "commandmanager.h"
#include "icongenerator.h"
#include "iconutils.h"
#include "kravoscene.h"
#include "preferences.h"
#include "tfilestatus.h"
#include "tfiletype.h"
#include "tselectionhandle.h"
#include "tsystem.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

// Types the program lists although the file-type library does not know
// them; the unregistered listing knows fewer of them.
const char *const browserListedTypes[] = {"zmr",   "scr",     "zmrbat", "mpath", "curve",
                                          "qsd",   "macrofx", "plugin", "grid",  "zmrbrd"};
const char *const browserUnregisteredTypes[] = {"zmr",   "scr", "zmrbat", "mpath",
                                                "curve", "qsd", "zmrbrd"};

// Levels and movies whose frames are counted in the background.
const char *const browserCountedTypes[] = {"wbn", "kvt", "pli", "mov", "avi",
                                           "3gp", "gif", "mp4", "webm", "apng"};

template <size_t N>
bool browserTypeIn(const std::string &type, const char *const (&types)[N]) {
  return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

QString browserTypeOf(const TFilePath &path) {
  return QString::fromStdString(path.getUndottedType());
}

// The three folder pictures, made once for the program at the icon size of
// the first request and shared by every browser.
const QPixmap &browserFolderIcon(int which, const QSize &iconSize) {
  static const char *const names[] = {"folder_browser_up", "folder_browser",
                                      "folder_browser_link"};
  static QPixmap icons[3];
  static bool made[3] = {false, false, false};
  if (!made[which]) {
    icons[which] =
        generateIconPixmap(names[which], 1.0, iconSize, Qt::KeepAspectRatio, true);
    made[which] = true;
  }
  return icons[which];
}

}  // namespace

FileBrowser::FileBrowser(QWidget *parent, Qt::WindowFlags, bool noContextMenu,
                         bool multiSelectionEnabled)
    : FileBrowserWidget(parent), m_multiSelectionEnabled(multiSelectionEnabled) {
  // The model part starts ordered by name, descending.
  m_orderType    = Name;
  m_isDiscendent = true;

  setObjectName("FileBrowser");
  setFrameStyle(QFrame::StyledPanel);

  m_mainSplitter   = new QSplitter(this);
  m_folderTreeView = new RkDirTreeView(this);
  auto *itemArea   = new QFrame(this);
  m_itemArea       = itemArea;
  itemArea->setObjectName("castFrame");
  itemArea->setFrameStyle(QFrame::StyledPanel);
  auto *folderLabel = new QLabel(tr("Folder: "), this);
  m_folderName      = new QLineEdit(this);
  m_folderName->setObjectName("folderNameField");

  m_itemViewer =
      new RkItemViewer(itemArea, noContextMenu, multiSelectionEnabled, RkItemViewer::Browser);
  m_titleBar  = new RkItemViewerTitleBar(m_itemViewer, itemArea, true);
  m_buttonBar = new RkItemViewerButtonBar(m_itemViewer, itemArea);

  RkItemViewerPanel *panel = m_itemViewer->getPanel();
  panel->addColumn(FileType, 50);
  panel->addColumn(FrameCount, 50);
  panel->addColumn(FileSize, 50);
  panel->addColumn(CreationDate, 130);
  panel->addColumn(ModifiedDate, 130);
  const bool svnEnabled = Preferences::instance()->getBoolValue(SVNEnabled);
  if (svnEnabled) panel->addColumn(VersionControlStatus, 120);

  panel->setSelection(new FileSelection());
  panel->setItemViewPlayDelegate(new RKItemViewPlayDelegate(panel));

  m_mainSplitter->setObjectName("FileBrowserSplitter");
  m_folderTreeView->setObjectName("DirTreeView");
  m_itemViewer->setModel(this);

  auto *mainLayout = new QVBoxLayout(this);
  mainLayout->setMargin(3);
  mainLayout->setSpacing(2);
  mainLayout->addWidget(m_buttonBar);
  auto *folderRow = new QHBoxLayout();
  folderRow->setMargin(0);
  folderRow->setSpacing(0);
  folderRow->addWidget(folderLabel);
  folderRow->addWidget(m_folderName, 1);
  mainLayout->addLayout(folderRow);
  mainLayout->addWidget(m_mainSplitter, 1);

  m_mainSplitter->addWidget(m_folderTreeView);
  m_mainSplitter->addWidget(itemArea);
  auto *itemLayout = new QVBoxLayout(itemArea);
  itemLayout->setMargin(0);
  itemLayout->setSpacing(0);
  itemLayout->addWidget(m_titleBar);
  itemLayout->addWidget(m_itemViewer, 1);
  m_mainSplitter->setSizes({270, 500});

  // Each connection is made only while the earlier ones held.
  bool ret = true;
  // The thumbnail player stops before the new folder is listed.
  ret = ret && connect(m_folderTreeView, SIGNAL(currentNodeChanged()),
                       panel->getItemViewPlayDelegate(), SLOT(resetPlayWidget()));
  ret = ret && connect(m_folderTreeView, SIGNAL(currentNodeChanged()), this,
                       SLOT(onTreeFolderChanged()));
  ret = ret && connect(m_itemViewer, SIGNAL(clickedItem(int)), this, SLOT(onClickedItem(int)));
  ret = ret && connect(m_itemViewer, SIGNAL(doubleClickedItem(int)), this,
                       SLOT(onDoubleClickedItem(int)));
  ret = ret && connect(m_itemViewer, SIGNAL(selectedItems(const std::set<int> &)), this,
                       SLOT(onSelectedItems(const std::set<int> &)));
  ret = ret && connect(m_buttonBar, SIGNAL(folderUp()), this, SLOT(folderUp()));
  ret = ret && connect(m_buttonBar, SIGNAL(newFolder()), this, SLOT(newFolder()));
  ret = ret && connect(m_folderName, SIGNAL(editingFinished()), this, SLOT(onFolderEdited()));
  if (svnEnabled) {
    ret = ret && connect(VersionControl::instance(), SIGNAL(commandDone(const QStringList &)),
                         this, SLOT(onVersionControlCommandDone(const QStringList &)));
    // A command that failed after changing files: refreshed, never reported done.
    ret = ret && connect(VersionControl::instance(), SIGNAL(filesChanged(const QStringList &)),
                         this, SLOT(onVersionControlCommandDone(const QStringList &)));
  }
  ret = ret && connect(&m_frameCountReader, SIGNAL(calculatedFrameCount()), panel,
                       SLOT(update()));
  QAction *refreshAction = CommandManager::instance()->getAction("MI_RefreshTree");
  if (refreshAction)
    ret = ret && connect(refreshAction, SIGNAL(triggered()), this, SLOT(refresh()));
  if (refreshAction) addAction(refreshAction);

  ret = ret && connect(m_folderTreeView, SIGNAL(currentNodeChanged()), this,
                       SLOT(storeFolderHistory()));
  ret = ret && connect(m_buttonBar, SIGNAL(folderBack()), this, SLOT(onBackButtonPushed()));
  ret = ret && connect(m_buttonBar, SIGNAL(folderFwd()), this, SLOT(onFwdButtonPushed()));
  ret = ret && connect(this, SIGNAL(historyChanged(bool, bool)), m_buttonBar,
                       SLOT(onHistoryChanged(bool, bool)));
  ret = ret && connect(MyFileSystemWatcher::instance(), SIGNAL(directoryChanged(const QString &)),
                       this, SLOT(onFileSystemChanged(const QString &)));
  Q_ASSERT(ret);

  // The history starts at the tree's current node.
  m_indexHistoryList.append(m_folderTreeView->currentIndex());
  m_currentPosition = 0;
  refreshHistoryButtons();
}

FileBrowser::~FileBrowser() {
  // The viewer and its selection ask this object for item data: they go
  // while it is whole (the selection may be the current one).
  if (FileSelection *selection = getSelection()) selection->makeNotCurrent();
  delete m_buttonBar;
  m_buttonBar = nullptr;
  delete m_itemArea;
  m_itemArea   = nullptr;
  m_itemViewer = nullptr;
  m_titleBar   = nullptr;
}

// ---------------------------------------------------------------------------
// Listing

TFilePath FileBrowser::linkTarget(const TFilePath &folder) {
  // The canonical path resolves every link on the way at once; it is empty
  // for a link that dangles or loops, which is then listed as nothing.
  const QString canonical = QFileInfo(folder.getQString()).canonicalFilePath();
  if (canonical.isEmpty()) return TFilePath();
  const QFileInfo target(canonical);
  if (!target.isDir()) return TFilePath();
  return TFilePath(canonical);
}

bool FileBrowser::passesFilter(const TFilePath &path, bool unregistered) const {
  const std::string type = path.getUndottedType();
  if (m_filter.isEmpty()) {
    if (unregistered ? browserTypeIn(type, browserUnregisteredTypes)
                     : browserTypeIn(type, browserListedTypes))
      return true;
    return TFileType::getInfo(path) != TFileType::UNKNOW_FILE;
  }
  return m_filter.contains(QString::fromStdString(type), Qt::CaseSensitive);
}

void FileBrowser::addLevelItems(const std::vector<TFilePath> &levels, bool unregistered) {
  for (const TFilePath &path : levels) {
    if (path.getUndottedType() == "plt") continue;
    if (passesFilter(path, unregistered)) m_items.push_back(Item(path));
  }
}

void FileBrowser::collectSequences(const std::vector<TFilePath> &files) {
  m_multiFileItemMap.clear();
  for (const TFilePath &path : files) {
    const TFilePath levelName(path.getLevelName());
    if (!levelName.isLevelName()) continue;
    TFrameId frameId;
    try {
      frameId = path.getFrame();
    } catch (...) {
      // A frame number too large for a number: not a frame of a sequence.
      continue;
    }
    Item &item = m_multiFileItemMap[levelName];
    const QFileInfo info(path.getQString());
    const QDateTime born = info.birthTime();
    if (item.m_creationDate.isNull() || born < item.m_creationDate) item.m_creationDate = born;
    const QDateTime modified = info.lastModified();
    if (item.m_modifiedDate.isNull() || item.m_modifiedDate < modified)
      item.m_modifiedDate = modified;
    item.m_fileSize += info.size();
    item.m_frameIds.push_back(frameId);
    item.m_frameCount++;
  }
}

void FileBrowser::reapplyOrder() {
  const DataType orderType = m_orderType;
  const bool descending    = m_isDiscendent;
  m_orderType              = Name;
  m_isDiscendent           = true;
  sortByDataModel(orderType, descending);
}

void FileBrowser::refreshCurrentFolderItems() {
  m_items.clear();

  const TFilePath parent = m_folder.getParentDir();
  if (!parent.isEmpty() && parent != m_folder) m_items.push_back(Item(parent, true));

  if (!m_folder.isEmpty() && TFileStatus(m_folder).isLink()) {
    // A linked folder shows its target's entries: the browser moves there.
    // The target is resolved once, so a link loop cannot recurse.
    const TFilePath target = linkTarget(m_folder);
    if (!target.isEmpty() && target != m_folder) {
      setFolder(target, false, false, false);
      return;
    }
    // Dangling or looping: nothing to list.
    refreshData();
    reapplyOrder();
    return;
  }

  RkDirModel *model       = RkDirModel::instance();
  QModelIndex folderIndex = m_folder.isEmpty() ? QModelIndex() : model->getIndexByPath(m_folder);
  if (!folderIndex.isValid() && QFileInfo(m_folder.getQString()).isDir()) {
    // A folder made after the model read its parent: the nearest folder the
    // model shows is read again, so the new one gets its node (and the tree
    // can show it as the browser's folder).
    TFilePath ancestor = m_folder.getParentDir();
    QModelIndex ancestorIndex;
    while (!ancestor.isEmpty() && !(ancestorIndex = model->getIndexByPath(ancestor)).isValid()) {
      const TFilePath up = ancestor.getParentDir();
      if (up == ancestor) break;
      ancestor = up;
    }
    if (ancestorIndex.isValid()) {
      model->refresh(ancestorIndex);
      folderIndex = model->getIndexByPath(m_folder);
    }
  }
  if (!folderIndex.isValid()) {
    // The folder model does not hold it: the folder is read here instead,
    // sub-folders, files and sequences at once.
    setUnregisteredFolder(m_folder);
    return;
  }
  for (int i = 0; i < model->rowCount(folderIndex); ++i) {
    const QModelIndex index = model->index(i, 0, folderIndex);
    if (!index.isValid()) continue;
    auto *node = dynamic_cast<RkDirModelFileFolderNode *>(model->getNode(index));
    if (!node) continue;
    const TFilePath path = node->getPath();
    m_items.push_back(Item(path, true, TFileStatus(path).isLink(),
                           QString::fromStdWString(node->getName())));
  }

  TFilePathSet levels, files;
  const QFileInfo folderInfo(m_folder.getQString());
  if (folderInfo.exists() && folderInfo.isDir() &&
      folderInfo.permission(QFileDevice::ReadUser)) {
    try {
      TSystem::readDirectory(levels, files, m_folder);
    } catch (...) {
      // Unreadable after all: what was read is listed.
    }
  }
  addLevelItems(levels, false);
  collectSequences(files);

  // Files the repository has and the working copy lacks. A sequence with
  // some of its frames here is listed once; its status tells of the others.
  auto *vcNode = dynamic_cast<RkDirVersionControlNode *>(m_folderTreeView->getCurrentNode());
  int added    = 0;
  if (vcNode) {
    const auto listed = std::ptrdiff_t(m_items.size());
    for (const TFilePath &path : vcNode->getMissingFiles()) {
      if (std::any_of(m_items.begin(), m_items.begin() + listed,
                      [&path](const Item &item) { return item.m_path == path; }))
        continue;
      m_items.push_back(Item(path));
      ++added;
    }
  }
  refreshData();
  if (added > 0 && m_items.size() >= 2) {
    for (int i = 1; i < int(m_items.size()); ++i)
      for (int j = i; j > 0 && compareData(m_orderType, j - 1, j) > 0; --j)
        std::swap(m_items[j - 1], m_items[j]);
  }

  reapplyOrder();
}

void FileBrowser::setUnregisteredFolder(const TFilePath &fp) {
  if (fp.isEmpty()) return;

  if (TFileStatus(fp).isLink()) {
    const TFilePath target = linkTarget(fp);
    if (!target.isEmpty() && target != fp) {
      setFolder(target, false, false, false);
      return;
    }
  } else if (TFileStatus(fp).doesExist()) {
    TFilePathSet levels, files, folders;
    const QFileInfo info(fp.getQString());
    if (info.isDir() && info.permission(QFileDevice::ReadUser)) {
      try {
        TSystem::readDirectory(levels, files, fp);
        TSystem::readDirectory_Dir_ReadExe(folders, fp);
      } catch (...) {
        // Whatever the lists hold by now is listed.
      }
    }
    for (const TFilePath &folder : folders)
      m_items.push_back(Item(folder, true, TFileStatus(folder).isLink()));
    addLevelItems(levels, true);
    collectSequences(files);
  }

  refreshData();
  reapplyOrder();
  if (m_itemViewer) m_itemViewer->getPanel()->update();
}

// ---------------------------------------------------------------------------
// Items

void FileBrowser::setFilterTypes(const QStringList &types) { m_filter = types; }

int FileBrowser::findIndexWithPath(TFilePath path) {
  for (int i = 0; i < int(m_items.size()); ++i)
    if (m_items[i].m_path == path) return i;
  return -1;
}

void FileBrowser::readInfo(Item &item) {
  const QFileInfo info(item.m_path.getQString());
  if (info.exists()) {
    item.m_creationDate = info.birthTime();
    item.m_modifiedDate = info.lastModified();
    item.m_fileType     = info.suffix();
    item.m_fileSize     = info.size();
    if (item.m_path.getUndottedType() == "zmr") {
      try {
        item.m_frameCount = KravoScene::loadFrameCount(item.m_path);
      } catch (...) {
        // An unreadable scene keeps the count it had.
      }
    } else
      readFrameCount(item);
  } else if (item.m_path.isLevelName()) {
    auto found = m_multiFileItemMap.find(TFilePath(item.m_path.getLevelName()));
    if (found != m_multiFileItemMap.end()) {
      const Item &sequence = found->second;
      item.m_creationDate  = sequence.m_creationDate;
      item.m_modifiedDate  = sequence.m_modifiedDate;
      item.m_fileType      = sequence.m_fileType;
      item.m_fileSize      = sequence.m_fileSize;
      item.m_frameCount    = sequence.m_frameCount;
      item.m_frameIds      = sequence.m_frameIds;
    } else
      item.m_frameCount = 0;
  }
  item.m_validInfo = true;
}

void FileBrowser::readFrameCount(Item &item) {
  if (item.m_isFolder || !TFileType::isViewable(TFileType::getInfo(item.m_path))) {
    item.m_frameCount = 0;
    return;
  }
  if (browserTypeIn(item.m_path.getUndottedType(), browserCountedTypes))
    item.m_frameCount = m_frameCountReader.getFrameCount(item.m_path);
  else
    item.m_frameCount = 1;
}

void FileBrowser::refreshData() {
  for (Item &item : m_items)
    if (item.m_name.isEmpty())
      item.m_name = item.m_path.withParentDir(TFilePath()).getQString();
}

int FileBrowser::getItemCount() const { return int(m_items.size()); }

QVariant FileBrowser::getItemData(int index, DataType dataType, bool) {
  if (index < 0 || index >= int(m_items.size())) return QVariant();
  Item &item          = m_items[index];
  const bool isParent = !m_folder.isEmpty() && item.m_path == m_folder.getParentDir() &&
                        item.m_isFolder;

  switch (dataType) {
  case Name:
    return isParent ? QString("..") : item.m_name;
  case Thumbnail: {
    const QSize iconSize = m_itemViewer->getPanel()->getIconSize();
    if (isParent) return browserFolderIcon(0, iconSize);
    if (item.m_isFolder) return browserFolderIcon(item.m_isLink ? 2 : 1, iconSize);
    QPixmap icon = IconGenerator::instance()->getIcon(item.m_path, TFrameId(TFrameId::NO_FRAME));
    if (icon.isNull()) {
      // Not made yet: a blank card until the generator signals.
      icon = QPixmap(iconSize);
      icon.fill(Qt::white);
    }
    return scalePixmapKeepingAspectRatio(icon, iconSize, Qt::transparent);
  }
  case ToolTip:
  case FullPath:
    return item.m_path.getQString();
  case IsFolder:
    return item.m_isFolder;
  case PlayAvailable: {
    const std::string type = item.m_path.getUndottedType();
    return item.m_frameCount > 1 && type != "kvx" && type != "kvu";
  }
  case CreationDate:
  case ModifiedDate:
  case FileSize:
  case FrameCount:
  case VersionControlStatus:
  case FileType:
    break;
  default:
    return QVariant();
  }

  if (!item.m_validInfo) readInfo(item);
  if (!item.m_validInfo) return QVariant();
  switch (dataType) {
  case CreationDate:
    return item.m_creationDate;
  case ModifiedDate:
    return item.m_modifiedDate;
  case FileSize:
    return item.m_fileSize == -1 ? QVariant() : QVariant(item.m_fileSize);
  case FrameCount:
    // A pending count is asked again: a finished one shows at this repaint.
    if (item.m_frameCount == -1) readFrameCount(item);
    return item.m_frameCount;
  case VersionControlStatus: {
    // Outside a working copy a file has no status at all, not "None".
    auto *vcNode = dynamic_cast<RkDirVersionControlNode *>(m_folderTreeView->getCurrentNode());
    if (!vcNode) return QVariant();
    return int(m_folderTreeView->getItemVersionControlStatus(vcNode, item.m_path));
  }
  case FileType:
    if (item.m_isFolder) return item.m_isLink ? QString("<LINK>") : QString("<DIR>");
    return browserTypeOf(item.m_path).toUpper();
  default:
    return QVariant();
  }
}

bool FileBrowser::isSceneItem(int index) const {
  return index >= 0 && index < int(m_items.size()) &&
         m_items[index].m_path.getUndottedType() == "zmr";
}

// ---------------------------------------------------------------------------
// Sorting

namespace {

// Where an item stays whatever the order: the parent entry first, then the
// folders, then the files.
int browserItemGroup(const FileBrowser::Item &item, const TFilePath &parent) {
  if (!item.m_isFolder) return 2;
  return item.m_path == parent && !parent.isEmpty() ? 0 : 1;
}

}  // namespace

void FileBrowser::applyItemOrder(const std::vector<int> &order) {
  RkItemSelection *selection =
      m_itemViewer ? m_itemViewer->getPanel()->getSelection() : nullptr;
  const int count = int(m_items.size());
  std::vector<Item> sorted;
  sorted.reserve(count);
  for (int i : order) sorted.push_back(std::move(m_items[i]));
  m_items = std::move(sorted);
  if (selection && !selection->isEmpty()) {
    std::vector<int> newPosition(count);
    for (int i = 0; i < count; ++i) newPosition[order[i]] = i;
    std::vector<int> indices;
    for (int old : selection->getSelectedIndices())
      if (old >= 0 && old < count) indices.push_back(newPosition[old]);
    selection->select(indices.data(), int(indices.size()));
  }
}

void FileBrowser::sortByDataModel(DataType dataType, bool isDiscendent) {
  const int count        = int(m_items.size());
  const TFilePath parent = m_folder.getParentDir();
  std::vector<int> group(count);
  for (int i = 0; i < count; ++i) group[i] = browserItemGroup(m_items[i], parent);

  if (dataType != m_orderType) {
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      if (group[a] != group[b]) return group[a] < group[b];
      return compareData(dataType, a, b) > 0;
    });
    applyItemOrder(order);
    m_isDiscendent = true;
    m_orderType    = dataType;
  }

  if (m_isDiscendent != isDiscendent) {
    // Each group turns round in its own place.
    for (int i = 0; i < count; ++i) group[i] = browserItemGroup(m_items[i], parent);
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return group[a] < group[b]; });
    for (int first = 0; first < count;) {
      int last = first;
      while (last < count && group[order[last]] == group[order[first]]) ++last;
      std::reverse(order.begin() + first, order.begin() + last);
      first = last;
    }
    applyItemOrder(order);
    m_isDiscendent = isDiscendent;
  }

  if (m_itemViewer) m_itemViewer->getPanel()->update();
}

// ---------------------------------------------------------------------------
// Selection

FileSelection *FileBrowser::getSelection() const {
  if (!m_itemViewer) return nullptr;
  return dynamic_cast<FileSelection *>(m_itemViewer->getPanel()->getSelection());
}

void FileBrowser::selectItems(const std::vector<TFilePath> &paths) {
  FileSelection *selection = getSelection();
  if (!selection) return;
  std::vector<int> indices;
  for (const TFilePath &path : paths) {
    const int index = findIndexWithPath(path);
    if (index < 0) continue;
    indices.push_back(index);
    if (!m_multiSelectionEnabled) break;
  }
  selection->select(indices.data(), int(indices.size()));
  // As after a click: the dialogs and panels hear of the new selection.
  onSelectedItems(selection->getSelectedIndices());
  m_itemViewer->getPanel()->update();
}

// ---------------------------------------------------------------------------

bool parsePathName(const QString &fullpath, QString &parentPath, QString &name,
                   QString &format) {
  int separator = fullpath.lastIndexOf("\\");
  if (separator < 0) separator = fullpath.lastIndexOf("/");
  QString fileName;
  if (separator >= 0) {
    parentPath = fullpath.left(separator + 1);
    fileName   = fullpath.mid(separator + 1);
  } else {
    parentPath.clear();
    fileName = fullpath;
  }

  const int dot = fileName.lastIndexOf(".");
  if (dot <= 0) return false;
  format = fileName.mid(dot + 1);
  if (format.isEmpty()) return false;

  const QChar before = fileName.at(dot - 1);
  if (before == '.' || before == '_') {
    name = fileName.left(dot - 1);
    return true;
  }
  if (before.isDigit()) {
    int start = dot - 1;
    while (start > 0 && fileName.at(start - 1).isDigit()) --start;
    if (start == 0) return false;
    name = fileName.left(start - 1);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------

namespace {

class FileBrowserHooksImpl final : public FileBrowserHooks::Browser {
public:
  void refreshFolder(const TFilePath &folder) override { FileBrowser::refreshFolder(folder); }
  bool getSelectedFiles(std::vector<TFilePath> &files) override {
    auto *selection = dynamic_cast<FileSelection *>(TSelection::getCurrent());
    if (!selection) return false;
    selection->getSelectedFiles(files);
    return true;
  }
  FileBrowserWidget *createBrowser(QWidget *parent, bool multiSelectionEnabled) override {
    return new FileBrowser(parent, Qt::WindowFlags(), false, multiSelectionEnabled);
  }
  FolderTreeWidget *createFolderTree(QWidget *parent) override {
    return new FolderTreeFrame(parent);
  }
};

// The program takes every object of the libraries: the browser is in place
// before the first dialog is made.
struct FileBrowserHooksInstaller {
  FileBrowserHooksInstaller() { FileBrowser::installHooks(); }
} fileBrowserHooksInstaller;

}  // namespace

void FileBrowser::installHooks() {
  static FileBrowserHooksImpl hooks;
  FileBrowserHooks::install(&hooks);
}
