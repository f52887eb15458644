#include "commandcatalogue.h"

#include "commanddefinition.h"
#include "preferences.h"

#include <QAction>
#include <QActionGroup>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <string>

using namespace CommandCatalogue;

namespace {

QString statusTip(const Command &command) {
  QStringList sentences;
  for (const char *sentence : command.tip)
    if (sentence) sentences.append(mainWindowTr(sentence));
  return sentences.join(statusTipSeparator());
}

QAction *defineToggle(QWidget *owner, const Command &c, const QString &shortcut,
                      const QString &tip) {
  switch (c.start) {
  case Start::Variable:
    return createToggle(owner, c.id, c.label, shortcut, ToggleVar{c.variable, c.variableDefault},
                        c.type, c.icon, tip);
  case Start::Preference:
    return createToggle(owner, c.id, c.label, shortcut, c.preference, c.type, c.icon, tip);
  case Start::PreferenceAboveZero: {
    bool on = Preferences::instance()->getIntValue(c.preference) > 0;
    return createToggle(owner, c.id, c.label, shortcut, on, c.type, c.icon, tip);
  }
  case Start::Off:
    break;
  }
  return createToggle(owner, c.id, c.label, shortcut, false, c.type, c.icon, tip);
}

QAction *defineTyped(QWidget *owner, const Command &c, const QString &shortcut,
                     const QString &tip) {
  switch (c.type) {
  case RightClickMenuCommandType:
    return createRightClickMenuAction(owner, c.id, c.label, shortcut, c.icon, tip);
  case MenuFileCommandType:
    return createMenuFileAction(owner, c.id, c.label, shortcut, c.icon, tip);
  case MenuEditCommandType:
    return createMenuEditAction(owner, c.id, c.label, shortcut, c.icon, tip);
  case MenuScanCleanupCommandType:
    return createMenuScanCleanupAction(owner, c.id, c.label, shortcut, c.icon, tip);
  case MenuLevelCommandType:
    return createMenuLevelAction(owner, c.id, c.label, shortcut, c.icon, tip);
  case MenuXsheetCommandType:
    return createMenuXsheetAction(owner, c.id, c.label, shortcut, c.icon, tip);
  case MenuCellsCommandType:
    return createMenuCellsAction(owner, c.id, c.label, shortcut, c.icon, tip);
  case MenuPlayCommandType:
    return createMenuPlayAction(owner, c.id, c.label, shortcut, c.icon, tip);
  case MenuRenderCommandType:
    return createMenuRenderAction(owner, c.id, c.label, shortcut, c.icon, tip);
  case MenuWindowsCommandType:
    return createMenuWindowsAction(owner, c.id, c.label, shortcut, c.icon, tip);
  case MenuHelpCommandType:
    return createMenuHelpAction(owner, c.id, c.label, shortcut, c.icon, tip);
  case RGBACommandType:
    return createRGBAAction(owner, c.id, c.label, shortcut, c.icon, tip);
  case FillCommandType:
    return createFillAction(owner, c.id, c.label, shortcut, c.icon, tip);
  case ZoomCommandType:
    return createViewerAction(owner, c.id, c.label, shortcut, c.icon, tip);
  case StopMotionCommandType:
    return createStopMotionAction(owner, c.id, c.label, shortcut, c.icon, tip);
  case VisualizationButtonCommandType:
    return createVisualizationButtonAction(owner, c.id, c.label, c.icon, tip);
  case SpecialModifierKeyType:
    return createSpecialModifierAction(owner, c.id, c.label, shortcut, tip);
  case ToolModifierCommandType:
    return createToolOptionsAction(owner, c.id, c.label, shortcut, c.icon, tip);
  default:
    break;
  }
  return createAction(owner, c.id, c.label, shortcut, tip, c.type, c.icon);
}

void defineCellMarks(QWidget *owner) {
  for (int mark = 0; mark < 12; ++mark) {
    const std::string id    = "MI_SetCellMark" + std::to_string(mark);
    const std::string label = "Set Cell Mark " + std::to_string(mark);
    QAction *action =
        createAction(owner, id.c_str(), label.c_str(), QString(), QString(), CellMarkCommandType);
    action->setData(mark);
  }
}

}  // namespace

QAction *CommandCatalogue::define(QWidget *owner, const Command &c, QActionGroup *toolsGroup) {
  const QString shortcut = QString::fromUtf8(c.shortcut);
  const QString tip      = statusTip(c);
  switch (c.make) {
  case Make::Toggle:
    return defineToggle(owner, c, shortcut, tip);
  case Make::Submenu:
  case Make::RecentSubmenu:
    return createMenuAction(owner, c.id, c.label, QList<QString>(), tip,
                            c.make == Make::RecentSubmenu);
  case Make::Plain:
    return createAction(owner, c.id, c.label, shortcut, tip, c.type, c.icon);
  case Make::Misc:
    return createMiscAction(owner, c.id, c.label, shortcut, tip);
  case Make::Tool:
    return createToolAction(owner, c.id, c.icon, c.label, shortcut, tip, toolsGroup);
  case Make::Typed:
    break;
  }
  return defineTyped(owner, c, shortcut, tip);
}

bool CommandCatalogue::connectToOwner(QAction *action, const char *signal, QWidget *owner,
                                      const char *slot) {
  // SLOT() puts a code character before the signature.
  if (!owner || owner->metaObject()->indexOfSlot(QMetaObject::normalizedSignature(slot + 1)) < 0)
    return false;
  return QObject::connect(action, signal, owner, slot);
}

void defineAllCommands(QWidget *owner, QActionGroup *toolsGroup) {
  defineMenuCommands(owner);
  defineContextCommands(owner);
  defineToolCommands(owner, toolsGroup);
  defineViewerCommands(owner);
  defineCellMarks(owner);
}
