#include "castviewer.h"

#include "desktopopen.h"

#include "castitems.h"
#include "castselection.h"
#include "filecommandservices.h"
#include "rkitemview.h"
#include "rkitemviewbars.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "filmstripcommand.h"
#include "iconutils.h"
#include "infoviewer.h"
#include "iocommand.h"
#include "iocommandbase.h"
#include "kravoscene.h"
#include "preferences.h"
#include "resourcedrop.h"
#include "resources.h"
#include "tapp.h"
#include "tfiletype.h"
#include "tlevelset.h"
#include "trepetitionguard.h"
#include "tscenehandle.h"
#include "tsystem.h"
#include "txshlevelhandle.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

#include <vector>

namespace {

// The sound levels' folder (the level set's): fixed, it takes no sub-folder
// and no drop. A literal, as statics of other files may not be made yet.
const QLatin1String AudioFolderName("Audio");

KravoScene *castViewerScene() { return TApp::instance()->getCurrentScene()->getScene(); }

QString castViewerLastComponent(const TFilePath &folder) {
  return QString::fromStdWString(folder.withoutParentDir().getWideString());
}

// A folder item named "Audio" (the scene's item, column 1 empty, never is).
bool castViewerIsAudioItem(const QTreeWidgetItem *item) {
  return item && !item->text(1).isEmpty() &&
         castViewerLastComponent(TFilePath(item->text(1))) == AudioFolderName;
}

// The name of the scene's item: "Root" without a scene, "Untitled" for a
// scene never saved, else the scene file's name without extension.
QString castViewerSceneItemName() {
  KravoScene *scene = castViewerScene();
  if (!scene) return CastTreeViewer::tr("Root");
  if (scene->isUntitled()) return CastTreeViewer::tr("Untitled");
  return QString::fromStdWString(scene->getSceneName());
}

const QIcon &castViewerSceneIcon() {
  static const QIcon icon = [] {
    initQuilboResources();
    return createQIconPNG("clapboard");
  }();
  return icon;
}

QTreeWidgetItem *castViewerFolderItem(const TFilePath &folder) {
  auto *item = new QTreeWidgetItem(QStringList{castViewerLastComponent(folder), folder.getQString()});
  return item;
}

// The level's path as the scene resolves it.
TFilePath castViewerDecodedPath(const TXshLevel *level) {
  KravoScene *scene    = castViewerScene();
  const TFilePath path = level->getPath();
  return scene ? scene->decodeFilePath(path) : path;
}

TXshLevel *castViewerLevelOf(const CastItem *item) {
  if (TXshSimpleLevel *sl = item->getSimpleLevel()) return sl;
  if (TXshPaletteLevel *pl = item->getPaletteLevel()) return pl;
  if (TXshSoundLevel *sl = item->getSoundLevel()) return sl;
  return nullptr;
}

void castViewerSelectedLevels(std::vector<TXshLevel *> &levels) {
  if (CastSelection *selection = dynamic_cast<CastSelection *>(TSelection::getCurrent()))
    selection->getSelectedLevels(levels);
}

}  // namespace

// ---------------------------------------------------------------------------
// CastTreeViewer

CastTreeViewer::CastTreeViewer(QWidget *parent) : QTreeWidget(parent) {
  setObjectName("OnePixelMarginFrame");
  setColumnCount(2);
  setColumnHidden(1, true);
  setHeaderHidden(true);
  setIconSize(QSize(16, 16));
  setUniformRowHeights(true);
  setAcceptDrops(true);

  connect(this, &QTreeWidget::itemChanged, this, &CastTreeViewer::onItemChanged);
  connect(this, &QTreeWidget::currentItemChanged, this, &CastTreeViewer::onFolderChanged);
  TSceneHandle *sceneHandle = TApp::instance()->getCurrentScene();
  connect(sceneHandle, &TSceneHandle::sceneSwitched, this, &CastTreeViewer::rebuildCastTree);
  connect(sceneHandle, &TSceneHandle::castFolderAdded, this, &CastTreeViewer::onCastFolderAdded);
  connect(sceneHandle, &TSceneHandle::nameSceneChanged, this,
          &CastTreeViewer::onSceneNameChanged);
  connect(this, &QTreeView::expanded, this, &CastTreeViewer::resizeToConts);
  connect(this, &QTreeView::collapsed, this, &CastTreeViewer::resizeToConts);
  connect(model(), &QAbstractItemModel::layoutChanged, this, &CastTreeViewer::resizeToConts);

  rebuildCastTree();
}

CastTreeViewer::~CastTreeViewer() {
  // Taking the items down moves the current item: nothing may answer it now.
  blockSignals(true);
  makeNotCurrent();
  m_dropTargetItem = nullptr;
  clear();
}

TLevelSet *CastTreeViewer::getLevelSet() const {
  KravoScene *scene = castViewerScene();
  return scene ? scene->getLevelSet() : nullptr;
}

TFilePath CastTreeViewer::getCurrentFolder() const {
  QTreeWidgetItem *item = currentItem();
  if (!item || item->text(1).isEmpty()) return TFilePath();
  return TFilePath(item->text(1));
}

QTreeWidgetItem *CastTreeViewer::findFolderItem(const TFilePath &folder) const {
  QTreeWidgetItem *root = topLevelItem(0);
  if (!root || folder.isEmpty()) return root;
  const QString text = folder.getQString();
  std::vector<QTreeWidgetItem *> pending{root};
  while (!pending.empty()) {
    QTreeWidgetItem *item = pending.back();
    pending.pop_back();
    if (item->text(1) == text) return item;
    for (int i = 0; i < item->childCount(); ++i) pending.push_back(item->child(i));
  }
  return nullptr;
}

void CastTreeViewer::populateFolder(QTreeWidgetItem *folder) {
  TLevelSet *levelSet = getLevelSet();
  if (!levelSet) return;
  std::vector<TFilePath> folders;
  levelSet->listFolders(folders, TFilePath(folder->text(1)));
  for (const TFilePath &path : folders) {
    QTreeWidgetItem *child = castViewerFolderItem(path);
    if (child->text(0) != AudioFolderName) child->setFlags(child->flags() | Qt::ItemIsEditable);
    folder->addChild(child);
    populateFolder(child);
  }
}

void CastTreeViewer::rebuildCastTree() {
  // A rebuild is no choice of the user's: the selection stays where it is.
  QSignalBlocker blocker(this);
  m_dropTargetItem = nullptr;
  clear();
  auto *root = new QTreeWidgetItem(QStringList{castViewerSceneItemName(), QString()});
  root->setIcon(0, castViewerSceneIcon());
  insertTopLevelItem(0, root);
  populateFolder(root);
  root->setExpanded(true);
  resizeToConts();
}

void CastTreeViewer::onSceneNameChanged() {
  if (QTreeWidgetItem *root = topLevelItem(0)) {
    QSignalBlocker blocker(this);
    root->setText(0, castViewerSceneItemName());
  }
}

void CastTreeViewer::onCastFolderAdded(const TFilePath &path) {
  QTreeWidgetItem *root = topLevelItem(0);
  if (!root || path.isEmpty()) return;
  QTreeWidgetItem *item = findFolderItem(path);
  if (!item) {
    // The folder goes under its own parent, wherever that is in the tree.
    QTreeWidgetItem *parent = findFolderItem(path.getParentDir());
    if (!parent) {
      rebuildCastTree();
      item = findFolderItem(path);
      if (!item) return;
    } else {
      QSignalBlocker blocker(this);
      item = castViewerFolderItem(path);
      item->setFlags(item->flags() | Qt::ItemIsEditable);
      parent->addChild(item);
    }
  }
  setCurrentItem(item);
}

void CastTreeViewer::folderUp() {
  QTreeWidgetItem *item = currentItem();
  if (item && item->parent()) setCurrentItem(item->parent());
}

void CastTreeViewer::onFolderChanged(QTreeWidgetItem *, QTreeWidgetItem *) {
  // The tree becomes the current selection so that MI_Clear deletes folders.
  makeCurrent();
}

void CastTreeViewer::enableCommands() {
  enableCommand(this, "MI_Clear", &CastTreeViewer::deleteFolder);
}

void CastTreeViewer::resizeToConts() { resizeColumnToContents(0); }

void CastTreeViewer::resizeEvent(QResizeEvent *event) {
  resizeColumnToContents(0);
  QTreeWidget::resizeEvent(event);
}

void CastTreeViewer::newFolder() {
  QTreeWidgetItem *item = currentItem();
  if (!item || castViewerIsAudioItem(item)) return;
  TLevelSet *levelSet = getLevelSet();
  if (!levelSet) return;
  // The level set picks a free name when "New Folder" is taken: the item
  // shows and stands for the folder it really made.
  const TFilePath folder = levelSet->createFolder(TFilePath(item->text(1)), L"New Folder");
  if (folder.isEmpty()) return;
  QTreeWidgetItem *child = castViewerFolderItem(folder);
  child->setFlags(child->flags() | Qt::ItemIsEditable);
  {
    QSignalBlocker blocker(this);
    item->addChild(child);
  }
  setCurrentItem(child);
  editItem(child, 0);
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
}

void CastTreeViewer::onItemChanged(QTreeWidgetItem *item, int column) {
  if (column != 0 || !item || !item->isSelected()) return;
  TLevelSet *levelSet = getLevelSet();
  if (!levelSet || item->text(1).isEmpty()) return;
  const TFilePath oldFolder(item->text(1));
  const TFilePath newFolder = levelSet->renameFolder(oldFolder, item->text(0).toStdWString());
  // The item shows the name the folder got (a taken or empty name is not
  // given), and the folders inside follow it in the level set.
  QSignalBlocker blocker(this);
  item->setText(0, castViewerLastComponent(newFolder));
  if (newFolder == oldFolder) return;
  item->setText(1, newFolder.getQString());
  std::vector<QTreeWidgetItem *> pending;
  for (int i = 0; i < item->childCount(); ++i) pending.push_back(item->child(i));
  while (!pending.empty()) {
    QTreeWidgetItem *inner = pending.back();
    pending.pop_back();
    const TFilePath path(inner->text(1));
    if (oldFolder.isAncestorOf(path)) inner->setText(1, (newFolder + (path - oldFolder)).getQString());
    for (int i = 0; i < inner->childCount(); ++i) pending.push_back(inner->child(i));
  }
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
}

void CastTreeViewer::deleteFolder() {
  QTreeWidgetItem *item = currentItem();
  if (!item || !item->parent() || castViewerIsAudioItem(item)) return;
  TLevelSet *levelSet = getLevelSet();
  if (!levelSet) return;
  const TFilePath folder(item->text(1));
  // The level set keeps its default folder (and the folders holding it):
  // the tree must not show it gone.
  const TFilePath defaultFolder = levelSet->getDefaultFolder();
  if (folder == defaultFolder || folder.isAncestorOf(defaultFolder)) return;
  const QString question = tr("Delete folder %1?").arg(item->text(0));
  if (RkGui::MsgBox(question, tr("Yes"), tr("No"), 1) != 1) return;
  levelSet->removeFolder(folder);
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
  QTreeWidgetItem *parent = item->parent();
  m_dropTargetItem        = nullptr;
  setCurrentItem(parent);
  parent->removeChild(item);
  delete item;
}

void CastTreeViewer::paintEvent(QPaintEvent *event) {
  QTreeWidget::paintEvent(event);
  if (!m_dropTargetItem) return;
  QPainter p(viewport());
  p.setPen(QColor(50, 105, 200));
  p.drawRect(visualItemRect(m_dropTargetItem).adjusted(0, 0, -1, -1));
}

void CastTreeViewer::dragEnterEvent(QDragEnterEvent *event) {
  m_dropFilePath          = TFilePath();
  const QMimeData *data   = event->mimeData();
  const QList<QUrl> urls  = data->urls();
  if (acceptResourceOrFolderDrop(urls)) {
    // Only one scene file is taken from outside: it opens.
    if (urls.size() != 1) return;
    const TFilePath path(urls.first().toLocalFile());
    if (path.getUndottedType() != "zmr") return;
    m_dropFilePath = path;
  }
  if (!data->hasFormat(CastItems::getMimeFormat()) && m_dropFilePath.isEmpty()) return;
  QTreeWidgetItem *item = itemAt(event->pos());
  m_dropTargetItem      = castViewerIsAudioItem(item) ? nullptr : item;
  event->acceptProposedAction();
  viewport()->update();
}

void CastTreeViewer::dragMoveEvent(QDragMoveEvent *event) {
  if (!m_dropFilePath.isEmpty()) {
    event->acceptProposedAction();  // a scene opens wherever it lands
    return;
  }
  if (!event->mimeData()->hasFormat(CastItems::getMimeFormat())) {
    event->ignore();
    return;
  }
  QTreeWidgetItem *item = itemAt(event->pos());
  if (!item || castViewerIsAudioItem(item)) {
    m_dropTargetItem = nullptr;
    event->ignore();
  } else {
    m_dropTargetItem = item;
    event->acceptProposedAction();
  }
  viewport()->update();
}

void CastTreeViewer::dragLeaveEvent(QDragLeaveEvent *) {
  m_dropTargetItem = nullptr;
  m_dropFilePath   = TFilePath();
  viewport()->update();
}

void CastTreeViewer::dropEvent(QDropEvent *event) {
  m_dropTargetItem = nullptr;
  if (!m_dropFilePath.isEmpty()) {
    const TFilePath scenePath = m_dropFilePath;
    m_dropFilePath            = TFilePath();
    viewport()->update();
    event->acceptProposedAction();
    IoCmd::loadScene(scenePath, true, true);
    return;
  }
  const QMimeData *data = event->mimeData();
  if (!data->hasFormat(CastItems::getMimeFormat())) return;
  QTreeWidgetItem *item = itemAt(event->pos());
  if (!item) return;
  const TFilePath folder(item->text(1));
  viewport()->update();
  if (castViewerIsAudioItem(item)) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  const CastItems *items = qobject_cast<const CastItems *>(data);
  TLevelSet *levelSet    = getLevelSet();
  if (!items || !levelSet) return;
  {
    TUndoScopedBlock block;
    for (int i = 0; i < items->getItemCount(); ++i) {
      const auto *levelItem = dynamic_cast<const LevelCastItem *>(items->getItem(i));
      // Palettes and sounds keep their folders; a level gone from the cast
      // since the drag began is skipped.
      if (!levelItem || !levelSet->hasLevel(levelItem->getLevel())) continue;
      TXshLevel *level = levelItem->getLevel();
      auto *undo       = new MoveLevelToFolderUndo(levelSet, level->getName(), folder);
      levelSet->moveLevelToFolder(folder, level);
      TUndoManager::manager()->add(undo);
    }
  }
  emit itemMovedToFolder();
}

// ---------------------------------------------------------------------------
// MoveLevelToFolderUndo

MoveLevelToFolderUndo::MoveLevelToFolderUndo(TLevelSet *levelSet, const std::wstring &levelName,
                                             const TFilePath &newFolder)
    : m_levelSet(levelSet), m_levelName(levelName), m_newFolder(newFolder) {
  m_oldFolder = m_levelSet->getFolder(m_levelSet->getLevel(m_levelName));
}

MoveLevelToFolderUndo::~MoveLevelToFolderUndo() {}

void MoveLevelToFolderUndo::moveTo(const TFilePath &folder) const {
  TXshLevel *level = m_levelSet->getLevel(m_levelName);
  if (!level) return;  // renamed or removed since
  m_levelSet->moveLevelToFolder(folder, level);
  TApp::instance()->getCurrentScene()->notifyCastChange();
}

void MoveLevelToFolderUndo::undo() const { moveTo(m_oldFolder); }

void MoveLevelToFolderUndo::redo() const { moveTo(m_newFolder); }

QString MoveLevelToFolderUndo::getHistoryString() {
  return QObject::tr("Move Level to Cast Folder");
}

// ---------------------------------------------------------------------------
// CastBrowser

CastBrowser::CastBrowser(QWidget *parent, Qt::WindowFlags flags)
    : QSplitter(parent), m_castItems(new CastItems()) {
  if (flags) setWindowFlags(flags);
  setObjectName("CastBrowser");
  setFrameStyle(QFrame::StyledPanel);

  m_treeViewer = new CastTreeViewer(this);
  m_treeViewer->resize(300, m_treeViewer->height());

  auto *box = new QFrame(this);
  m_box     = box;
  box->setFrameStyle(QFrame::StyledPanel);
  auto *boxLayout = new QVBoxLayout(box);
  boxLayout->setMargin(0);
  boxLayout->setSpacing(0);

  m_folderName = new QLabel(QString(), box);
  m_folderName->setObjectName("CastBrowserFolderName");
  m_folderName->setFrameStyle(QFrame::Box);

  m_itemViewer = new RkItemViewer(box, false, true, RkItemViewer::Cast);
  RkItemViewerPanel *panel = m_itemViewer->getPanel();
  panel->setMissingTextColor(QColor(200, 0, 0));
  auto *selection = new CastSelection();
  selection->setBrowser(this);
  panel->setSelection(selection);
  panel->addColumn(FrameCount, 50);
  panel->addColumn(FullPath, 300);
  m_itemViewer->setModel(this);
  m_itemViewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  auto *titleBar  = new RkItemViewerTitleBar(m_itemViewer, box, true);
  auto *buttonBar = new RkItemViewerButtonBar(m_itemViewer, box);

  boxLayout->addWidget(m_folderName);
  boxLayout->addWidget(titleBar);
  boxLayout->addWidget(m_itemViewer, 1);
  boxLayout->addWidget(buttonBar, 0, Qt::AlignBottom);

  addWidget(m_treeViewer);
  addWidget(box);
  setStretchFactor(1, 2);

  TApp *app = TApp::instance();
  connect(app->getCurrentScene(), &TSceneHandle::sceneSwitched, this, &CastBrowser::refresh);
  connect(app->getCurrentScene(), &TSceneHandle::castChanged, this, &CastBrowser::refresh);
  connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetChanged, m_itemViewer,
          QOverload<>::of(&QWidget::update));
  connect(buttonBar, &RkItemViewerButtonBar::folderUp, m_treeViewer, &CastTreeViewer::folderUp);
  connect(buttonBar, &RkItemViewerButtonBar::newFolder, m_treeViewer,
          &CastTreeViewer::newFolder);
  connect(m_treeViewer, &QTreeWidget::currentItemChanged, this, &CastBrowser::folderChanged);
  connect(m_treeViewer, &CastTreeViewer::itemMovedToFolder, this, &CastBrowser::refresh);
}

CastBrowser::~CastBrowser() {
  // The viewer and its selection ask this object for items: they go while it
  // is whole (either selection may be the current one).
  if (RkItemSelection *selection = m_itemViewer->getPanel()->getSelection())
    selection->makeNotCurrent();
  delete m_treeViewer;
  m_treeViewer = nullptr;
  delete m_box;
  m_box        = nullptr;
  m_itemViewer = nullptr;
}

void CastBrowser::folderChanged(QTreeWidgetItem *, QTreeWidgetItem *) { refresh(); }

void CastBrowser::showEvent(QShowEvent *event) {
  QSplitter::showEvent(event);
  refresh();
}

void CastBrowser::refresh() {
  if (isHidden()) {
    // Not rebuilt while hidden (showing catches up), but the items go: their
    // levels may leave with the cast or the scene meanwhile.
    if (m_castItems->getItemCount() == 0) return;
    m_castItems->clear();
    if (RkItemSelection *selection = m_itemViewer->getPanel()->getSelection())
      selection->selectNone();
    return;
  }
  refreshData();
  m_itemViewer->refresh();
}

void CastBrowser::refreshData() {
  m_castItems->clear();
  const TFilePath folder = m_treeViewer->getCurrentFolder();
  m_folderName->setText(folder.getQString());
  TLevelSet *levelSet = m_treeViewer->getLevelSet();
  if (!levelSet) return;
  std::vector<TXshLevel *> levels;
  if (folder.isEmpty())
    levelSet->listLevels(levels);
  else
    levelSet->listLevels(levels, folder);
  const QSize iconSize = m_itemViewer->getPanel()->getIconSize();
  for (TXshLevel *level : levels) {
    if (level->getSimpleLevel())
      m_castItems->addItem(new LevelCastItem(level, iconSize));
    else if (TXshPaletteLevel *pl = level->getPaletteLevel())
      m_castItems->addItem(new PaletteCastItem(pl, iconSize));
    else if (TXshSoundLevel *sl = level->getSoundLevel())
      m_castItems->addItem(new SoundCastItem(sl, iconSize));
  }
}

int CastBrowser::getItemCount() const { return m_castItems->getItemCount(); }

void CastBrowser::sortByDataModel(DataType dataType, bool isDiscendent) {
  if (dataType != m_orderType) {
    // Insertion sort: items that compare equal keep their order.
    for (int i = 1; i < getItemCount(); ++i)
      for (int j = i; j > 0 && compareData(dataType, j - 1, j) > 0; --j)
        m_castItems->swapItem(j - 1, j);
    m_isDiscendent = true;
    m_orderType    = dataType;
  }
  if (isDiscendent != m_isDiscendent) {
    m_isDiscendent = isDiscendent;
    std::vector<CastItem *> reversed;
    for (int i = getItemCount() - 1; i >= 0; --i) reversed.push_back(m_castItems->getItem(i)->clone());
    m_castItems->clear();
    for (CastItem *item : reversed) m_castItems->addItem(item);
  }
  m_itemViewer->getPanel()->update();
}

QVariant CastBrowser::getItemData(int index, DataType dataType, bool isSelected) {
  if (index < 0 || index >= getItemCount()) return QVariant();
  CastItem *item = m_castItems->getItem(index);
  switch (dataType) {
  case Name:
    return item->getName();
  case Thumbnail:
    return item->getPixmap(isSelected);
  case ToolTip:
    return item->getToolTip();
  case FrameCount:
    return item->getFrameCount();
  case FullPath: {
    TXshLevel *level = castViewerLevelOf(item);
    return level ? castViewerDecodedPath(level).getQString() : QString();
  }
  case VersionControlStatus:
    return int(item->exists() ? VC_None : VC_Missing);
  default:
    return QVariant();
  }
}

void CastBrowser::startDragDrop() {
  static int dragDepth = 0;
  TRepetitionGuard guard(dragDepth);
  if (!guard.hasLock()) return;
  const std::set<int> &indices = m_itemViewer->getPanel()->getSelectedIndices();
  if (indices.empty()) return;
  auto *drag              = new QDrag(this);
  const QVariant picture  = getItemData(*indices.begin(), Thumbnail);
  if (picture.canConvert<QPixmap>()) {
    const QPixmap pixmap = picture.value<QPixmap>();
    if (!pixmap.isNull()) drag->setPixmap(pixmap);
  }
  drag->setMimeData(m_castItems->getSelectedItems(indices));
  drag->exec(Qt::CopyAction | Qt::MoveAction);
}

QMenu *CastBrowser::getContextMenu(QWidget *parent, int) {
  auto *menu               = new QMenu(parent);
  CommandManager *commands = CommandManager::instance();
  auto add                 = [&](const char *id) {
    if (QAction *action = commands->getAction(id)) menu->addAction(action);
  };
  const std::set<int> &indices = m_itemViewer->getPanel()->getSelectedIndices();
  if (indices.empty()) {
    add("MI_RemoveUnused");
    return menu;
  }
  bool mesh = false, vector = false, palette = false, sound = false;
  for (int index : indices) {
    if (index < 0 || index >= getItemCount()) continue;
    CastItem *item = m_castItems->getItem(index);
    if (TXshSimpleLevel *sl = item->getSimpleLevel()) {
      if (sl->getType() == MESH_XSHLEVEL) mesh = true;
      if (sl->getType() == PLI_XSHLEVEL) vector = true;
    } else if (item->getPaletteLevel())
      palette = true;
    else
      sound = true;
  }
  add("MI_LevelSettings");
  add("MI_ExposeResource");
  add("MI_ShowFolderContents");
  if (palette || sound) {
    add("MI_FileInfo");
    if (!palette) add("MI_SaveLevel");
    menu->addSeparator();
  } else {
    if (!mesh) add("MI_ViewFile");
    add("MI_FileInfo");
    if (indices.size() == 1) add("MI_EditLevel");
    add("MI_SaveLevel");
    menu->addSeparator();
    if (!vector) add("MI_ConvertToVectors");
  }
  menu->addSeparator();
  add("MI_RemoveLevel");
  add("MI_RemoveUnused");
  return menu;
}

bool CastBrowser::acceptDrop(const QMimeData *data) const {
  return data && acceptResourceOrFolderDrop(data->urls());
}

bool CastBrowser::drop(const QMimeData *data) {
  if (!acceptDrop(data)) return false;
  if (data->hasUrls()) {
    IoCmd::LoadResourceArguments args{TFilePath(), TFilePath()};
    for (const QUrl &url : data->urls())
      args.resourceDatas.emplace_back(TFilePath(url.toLocalFile()));
    args.castFolder = m_treeViewer->getCurrentFolder();
    IoCmd::loadResources(args, true, nullptr);
  }
  refresh();
  return true;
}

void CastBrowser::expose() {
  TUndoScopedBlock block;
  for (int index : m_itemViewer->getPanel()->getSelectedIndices()) {
    if (index < 0 || index >= getItemCount()) continue;
    CastItem *item = m_castItems->getItem(index);
    if (TXshSimpleLevel *sl = item->getSimpleLevel())
      FilmstripCmd::moveToScene(sl);
    else if (TXshPaletteLevel *pl = item->getPaletteLevel())
      FilmstripCmd::moveToScene(pl);
    else if (TXshSoundLevel *sl = item->getSoundLevel())
      FilmstripCmd::moveToScene(sl);
  }
}

void CastBrowser::edit() {
  if (!dynamic_cast<CastSelection *>(TSelection::getCurrent())) return;
  std::vector<TXshLevel *> levels;
  castViewerSelectedLevels(levels);
  if (levels.size() != 1) {
    RkGui::error(tr("It is not possible to edit more than one file at once."));
    return;
  }
  if (!levels.front()->getSimpleLevel()) {
    RkGui::error(tr("It is not possible to edit the selected file."));
    return;
  }
  TApp::instance()->getCurrentLevel()->setLevel(levels.front());
}

void CastBrowser::showFolderContents() {
  std::vector<TXshLevel *> levels;
  castViewerSelectedLevels(levels);
  KravoScene *scene = castViewerScene();
  for (TXshLevel *level : levels) {
    const TFilePath path   = castViewerDecodedPath(level);
    const TFilePath parent = level->getPath().getParentDir();
    const TFilePath folder = scene ? scene->decodeFilePath(parent) : parent;
    if (!TSystem::doesExistFileOrLevel(path)) {
      RkGui::error(tr("It is not possible to show the folder containing the selected file, as "
                      "the file has not been saved yet."));
      continue;
    }
    RkGui::openWithDesktop(folder);
  }
}

void CastBrowser::viewFile() {
  std::vector<TXshLevel *> levels;
  castViewerSelectedLevels(levels);
  const bool defaultViewer = Preferences::instance()->getBoolValue(defaultViewerEnabled);
  for (TXshLevel *level : levels) {
    const TFilePath path = castViewerDecodedPath(level);
    if (!TSystem::doesExistFileOrLevel(path)) {
      RkGui::error(tr("It is not possible to view the selected file, as the file has not been "
                      "saved yet."));
      continue;
    }
    if (!TFileType::isViewable(TFileType::getInfo(path))) return;
    const std::string type = path.getUndottedType();
    if (defaultViewer && (type == "mov" || type == "avi" || type == "3gp"))
      // A local-file URL keeps spaces, '#' and '%' of the name as they are.
      RkGui::openWithDesktop(QUrl::fromLocalFile(path.getQString()));
    else
      FileCommandServices::instance()->viewFile(path);
  }
}

void CastBrowser::viewFileInfo() {
  std::vector<TXshLevel *> levels;
  castViewerSelectedLevels(levels);
  for (TXshLevel *level : levels) {
    const TFilePath path = castViewerDecodedPath(level);
    if (!TSystem::doesExistFileOrLevel(path)) {
      RkGui::error(tr("It is not possible to show the info of the selected file, as the file "
                      "has not been saved yet."));
      continue;
    }
    auto *viewer = new InfoViewer(this);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setItem(nullptr, nullptr, path);
  }
}
