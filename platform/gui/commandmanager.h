#pragma once

#include "tselection.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QIcon;
class MenuItemHandler;

// The kinds of command; editors and menus group commands by it. The values
// are stored in files, so they never change.
enum CommandType {
  UndefinedCommandType = 0,
  RightClickMenuCommandType,       // 1
  MenuFileCommandType,             // 2
  MenuEditCommandType,             // 3
  MenuScanCleanupCommandType,      // 4
  MenuLevelCommandType,            // 5
  MenuXsheetCommandType,           // 6
  MenuCellsCommandType,            // 7
  MenuPlayCommandType,             // 8
  MenuRenderCommandType,           // 9
  MenuViewCommandType,             // 10
  MenuWindowsCommandType,          // 11
  MenuHelpCommandType,             // 12
  PlaybackCommandType,             // 13
  RGBACommandType,                 // 14
  FillCommandType,                 // 15
  ToolCommandType,                 // 16
  ToolModifierCommandType,         // 17
  ZoomCommandType,                 // 18
  MiscCommandType,                 // 19
  StopMotionCommandType,           // 20
  CellMarkCommandType,             // 21
  MenuCommandType,                 // 22
  VisualizationButtonCommandType,  // 23
  SpecialModifierKeyType,          // 24
  HiddenCommandType                // 25
};

// The registry of every command: id, action, type, shortcuts, icon name and
// the handler that runs when the action is triggered.
//
// A command runs the handler that the current selection bound to its id
// (TSelectionHandle) when there is one, else its own handler. Handlers may
// be given before the id is defined; they take effect at definition.
//
// Shortcuts given at definition are defaults. The user's changes are kept in
// "shortcuts.ini" under the profile folder (TEnv::getProfileDir()), section
// "shortcuts", one entry per changed command; an empty entry means the
// command has no shortcut. loadShortcuts() puts them in place. A shortcut
// text belongs to one command at a time.
class CommandManager final : public QObject {
  Q_OBJECT

public:
  static CommandManager *instance();

  // Registers the action under the id; the action takes the default shortcut
  // (portable key-sequence text, UTF-8) or the user's saved one once loaded.
  // Defining an id again replaces its action. The action is not owned.
  void define(CommandId id, CommandType type, const std::string &defaultShortcut,
              QAction *action, const char *iconSVGName = "");

  // Null for an id never defined. Nothing is made on demand: the callers
  // pass false and the flag is ignored.
  QAction *getAction(CommandId id, bool createIfNeeded = false) const;
  // A new action that stands for the command elsewhere (another window's
  // tool bar): same label (for toggle texts, the one matching state), icon
  // and check state; triggering it runs the command. Owned by parent. Null
  // for an undefined id.
  QAction *createAction(CommandId id, QObject *parent, bool state = true);

  // Appends the actions of the type, in definition order.
  void getActions(CommandType type, std::vector<QAction *> &actions) const;
  void getActions(CommandType type, QList<QAction *> &actions) const;
  // Null when the action is no command's.
  const char *getIdFromAction(QAction *action) const;
  bool isDefined(CommandId id) const { return getAction(id) != nullptr; }
  CommandType getType(CommandId id) const;
  // Empty for an undefined id or a command without an icon.
  const char *getIconName(CommandId id) const;

  // Shortcuts as portable key-sequence texts ("Ctrl+Shift+S").
  // The command whose current shortcut is keys, or null.
  QAction *getActionFromShortcut(const QString &keys) const;
  // The shortcut text a pressed key stands for: Shift counts only where it
  // does not merely type the symbol ("#" is Shift+3 on many keyboards), as
  // Qt's own shortcuts match it. Empty for no key.
  static QString shortcutOfKey(int key, Qt::KeyboardModifiers modifiers);
  QString getShortcutFromAction(QAction *action) const;
  QString getShortcutFromId(CommandId id) const;
  QString getShortcut(CommandId id) const { return getShortcutFromId(id); }
  QString getDefaultShortcut(CommandId id) const;
  // The first key (with modifiers) of the command's shortcut, 0 when none.
  int getKeyFromId(CommandId id) const;

  // Gives the command the shortcut (empty: none) and saves it in the user's
  // file at once. A command that held the same shortcut loses it, and that
  // is saved too. Both callers' forms (a captured shortcut, a removal) are
  // saved alike; the flag only exists for them. False when the file could
  // not be written (the shortcut still applies for this run).
  bool setShortcut(QAction *action, const QString &shortcut, bool keepDefault = true);
  bool setShortcut(CommandId id, const QString &shortcut, bool keepDefault = true);
  // Puts the user's saved shortcuts in place of the defaults; ids defined
  // later take theirs at definition.
  void loadShortcuts();
  // "shortcuts.ini" in the profile folder in force.
  static QString getShortcutFilePath();

  // Takes ownership; replaces (and deletes) the id's former handler.
  void setHandler(CommandId id, CommandHandlerInterface *handler);
  // The handler object the program made for the id (a selection's binding
  // is not one); null when the id has none or another kind of handler.
  MenuItemHandler *getMenuItemHandler(CommandId id) const;
  // Whether the program gave the id a handler of any kind (a selection's
  // binding does not count).
  bool hasHandler(CommandId id) const;
  // Runs the command as the user's trigger would: a checkable command
  // changes state first. Nothing happens for a disabled command (false). An
  // id with a handler but no action runs the handler; false when it has
  // none.
  bool execute(CommandId id);
  // Runs the command's handler (the selection's first) without touching
  // the action.
  bool execute(QAction *action);

  void enable(CommandId id, bool enabled);
  void setChecked(CommandId id, bool checked);
  // onText offers to switch the state on, offText to switch it off: the
  // action shows onText while unchecked and offText while checked.
  void setToggleTexts(CommandId id, const QString &onText, const QString &offText);

  // Shows text on the command's action until restoreText, over its own label
  // and over a selection's: labels that a selection switch sets or gives back
  // meanwhile wait underneath, so the action never keeps a stale one.
  void setTemporaryText(CommandId id, const QString &text);
  void restoreText(CommandId id);

  // Renders the command's icon again at size, for buttons bigger than menus.
  void enlargeIcon(CommandId id, const QSize &size);

signals:
  // A command was chosen that nothing can run now: neither the current
  // selection nor the program has a handler for it (it works on a selection
  // there is none of). text is the command's label.
  void commandNotRun(const QString &id, const QString &text);

private slots:
  void onActionTriggered();
  void onActionToggled(bool checked);
  void onActionDestroyed(QObject *object);
  void onSelectionSwitched();

private:
  struct Node {
    std::string m_id;
    CommandType m_type = UndefinedCommandType;
    QPointer<QAction> m_action;
    std::string m_iconName;
    QString m_defaultShortcut;
    std::shared_ptr<CommandHandlerInterface> m_handler;
    QString m_onText, m_offText;
    bool m_hasToggleTexts = false;
    bool m_toggleState    = false;
    int m_enabled         = -1;  // set before definition; -1: untouched
    int m_order           = -1;  // definition order
  };

  CommandManager();
  Node *getNode(CommandId id) const;
  Node *getNode(CommandId id, bool create);
  Node *getNode(QAction *action) const;
  bool runHandler(const std::string &id);
  void updateToggleText(Node *node);
  void applyShortcut(Node *node, const QString &shortcut);
  bool saveShortcuts(const std::map<std::string, QString> &changes);
  void restoreAlternativeNames();
  // The text the action shows once no temporary text covers it.
  QString restingText(QAction *action) const;
  void setRestingText(QAction *action, const QString &text);

  std::map<std::string, std::unique_ptr<Node>> m_nodes;
  // Keyed by the QObject part: an action being destroyed is no longer a QAction.
  std::map<const QObject *, Node *> m_byAction;
  int m_defineCount = 0;
  // Loaded by loadShortcuts and kept up to date by setShortcut.
  std::map<std::string, QString> m_savedShortcuts;
  bool m_shortcutsLoaded = false;
  // Actions showing a selection's label, with the label they had before.
  std::map<const QObject *, std::pair<QPointer<QAction>, QString>> m_renamed;
  // Actions showing a temporary text, with the text under it.
  std::map<const QObject *, std::pair<QPointer<QAction>, QString>> m_temporary;
};

// Base of the handler objects that programs create as static objects, one
// per command: building one registers it as the handler of the id, also
// before the id is defined.
class MenuItemHandler : public QObject {
  Q_OBJECT

public:
  explicit MenuItemHandler(CommandId id);
  ~MenuItemHandler() override;

  virtual void execute() = 0;

private:
  std::string m_id;
};
