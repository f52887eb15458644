#include "roomtabwidget.h"

#include "dialogs.h"
#include "dockingcheck.h"
#include "kravofolder.h"
#include "mainwindow.h"
#include "room.h"
#include "tapp.h"
#include "tenv.h"
#include "tsystem.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

// The room lock, kept between runs; the top bar's check box shows it.
TEnv::IntVar LockRoomTabToggle("LockRoomTabToggle", 1);

namespace {

bool isShippedFile(const TFilePath &fp) {
  return !fp.isEmpty() && QFileInfo(fp.getQString()).isFile();
}

// The room behind a tab, as it is: the tabs need its name and file only.
Room *roomAt(int index) {
  MainWindow *mainWindow = qobject_cast<MainWindow *>(TApp::instance()->getMainWindow());
  return mainWindow ? mainWindow->getRoomPage(index) : nullptr;
}

// The shipped room file a room's own file was copied from; empty when none.
TFilePath templateOf(const Room *room) {
  if (!room || room->getPath().isEmpty()) return TFilePath();
  const TFilePath folder = KravoFolder::getTemplateRoomsDir();
  if (folder.isEmpty()) return TFilePath();
  return folder + room->getPath().withoutParentDir();
}

bool askYesNo(const QString &question) {
  return RkGui::MsgBox(question, QObject::tr("Yes"), QObject::tr("No"), 0) == 1;
}

}  // namespace

RoomTabWidget::RoomTabWidget(QWidget *parent) : QTabBar(parent) {
  m_renameTextField = new QLineEdit(this);
  m_renameTextField->setObjectName("RoomTabRenameField");
  m_isLocked = int(LockRoomTabToggle) != 0;
  m_renameTextField->hide();
  DockingCheck::instance()->setIsEnabled(m_isLocked);
  TApp::instance()->setShowTitleBars(!m_isLocked);
  connect(m_renameTextField, &QLineEdit::editingFinished, this, &RoomTabWidget::updateTabName);
}

void RoomTabWidget::swapIndex(int firstIndex, int secondIndex) {
  const QString text = tabText(firstIndex);
  const int before   = currentIndex();
  {
    // The rooms move only when indexSwapped is emitted; until then no room
    // switch may follow from the tabs shuffling.
    QSignalBlocker blocker(this);
    removeTab(firstIndex);
    insertTab(secondIndex, text);
  }
  emit indexSwapped(firstIndex, secondIndex);
  const bool alreadyCurrent = currentIndex() == secondIndex;
  setCurrentIndex(secondIndex);
  // The tab index may already be secondIndex while the room on show is
  // another: the room stack still has to follow.
  if (alreadyCurrent && before != secondIndex) emit currentChanged(secondIndex);
}

void RoomTabWidget::mousePressEvent(QMouseEvent *event) {
  m_renameTextField->hide();
  if (event->button() != Qt::LeftButton) return;
  if (event->modifiers() == (Qt::ControlModifier | Qt::AltModifier)) {
    TApp *app = TApp::instance();
    app->setCanHideTitleBars(!app->getCanHideTitleBars());
    app->sendShowTitleBars(!(m_isLocked && app->getCanHideTitleBars()), true);
    return;
  }
  m_clickedTabIndex = tabAt(event->pos());
  if (m_clickedTabIndex != -1) setCurrentIndex(m_clickedTabIndex);
}

void RoomTabWidget::mouseMoveEvent(QMouseEvent *event) {
  if (m_isLocked || event->buttons() == Qt::NoButton) return;
  const int index = tabAt(event->pos());
  if (index < 0 || index >= count() || index == m_clickedTabIndex || m_clickedTabIndex == -1)
    return;
  swapIndex(m_clickedTabIndex, index);
  m_clickedTabIndex = index;
}

void RoomTabWidget::mouseReleaseEvent(QMouseEvent *event) { m_clickedTabIndex = -1; }

void RoomTabWidget::mouseDoubleClickEvent(QMouseEvent *event) {
  if (m_isLocked) return;
  const int index = tabAt(event->pos());
  if (index == -1) return;
  m_renameTabIndex = index;
  m_renameTextField->setText(tabText(index));
  m_renameTextField->setGeometry(tabRect(index));
  m_renameTextField->show();
  m_renameTextField->selectAll();
  m_renameTextField->setFocus();
}

void RoomTabWidget::updateTabName() {
  if (m_renameTabIndex == -1) return;
  const int index  = m_renameTabIndex;
  m_renameTabIndex = -1;
  // Room names carry no blanks: the words of a typed name are run together.
  const QString name = m_renameTextField->text().simplified().remove(QLatin1Char(' '));
  setTabText(index, name);
  m_renameTextField->hide();
  emit renameTabRoom(index, name);
}

void RoomTabWidget::contextMenuEvent(QContextMenuEvent *event) {
  if (m_isLocked) return;
  m_tabToDeleteIndex = -1;
  QMenu *menu = new QMenu(this);
  menu->setObjectName("RoomTabContextMenu");
  menu->setAttribute(Qt::WA_DeleteOnClose);

  const int index = tabAt(event->pos());
  if (index != -1) {
    m_tabToResetIndex = index;
    const bool isCurrent = index == currentIndex();

    QAction *resetSaved =
        menu->addAction(tr("Reset Room \"%1\" to Saved Layout").arg(tabText(index)));
    resetSaved->setEnabled(isCurrent);
    connect(resetSaved, &QAction::triggered, this, &RoomTabWidget::resetTabSaved);

    QAction *resetDefault =
        menu->addAction(tr("Reset Room \"%1\" to Default Layout").arg(tabText(index)));
    const TFilePath shipped = templateOf(roomAt(index));
    resetDefault->setEnabled(isCurrent && !shipped.isEmpty() && isShippedFile(shipped));
    connect(resetDefault, &QAction::triggered, this, &RoomTabWidget::resetTabDefault);
  }

  QAction *newRoom = menu->addAction(tr("New Room"));
  connect(newRoom, &QAction::triggered, this, &RoomTabWidget::addNewTab);

  if (index != -1) {
    m_tabToDeleteIndex = index;
    QAction *deleteRoom = menu->addAction(tr("Delete Room \"%1\"").arg(tabText(index)));
    deleteRoom->setEnabled(index != currentIndex());
    connect(deleteRoom, &QAction::triggered, this, &RoomTabWidget::deleteTab);
  }
  menu->popup(event->globalPos());
}

void RoomTabWidget::addNewTab() {
  insertTab(0, tr("New Room"));
  emit insertNewTabRoom();
}

void RoomTabWidget::deleteTab() {
  if (m_tabToDeleteIndex < 0 || m_tabToDeleteIndex >= count()) return;
  if (!askYesNo(
          tr("Are you sure you want to remove room \"%1\"?").arg(tabText(m_tabToDeleteIndex))))
    return;
  // When the room cannot go, the main window puts a tab back at the index,
  // and that is the tab removed here.
  emit deleteTabRoom(m_tabToDeleteIndex);
  removeTab(m_tabToDeleteIndex);
  m_tabToDeleteIndex = -1;
}

void RoomTabWidget::resetTabSaved() {
  if (m_tabToResetIndex < 0 || m_tabToResetIndex >= count()) return;
  if (!askYesNo(tr("Are you sure you want to reset room \"%1\" to the last saved layout?")
                    .arg(tabText(m_tabToResetIndex))))
    return;
  if (Room *room = roomAt(m_tabToResetIndex)) {
    room->reload();
    setTabText(m_tabToResetIndex, room->getName());
  }
  m_tabToResetIndex = -1;
}

void RoomTabWidget::resetTabDefault() {
  if (m_tabToResetIndex < 0 || m_tabToResetIndex >= count()) return;
  if (!askYesNo(tr("Are you sure you want to reset room \"%1\" to the default layout?")
                    .arg(tabText(m_tabToResetIndex))))
    return;
  Room *room              = roomAt(m_tabToResetIndex);
  const TFilePath shipped = templateOf(room);
  bool done               = false;
  if (!shipped.isEmpty()) {
    try {
      TSystem::copyFile(room->getPath(), shipped, true);
      room->reload();
      setTabText(m_tabToResetIndex, room->getName());
      done = true;
    } catch (...) {
    }
  }
  if (!done) RkGui::MsgBoxInPopup(RkGui::CRITICAL, tr("Failed to reset room!"));
  m_tabToResetIndex = -1;
}

void RoomTabWidget::setIsLocked(bool lock) {
  m_isLocked        = lock;
  LockRoomTabToggle = lock ? 1 : 0;
  DockingCheck::instance()->setIsEnabled(lock);
  if (lock)
    TApp::instance()->sendShowTitleBars(false, false);
  else
    TApp::instance()->sendShowTitleBars(true, true);
}
