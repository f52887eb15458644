#include "commandmanager.h"

#include "iconutils.h"
#include "tenv.h"
#include "tselectionhandle.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QPointer>
#include <QSettings>
#include <QStringList>

namespace {

const char *const kShortcutFileName = "shortcuts.ini";
const char *const kShortcutGroup    = "shortcuts";

// The one spelling of a key sequence, so texts compare equal.
QString normalizedShortcut(const QString &text) {
  if (text.trimmed().isEmpty()) return QString();
  return QKeySequence::fromString(text, QKeySequence::PortableText)
      .toString(QKeySequence::PortableText);
}

QString actionShortcut(const QAction *action) {
  return action ? action->shortcut().toString(QKeySequence::PortableText) : QString();
}

// Runs a MenuItemHandler while it lives; the manager owns this, the program
// owns the handler object.
class MenuItemHandlerRunner final : public CommandHandlerInterface {
  QPointer<MenuItemHandler> m_handler;

public:
  explicit MenuItemHandlerRunner(MenuItemHandler *handler) : m_handler(handler) {}
  MenuItemHandler *handler() const { return m_handler; }
  void execute() override {
    if (m_handler) m_handler->execute();
  }
};

}  // namespace

CommandManager::CommandManager() {
  connect(TSelectionHandle::getCurrent(), &TSelectionHandle::selectionSwitched, this,
          &CommandManager::onSelectionSwitched);
}

CommandManager *CommandManager::instance() {
  // Never deleted: static handler objects reach it during their destruction.
  static CommandManager *manager = new CommandManager();
  return manager;
}

CommandManager::Node *CommandManager::getNode(CommandId id) const {
  if (!id) return nullptr;
  auto it = m_nodes.find(id);
  return it == m_nodes.end() ? nullptr : it->second.get();
}

CommandManager::Node *CommandManager::getNode(CommandId id, bool create) {
  Node *node = getNode(id);
  if (node || !create || !id || !*id) return node;
  std::unique_ptr<Node> &slot = m_nodes[id];
  slot.reset(new Node);
  slot->m_id = id;
  return slot.get();
}

CommandManager::Node *CommandManager::getNode(QAction *action) const {
  if (!action) return nullptr;
  auto it = m_byAction.find(action);
  return it == m_byAction.end() ? nullptr : it->second;
}

void CommandManager::define(CommandId id, CommandType type, const std::string &defaultShortcut,
                            QAction *action, const char *iconSVGName) {
  if (!id || !*id || !action) return;
  Node *node = getNode(id, true);
  if (node->m_action && node->m_action != action) {
    disconnect(node->m_action, nullptr, this, nullptr);
    m_byAction.erase(node->m_action.data());
  }
  // An action moved to another id leaves the former one.
  if (Node *former = getNode(action); former && former != node) former->m_action = nullptr;

  node->m_type            = type;
  node->m_action          = action;
  node->m_iconName        = iconSVGName ? iconSVGName : "";
  node->m_defaultShortcut = normalizedShortcut(QString::fromUtf8(defaultShortcut.c_str()));
  node->m_order           = m_defineCount++;
  m_byAction[action]      = node;

  connect(action, &QAction::triggered, this, &CommandManager::onActionTriggered,
          Qt::UniqueConnection);
  connect(action, &QAction::toggled, this, &CommandManager::onActionToggled,
          Qt::UniqueConnection);
  connect(action, &QObject::destroyed, this, &CommandManager::onActionDestroyed,
          Qt::UniqueConnection);

  auto saved = m_savedShortcuts.find(node->m_id);
  applyShortcut(node, m_shortcutsLoaded && saved != m_savedShortcuts.end()
                          ? saved->second
                          : node->m_defaultShortcut);
  if (node->m_enabled >= 0) action->setEnabled(node->m_enabled != 0);
  if (node->m_hasToggleTexts) updateToggleText(node);
}

QAction *CommandManager::getAction(CommandId id, bool createIfNeeded) const {
  Node *node = getNode(id);
  return node ? node->m_action.data() : nullptr;
}

QAction *CommandManager::createAction(CommandId id, QObject *parent, bool state) {
  Node *node = getNode(id);
  if (!node || !node->m_action) return nullptr;
  QAction *source = node->m_action;
  QString text    = source->text();
  if (node->m_hasToggleTexts) text = state ? node->m_offText : node->m_onText;
  QAction *action = new QAction(source->icon(), text, parent);
  action->setStatusTip(source->statusTip());
  if (source->isCheckable()) {
    action->setCheckable(true);
    action->setChecked(state);
  }
  std::string commandId = node->m_id;
  connect(action, &QAction::triggered, this, [this, commandId]() { execute(commandId.c_str()); });
  return action;
}

void CommandManager::getActions(CommandType type, std::vector<QAction *> &actions) const {
  std::vector<const Node *> nodes;
  for (const auto &item : m_nodes)
    if (item.second->m_action && item.second->m_type == type) nodes.push_back(item.second.get());
  std::sort(nodes.begin(), nodes.end(),
            [](const Node *a, const Node *b) { return a->m_order < b->m_order; });
  for (const Node *node : nodes) actions.push_back(node->m_action.data());
}

void CommandManager::getActions(CommandType type, QList<QAction *> &actions) const {
  std::vector<QAction *> list;
  getActions(type, list);
  for (QAction *action : list) actions.append(action);
}

const char *CommandManager::getIdFromAction(QAction *action) const {
  Node *node = getNode(action);
  return node ? node->m_id.c_str() : nullptr;
}

CommandType CommandManager::getType(CommandId id) const {
  Node *node = getNode(id);
  return node && node->m_action ? node->m_type : UndefinedCommandType;
}

const char *CommandManager::getIconName(CommandId id) const {
  Node *node = getNode(id);
  return node ? node->m_iconName.c_str() : "";
}

QAction *CommandManager::getActionFromShortcut(const QString &keys) const {
  QString shortcut = normalizedShortcut(keys);
  if (shortcut.isEmpty()) return nullptr;
  for (const auto &item : m_nodes)
    if (item.second->m_action && actionShortcut(item.second->m_action) == shortcut)
      return item.second->m_action;
  return nullptr;
}

QString CommandManager::shortcutOfKey(int key, Qt::KeyboardModifiers modifiers) {
  if (key == 0 || key == Qt::Key_unknown) return QString();
  const bool printable = key < 0x10000 && QChar(key).isPrint();
  if (printable && !QChar(key).isLetterOrNumber() && !QChar(key).isSpace())
    modifiers &= ~Qt::ShiftModifier;
  return QKeySequence(key | int(modifiers)).toString(QKeySequence::PortableText);
}

QString CommandManager::getShortcutFromAction(QAction *action) const {
  return getNode(action) ? actionShortcut(action) : QString();
}

QString CommandManager::getShortcutFromId(CommandId id) const {
  Node *node = getNode(id);
  return node ? actionShortcut(node->m_action) : QString();
}

QString CommandManager::getDefaultShortcut(CommandId id) const {
  Node *node = getNode(id);
  return node ? node->m_defaultShortcut : QString();
}

int CommandManager::getKeyFromId(CommandId id) const {
  Node *node = getNode(id);
  if (!node || !node->m_action) return 0;
  QKeySequence sequence = node->m_action->shortcut();
  return sequence.isEmpty() ? 0 : sequence[0];
}

void CommandManager::applyShortcut(Node *node, const QString &shortcut) {
  if (!node->m_action) return;
  node->m_action->setShortcut(QKeySequence::fromString(shortcut, QKeySequence::PortableText));
}

QString CommandManager::getShortcutFilePath() {
  return QDir(TEnv::getProfileDir()).filePath(kShortcutFileName);
}

bool CommandManager::setShortcut(CommandId id, const QString &shortcut, bool keepDefault) {
  Node *node = getNode(id);
  return node && node->m_action ? setShortcut(node->m_action.data(), shortcut, keepDefault)
                                : false;
}

bool CommandManager::setShortcut(QAction *action, const QString &shortcut, bool keepDefault) {
  Node *node = getNode(action);
  if (!node) return false;
  QString text = normalizedShortcut(shortcut);
  std::map<std::string, QString> changes;
  if (!text.isEmpty()) {
    for (auto &item : m_nodes) {
      Node *other = item.second.get();
      if (other == node || !other->m_action || actionShortcut(other->m_action) != text) continue;
      applyShortcut(other, QString());
      changes[other->m_id] = QString();
    }
  }
  applyShortcut(node, text);
  changes[node->m_id] = text;
  return saveShortcuts(changes);
}

bool CommandManager::saveShortcuts(const std::map<std::string, QString> &changes) {
  QString path = getShortcutFilePath();
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QSettings writes through a temporary file renamed over the former one.
  QSettings settings(path, QSettings::IniFormat);
  settings.setAtomicSyncRequired(true);
  settings.beginGroup(kShortcutGroup);
  for (const auto &change : changes) {
    Node *node  = getNode(change.first.c_str());
    QString key = QString::fromStdString(change.first);
    if (node && change.second == node->m_defaultShortcut) {
      settings.remove(key);
      m_savedShortcuts.erase(change.first);
    } else {
      settings.setValue(key, change.second);
      m_savedShortcuts[change.first] = change.second;
    }
  }
  settings.endGroup();
  settings.sync();
  return settings.status() == QSettings::NoError;
}

void CommandManager::loadShortcuts() {
  m_savedShortcuts.clear();
  {
    QSettings settings(getShortcutFilePath(), QSettings::IniFormat);
    settings.beginGroup(kShortcutGroup);
    for (const QString &key : settings.childKeys()) {
      QVariant value = settings.value(key);
      // A multi-step sequence written by hand without quotes reads as a list.
      QString text = value.type() == QVariant::StringList ? value.toStringList().join(", ")
                                                           : value.toString();
      m_savedShortcuts[key.toStdString()] = normalizedShortcut(text);
    }
  }
  m_shortcutsLoaded = true;

  for (auto &item : m_nodes) {
    Node *node = item.second.get();
    if (!node->m_action) continue;
    auto saved = m_savedShortcuts.find(node->m_id);
    applyShortcut(node, saved != m_savedShortcuts.end() ? saved->second : node->m_defaultShortcut);
  }
  // A saved shortcut wins over another command's default.
  for (const auto &saved : m_savedShortcuts) {
    if (saved.second.isEmpty() || !getAction(saved.first.c_str())) continue;
    for (auto &item : m_nodes) {
      Node *node = item.second.get();
      if (node->m_id == saved.first || m_savedShortcuts.count(node->m_id)) continue;
      if (node->m_action && actionShortcut(node->m_action) == saved.second)
        applyShortcut(node, QString());
    }
  }
}

void CommandManager::setHandler(CommandId id, CommandHandlerInterface *handler) {
  Node *node = getNode(id, true);
  if (!node) {
    delete handler;
    return;
  }
  // A handler running now holds its own reference (runHandler).
  node->m_handler.reset(handler);
}

MenuItemHandler *CommandManager::getMenuItemHandler(CommandId id) const {
  Node *node = getNode(id);
  auto *runner = node ? dynamic_cast<MenuItemHandlerRunner *>(node->m_handler.get()) : nullptr;
  return runner ? runner->handler() : nullptr;
}

bool CommandManager::hasHandler(CommandId id) const {
  Node *node = getNode(id);
  return node && node->m_handler;
}

bool CommandManager::runHandler(const std::string &id) {
  if (TSelectionHandle::getCurrent()->executeCommand(id.c_str())) return true;
  Node *node = getNode(id.c_str());
  if (!node || !node->m_handler) return false;
  std::shared_ptr<CommandHandlerInterface> handler = node->m_handler;
  handler->execute();
  return true;
}

bool CommandManager::execute(CommandId id) {
  Node *node = getNode(id);
  if (!node) return false;
  if (QAction *action = node->m_action) {
    if (!action->isEnabled()) return false;
    // The handler runs from the triggered signal.
    action->trigger();
    return true;
  }
  return runHandler(node->m_id);
}

bool CommandManager::execute(QAction *action) {
  Node *node = getNode(action);
  return node ? runHandler(node->m_id) : false;
}

void CommandManager::onActionTriggered() {
  Node *node = getNode(qobject_cast<QAction *>(sender()));
  if (!node) return;
  // Copied: the handler may define commands.
  std::string id = node->m_id;
  if (runHandler(id)) return;
  QString text;
  if (node->m_action) text = node->m_action->text().remove('&');
  emit commandNotRun(QString::fromStdString(id), text);
}

void CommandManager::onActionToggled(bool checked) {
  Node *node = getNode(qobject_cast<QAction *>(sender()));
  if (node && node->m_hasToggleTexts) updateToggleText(node);
}

void CommandManager::onActionDestroyed(QObject *object) {
  auto it = m_byAction.find(object);
  if (it == m_byAction.end()) return;
  m_byAction.erase(it);
  m_renamed.erase(object);
  m_temporary.erase(object);
}

void CommandManager::enable(CommandId id, bool enabled) {
  Node *node = getNode(id, true);
  if (!node) return;
  node->m_enabled = enabled ? 1 : 0;
  if (node->m_action) node->m_action->setEnabled(enabled);
}

void CommandManager::setChecked(CommandId id, bool checked) {
  Node *node = getNode(id, true);
  if (!node) return;
  node->m_toggleState = checked;
  if (node->m_action && node->m_action->isCheckable()) node->m_action->setChecked(checked);
  if (node->m_hasToggleTexts) updateToggleText(node);
}

void CommandManager::setToggleTexts(CommandId id, const QString &onText, const QString &offText) {
  Node *node = getNode(id, true);
  if (!node) return;
  node->m_onText         = onText;
  node->m_offText        = offText;
  node->m_hasToggleTexts = true;
  updateToggleText(node);
}

void CommandManager::updateToggleText(Node *node) {
  QAction *action = node->m_action;
  if (!action) return;
  bool on      = action->isCheckable() ? action->isChecked() : node->m_toggleState;
  QString text = on ? node->m_offText : node->m_onText;
  // While a selection's label shows, the new text waits for its return.
  auto renamed = m_renamed.find(action);
  if (renamed != m_renamed.end())
    renamed->second.second = text;
  else
    setRestingText(action, text);
}

void CommandManager::enlargeIcon(CommandId id, const QSize &size) {
  Node *node = getNode(id);
  if (!node || !node->m_action || node->m_iconName.empty() || !size.isValid()) return;
  QIcon large = createQIcon(node->m_iconName.c_str(), false, false, size);
  if (large.isNull()) return;
  QIcon icon = node->m_action->icon();
  for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled, QIcon::Selected})
    for (QIcon::State state : {QIcon::Off, QIcon::On})
      if (!large.availableSizes(mode, state).isEmpty())
        icon.addPixmap(large.pixmap(size, mode, state), mode, state);
  node->m_action->setIcon(icon);
}

void CommandManager::setTemporaryText(CommandId id, const QString &text) {
  QAction *action = getAction(id);
  if (!action) return;
  if (!m_temporary.count(action))
    m_temporary[action] = std::make_pair(QPointer<QAction>(action), action->text());
  action->setText(text);
}

void CommandManager::restoreText(CommandId id) {
  QAction *action = getAction(id);
  auto it         = action ? m_temporary.find(action) : m_temporary.end();
  if (it == m_temporary.end()) return;
  const QString text = it->second.second;
  m_temporary.erase(it);
  action->setText(text);
}

QString CommandManager::restingText(QAction *action) const {
  auto it = m_temporary.find(action);
  return it != m_temporary.end() ? it->second.second : action->text();
}

void CommandManager::setRestingText(QAction *action, const QString &text) {
  auto it = m_temporary.find(action);
  if (it != m_temporary.end())
    it->second.second = text;
  else
    action->setText(text);
}

void CommandManager::restoreAlternativeNames() {
  auto renamed = std::move(m_renamed);
  m_renamed.clear();
  for (auto &item : renamed)
    if (item.second.first) setRestingText(item.second.first, item.second.second);
}

void CommandManager::onSelectionSwitched() {
  restoreAlternativeNames();
  TSelection *selection = TSelectionHandle::getCurrent()->getSelection();
  if (!selection) return;
  const QMap<QString, QString> &names = selection->getAlternativeCommandNames();
  for (auto it = names.begin(); it != names.end(); ++it) {
    QAction *action = getAction(it.key().toStdString().c_str());
    if (!action) continue;
    m_renamed[action] = std::make_pair(QPointer<QAction>(action), restingText(action));
    setRestingText(action, it.value());
  }
}

MenuItemHandler::MenuItemHandler(CommandId id) : m_id(id ? id : "") {
  CommandManager::instance()->setHandler(id, new MenuItemHandlerRunner(this));
}

MenuItemHandler::~MenuItemHandler() {}
