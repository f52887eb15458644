#include "commanddefinition.h"

#include "iconutils.h"
#include "preferences.h"
#include "rkaction.h"
#include "tenv.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QIcon>
#include <QWidget>

#include <map>
#include <memory>
#include <string>

namespace {

// The toggles' settings variables, by key; alive for the whole run.
std::map<std::string, std::unique_ptr<TEnv::IntVar>> &toggleVariables() {
  static auto *variables = new std::map<std::string, std::unique_ptr<TEnv::IntVar>>();
  return *variables;
}

bool iconsVisibleInMenus() {
  Preferences *preferences = Preferences::instance();
  return preferences->getBoolValue(showAdvancedOptions) &&
         preferences->getBoolValue(showIconsInMenu);
}

QAction *makeToggle(QWidget *owner, const char *id, const char *name,
                    const QString &defaultShortcut, bool startStatus, CommandType type,
                    const char *iconSVGName, const QString &newStatusTip) {
  QAction *action = createAction(owner, id, name, defaultShortcut, newStatusTip, type, iconSVGName);
  if (!iconSVGName || !*iconSVGName) action->setIcon(QIcon());
  action->setCheckable(true);
  // Before anyone of the catalogue listens, so nothing is written back now.
  if (startStatus) action->trigger();
  if (owner && owner->metaObject()->indexOfSlot("onMenuCheckboxChanged()") >= 0)
    QObject::connect(action, SIGNAL(changed()), owner, SLOT(onMenuCheckboxChanged()));
  return action;
}

}  // namespace

QString statusTipSeparator() { return QString(20, QLatin1Char(' ')); }

QString mainWindowTr(const char *text) {
  return QCoreApplication::translate("MainWindow", text);
}

QString joinStatusTips(std::initializer_list<const char *> sentences) {
  QStringList translated;
  for (const char *sentence : sentences) translated.append(mainWindowTr(sentence));
  return translated.join(statusTipSeparator());
}

QAction *createAction(QWidget *owner, const char *id, const char *name,
                      const QString &defaultShortcut, QString newStatusTip, CommandType type,
                      const char *iconSVGName) {
  QString label   = mainWindowTr(name);
  QAction *action = new RkAction(label, owner);
  if (type == MenuEditCommandType) action->setIconText(label);
  action->setIconVisibleInMenu(iconsVisibleInMenus());
  if (iconSVGName && *iconSVGName) action->setIcon(createQIcon(iconSVGName, false, true));
  if (owner) owner->addAction(action);
  CommandManager::instance()->define(id, type, defaultShortcut.toStdString(), action, iconSVGName);
  action->setStatusTip(newStatusTip);
  return action;
}

#define QUILBO_TYPED_CREATOR(creator, commandType)                                            \
  QAction *creator(QWidget *owner, const char *id, const char *name,                         \
                   const QString &defaultShortcut, const char *iconSVGName,                  \
                   QString newStatusTip) {                                                   \
    return createAction(owner, id, name, defaultShortcut, newStatusTip, commandType,         \
                        iconSVGName);                                                        \
  }

QUILBO_TYPED_CREATOR(createRightClickMenuAction, RightClickMenuCommandType)
QUILBO_TYPED_CREATOR(createMenuFileAction, MenuFileCommandType)
QUILBO_TYPED_CREATOR(createMenuEditAction, MenuEditCommandType)
QUILBO_TYPED_CREATOR(createMenuScanCleanupAction, MenuScanCleanupCommandType)
QUILBO_TYPED_CREATOR(createMenuLevelAction, MenuLevelCommandType)
QUILBO_TYPED_CREATOR(createMenuXsheetAction, MenuXsheetCommandType)
QUILBO_TYPED_CREATOR(createMenuCellsAction, MenuCellsCommandType)
QUILBO_TYPED_CREATOR(createMenuPlayAction, MenuPlayCommandType)
QUILBO_TYPED_CREATOR(createMenuRenderAction, MenuRenderCommandType)
QUILBO_TYPED_CREATOR(createMenuWindowsAction, MenuWindowsCommandType)
QUILBO_TYPED_CREATOR(createMenuHelpAction, MenuHelpCommandType)
QUILBO_TYPED_CREATOR(createRGBAAction, RGBACommandType)
QUILBO_TYPED_CREATOR(createFillAction, FillCommandType)
QUILBO_TYPED_CREATOR(createViewerAction, ZoomCommandType)
QUILBO_TYPED_CREATOR(createStopMotionAction, StopMotionCommandType)

#undef QUILBO_TYPED_CREATOR

QAction *createVisualizationButtonAction(QWidget *owner, const char *id, const char *name,
                                         const char *iconSVGName, QString newStatusTip) {
  return createAction(owner, id, name, QString(), newStatusTip, VisualizationButtonCommandType,
                      iconSVGName);
}

QAction *createSpecialModifierAction(QWidget *owner, const char *id, const char *name,
                                     const QString &defaultShortcut, QString newStatusTip) {
  return createAction(owner, id, name, defaultShortcut, newStatusTip, SpecialModifierKeyType, "");
}

QAction *createToolOptionsAction(QWidget *owner, const char *id, const char *name,
                                 const QString &defaultShortcut, const char *iconSVGName,
                                 QString newStatusTip) {
  QAction *action = new RkAction(mainWindowTr(name), owner);
  if (iconSVGName && *iconSVGName) action->setIcon(createQIcon(iconSVGName, false, true));
  if (owner) owner->addAction(action);
  action->setStatusTip(newStatusTip);
  CommandManager::instance()->define(id, ToolModifierCommandType, defaultShortcut.toStdString(),
                                     action, iconSVGName);
  return action;
}

QAction *createMiscAction(QWidget *owner, const char *id, const char *name,
                          const QString &defaultShortcut, QString newStatusTip) {
  QAction *action = new RkAction(mainWindowTr(name), owner);
  action->setStatusTip(newStatusTip);
  CommandManager::instance()->define(id, MiscCommandType, defaultShortcut.toStdString(), action,
                                     "");
  return action;
}

QAction *createToolAction(QWidget *owner, const char *id, const char *iconName, const char *name,
                          const QString &defaultShortcut, QString newStatusTip,
                          QActionGroup *tools) {
  QIcon icon      = createQIcon(iconName, false, false);
  QAction *action = new RkAction(icon, mainWindowTr(name), owner);
  action->setCheckable(true);
  if (tools) tools->addAction(action);
  action->setStatusTip(newStatusTip);
  if (owner) owner->addAction(action);
  CommandManager::instance()->define(id, ToolCommandType, defaultShortcut.toStdString(), action,
                                     iconName);
  return action;
}

QAction *createToggle(QWidget *owner, const char *id, const char *name,
                      const QString &defaultShortcut, bool startStatus, CommandType type,
                      const char *iconSVGName, QString newStatusTip) {
  return makeToggle(owner, id, name, defaultShortcut, startStatus, type, iconSVGName,
                    newStatusTip);
}

QAction *createToggle(QWidget *owner, const char *id, const char *name,
                      const QString &defaultShortcut, ToggleVar variable, CommandType type,
                      const char *iconSVGName, QString newStatusTip) {
  std::unique_ptr<TEnv::IntVar> &var = toggleVariables()[variable.name];
  if (!var) var.reset(new TEnv::IntVar(variable.name, variable.defaultValue));
  TEnv::IntVar *stored = var.get();
  QAction *action      = makeToggle(owner, id, name, defaultShortcut, int(*stored) != 0, type,
                                    iconSVGName, newStatusTip);
  QObject::connect(action, &QAction::toggled, action, [stored](bool on) { *stored = on ? 1 : 0; });
  return action;
}

QAction *createToggle(QWidget *owner, const char *id, const char *name,
                      const QString &defaultShortcut, PreferencesItemId preference,
                      CommandType type, const char *iconSVGName, QString newStatusTip) {
  return makeToggle(owner, id, name, defaultShortcut,
                    Preferences::instance()->getBoolValue(preference), type, iconSVGName,
                    newStatusTip);
}

TEnv::IntVar *getToggleVariable(const char *name) {
  if (!name) return nullptr;
  auto it = toggleVariables().find(name);
  return it == toggleVariables().end() ? nullptr : it->second.get();
}

QAction *createMenuAction(QWidget *owner, const char *id, const char *name, QList<QString> list,
                          QString newStatusTip, bool isForRecentFiles) {
  RkMenuAction *menu = new RkMenuAction(mainWindowTr(name), owner, list, isForRecentFiles);
  QAction *action    = menu->menuAction();
  action->setStatusTip(newStatusTip);
  if (owner) owner->addAction(action);
  CommandManager::instance()->define(id, MenuCommandType, std::string(), action, "");
  return action;
}
