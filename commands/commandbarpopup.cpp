#include "commandbarpopup.h"

#include "commandbar.h"
#include "commandlisttree.h"
#include "commandmanager.h"
#include "dialogs.h"
#include "kravofolder.h"
#include "replacingfile.h"
#include "tapp.h"
#include "texception.h"
#include "tsystem.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

bool isWritableFile(const TFilePath &fp) {
  const QFileInfo info(fp.getQString());
  return !fp.isEmpty() && info.exists() && (info.permissions() & QFileDevice::WriteOwner);
}

}  // namespace

CommandBarTree::CommandBarTree(TFilePath &path, TFilePath &defaultPath, QWidget *parent)
    : QTreeWidget(parent) {
  setObjectName("SolidLineFrame");
  setAlternatingRowColors(true);
  setDragEnabled(true);
  setDropIndicatorShown(true);
  setDefaultDropAction(Qt::MoveAction);
  setDragDropMode(QAbstractItemView::DragDrop);
  setIconSize(QSize(21, 17));
  setColumnCount(1);
  header()->close();

  TFilePath fp;
  if (isWritableFile(path))
    fp = path;
  else if (isWritableFile(defaultPath))
    fp = defaultPath;
  else
    fp = KravoFolder::getTemplateModuleDir() + (path.getName() == "quicktoolbar"
                                                    ? "quicktoolbar.xml"
                                                    : "commandbar.xml");
  loadMenuTree(fp);
}

void CommandBarTree::loadMenuTree(const TFilePath &fp) {
  QFile file(fp.getQString());
  if (!file.open(QFile::ReadOnly | QFile::Text)) {
    qDebug() << "Cannot read file" << file.errorString();
    return;
  }

  CommandManager *manager = CommandManager::instance();
  QXmlStreamReader reader(&file);
  if (reader.readNextStartElement()) {
    if (reader.name() == QLatin1String("commandbar")) {
      int read = 0;
      while (reader.readNextStartElement()) {
        // As the bar itself does, a file of more entries is taken as damaged.
        if (++read > CommandBar::kMaxEntries) {
          qWarning() << "Command bar file" << fp.getQString() << "holds more than"
                     << CommandBar::kMaxEntries << "entries; it is not read";
          clear();
          return;
        }
        if (reader.name() == QLatin1String("command")) {
          const QString id = reader.readElementText();
          if (reader.hasError()) break;
          if (QAction *action = manager->getAction(id.toStdString().c_str(), false))
            addTopLevelItem(new CommandItem(nullptr, action));
        } else if (reader.name() == QLatin1String("separator")) {
          addTopLevelItem(new SeparatorItem(nullptr));
          reader.skipCurrentElement();
        } else
          reader.skipCurrentElement();
      }
    } else
      reader.raiseError(tr("Incorrect file"));
  }
  if (reader.hasError()) qDebug() << "Cannot read menubar xml";
}

bool CommandBarTree::saveMenuTree(TFilePath &path) {
  // A bar file of more entries is not read back: it is not written.
  if (topLevelItemCount() > CommandBar::kMaxEntries) {
    RkGui::error(tr("The command bar could not be saved:") + "\n" +
                 tr("It holds %1 entries, and a command bar holds at most %2.")
                     .arg(topLevelItemCount())
                     .arg(CommandBar::kMaxEntries));
    return false;
  }
  QByteArray bytes;
  QXmlStreamWriter writer(&bytes);
  writer.setAutoFormatting(true);
  writer.writeStartDocument();
  writer.writeStartElement("commandbar");
  saveMenuRecursive(writer, invisibleRootItem());
  writer.writeEndElement();
  writer.writeEndDocument();
  // Written beside the target and renamed over it, so a failure keeps the old file.
  try {
    ReplacingFile::writeFile(path, bytes);
  } catch (const TException &e) {
    RkGui::error(tr("The command bar could not be saved:") + "\n" +
                 QString::fromStdWString(e.getMessage()));
    return false;
  }
  return true;
}

void CommandBarTree::saveMenuRecursive(QXmlStreamWriter &writer, QTreeWidgetItem *parentItem) {
  CommandManager *manager = CommandManager::instance();
  for (int i = 0; i < parentItem->childCount(); ++i) {
    QTreeWidgetItem *item = parentItem->child(i);
    if (CommandItem *command = dynamic_cast<CommandItem *>(item)) {
      const char *id = manager->getIdFromAction(command->getAction());
      if (id) writer.writeTextElement("command", QString::fromUtf8(id));
    } else if (dynamic_cast<SeparatorItem *>(item))
      writer.writeEmptyElement("separator");
  }
}

QStringList CommandBarTree::mimeTypes() const { return QStringList("text/plain"); }

bool CommandBarTree::dropMimeData(QTreeWidgetItem *parent, int index, const QMimeData *data,
                                  Qt::DropAction) {
  if (!data || !data->hasText()) return false;
  const QString text = data->text();
  if (text.isEmpty()) return false;

  QTreeWidgetItem *item = nullptr;
  if (text == "separator")
    item = new SeparatorItem(nullptr);
  else {
    QAction *action = CommandManager::instance()->getAction(text.toStdString().c_str(), false);
    if (!action) return false;
    item = new CommandItem(nullptr, action);
  }

  if (parent)
    parent->insertChild(index, item);
  else
    insertTopLevelItem(index, item);
  return true;
}

void CommandBarTree::contextMenuEvent(QContextMenuEvent *event) {
  QTreeWidgetItem *item = itemAt(event->pos());
  setCurrentItem(item);
  if (!item) return;

  QMenu *menu = new QMenu(this);
  QAction *remove = menu->addAction(tr("Remove \"%1\"").arg(item->text(0)));
  connect(remove, &QAction::triggered, this, &CommandBarTree::removeItem);
  menu->exec(event->globalPos());
  delete menu;
}

void CommandBarTree::removeItem() {
  QTreeWidgetItem *item = currentItem();
  if (!item) return;
  if (QTreeWidgetItem *parent = item->parent())
    parent->removeChild(item);
  else
    takeTopLevelItem(indexOfTopLevelItem(item));
  delete item;
}

CommandBarPopup::CommandBarPopup(QString barId, bool isQuickToolbar)
    : Dialog(TApp::instance()->getMainWindow(), true, false, "CustomizeCommandBar") {
  const TFilePath userDir = KravoFolder::getMyModuleDir();
  QString barTitle;
  if (isQuickToolbar) {
    m_path = m_defaultPath = userDir + "quicktoolbar.xml";
    barTitle = tr("Quick Toolbar");
    setWindowTitle(tr("Customize Quick Toolbar"));
  } else {
    m_defaultPath = userDir + "commandbar.xml";
    // Only an id of the form bars are given names a file of its own.
    const TFilePath own = barId.isEmpty() ? TFilePath() : CommandBar::getBarFilePath(barId);
    if (!own.isEmpty()) {
      m_path = own;
      TSystem::touchParentDir(m_path);
    } else
      m_path = m_defaultPath;
    barTitle = tr("Command Bar");
    setWindowTitle(tr("Customize Command Bar"));
  }

  m_commandListTree = new CommandListTree(barTitle, this, true);
  m_menuBarTree     = new CommandBarTree(m_path, m_defaultPath, this);

  QLabel *commandListLabel = new QLabel(tr("Commands"), this);
  QLabel *barLabel         = new QLabel(barTitle, this);
  const QFont titleFont("Arial", 15, QFont::Bold);
  commandListLabel->setFont(titleFont);
  barLabel->setFont(titleFont);

  QLineEdit *searchEdit = new QLineEdit(this);
  searchEdit->setObjectName("CommandBarSearch");
  QLabel *noticeLabel = new QLabel(
      tr("Duplicated commands will be ignored. Only the last one will appear in the toolbar."),
      this);
  QFont noticeFont("Arial", 9, QFont::Normal);
  noticeFont.setItalic(true);
  noticeLabel->setFont(noticeFont);

  m_saveAsDefaultCB = new QCheckBox(tr("Save as Default"), this);
  m_saveAsDefaultCB->setObjectName("SaveAsDefault");
  QPushButton *okBtn = new QPushButton(tr("OK"), this);
  okBtn->setObjectName("OkButton");
  okBtn->setFocusPolicy(Qt::NoFocus);
  QPushButton *cancelBtn = new QPushButton(tr("Cancel"), this);
  cancelBtn->setObjectName("CancelButton");
  cancelBtn->setFocusPolicy(Qt::NoFocus);

  QGridLayout *mainLay = new QGridLayout();
  mainLay->setContentsMargins(5, 5, 5, 5);
  mainLay->setHorizontalSpacing(8);
  mainLay->setVerticalSpacing(5);
  {
    mainLay->addWidget(commandListLabel, 0, 0);
    mainLay->addWidget(barLabel, 0, 1);

    QHBoxLayout *searchLay = new QHBoxLayout();
    searchLay->setContentsMargins(0, 0, 0, 0);
    searchLay->setSpacing(5);
    searchLay->addWidget(new QLabel(tr("Search:"), this), 0);
    searchLay->addWidget(searchEdit);
    mainLay->addLayout(searchLay, 1, 0);
    mainLay->addWidget(m_menuBarTree, 1, 1, 2, 1);
    mainLay->addWidget(m_commandListTree, 2, 0);
    mainLay->addWidget(noticeLabel, 3, 0, 1, 2);
  }
  mainLay->setRowStretch(0, 0);
  mainLay->setRowStretch(1, 1);
  mainLay->setRowStretch(2, 0);
  mainLay->setColumnStretch(0, 1);
  mainLay->setColumnStretch(1, 1);
  m_topLayout->setContentsMargins(0, 0, 0, 0);
  m_topLayout->setSpacing(0);
  m_topLayout->addLayout(mainLay, 1);

  QGridLayout *buttonGrid = new QGridLayout();
  buttonGrid->setContentsMargins(0, 0, 0, 0);
  buttonGrid->setHorizontalSpacing(8);
  buttonGrid->setVerticalSpacing(0);
  {
    buttonGrid->addWidget(m_saveAsDefaultCB, 0, 0);
    QHBoxLayout *buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(30);
    buttons->addWidget(okBtn);
    buttons->addWidget(cancelBtn);
    buttonGrid->addLayout(buttons, 0, 1);
  }
  buttonGrid->setColumnStretch(0, 1);
  buttonGrid->setColumnStretch(1, 1);
  buttonGrid->setColumnStretch(2, 1);
  m_buttonLayout->setContentsMargins(0, 0, 0, 0);
  m_buttonLayout->setSpacing(0);
  m_buttonLayout->addLayout(buttonGrid);

  if (isQuickToolbar) m_saveAsDefaultCB->hide();

  connect(okBtn, &QPushButton::clicked, this, &CommandBarPopup::onOkPressed);
  connect(cancelBtn, &QPushButton::clicked, this, &CommandBarPopup::reject);
  connect(searchEdit, &QLineEdit::textChanged, this, &CommandBarPopup::onSearchTextChanged);
}

void CommandBarPopup::onOkPressed() {
  // A bar that could not be saved keeps the editor open, with the edits.
  if (m_menuBarTree->saveMenuTree(m_saveAsDefaultCB->isChecked() ? m_defaultPath : m_path))
    accept();
}

void CommandBarPopup::onSearchTextChanged(const QString &text) {
  static bool busy = false;
  if (busy) return;
  busy = true;
  m_commandListTree->searchItems(text);
  busy = false;
}
