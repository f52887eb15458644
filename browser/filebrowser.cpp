#include "filebrowser.h"

#include "fileselection.h"
#include "foldertreeframe.h"
#include "rkdirmodel.h"
#include "rkdirtreeview.h"

#include "tselectionhandle.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <set>

namespace {

std::vector<FileBrowser *> &liveBrowsers() {
  static std::vector<FileBrowser *> browsers;
  return browsers;
}

enum ItemColumn { NameColumn, FramesColumn, SizeColumn, ModifiedColumn, ItemColumnCount };

QString sizeText(qint64 bytes) { return QLocale().formattedDataSize(bytes); }

}  // namespace

// The items of the shown folder as rows of the item view.
class FileBrowser::ItemModel final : public QAbstractTableModel {
public:
  explicit ItemModel(FileBrowser *browser) : QAbstractTableModel(browser), m_browser(browser) {}

  void setItems(std::vector<Item> items) {
    beginResetModel();
    m_browser->m_items = std::move(items);
    endResetModel();
  }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : int(m_browser->m_items.size());
  }
  int columnCount(const QModelIndex &parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : ItemColumnCount;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
    switch (section) {
    case NameColumn:
      return FileBrowser::tr("Name");
    case FramesColumn:
      return FileBrowser::tr("Frames");
    case SizeColumn:
      return FileBrowser::tr("Size");
    case ModifiedColumn:
      return FileBrowser::tr("Date Modified");
    }
    return QVariant();
  }

  QVariant data(const QModelIndex &index, int role) const override {
    if (!index.isValid() || index.row() >= int(m_browser->m_items.size())) return QVariant();
    const Item &item = m_browser->m_items[index.row()];
    if (role == Qt::DisplayRole) {
      switch (index.column()) {
      case NameColumn:
        return QString::fromStdWString(item.path.withoutParentDir().getWideString());
      case FramesColumn:
        return item.frameIds.empty() ? QVariant() : QVariant(int(item.frameIds.size()));
      case SizeColumn:
        return item.isFolder ? QVariant() : QVariant(sizeText(item.size));
      case ModifiedColumn:
        return QLocale().toString(item.modified, QLocale::ShortFormat);
      }
    } else if (role == Qt::DecorationRole && index.column() == NameColumn && qApp) {
      static const QIcon folderIcon = qApp->style()->standardIcon(QStyle::SP_DirIcon);
      static const QIcon fileIcon   = qApp->style()->standardIcon(QStyle::SP_FileIcon);
      return item.isFolder ? folderIcon : fileIcon;
    } else if (role == Qt::ToolTipRole) {
      return item.path.getQString();
    } else if (role == Qt::TextAlignmentRole && index.column() != NameColumn) {
      return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return QVariant();
  }

private:
  FileBrowser *m_browser;
};

FileBrowser::FileBrowser(QWidget *parent, Qt::WindowFlags flags, bool noContextMenu,
                         bool multiSelectionEnabled)
    : FileBrowserWidget(parent, flags)
    , m_selection(std::make_unique<FileSelection>(this))
    , m_noContextMenu(noContextMenu) {
  setObjectName("FileBrowser");
  m_folderTree = new RkDirTreeView(this);

  m_folderNameField = new QLineEdit(this);
  m_folderNameField->setObjectName("folderNameField");

  m_itemModel = new ItemModel(this);
  m_itemView  = new QTreeView(this);
  m_itemView->setObjectName("fileItemView");
  m_itemView->setModel(m_itemModel);
  m_itemView->setRootIsDecorated(false);
  m_itemView->setItemsExpandable(false);
  m_itemView->setUniformRowHeights(true);
  m_itemView->setAlternatingRowColors(true);
  m_itemView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_itemView->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_itemView->setSelectionMode(multiSelectionEnabled ? QAbstractItemView::ExtendedSelection
                                                     : QAbstractItemView::SingleSelection);
  m_itemView->header()->setStretchLastSection(false);
  m_itemView->header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
  for (int column : {FramesColumn, SizeColumn, ModifiedColumn})
    m_itemView->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  if (!noContextMenu) m_itemView->setContextMenuPolicy(Qt::CustomContextMenu);

  auto *rightPanel  = new QWidget(this);
  auto *rightLayout = new QVBoxLayout(rightPanel);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->setSpacing(2);
  rightLayout->addWidget(m_folderNameField);
  rightLayout->addWidget(m_itemView, 1);

  auto *splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName("fileBrowserSplitter");
  splitter->addWidget(m_folderTree);
  splitter->addWidget(rightPanel);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 3);
  splitter->setSizes({260, 540});

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);

  connect(m_folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &FileBrowser::onTreeCurrentChanged);
  connect(m_itemView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &FileBrowser::onItemSelectionChanged);
  connect(m_itemView, &QAbstractItemView::clicked, this, &FileBrowser::onItemClicked);
  connect(m_itemView, &QAbstractItemView::doubleClicked, this, &FileBrowser::onItemDoubleClicked);
  connect(m_folderNameField, &QLineEdit::returnPressed, this, &FileBrowser::onFolderNameEdited);
  connect(m_itemView, &QWidget::customContextMenuRequested, this,
          &FileBrowser::onItemContextMenu);

  liveBrowsers().push_back(this);
}

FileBrowser::~FileBrowser() {
  auto &browsers = liveBrowsers();
  browsers.erase(std::remove(browsers.begin(), browsers.end(), this), browsers.end());
  // The selection stops being current before the views it clears go.
  m_selection->detachBrowser();
  m_selection.reset();
}

void FileBrowser::setFilterTypes(const QStringList &types) { m_filter = types; }

void FileBrowser::setFolder(const TFilePath &folder, bool expandNode, bool forceUpdate,
                            bool collapseAll) {
  if (folder == m_folder && !forceUpdate) return;
  m_folder = folder;
  m_folderNameField->setText(folder.getQString());
  readItems();
  if (collapseAll) m_folderTree->collapseAll();
  if (!folder.isEmpty() && !QFileInfo(folder.getQString()).isSymLink())
    showFolderInTree(folder, expandNode);
}

void FileBrowser::showFolderInTree(const TFilePath &folder, bool expandNode) {
  const QModelIndex index = RkDirModel::instance()->getIndexByPath(folder);
  if (!index.isValid()) return;
  m_settingTree = true;
  m_folderTree->setCurrentIndex(index);
  if (expandNode) m_folderTree->expand(index);
  m_folderTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
  // Deep nodes: scroll sideways so the folder's name is in view.
  const QRect rect = m_folderTree->visualRect(index);
  if (rect.right() > m_folderTree->viewport()->width() || rect.left() < 0) {
    QScrollBar *bar = m_folderTree->horizontalScrollBar();
    bar->setValue(bar->value() + rect.left() - m_folderTree->indentation());
  }
  m_settingTree = false;
}

void FileBrowser::readItems() {
  std::vector<Item> items;
  if (!m_folder.isEmpty()) {
    const QDir dir(m_folder.getQString());
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
    std::map<TFilePath, size_t> levels;
    for (const QFileInfo &entry : entries) {
      const TFilePath path = m_folder + TFilePath(entry.fileName());
      if (entry.isDir()) {
        Item item;
        item.path     = path;
        item.isFolder = true;
        item.modified = entry.lastModified();
        items.push_back(std::move(item));
        continue;
      }
      if (!m_filter.isEmpty() &&
          !m_filter.contains(QString::fromStdString(path.getUndottedType()), Qt::CaseSensitive))
        continue;
      TFrameId frameId(TFrameId::NO_FRAME);
      if (path.getDots() == ".") {
        try {
          frameId = path.getFrame();
        } catch (...) {
          // A frame number too large for an int: the file is listed as it is.
        }
      }
      if (frameId.getNumber() < 0) {
        Item item;
        item.path     = path;
        item.size     = entry.size();
        item.modified = entry.lastModified();
        items.push_back(std::move(item));
        continue;
      }
      const TFilePath level = path.withFrame();
      auto found            = levels.find(level);
      if (found == levels.end()) {
        levels.emplace(level, items.size());
        Item item;
        item.path     = level;
        item.frameIds = {frameId};
        item.size     = entry.size();
        item.modified = entry.lastModified();
        items.push_back(std::move(item));
      } else {
        Item &item = items[found->second];
        item.frameIds.push_back(frameId);
        item.size += entry.size();
        item.modified = std::max(item.modified, entry.lastModified());
      }
    }
    for (Item &item : items) std::sort(item.frameIds.begin(), item.frameIds.end());
  }
  const bool hadSelection = !m_selectedRows.empty();
  m_selectedRows.clear();
  m_selection->setSelectedFiles({});
  m_itemModel->setItems(std::move(items));
  if (hadSelection) emit filePathsSelected({}, {});
}

void FileBrowser::refreshCurrentFolderItems() {
  std::vector<TFilePath> selected;
  for (int row : m_selectedRows) selected.push_back(m_items[row].path);
  readItems();
  if (!selected.empty()) selectItems(selected);
}

void FileBrowser::refreshFolder(const TFilePath &folder) {
  RkDirModel::instance()->refreshFolder(folder);
  // A copy: a browser may be closed by what a refresh sets off.
  const std::vector<FileBrowser *> browsers = liveBrowsers();
  for (FileBrowser *browser : browsers)
    if (browser->getFolder() == folder) browser->refreshCurrentFolderItems();
}

void FileBrowser::selectItems(const std::vector<TFilePath> &paths) {
  QItemSelection selection;
  for (const TFilePath &path : paths) {
    for (int row = 0; row < int(m_items.size()); ++row)
      if (m_items[row].path == path) {
        selection.select(m_itemModel->index(row, 0),
                         m_itemModel->index(row, ItemColumnCount - 1));
        break;
      }
    if (!selection.isEmpty() &&
        m_itemView->selectionMode() == QAbstractItemView::SingleSelection)
      break;
  }
  m_itemView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void FileBrowser::selectNone() {
  if (m_clearingSelection) return;
  m_clearingSelection = true;
  m_itemView->selectionModel()->clearSelection();
  m_clearingSelection = false;
}

void FileBrowser::enableGlobalSelection(bool enabled) {
  m_globalSelection = enabled;
  if (!enabled) m_selection->makeNotCurrent();
}

void FileBrowser::onTreeCurrentChanged(const QModelIndex &current) {
  if (m_settingTree) return;
  const TFilePath folder = RkDirModel::instance()->getPath(current);
  if (folder.isEmpty() || folder == m_folder) return;
  m_folder = folder;
  m_folderNameField->setText(folder.getQString());
  readItems();
  emit treeFolderChanged(folder);
}

void FileBrowser::onItemSelectionChanged(const QItemSelection &selected,
                                         const QItemSelection &deselected) {
  std::set<int> removed, added;
  for (const QModelIndex &index : deselected.indexes()) removed.insert(index.row());
  for (const QModelIndex &index : selected.indexes()) added.insert(index.row());
  // Whole rows are selected: a row stays when any of its cells still is.
  QItemSelectionModel *model = m_itemView->selectionModel();
  m_selectedRows.erase(std::remove_if(m_selectedRows.begin(), m_selectedRows.end(),
                                      [&](int row) {
                                        return removed.count(row) &&
                                               !model->isRowSelected(row, QModelIndex());
                                      }),
                       m_selectedRows.end());
  for (int row : added)
    if (std::find(m_selectedRows.begin(), m_selectedRows.end(), row) == m_selectedRows.end())
      m_selectedRows.push_back(row);

  std::vector<TFilePath> files;
  std::set<TFilePath> paths;
  for (int row : m_selectedRows) {
    files.push_back(m_items[row].path);
    paths.insert(m_items[row].path);
  }
  m_selection->setSelectedFiles(files);

  // The frames follow the paths' own order.
  std::map<TFilePath, const std::vector<TFrameId> *> framesOf;
  for (int row : m_selectedRows) framesOf[m_items[row].path] = &m_items[row].frameIds;
  std::list<std::vector<TFrameId>> frameIds;
  for (const TFilePath &path : paths) frameIds.push_back(*framesOf[path]);

  if (m_globalSelection && !files.empty() && !m_selection->isCurrent())
    m_selection->makeCurrent();
  if (m_selection->isCurrent()) TSelectionHandle::getCurrent()->notifySelectionChanged();
  emit filePathsSelected(paths, frameIds);
}

void FileBrowser::onItemClicked(const QModelIndex &index) {
  if (index.isValid() && index.row() < int(m_items.size()))
    emit filePathClicked(m_items[index.row()].path);
}

void FileBrowser::onItemDoubleClicked(const QModelIndex &index) {
  if (!index.isValid() || index.row() >= int(m_items.size())) return;
  const Item item = m_items[index.row()];
  if (item.isFolder) {
    setFolder(item.path, true);
    emit treeFolderChanged(item.path);
  } else {
    emit filePathDoubleClicked(item.path);
  }
}

void FileBrowser::onFolderNameEdited() {
  const QString text = m_folderNameField->text().trimmed();
  if (QFileInfo(text).isDir()) {
    const TFilePath folder(QDir::cleanPath(text));
    setFolder(folder, true);
    emit treeFolderChanged(folder);
  } else {
    m_folderNameField->setText(m_folder.getQString());
  }
}

void FileBrowser::onItemContextMenu(const QPoint &pos) {
  if (m_noContextMenu) return;
  QMenu menu(this);
  QAction *refresh = menu.addAction(tr("Refresh"));
  if (menu.exec(m_itemView->viewport()->mapToGlobal(pos)) == refresh)
    refreshFolder(m_folder);
}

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
