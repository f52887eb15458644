#pragma once

// The creators of the command catalogue. Each makes one command: an RkAction
// child of owner (the main window) with its label translated in the context
// "MainWindow", defined in the command manager under id with its type,
// default shortcut and icon name. Every command but the miscellaneous ones is
// added to owner, so its shortcut works wherever the focus is in the window.
// Status tips arrive translated; joinStatusTips builds one of several
// sentences.

#include "commandmanager.h"
#include "preferencesitemids.h"

#include <QList>
#include <QString>

#include <initializer_list>

class QAction;
class QActionGroup;
class QWidget;

namespace TEnv {
class IntVar;
}

// Between the sentences of a status tip: exactly 20 spaces.
QString statusTipSeparator();
// The text translated in the context "MainWindow".
QString mainWindowTr(const char *text);
// Each sentence translated in the context "MainWindow", joined by the
// separator.
QString joinStatusTips(std::initializer_list<const char *> sentences);

// The general creator: translate, create, (MenuEditCommandType: icon text =
// label), icon in menus only when the preferences showAdvancedOptions and
// showIconsInMenu are both on, icon, add to owner, define, status tip.
QAction *createAction(QWidget *owner, const char *id, const char *name,
                      const QString &defaultShortcut, QString newStatusTip, CommandType type,
                      const char *iconSVGName = "");

QAction *createRightClickMenuAction(QWidget *owner, const char *id, const char *name,
                                    const QString &defaultShortcut, const char *iconSVGName = "",
                                    QString newStatusTip = QString());
QAction *createMenuFileAction(QWidget *owner, const char *id, const char *name,
                              const QString &defaultShortcut, const char *iconSVGName = "",
                              QString newStatusTip = QString());
QAction *createMenuEditAction(QWidget *owner, const char *id, const char *name,
                              const QString &defaultShortcut, const char *iconSVGName = "",
                              QString newStatusTip = QString());
QAction *createMenuScanCleanupAction(QWidget *owner, const char *id, const char *name,
                                     const QString &defaultShortcut, const char *iconSVGName = "",
                                     QString newStatusTip = QString());
QAction *createMenuLevelAction(QWidget *owner, const char *id, const char *name,
                               const QString &defaultShortcut, const char *iconSVGName = "",
                               QString newStatusTip = QString());
QAction *createMenuXsheetAction(QWidget *owner, const char *id, const char *name,
                                const QString &defaultShortcut, const char *iconSVGName = "",
                                QString newStatusTip = QString());
QAction *createMenuCellsAction(QWidget *owner, const char *id, const char *name,
                               const QString &defaultShortcut, const char *iconSVGName = "",
                               QString newStatusTip = QString());
QAction *createMenuPlayAction(QWidget *owner, const char *id, const char *name,
                              const QString &defaultShortcut, const char *iconSVGName = "",
                              QString newStatusTip = QString());
QAction *createMenuRenderAction(QWidget *owner, const char *id, const char *name,
                                const QString &defaultShortcut, const char *iconSVGName = "",
                                QString newStatusTip = QString());
QAction *createMenuWindowsAction(QWidget *owner, const char *id, const char *name,
                                 const QString &defaultShortcut, const char *iconSVGName = "",
                                 QString newStatusTip = QString());
QAction *createMenuHelpAction(QWidget *owner, const char *id, const char *name,
                              const QString &defaultShortcut, const char *iconSVGName = "",
                              QString newStatusTip = QString());
QAction *createRGBAAction(QWidget *owner, const char *id, const char *name,
                          const QString &defaultShortcut, const char *iconSVGName = "",
                          QString newStatusTip = QString());
QAction *createFillAction(QWidget *owner, const char *id, const char *name,
                          const QString &defaultShortcut, const char *iconSVGName = "",
                          QString newStatusTip = QString());
QAction *createViewerAction(QWidget *owner, const char *id, const char *name,
                            const QString &defaultShortcut, const char *iconSVGName = "",
                            QString newStatusTip = QString());
QAction *createStopMotionAction(QWidget *owner, const char *id, const char *name,
                                const QString &defaultShortcut, const char *iconSVGName = "",
                                QString newStatusTip = QString());
// No shortcut.
QAction *createVisualizationButtonAction(QWidget *owner, const char *id, const char *name,
                                         const char *iconSVGName = "",
                                         QString newStatusTip = QString());
// No icon.
QAction *createSpecialModifierAction(QWidget *owner, const char *id, const char *name,
                                     const QString &defaultShortcut,
                                     QString newStatusTip = QString());
// ToolModifierCommandType; no icon text and no icon-in-menu setting.
QAction *createToolOptionsAction(QWidget *owner, const char *id, const char *name,
                                 const QString &defaultShortcut, const char *iconSVGName = "",
                                 QString newStatusTip = QString());
// MiscCommandType: no icon, and not added to owner, so its shortcut acts only
// where the action is added to a widget or menu.
QAction *createMiscAction(QWidget *owner, const char *id, const char *name,
                          const QString &defaultShortcut, QString newStatusTip = QString());
// ToolCommandType: checkable, in the exclusive group tools (choosing a tool
// unchecks the former one). Note the icon name before the label.
QAction *createToolAction(QWidget *owner, const char *id, const char *iconName, const char *name,
                          const QString &defaultShortcut, QString newStatusTip,
                          QActionGroup *tools);

// The settings variable of a toggle: its key and its default.
struct ToggleVar {
  const char *name;
  int defaultValue;
};

// A checkable command. When it starts on it is triggered once, as a user
// would, before anything of the catalogue listens to it. When owner has a
// slot onMenuCheckboxChanged(), the action's changed() signal goes to it.
QAction *createToggle(QWidget *owner, const char *id, const char *name,
                      const QString &defaultShortcut, bool startStatus, CommandType type,
                      const char *iconSVGName = "", QString newStatusTip = QString());
// The start state from the settings variable (on when non-zero), which is
// created here, read once and written (1 or 0) whenever the toggle changes
// state, so the state survives a restart.
QAction *createToggle(QWidget *owner, const char *id, const char *name,
                      const QString &defaultShortcut, ToggleVar variable, CommandType type,
                      const char *iconSVGName = "", QString newStatusTip = QString());
// The start state from a boolean preference, read once.
QAction *createToggle(QWidget *owner, const char *id, const char *name,
                      const QString &defaultShortcut, PreferencesItemId preference,
                      CommandType type, const char *iconSVGName = "",
                      QString newStatusTip = QString());
// The variable a toggle was created with (createToggle with a ToggleVar), by
// the variable's key; null when no toggle made it.
TEnv::IntVar *getToggleVariable(const char *name);

// A submenu command (MenuCommandType, no shortcut, no icon); returns the
// submenu's menu action, whose menu() is an RkMenuAction with the entries.
QAction *createMenuAction(QWidget *owner, const char *id, const char *name, QList<QString> list,
                          QString newStatusTip = QString(), bool isForRecentFiles = false);
