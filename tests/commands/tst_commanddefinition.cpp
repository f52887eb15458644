#include "commanddefinition.h"
#include "iconutils.h"
#include "preferences.h"
#include "resources.h"
#include "rkaction.h"
#include "tenv.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWidget>
#include <QtTest>

#include <functional>

namespace {

// Marks what it translates, and only in the main window's context.
class MarkingTranslator final : public QTranslator {
public:
  bool isEmpty() const override { return false; }
  QString translate(const char *context, const char *sourceText, const char *,
                    int) const override {
    if (QByteArray(context) != "MainWindow") return QString();
    return QStringLiteral("<") + QString::fromUtf8(sourceText) + QStringLiteral(">");
  }
};

// The main window's slot that every toggle's changed() reaches.
class Owner final : public QWidget {
  Q_OBJECT

public:
  int checkboxChanges = 0;

public slots:
  void onMenuCheckboxChanged() { ++checkboxChanges; }
};

class CountingMenuItemHandler final : public MenuItemHandler {
public:
  explicit CountingMenuItemHandler(CommandId id) : MenuItemHandler(id) {}
  void execute() override { ++count; }
  int count = 0;
};

CountingMenuItemHandler startOnHandler("MI_TestStartOn");

using Creator = std::function<QAction *(QWidget *, const char *)>;

}  // namespace

Q_DECLARE_METATYPE(Creator)
Q_DECLARE_METATYPE(CommandType)

class TestCommandDefinition : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  MarkingTranslator m_translator;
  CommandManager *m_manager = CommandManager::instance();

  static void setIconPreferences(bool advanced, bool iconsInMenu) {
    Preferences::instance()->setValue(showAdvancedOptions, advanced, false);
    Preferences::instance()->setValue(showIconsInMenu, iconsInMenu, false);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    QCoreApplication::installTranslator(&m_translator);
    initQuilboResources();

    QFile icon(m_profile.filePath("menuicon.svg"));
    QVERIFY(icon.open(QIODevice::WriteOnly));
    icon.write("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'>"
               "<rect width='20' height='20'/></svg>");
    icon.close();
    ThemeManager::getInstance()->buildIconPathsMap(m_profile.path());
  }

  void creatorsDefineTheirType_data() {
    QTest::addColumn<Creator>("creator");
    QTest::addColumn<CommandType>("type");
    QTest::addColumn<bool>("addedToOwner");
    QTest::addColumn<QString>("shortcut");

    auto typed = [](auto creator) {
      return Creator([creator](QWidget *owner, const char *id) {
        return creator(owner, id, "&Name", "Ctrl+Alt+1", "", "Tip.");
      });
    };
    QTest::newRow("right click") << typed(createRightClickMenuAction)
                                 << RightClickMenuCommandType << true << "Ctrl+Alt+1";
    QTest::newRow("file") << typed(createMenuFileAction) << MenuFileCommandType << true
                          << "Ctrl+Alt+1";
    QTest::newRow("edit") << typed(createMenuEditAction) << MenuEditCommandType << true
                          << "Ctrl+Alt+1";
    QTest::newRow("scan cleanup") << typed(createMenuScanCleanupAction)
                                  << MenuScanCleanupCommandType << true << "Ctrl+Alt+1";
    QTest::newRow("level") << typed(createMenuLevelAction) << MenuLevelCommandType << true
                           << "Ctrl+Alt+1";
    QTest::newRow("xsheet") << typed(createMenuXsheetAction) << MenuXsheetCommandType << true
                            << "Ctrl+Alt+1";
    QTest::newRow("cells") << typed(createMenuCellsAction) << MenuCellsCommandType << true
                           << "Ctrl+Alt+1";
    QTest::newRow("play") << typed(createMenuPlayAction) << MenuPlayCommandType << true
                          << "Ctrl+Alt+1";
    QTest::newRow("render") << typed(createMenuRenderAction) << MenuRenderCommandType << true
                            << "Ctrl+Alt+1";
    QTest::newRow("windows") << typed(createMenuWindowsAction) << MenuWindowsCommandType << true
                             << "Ctrl+Alt+1";
    QTest::newRow("help") << typed(createMenuHelpAction) << MenuHelpCommandType << true
                          << "Ctrl+Alt+1";
    QTest::newRow("rgba") << typed(createRGBAAction) << RGBACommandType << true << "Ctrl+Alt+1";
    QTest::newRow("fill") << typed(createFillAction) << FillCommandType << true << "Ctrl+Alt+1";
    QTest::newRow("viewer") << typed(createViewerAction) << ZoomCommandType << true
                            << "Ctrl+Alt+1";
    QTest::newRow("stop motion") << typed(createStopMotionAction) << StopMotionCommandType << true
                                 << "Ctrl+Alt+1";
    QTest::newRow("tool options") << typed(createToolOptionsAction) << ToolModifierCommandType
                                  << true << "Ctrl+Alt+1";
    QTest::newRow("general") << Creator([](QWidget *owner, const char *id) {
      return createAction(owner, id, "&Name", "Ctrl+Alt+1", "Tip.", CellMarkCommandType);
    }) << CellMarkCommandType << true << "Ctrl+Alt+1";
    QTest::newRow("visualization") << Creator([](QWidget *owner, const char *id) {
      return createVisualizationButtonAction(owner, id, "&Name", "", "Tip.");
    }) << VisualizationButtonCommandType << true << "";
    QTest::newRow("special modifier") << Creator([](QWidget *owner, const char *id) {
      return createSpecialModifierAction(owner, id, "&Name", "Ctrl+Alt+1", "Tip.");
    }) << SpecialModifierKeyType << true << "Ctrl+Alt+1";
    QTest::newRow("misc") << Creator([](QWidget *owner, const char *id) {
      return createMiscAction(owner, id, "&Name", "Ctrl+Alt+1", "Tip.");
    }) << MiscCommandType << false << "Ctrl+Alt+1";
    QTest::newRow("toggle") << Creator([](QWidget *owner, const char *id) {
      return createToggle(owner, id, "&Name", "Ctrl+Alt+1", false, MenuViewCommandType, "",
                          "Tip.");
    }) << MenuViewCommandType << true << "Ctrl+Alt+1";
    QTest::newRow("tool") << Creator([](QWidget *owner, const char *id) {
      return createToolAction(owner, id, "", "&Name", "Ctrl+Alt+1", "Tip.", nullptr);
    }) << ToolCommandType << true << "Ctrl+Alt+1";
    QTest::newRow("submenu") << Creator([](QWidget *owner, const char *id) {
      return createMenuAction(owner, id, "&Name", {}, "Tip.");
    }) << MenuCommandType << true << "";
  }
  void creatorsDefineTheirType() {
    QFETCH(Creator, creator);
    QFETCH(CommandType, type);
    QFETCH(bool, addedToOwner);
    QFETCH(QString, shortcut);

    Owner owner;
    QByteArray id   = QByteArray("MI_TestCreator_") + QTest::currentDataTag();
    QAction *action = creator(&owner, id.constData());
    QVERIFY(action);
    QCOMPARE(m_manager->getAction(id.constData()), action);
    QCOMPARE(m_manager->getType(id.constData()), type);
    QCOMPARE(owner.actions().contains(action), addedToOwner);
    QCOMPARE(m_manager->getShortcutFromAction(action), shortcut);
    QCOMPARE(action->text(), QString("<&Name>"));
    QCOMPARE(action->statusTip(), QString("Tip."));
    QCOMPARE(action->isCheckable(), type == ToolCommandType || type == MenuViewCommandType);
    // Only the edit menu's commands take the label as icon text, as it is.
    if (type == MenuEditCommandType)
      QCOMPARE(action->iconText(), QString("<&Name>"));
    else
      QVERIFY(action->iconText() != QString("<&Name>"));
  }

  void miscCommandsLiveOnlyWhereTheyAreAdded() {
    Owner owner;
    QAction *misc = createMiscAction(&owner, "MI_TestMiscShortcut", "Misc", "Ctrl+Alt+M");
    QAction *menu = createMenuFileAction(&owner, "MI_TestFileShortcut", "File", "Ctrl+Alt+F");
    QCOMPARE(misc->parent(), &owner);
    QVERIFY(!owner.actions().contains(misc));
    QVERIFY(owner.actions().contains(menu));
  }

  void submenuCommandsHaveTheirMenu() {
    Owner owner;
    QAction *action =
        createMenuAction(&owner, "MI_TestSubmenu", "&Recent", {"1. a.zmr", "2. b.zmr"}, "", true);
    auto *menu = qobject_cast<RkMenuAction *>(action->menu());
    QVERIFY(menu);
    QCOMPARE(menu->menuAction(), action);
    QCOMPARE(menu->title(), QString("<&Recent>"));
    QVERIFY(menu->isForRecentFiles());
    QCOMPARE(menu->actions().size(), 2);
    QVERIFY(QString(m_manager->getIconName("MI_TestSubmenu")).isEmpty());
  }

  void iconsInMenusNeedBothPreferences_data() {
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<bool>("iconsInMenu");
    QTest::newRow("both") << true << true;
    QTest::newRow("advanced only") << true << false;
    QTest::newRow("icons only") << false << true;
    QTest::newRow("neither") << false << false;
  }
  void iconsInMenusNeedBothPreferences() {
    QFETCH(bool, advanced);
    QFETCH(bool, iconsInMenu);
    setIconPreferences(advanced, iconsInMenu);
    Owner owner;
    QAction *action =
        createMenuFileAction(&owner, "MI_TestMenuIcon", "Icon", "", "menuicon", "");
    QCOMPARE(action->isIconVisibleInMenu(), advanced && iconsInMenu);
    QVERIFY(!action->icon().isNull());
    QCOMPARE(QString(m_manager->getIconName("MI_TestMenuIcon")), QString("menuicon"));
    setIconPreferences(false, false);
  }

  void iconsComeFromTheProgramResources() {
    QVERIFY(QFile::exists(":Resources/about.svg"));
    Owner owner;
    QAction *action = createMenuHelpAction(&owner, "MI_TestAbout", "About", "", "about");
    QVERIFY(!action->icon().isNull());
    QCOMPARE(action->icon().availableSizes().value(0), QSize(16, 16));
    QAction *tool = createToolAction(&owner, "T_TestAboutTool", "about", "Tool", "", "", nullptr);
    QVERIFY(!tool->icon().isNull());
    QVERIFY(createAction(&owner, "MI_TestNoIcon", "None", "", "", MenuHelpCommandType, "")
                ->icon()
                .isNull());
  }

  void statusTipSentencesAreJoinedBy20Spaces() {
    QCOMPARE(statusTipSeparator(), QString(20, ' '));
    QCOMPARE(joinStatusTips({"One.", "Two."}),
             QString("<One.>") + QString(20, ' ') + QString("<Two.>"));
    QCOMPARE(joinStatusTips({"Alone."}), QString("<Alone.>"));
  }

  void choosingAToolUnchecksTheFormer() {
    Owner owner;
    QActionGroup tools(&owner);
    tools.setExclusive(true);
    QAction *brush = createToolAction(&owner, "T_TestBrush", "", "Brush", "B", "", &tools);
    QAction *fill  = createToolAction(&owner, "T_TestFill", "", "Fill", "F", "", &tools);
    QVERIFY(brush->isCheckable());
    brush->trigger();
    QVERIFY(brush->isChecked());
    m_manager->execute("T_TestFill");
    QVERIFY(fill->isChecked());
    QVERIFY(!brush->isChecked());
    QCOMPARE(tools.checkedAction(), fill);
    // Choosing the current tool again keeps it.
    m_manager->execute("T_TestFill");
    QVERIFY(fill->isChecked());
  }

  void toggleStartsFromItsVariableAndWritesItBack_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("checked");
    QTest::newRow("nothing stored: default on") << -1 << true;
    QTest::newRow("stored off") << 0 << false;
    QTest::newRow("stored on") << 1 << true;
    QTest::newRow("any non-zero is on") << 7 << true;
  }
  void toggleStartsFromItsVariableAndWritesItBack() {
    QFETCH(int, stored);
    QFETCH(bool, checked);
    QByteArray name = QByteArray("TestToggleVar_") + QTest::currentDataTag();
    if (stored >= 0) TEnv::IntVar(name.toStdString()) = stored;

    Owner owner;
    QAction *action = createToggle(&owner, "MI_TestVarToggle", "Toggle", "",
                                   ToggleVar{name.constData(), 1}, MenuViewCommandType);
    QVERIFY(action->isCheckable());
    QCOMPARE(action->isChecked(), checked);
    TEnv::IntVar *variable = getToggleVariable(name.constData());
    QVERIFY(variable);
    // Read, not rewritten, at start.
    QCOMPARE(TEnv::StringVar(name.toStdString()).getValue(),
             stored >= 0 ? std::to_string(stored) : std::string());
    QCOMPARE(owner.checkboxChanges, 0);

    action->trigger();
    QCOMPARE(int(*variable), checked ? 0 : 1);
    QCOMPARE(owner.checkboxChanges, 1);
    m_manager->setChecked("MI_TestVarToggle", checked);
    QCOMPARE(int(*variable), checked ? 1 : 0);

    // The state survives a restart.
    action->trigger();
    QVERIFY(TEnv::saveAllEnvVariables());
    TEnv::loadAllEnvVariables();
    Owner reborn;
    QAction *again = createToggle(&reborn, "MI_TestVarToggle", "Toggle", "",
                                  ToggleVar{name.constData(), 1}, MenuViewCommandType);
    QCOMPARE(again->isChecked(), !checked);
  }

  void toggleStartingOnTriggersOnce() {
    Owner owner;
    QAction *action = createToggle(&owner, "MI_TestStartOn", "On", "", true, MenuViewCommandType);
    QVERIFY(action->isChecked());
    // Whatever listened already ran, as for a user's trigger.
    QCOMPARE(startOnHandler.count, 1);
    QCOMPARE(owner.checkboxChanges, 0);
    QVERIFY(action->icon().isNull());
  }

  void toggleStartsFromAPreference() {
    Owner owner;
    Preferences::instance()->setValue(showIconsInMenu, true, false);
    QVERIFY(createToggle(&owner, "MI_TestPrefToggle", "Pref", "", showIconsInMenu,
                         MenuViewCommandType)
                ->isChecked());
    Preferences::instance()->setValue(showIconsInMenu, false, false);
    QVERIFY(!createToggle(&owner, "MI_TestPrefToggle", "Pref", "", showIconsInMenu,
                          MenuViewCommandType)
                 ->isChecked());
  }
};

QTEST_MAIN(TestCommandDefinition)
#include "tst_commanddefinition.moc"
