#include "custompanelmanager.h"

#include "floatingpanelcommand.h"
#include "kravofolder.h"
#include "pane.h"
#include "rkaction.h"
#include "texception.h"
#include "tsystem.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QHBoxLayout>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QUiLoader>
#include <QtMath>

const char *const CustomPanelFolderName = "custompanels";

namespace {

TPanel *buildCustomPanel(const QString &name, QWidget *parent) {
  return CustomPanelManager::instance()->createCustomPanel(name, parent);
}

// Every "Custom_" panel type, from rooms and from the submenu, is built here.
struct CreatorInstaller {
  CreatorInstaller() { TPanelFactory::setCustomPanelCreator(&buildCustomPanel); }
} creatorInstaller;

QAction *findCommandAction(const QString &id) {
  if (id.isEmpty()) return nullptr;
  return CommandManager::instance()->getAction(id.toStdString().c_str());
}

RkMenuAction *customPanelsMenu() {
  QAction *action = CommandManager::instance()->getAction("MI_OpenCustomPanels");
  return action ? qobject_cast<RkMenuAction *>(action->menu()) : nullptr;
}

void bindButton(QAbstractButton *button, QAction *action, const QString &id) {
  CommandManager::instance()->enlargeIcon(id.toStdString().c_str(), button->iconSize());

  if (QToolButton *toolButton = qobject_cast<QToolButton *>(button)) {
    toolButton->setDefaultAction(action);
    toolButton->setObjectName("CustomPanelButton");
    if (toolButton->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
      const int room = toolButton->height() - toolButton->iconSize().height();
      const int padding =
          int((double(room) - toolButton->font().pointSize() * 1.33) / 3.0);
      if (padding > 0) toolButton->setStyleSheet(QString("padding-top: %1;").arg(padding));
    }
    return;
  }

  if (action->isCheckable()) {
    button->setCheckable(true);
    button->setChecked(action->isChecked());
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::setChecked);
    QObject::connect(action, &QAction::toggled, button, &QAbstractButton::setChecked);
  } else {
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
  }
  if (!button->text().isEmpty()) button->setText(action->text());
  button->setIcon(action->icon());
}

// "HScroller__<back>__<fore>" or "VScroller__..."; null for any other name.
MyScroller *makeScroller(const QString &name, QWidget *parent) {
  Qt::Orientation orientation;
  QString prefix;
  if (name.startsWith("HScroller")) {
    orientation = Qt::Horizontal;
    prefix      = "HScroller";
  } else if (name.startsWith("VScroller")) {
    orientation = Qt::Vertical;
    prefix      = "VScroller";
  } else {
    return nullptr;
  }
  const QStringList parts = name.split("__", Qt::KeepEmptyParts);
  if (parts.size() != 3 || parts[0] != prefix) return nullptr;
  return new MyScroller(orientation, parts[1].toStdString().c_str(),
                        parts[2].toStdString().c_str(), parent);
}

}  // namespace

//-----------------------------------------------------------------------------

MyScroller::MyScroller(Qt::Orientation orientation, const char *command1, const char *command2,
                       QWidget *parent)
    : QWidget(parent), m_orientation(orientation) {
  m_actions[0] = findCommandAction(QString::fromUtf8(command1));
  m_actions[1] = findCommandAction(QString::fromUtf8(command2));
}

int MyScroller::coordinate(const QPointF &pos) const {
  return qRound(m_orientation == Qt::Horizontal ? pos.x() : pos.y());
}

void MyScroller::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setPen(m_scrollerBorderColor);
  p.setBrush(QBrush(m_scrollerBGColor, Qt::SolidPattern));
  p.drawRect(0, 0, width() - 1, height() - 1);
  for (int k = 1; k < 8; ++k) {
    if (m_orientation == Qt::Horizontal) {
      const int x = k * width() / 8;
      p.drawLine(x, 0, x, height());
    } else {
      const int y = k * height() / 8;
      p.drawLine(0, y, width(), y);
    }
  }
}

void MyScroller::mousePressEvent(QMouseEvent *event) { m_anchorPos = coordinate(event->localPos()); }

void MyScroller::mouseMoveEvent(QMouseEvent *event) {
  const int c = coordinate(event->localPos());
  if (m_anchorPos - c > 4 && m_actions[0]) {
    m_actions[0]->trigger();
    m_anchorPos = c;
  } else if (c - m_anchorPos > 4 && m_actions[1]) {
    m_actions[1]->trigger();
    m_anchorPos = c;
  }
}

//-----------------------------------------------------------------------------

CustomPanelManager *CustomPanelManager::instance() {
  static CustomPanelManager manager;
  return &manager;
}

TFilePath CustomPanelManager::customPanelFolder() {
  const TFilePath myDir = KravoFolder::getMyModuleDir();
  return myDir.isEmpty() ? TFilePath() : myDir + CustomPanelFolderName;
}

bool CustomPanelManager::isValidPanelName(const QString &name) {
  if (name.isEmpty() || name.startsWith('.') || name.contains("..")) return false;
  for (const QChar c : name)
    if (c == '/' || c == '\\' || c.category() == QChar::Other_Control) return false;
  return true;
}

TFilePath CustomPanelManager::panelFilePath(const QString &name) {
  const TFilePath folder = customPanelFolder();
  if (folder.isEmpty() || !isValidPanelName(name)) return TFilePath();
  const TFilePath path = folder + (name + ".ui");
  // The name was checked; the resolved file must still sit right in the folder.
  if (path.getParentDir() != folder) return TFilePath();
  return path;
}

void CustomPanelManager::prepareLoader(QUiLoader &loader) { loader.clearPluginPaths(); }

void CustomPanelManager::loadCustomPanelEntries() {
  RkMenuAction *menu = customPanelsMenu();
  if (!menu) return;
  if (!menu->isEmpty()) menu->clear();

  const TFilePath folder = customPanelFolder();
  if (TSystem::doesExistFileOrLevel(folder)) {
    TFilePathSet files;
    try {
      TSystem::readDirectory(files, folder, false, true, false);
    } catch (const TException &) {
      files.clear();
    }
    QList<QString> names;
    for (const TFilePath &file : files)
      if (file.getType() == "ui") names.append(QString::fromStdWString(file.getWideName()));
    if (!names.isEmpty()) {
      menu->setActions(names);
      menu->addSeparator();
    }
  }

  QAction *editor = CommandManager::instance()->getAction("MI_CustomPanelEditor");
  menu->addAction(editor ? editor->text() : QString("&Custom Panel Editor..."));
}

TPanel *CustomPanelManager::createCustomPanel(const QString &name, QWidget *parent) {
  TPanel *panel        = new TPanel(parent);
  const QString type   = "Custom_" + name;
  panel->setPanelType(type.toStdString());
  panel->setObjectName(type);
  panel->setWindowTitle(name);

  // The name comes from room files too: only a plain name inside the folder.
  const TFilePath path = panelFilePath(name);
  if (path.isEmpty()) return panel;
  QFile file(path.getQString());
  if (!file.open(QFile::ReadOnly)) return panel;
  QUiLoader loader;
  prepareLoader(loader);
  QWidget *customWidget = loader.load(&file, panel);
  file.close();
  if (!customWidget) return panel;

  initializeControl(customWidget);
  panel->setWidget(customWidget);
  return panel;
}

void CustomPanelManager::initializeControl(QWidget *customWidget) {
  for (QAbstractButton *button : customWidget->findChildren<QAbstractButton *>()) {
    const QString id = button->objectName();
    QAction *action  = findCommandAction(id);
    if (action) bindButton(button, action, id);
  }

  for (QWidget *widget : customWidget->findChildren<QWidget *>()) {
    if (qobject_cast<QAbstractButton *>(widget) || widget->layout()) continue;
    MyScroller *scroller = makeScroller(widget->objectName(), widget);
    if (!scroller) continue;
    QHBoxLayout *layout = new QHBoxLayout(widget);
    layout->setMargin(0);
    layout->setSpacing(0);
    layout->addWidget(scroller);
  }
}

//-----------------------------------------------------------------------------

void OpenCustomPanelCommandHandler::execute() {
  RkMenuAction *menu = customPanelsMenu();
  if (!menu) return;
  const int index = menu->getTriggeredActionIndex();
  if (index < 0) {
    if (QAction *editor = CommandManager::instance()->getAction("MI_CustomPanelEditor"))
      editor->trigger();
    return;
  }
  const QList<QAction *> entries = menu->actions();
  if (index >= entries.size()) return;
  const QString name = entries.at(index)->text();
  OpenFloatingPanel::getOrOpenFloatingPanel(("Custom_" + name).toStdString());
}

OpenCustomPanelCommandHandler openCustomPanelCommandHandler;
