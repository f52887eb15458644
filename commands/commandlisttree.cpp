#include "commandlisttree.h"

#include "commandmanager.h"
#include "iconutils.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>

#include <vector>

namespace {

const Qt::ItemFlags kEntryFlags = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
                                  Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;

struct MenuFolder {
  const char *title;
  CommandType type;
};

}  // namespace

CommandItem::CommandItem(QTreeWidgetItem *parent, QAction *action)
    : QTreeWidgetItem(parent, UserType), m_action(action) {
  setFlags(kEntryFlags);
  setText(0, displayText(action->text()));
  setToolTip(0, QObject::tr("[Drag] to move position"));
}

QString CommandItem::displayText(const QString &actionText) {
  QString text = actionText;
  text.replace(QRegularExpression("&([^& ])"), "\\1");
  text.replace("&&", "&");
  return text;
}

SeparatorItem::SeparatorItem(QTreeWidgetItem *parent) : QTreeWidgetItem(parent, UserType) {
  setFlags(kEntryFlags);
  setText(0, QObject::tr("----Separator----"));
  setToolTip(0, QObject::tr("[Drag] to move position"));
}

CommandListTree::CommandListTree(const QString &dropTargetString, QWidget *parent,
                                 bool withSeparator)
    : QTreeWidget(parent), m_dropTargetString(dropTargetString) {
  setObjectName("SolidLineFrame");
  setAlternatingRowColors(true);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setColumnCount(1);
  setIconSize(QSize(21, 18));
  header()->close();

  invisibleRootItem()->setIcon(0, createQIcon("folder_project", true, false));

  QTreeWidgetItem *menuFolder = new QTreeWidgetItem(this);
  menuFolder->setFlags(Qt::ItemIsEnabled);
  menuFolder->setText(0, "1");
  menuFolder->setIcon(0, invisibleRootItem()->icon(0));
  menuFolder->setExpanded(true);

  QTreeWidgetItem *toolsFolder = addFolder("2", ToolCommandType);

  QTreeWidgetItem *advancedFolder = new QTreeWidgetItem(this);
  advancedFolder->setFlags(Qt::ItemIsEnabled);
  advancedFolder->setText(0, "3");
  advancedFolder->setIcon(0, invisibleRootItem()->icon(0));

  const MenuFolder menuFolders[] = {
      {QT_TR_NOOP("File"), MenuFileCommandType},
      {QT_TR_NOOP("Edit"), MenuEditCommandType},
      {QT_TR_NOOP("Scan & Cleanup"), MenuScanCleanupCommandType},
      {QT_TR_NOOP("Level"), MenuLevelCommandType},
      {QT_TR_NOOP("Xsheet"), MenuXsheetCommandType},
      {QT_TR_NOOP("Cells"), MenuCellsCommandType},
      {QT_TR_NOOP("Play"), MenuPlayCommandType},
      {QT_TR_NOOP("Render"), MenuRenderCommandType},
      {QT_TR_NOOP("View"), MenuViewCommandType},
      {QT_TR_NOOP("Windows"), MenuWindowsCommandType},
      {QT_TR_NOOP("Help"), MenuHelpCommandType},
      {QT_TR_NOOP("SubMenu Commands"), MenuCommandType},
  };
  for (const MenuFolder &folder : menuFolders) addFolder(tr(folder.title), folder.type, menuFolder);

  addFolder(tr("Fill"), FillCommandType, advancedFolder);
  QTreeWidgetItem *rightClick =
      addFolder(tr("Right-click Menu Commands"), RightClickMenuCommandType, advancedFolder);
  addFolder(tr("Cell Mark"), CellMarkCommandType, rightClick);
  addFolder(tr("Tool Modifiers"), ToolModifierCommandType, advancedFolder);
  addFolder(tr("Visualization"), VisualizationButtonCommandType, advancedFolder);
  addFolder(tr("Misc"), MiscCommandType, advancedFolder);
  addFolder(tr("RGBA Channels"), RGBACommandType, advancedFolder);

  // The placeholder titles "1", "2", "3" keep the top folders in order.
  sortItems(0, Qt::AscendingOrder);
  menuFolder->setText(0, tr("Menu Commands"));
  toolsFolder->setText(0, tr("Tools"));
  advancedFolder->setText(0, tr("Advanced"));

  if (withSeparator) {
    SeparatorItem *separator = new SeparatorItem(nullptr);
    separator->setToolTip(0, tr("[Drag&Drop] to copy separator to %1").arg(m_dropTargetString));
    addTopLevelItem(separator);
  }
}

QTreeWidgetItem *CommandListTree::addFolder(const QString &title, int commandType,
                                            QTreeWidgetItem *parentFolder) {
  QTreeWidgetItem *folder =
      parentFolder ? new QTreeWidgetItem(parentFolder) : new QTreeWidgetItem(this);
  folder->setText(0, title);
  folder->setIcon(0, invisibleRootItem()->icon(0));

  std::vector<QAction *> actions;
  CommandManager::instance()->getActions(static_cast<CommandType>(commandType), actions);
  for (QAction *action : actions) {
    CommandItem *item = new CommandItem(folder, action);
    item->setToolTip(0, tr("[Drag&Drop] to copy command to %1").arg(m_dropTargetString));
  }
  return folder;
}

void CommandListTree::displayAll(QTreeWidgetItem *item) {
  if (!item) return;
  for (int i = 0; i < item->childCount(); ++i) displayAll(item->child(i));
  item->setHidden(false);
  item->setExpanded(false);
}

void CommandListTree::hideAll(QTreeWidgetItem *item) {
  if (!item) return;
  for (int i = 0; i < item->childCount(); ++i) hideAll(item->child(i));
  item->setHidden(true);
  item->setExpanded(false);
}

void CommandListTree::searchItems(const QString &searchWord) {
  if (searchWord.isEmpty()) {
    for (int i = 0; i < topLevelItemCount(); ++i) displayAll(topLevelItem(i));
    const QList<QTreeWidgetItem *> menus =
        findItems(tr("Menu Commands"), Qt::MatchExactly, 0);
    for (QTreeWidgetItem *item : menus) item->setExpanded(true);
    update();
    return;
  }

  for (int i = 0; i < topLevelItemCount(); ++i) hideAll(topLevelItem(i));
  const QList<QTreeWidgetItem *> found =
      findItems(searchWord, Qt::MatchContains | Qt::MatchRecursive, 0);
  for (QTreeWidgetItem *item : found) {
    for (QTreeWidgetItem *shown = item; shown; shown = shown->parent()) {
      shown->setHidden(false);
      shown->setExpanded(true);
    }
  }
  update();
}

QString CommandListTree::dragText(QTreeWidgetItem *item) {
  if (CommandItem *commandItem = dynamic_cast<CommandItem *>(item)) {
    const char *id = CommandManager::instance()->getIdFromAction(commandItem->getAction());
    return id ? QString::fromUtf8(id) : QString();
  }
  if (dynamic_cast<SeparatorItem *>(item)) return "separator";
  return QString();
}

void CommandListTree::mousePressEvent(QMouseEvent *event) {
  QTreeWidgetItem *item = itemAt(event->pos());
  setCurrentItem(item);

  const QString text = dragText(item);
  if (!text.isEmpty()) {
    QString pictureText;
    if (CommandItem *commandItem = dynamic_cast<CommandItem *>(item))
      pictureText = commandItem->getAction()->text().remove('&');
    else
      pictureText = tr("----Separator----");

    const QFontMetrics metrics(QApplication::font());
    const QRect bounds = metrics.boundingRect(pictureText);
    QPixmap picture(bounds.width() + 4, bounds.height() + 4);
    picture.fill(Qt::white);
    {
      QPainter painter(&picture);
      painter.setFont(QApplication::font());
      painter.setPen(Qt::black);
      painter.drawText(picture.rect(), Qt::AlignCenter, pictureText);
    }

    QMimeData *mimeData = new QMimeData;
    mimeData->setText(text);
    QDrag *drag = new QDrag(this);
    drag->setMimeData(mimeData);
    drag->setPixmap(picture);
    drag->exec(Qt::CopyAction);
  }

  QTreeWidget::mousePressEvent(event);
}
