// The column header context menus, the camera column's popup and camera
// switch, and the subsampling of raster levels.

#include "xshcolumnviewer.h"

#include "childstack.h"
#include "columnselection.h"
#include "commandmanager.h"
#include "kravoscene.h"
#include "orientation.h"
#include "preferences.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "txshfoldercolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevel.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "xsheetviewer.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPoint>
#include <QTimer>

#include <initializer_list>

namespace {

void headerMenuAdd(QMenu &menu, std::initializer_list<const char *> ids) {
  for (const char *id : ids)
    if (QAction *action = CommandManager::instance()->getAction(id)) menu.addAction(action);
}

QAction *headerMenuAction(const char *id) { return CommandManager::instance()->getAction(id); }

// A name from a scene file shown as a menu entry: "&" would make a mnemonic.
QString headerMenuEscaped(const QString &text) {
  QString escaped = text;
  return escaped.replace('&', "&&");
}

// A saved Kravo-raster or raster level: its subsampling may change.
bool headerMenuSubsamplable(TXshLevel *level, bool withFullColor) {
  TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr;
  if (!sl || sl->getProperties()->getDirtyFlag()) return false;
  const int type = sl->getType();
  return type == KVX_XSHLEVEL || type == OVL_XSHLEVEL || (withFullColor && type == KVH_XSHLEVEL);
}

bool headerMenuOffersSubsampling(TXsheet *xsh, TColumnSelection *selection) {
  if (!selection || selection->isEmpty()) return false;
  for (int col : selection->getIndices()) {
    TXshColumn *column = xsh->getColumn(col);
    if (!column || column->getColumnType() != TXshColumn::eLevelType) continue;
    const int last = column->getMaxFrame(true);
    for (int row = 0; row <= last; ++row)
      if (headerMenuSubsamplable(xsh->getCell(row, col, true, true).m_level.getPointer(), false))
        return true;
  }
  return false;
}

void headerMenuNotifyCameraSwitch() {
  TApp *app = TApp::instance();
  app->getCurrentScene()->notifySceneChanged();
  app->getCurrentScene()->setDirtyFlag(true);
  app->getCurrentXsheet()->notifyXsheetChanged();
  app->getCurrentColumn()->notifyColumnIndexSwitched();
}

}  // namespace

namespace XsheetGUI {

// CameraColumnSwitchUndo ------------------------------------------------------

CameraColumnSwitchUndo::CameraColumnSwitchUndo(int oldIndex, int newIndex,
                                               TXsheetHandle *xsheetHandle)
    : m_oldCameraIndex(oldIndex)
    , m_newCameraIndex(newIndex)
    , m_xsheetHandle(xsheetHandle)
    , m_xsheet(xsheetHandle->getXsheet()) {}

void CameraColumnSwitchUndo::setCameraIndex(int index) const {
  if (!m_xsheet) return;
  m_xsheet->setCameraColumnIndex(index);
  headerMenuNotifyCameraSwitch();
}

void CameraColumnSwitchUndo::undo() const { setCameraIndex(m_oldCameraIndex); }

void CameraColumnSwitchUndo::redo() const { setCameraIndex(m_newCameraIndex); }

QString CameraColumnSwitchUndo::getHistoryString() {
  QString name;
  if (m_xsheet)
    name = QString::fromStdString(
        m_xsheet->getStageObject(TStageObjectId::CameraId(m_newCameraIndex))->getName());
  return QObject::tr("Camera Column Switch :  ") + name;
}

// ColumnArea: menus -----------------------------------------------------------

void ColumnArea::createMenuActions() {
  QActionGroup *group = new QActionGroup(this);
  m_subsampling1      = new QAction(tr("&Subsampling 1"), group);
  m_subsampling2      = new QAction(tr("&Subsampling 2"), group);
  m_subsampling3      = new QAction(tr("&Subsampling 3"), group);
  m_subsampling4      = new QAction(tr("&Subsampling 4"), group);
  connect(group, &QActionGroup::triggered, this, &ColumnArea::onSubSampling);
  connect(TApp::instance()->getCurrentXsheet(), &TXsheetHandle::xsheetCameraChange, this,
          &ColumnArea::onXsheetCameraChange);
}

void ColumnArea::contextMenuEvent(QContextMenuEvent *event) {
  // Whatever the right press started ends first.
  QMouseEvent release(QEvent::MouseButtonRelease, event->pos(), Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
  mouseReleaseEvent(&release);

  const Orientation *o = m_viewer->orientation();
  const bool isXsheet  = o->isVerticalTimeline();
  TXsheet *xsh         = m_viewer->getXsheet();
  if (!xsh) return;
  const int col      = m_viewer->xyToPosition(event->pos()).layer();
  m_menuCol          = col;
  const QPoint q     = event->pos() - m_viewer->positionToXY(CellPosition(0, col));
  const QPoint shift = QPoint(0, isXsheet && col >= 0 ? m_viewer->getXsheetBodyOffset() : 0);
  const bool isCamera = col < 0;
  const bool isEmpty  = xsh->isColumnEmpty(col);

  QMenu menu(this);
  connect(&menu, &QMenu::aboutToHide, this, &ColumnArea::onMenuAboutToHide);

  bool built = false;
  if (!isEmpty || (isCamera && !isXsheet)) {
    if (o->rect(PredefinedRect::EYE_AREA).translated(shift).contains(q)) {
      menu.setObjectName("xsheetColumnAreaMenu_Preview");
      headerMenuAdd(menu, {"MI_EnableThisColumnOnly", "MI_EnableSelectedColumns",
                           "MI_EnableAllColumns", "MI_DisableAllColumns",
                           "MI_DisableSelectedColumns", "MI_SwapEnabledColumns"});
      built = true;
    } else if (o->rect(PredefinedRect::PREVIEW_LAYER_AREA).translated(shift).contains(q)) {
      menu.setObjectName("xsheetColumnAreaMenu_Camstand");
      headerMenuAdd(menu, {"MI_ActivateThisColumnOnly", "MI_ActivateSelectedColumns",
                           "MI_ActivateAllColumns", "MI_DeactivateAllColumns",
                           "MI_DeactivateSelectedColumns", "MI_ToggleColumnsActivation",
                           "MI_DeactivateUpperColumns"});
      built = true;
    }
  }
  if (!built) {
    const bool onLock =
        isCamera ? o->rect(PredefinedRect::CAMERA_LOCK_AREA).contains(q)
                 : !isEmpty && o->rect(PredefinedRect::LOCK_AREA).translated(shift).contains(q);
    if (onLock) {
      menu.setObjectName("xsheetColumnAreaMenu_Lock");
      headerMenuAdd(menu, {"MI_LockThisColumnOnly", "MI_LockSelectedColumns", "MI_LockAllColumns",
                           "MI_UnlockSelectedColumns", "MI_UnlockAllColumns",
                           "MI_ToggleColumnLocks"});
      built = true;
    }
  }

  if (!built) {
    Preferences *prefs = Preferences::instance();
    if (!isCamera) {
      int r0 = 0, r1 = -1;
      xsh->getCellRange(col, r0, r1);
      TXshLevel *level    = xsh->getCell(r0, col, true, true).m_level.getPointer();
      const bool isChild = level && level->getChildLevel();
      headerMenuAdd(menu, {"MI_Cut", "MI_Copy", "MI_Paste", "MI_PasteBelow", "MI_Clear",
                           "MI_Insert", "MI_InsertBelow", "MI_Group", "MI_Ungroup"});
      menu.addSeparator();
      headerMenuAdd(menu, {"MI_InsertFx", "MI_NewNoteLevel", "MI_NewFolder"});
      if (!isXsheet) {
        menu.addSeparator();
        headerMenuAdd(menu, {"MI_RemoveEmptyColumns"});
      }
      menu.addSeparator();
      if (isEmpty || isChild) headerMenuAdd(menu, {"MI_OpenChild"});
      KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
      if (scene && scene->getChildStack()->getAncestorCount() > 0)
        headerMenuAdd(menu, {"MI_CloseChild"});
      headerMenuAdd(menu, {"MI_Collapse"});
      if (isChild) headerMenuAdd(menu, {"MI_Resequence", "MI_CloneChild", "MI_ExplodeChild"});
      menu.addSeparator();
    }
    if (xsh->isFolderColumn(col)) {
      TXshFolderColumn *folder = xsh->getColumn(col)->getFolderColumn();
      if (QAction *action = headerMenuAction("MI_ToggleOpenCloseFolder")) {
        action->setText(folder->isExpanded() ? tr("Close Folder") : tr("Open Folder"));
        menu.addAction(action);
      }
    }
    headerMenuAdd(menu, {"MI_FoldColumns"});
    if (prefs->getBoolValue(showKeyframesOnXsheetCellArea))
      if (QAction *action = headerMenuAction("MI_ToggleXsheetCameraColumn")) {
        action->setText(prefs->getBoolValue(showXsheetCameraColumn) ? tr("Hide Camera Column")
                                                                    : tr("Show Camera Column"));
        menu.addAction(action);
      }
    menu.addSeparator();
    headerMenuAdd(menu, {"MI_ToggleQuickToolbar", "MI_ToggleXsheetBreadcrumbs"});
    QAction *flip = menu.addAction(tr("Toggle Orientation"));
    flip->setToolTip(tr("Toggle Between Timeline and Xsheet View"));
    connect(flip, &QAction::triggered, m_viewer, &XsheetViewer::flipOrientation);

    if (isCamera) {
      if (m_menuTimer) m_menuTimer->stop();
      menu.exec(event->globalPos());
      return;
    }

    if (!isEmpty) {
      menu.addSeparator();
      QMenu *reframe = menu.addMenu(tr("Reframe"));
      headerMenuAdd(*reframe, {"MI_Reframe1", "MI_Reframe2", "MI_Reframe3", "MI_Reframe4",
                               "MI_ReframeWithEmptyInbetweens"});
      headerMenuAdd(menu, {"MI_AutoInputCellNumber", "MI_Autorenumber", "MI_LoopFrames",
                           "MI_RemoveFrameLoop"});
    }
    if (headerMenuOffersSubsampling(xsh, m_viewer->getColumnSelection())) {
      QMenu *subsampling = menu.addMenu(tr("Subsampling"));
      subsampling->addActions({m_subsampling1, m_subsampling2, m_subsampling3, m_subsampling4});
    }
    if (!isEmpty) headerMenuAdd(menu, {"MI_ReplaceLevel", "MI_ReplaceParentDirectory"});
    if (isXsheet) {
      menu.addSeparator();
      QAction *parentColors = menu.addAction(tr("Show Column Parent Colors"));
      parentColors->setCheckable(true);
      parentColors->setChecked(prefs->getBoolValue(parentColorsInXsheetColumn));
      parentColors->setToolTip(tr("Show the column parent's color in the Xsheet"));
      connect(parentColors, &QAction::toggled, [](bool checked) {
        Preferences::instance()->setValue(parentColorsInXsheetColumn, checked, true);
      });
    }
  }

  // The catalogue's insert and paste entries read as the orientation lays
  // the frames out while this menu runs, and get back after it whatever label
  // the selection current by then gives them.
  CommandManager *manager = CommandManager::instance();
  const char *ids[4]      = {"MI_Insert", "MI_InsertBelow", "MI_Paste", "MI_PasteBelow"};
  const QString texts[4]  = {
      isXsheet ? tr("&Insert After") : tr("&Insert Above"),
      isXsheet ? tr("&Insert Before") : tr("&Insert Below"),
      isXsheet ? tr("&Paste Insert After") : tr("&Paste Insert Above"),
      isXsheet ? tr("&Paste Insert Before") : tr("&Paste Insert Below")};
  for (int i = 0; i < 4; ++i) manager->setTemporaryText(ids[i], texts[i]);
  // A reset still pending from the last menu must not clear the new target.
  if (m_menuTimer) m_menuTimer->stop();
  menu.exec(event->globalPos());
  for (const char *id : ids) manager->restoreText(id);
}

void ColumnArea::onMenuAboutToHide() {
  if (!m_menuTimer) {
    m_menuTimer = new QTimer(this);
    m_menuTimer->setSingleShot(true);
    connect(m_menuTimer, &QTimer::timeout, this, &ColumnArea::onResetContextMenuTarget);
  }
  m_menuTimer->start(300);
}

void ColumnArea::onResetContextMenuTarget() {
  if (m_menuTimer) m_menuTimer->stop();
  m_menuCol = -999;
}

// Camera column ---------------------------------------------------------------

void ColumnArea::openCameraColumnPopup(QPoint globalPos) {
  TXsheet *xsh = m_viewer->getXsheet();
  if (!xsh) return;
  QMenu menu(this);
  menu.setObjectName("xsheetCameraColumnMenu");
  TStageObjectTree *tree = xsh->getStageObjectTree();
  for (int i = 0; i < tree->getStageObjectCount(); ++i) {
    TStageObject *object = tree->getStageObject(i);
    const TStageObjectId id = object->getId();
    if (!id.isCamera()) continue;
    QAction *action =
        menu.addAction(headerMenuEscaped(QString::fromStdString(object->getName())));
    action->setData(id.getIndex());
    connect(action, &QAction::triggered, this, &ColumnArea::onCameraColumnChangedTriggered);
  }
  if (m_viewer->getXsheetLayout() == "Minimum" && m_viewer->orientation()->isVerticalTimeline()) {
    const bool locked = xsh->getColumn(-1)->isLocked(true);
    menu.addSeparator();
    QAction *lock = menu.addAction(createLockIcon(m_viewer), locked ? tr("Unlock") : tr("Lock"));
    lock->setCheckable(true);
    lock->setChecked(locked);
    connect(lock, &QAction::toggled, this, &ColumnArea::onCameraColumnLockToggled);
  }
  menu.exec(globalPos);
}

void ColumnArea::onCameraColumnChangedTriggered() {
  if (QAction *action = qobject_cast<QAction *>(sender()))
    onXsheetCameraChange(action->data().toInt());
}

void ColumnArea::onXsheetCameraChange(int newIndex) {
  TXsheetHandle *handle = TApp::instance()->getCurrentXsheet();
  TXsheet *xsh          = handle->getXsheet();
  if (!xsh) return;
  const int oldIndex = xsh->getCameraColumnIndex();
  if (newIndex == oldIndex) return;
  CameraColumnSwitchUndo *undo = new CameraColumnSwitchUndo(oldIndex, newIndex, handle);
  xsh->setCameraColumnIndex(newIndex);
  headerMenuNotifyCameraSwitch();
  TUndoManager::manager()->add(undo);
}

void ColumnArea::onCameraColumnLockToggled(bool lock) {
  TXsheet *xsh = m_viewer->getXsheet();
  if (!xsh) return;
  xsh->getColumn(-1)->lock(lock);
  // Not undoable, but saved with the scene: the save guard must know.
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
}

// Subsampling -----------------------------------------------------------------

void ColumnArea::onSubSampling(QAction *action) {
  int value = 0;
  if (action == m_subsampling1) value = 1;
  else if (action == m_subsampling2) value = 2;
  else if (action == m_subsampling3) value = 3;
  else if (action == m_subsampling4) value = 4;
  if (!value) return;
  TXsheet *xsh = m_viewer->getXsheet();
  if (!xsh) return;
  if (TColumnSelection *selection = m_viewer->getColumnSelection())
    for (int col : selection->getIndices()) {
      TXshColumn *column = col >= 0 ? xsh->getColumn(col) : nullptr;
      if (!column || column->getColumnType() != TXshColumn::eLevelType) continue;
      for (TXshLevel *level : getLevels(column)) {
        if (!headerMenuSubsamplable(level, true)) continue;
        TXshSimpleLevel *sl = level->getSimpleLevel();
        sl->getProperties()->setSubsampling(value);
        sl->invalidateFrames();
      }
    }
  xsh->getStageObjectTree()->invalidateAll();
  TApp::instance()->getCurrentScene()->notifySceneChanged();
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
}

}  // namespace XsheetGUI
