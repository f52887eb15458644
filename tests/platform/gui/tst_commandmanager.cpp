#include "commandmanager.h"
#include "iconutils.h"
#include "rkaction.h"
#include "tenv.h"
#include "tselection.h"
#include "tselectionhandle.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

class CountingHandler final : public CommandHandlerInterface {
public:
  explicit CountingHandler(int *count, int *deleted = nullptr)
      : m_count(count), m_deleted(deleted) {}
  ~CountingHandler() override {
    if (m_deleted) ++*m_deleted;
  }
  void execute() override { ++*m_count; }

private:
  int *m_count;
  int *m_deleted;
};

class CountingMenuItemHandler final : public MenuItemHandler {
public:
  explicit CountingMenuItemHandler(CommandId id) : MenuItemHandler(id) {}
  void execute() override { ++count; }
  int count = 0;
};

// Built before any command of its id exists, as the program's static handler
// objects are.
CountingMenuItemHandler earlyHandler("MI_TestEarlyHandler");

class CopySelection final : public TSelection {
public:
  explicit CopySelection(const char *renamed = "MI_TestCopy") {
    m_alternativeCommandNames.insert(renamed, "Copy Cells");
  }
  void enableCommands() override { enableCommand(this, "MI_TestCopy", &CopySelection::copy); }
  bool isEmpty() const override { return false; }
  void selectNone() override {}
  void copy() { ++copies; }
  int copies = 0;
};

// The text of the [shortcuts] entry of id in the user's file; a null string
// when there is none.
QString savedEntry(const char *id) {
  QSettings settings(CommandManager::getShortcutFilePath(), QSettings::IniFormat);
  settings.beginGroup("shortcuts");
  if (!settings.contains(id)) return QString();
  QString text = settings.value(id).toString();
  return text.isNull() ? QString("") : text;
}

}  // namespace

class TestCommandManager : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  QObject m_owner;
  CommandManager *m_manager = CommandManager::instance();

  QAction *define(const char *id, CommandType type, const char *shortcut = "",
                  const char *icon = "") {
    QAction *action = new RkAction(QString::fromLatin1(id), &m_owner);
    m_manager->define(id, type, shortcut, action, icon);
    return action;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
  }

  void init() { QFile::remove(CommandManager::getShortcutFilePath()); }

  void definedCommandsAreFoundByIdTypeAndAction() {
    QAction *a = define("MI_TestLookupA", MenuLevelCommandType, "", "level_icon");
    QAction *b = define("MI_TestLookupB", MenuCellsCommandType);
    QAction *c = define("MI_TestLookupC", MenuLevelCommandType);

    QCOMPARE(m_manager->getAction("MI_TestLookupA", false), a);
    QVERIFY(!m_manager->getAction("MI_TestNeverDefined", false));
    QVERIFY(!m_manager->getAction(nullptr, false));
    QCOMPARE(QString(m_manager->getIdFromAction(b)), QString("MI_TestLookupB"));
    QVERIFY(!m_manager->getIdFromAction(new QAction(&m_owner)));
    QCOMPARE(m_manager->getType("MI_TestLookupB"), MenuCellsCommandType);
    QCOMPARE(m_manager->getType("MI_TestNeverDefined"), UndefinedCommandType);
    QCOMPARE(QString(m_manager->getIconName("MI_TestLookupA")), QString("level_icon"));

    // In definition order, appended to what the list held.
    QList<QAction *> levels{nullptr};
    m_manager->getActions(MenuLevelCommandType, levels);
    QCOMPARE(levels, (QList<QAction *>{nullptr, a, c}));
  }

  void handlerRunsOnTriggerAndExecute() {
    QAction *action = define("MI_TestRun", MenuFileCommandType);
    int runs = 0, deleted = 0;
    m_manager->setHandler("MI_TestRun", new CountingHandler(&runs, &deleted));

    action->trigger();
    QVERIFY(m_manager->execute("MI_TestRun"));
    QCOMPARE(runs, 2);

    // The user cannot trigger a disabled command, nor can the code.
    m_manager->enable("MI_TestRun", false);
    QVERIFY(!action->isEnabled());
    QVERIFY(!m_manager->execute("MI_TestRun"));
    m_manager->enable("MI_TestRun", true);
    QVERIFY(m_manager->execute("MI_TestRun"));
    QCOMPARE(runs, 3);

    int others = 0;
    m_manager->setHandler("MI_TestRun", new CountingHandler(&others));
    QCOMPARE(deleted, 1);
    action->trigger();
    QCOMPARE(runs, 3);
    QCOMPARE(others, 1);
    QVERIFY(!m_manager->execute("MI_TestNeverDefined"));
  }

  void handlerReplacingItselfWhileRunning() {
    define("MI_TestSelfReplace", MenuFileCommandType);
    int later = 0;
    struct Replacer : CommandHandlerInterface {
      int *later;
      bool alive = true;
      ~Replacer() override { alive = false; }
      void execute() override {
        CommandManager::instance()->setHandler("MI_TestSelfReplace", new CountingHandler(later));
        // Still alive: the running handler is kept until it returns.
        QVERIFY(alive);
      }
    };
    auto *replacer  = new Replacer;
    replacer->later = &later;
    m_manager->setHandler("MI_TestSelfReplace", replacer);
    m_manager->execute("MI_TestSelfReplace");
    m_manager->execute("MI_TestSelfReplace");
    QCOMPARE(later, 1);
  }

  void executeChangesTheStateOfACheckableCommand() {
    QAction *action = define("MI_TestCheckable", MenuViewCommandType);
    action->setCheckable(true);
    int runs = 0;
    m_manager->setHandler("MI_TestCheckable", new CountingHandler(&runs));
    m_manager->execute("MI_TestCheckable");
    QVERIFY(action->isChecked());
    m_manager->setChecked("MI_TestCheckable", false);
    QVERIFY(!action->isChecked());
    QCOMPARE(runs, 1);
  }

  void handlerGivenBeforeDefinitionTakesEffect() {
    QCOMPARE(earlyHandler.count, 0);
    QAction *action = define("MI_TestEarlyHandler", MenuFileCommandType);
    action->trigger();
    QCOMPARE(earlyHandler.count, 1);

    // A handler object that is gone leaves a harmless command.
    {
      CountingMenuItemHandler scoped("MI_TestScopedHandler");
      define("MI_TestScopedHandler", MenuFileCommandType)->trigger();
      QCOMPARE(scoped.count, 1);
    }
    m_manager->execute("MI_TestScopedHandler");
  }

  // The handler object bound to an id can be looked up; other kinds of
  // handler, and handler objects that are gone, are not handler objects.
  void boundHandlerObjectIsFound() {
    QCOMPARE(m_manager->getMenuItemHandler("MI_TestEarlyHandler"), static_cast<MenuItemHandler *>(&earlyHandler));
    int count = 0;
    m_manager->setHandler("MI_TestPlainHandler", new CountingHandler(&count));
    QVERIFY(!m_manager->getMenuItemHandler("MI_TestPlainHandler"));
    QVERIFY(!m_manager->getMenuItemHandler("MI_TestNeverBound"));
    {
      CountingMenuItemHandler scoped("MI_TestGoneHandler");
      QCOMPARE(m_manager->getMenuItemHandler("MI_TestGoneHandler"), static_cast<MenuItemHandler *>(&scoped));
    }
    QVERIFY(!m_manager->getMenuItemHandler("MI_TestGoneHandler"));
  }

  void toggleTextsFollowTheState() {
    // Texts given before the command exists wait for it.
    m_manager->setToggleTexts("MI_TestToggleTexts", "Show Grid", "Hide Grid");
    QAction *action = define("MI_TestToggleTexts", MenuViewCommandType);
    QCOMPARE(action->text(), QString("Show Grid"));
    action->setCheckable(true);
    action->trigger();
    QCOMPARE(action->text(), QString("Hide Grid"));
    m_manager->setChecked("MI_TestToggleTexts", false);
    QCOMPARE(action->text(), QString("Show Grid"));

    // Not checkable: the manager keeps the state.
    QAction *plain = define("MI_TestPlainToggleTexts", MenuViewCommandType);
    m_manager->setToggleTexts("MI_TestPlainToggleTexts", "Open", "Close");
    QCOMPARE(plain->text(), QString("Open"));
    m_manager->setChecked("MI_TestPlainToggleTexts", true);
    QCOMPARE(plain->text(), QString("Close"));
  }

  void shortcutLookup() {
    QAction *action = define("MI_TestShortcutLookup", MenuFileCommandType, "Ctrl+Shift+K");
    QCOMPARE(m_manager->getActionFromShortcut("Ctrl+Shift+K"), action);
    // Any spelling Qt reads the same way.
    QCOMPARE(m_manager->getActionFromShortcut("shift+ctrl+k"), action);
    QVERIFY(!m_manager->getActionFromShortcut("Ctrl+Alt+Shift+F12"));
    QVERIFY(!m_manager->getActionFromShortcut(""));
    QCOMPARE(m_manager->getShortcutFromAction(action), QString("Ctrl+Shift+K"));
    QCOMPARE(m_manager->getKeyFromId("MI_TestShortcutLookup"),
             int(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
  }

  // Shift that only types the symbol is no part of the shortcut.
  void shortcutOfKey_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("# typed with Shift") << int(Qt::Key_NumberSign) << int(Qt::ShiftModifier)
                                        << "#";
    QTest::newRow("# on its own key") << int(Qt::Key_NumberSign) << int(Qt::NoModifier) << "#";
    QTest::newRow("Ctrl with a shifted symbol")
        << int(Qt::Key_NumberSign) << int(Qt::ShiftModifier | Qt::ControlModifier) << "Ctrl+#";
    QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "Shift+A";
    QTest::newRow("digit") << int(Qt::Key_3) << int(Qt::ShiftModifier) << "Shift+3";
    QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::ShiftModifier) << "Shift+Space";
    QTest::newRow("arrow") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << "Shift+Down";
    QTest::newRow("no key") << 0 << int(Qt::ShiftModifier) << "";
  }
  void shortcutOfKey() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, shortcut);
    QCOMPARE(CommandManager::shortcutOfKey(key, Qt::KeyboardModifiers(modifiers)), shortcut);
  }

  void savedShortcutSurvivesARestart_data() {
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("changed") << "Ctrl+Alt+J";
    QTest::newRow("none removes the default") << "";
    QTest::newRow("comma key") << "Shift+,";
    QTest::newRow("backslash key") << "Ctrl+\\";
    QTest::newRow("sequence") << "Ctrl+K, Ctrl+J";
  }
  void savedShortcutSurvivesARestart() {
    QFETCH(QString, shortcut);
    QAction *action = define("MI_TestPersist", MenuFileCommandType, "Ctrl+Alt+P");
    QVERIFY(m_manager->setShortcut(action, shortcut, true));
    QCOMPARE(m_manager->getShortcutFromAction(action), shortcut);

    QCOMPARE(savedEntry("MI_TestPersist"), shortcut);
    QVERIFY(!savedEntry("MI_TestPersist").isNull());

    // A restart: the command is defined afresh, then the saved shortcuts are
    // read from the file again and put over the defaults.
    QAction *reborn = define("MI_TestPersist", MenuFileCommandType, "Ctrl+Alt+P");
    QCOMPARE(m_manager->getAction("MI_TestPersist"), reborn);
    m_manager->loadShortcuts();
    QCOMPARE(m_manager->getShortcutFromAction(reborn), shortcut);
    QCOMPARE(m_manager->getDefaultShortcut("MI_TestPersist"), QString("Ctrl+Alt+P"));

    // Back to the default: the entry goes, a restart keeps the default.
    QVERIFY(m_manager->setShortcut(reborn, "Ctrl+Alt+P", false));
    QVERIFY(savedEntry("MI_TestPersist").isNull());
    define("MI_TestPersist", MenuFileCommandType, "Ctrl+Alt+P");
    m_manager->loadShortcuts();
    QCOMPARE(m_manager->getShortcutFromId("MI_TestPersist"), QString("Ctrl+Alt+P"));
  }

  void aShortcutBelongsToOneCommand() {
    QAction *a = define("MI_TestOwnerA", MenuFileCommandType, "Ctrl+Alt+A");
    QAction *b = define("MI_TestOwnerB", MenuFileCommandType, "Ctrl+Alt+B");
    QVERIFY(m_manager->setShortcut(a, "Ctrl+Alt+B"));
    QCOMPARE(m_manager->getActionFromShortcut("Ctrl+Alt+B"), a);
    QVERIFY(b->shortcut().isEmpty());
    QCOMPARE(savedEntry("MI_TestOwnerB"), QString(""));

    QAction *a2 = define("MI_TestOwnerA", MenuFileCommandType, "Ctrl+Alt+A");
    QAction *b2 = define("MI_TestOwnerB", MenuFileCommandType, "Ctrl+Alt+B");
    m_manager->loadShortcuts();
    QCOMPARE(m_manager->getActionFromShortcut("Ctrl+Alt+B"), a2);
    QVERIFY(b2->shortcut().isEmpty());
  }

  void savedShortcutWinsOverAnotherDefault() {
    // A file written elsewhere, naming only the command that takes the key.
    {
      QSettings settings(CommandManager::getShortcutFilePath(), QSettings::IniFormat);
      settings.setValue("shortcuts/MI_TestWinnerA", "Ctrl+Alt+W");
      settings.setValue("shortcuts/MI_TestNotDefinedYet", "Ctrl+Alt+L");
    }
    QAction *a = define("MI_TestWinnerA", MenuFileCommandType, "");
    QAction *b = define("MI_TestWinnerB", MenuFileCommandType, "Ctrl+Alt+W");
    m_manager->loadShortcuts();
    QCOMPARE(m_manager->getActionFromShortcut("Ctrl+Alt+W"), a);
    QVERIFY(b->shortcut().isEmpty());
    // Defined after loading: its saved shortcut applies at once.
    QAction *late = define("MI_TestNotDefinedYet", MenuFileCommandType, "F9");
    QCOMPARE(m_manager->getShortcutFromAction(late), QString("Ctrl+Alt+L"));
  }

  void unwritableProfileIsReported() {
    QAction *action = define("MI_TestUnwritable", MenuFileCommandType, "Ctrl+Alt+U");
    // The profile "folder" is a file: nothing can be written under it.
    QString blocker = m_profile.filePath("blocker");
    {
      QFile file(blocker);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TEnv::setProfileDir(blocker);
    QVERIFY(!m_manager->setShortcut(action, "Ctrl+Alt+V"));
    // It still applies for this run.
    QCOMPARE(m_manager->getShortcutFromAction(action), QString("Ctrl+Alt+V"));
    TEnv::setProfileDir(m_profile.path());
  }

  void selectionHandlerWinsWhileCurrent() {
    QAction *action = define("MI_TestCopy", MenuEditCommandType);
    QCOMPARE(action->text(), QString("MI_TestCopy"));
    int runLong = 0;
    m_manager->setHandler("MI_TestCopy", new CountingHandler(&runLong));

    CopySelection selection;
    selection.makeCurrent();
    QCOMPARE(action->text(), QString("Copy Cells"));
    QVERIFY(m_manager->execute("MI_TestCopy"));
    action->trigger();
    QCOMPARE(selection.copies, 2);
    QCOMPARE(runLong, 0);

    selection.makeNotCurrent();
    QCOMPARE(action->text(), QString("MI_TestCopy"));
    m_manager->execute("MI_TestCopy");
    QCOMPARE(selection.copies, 2);
    QCOMPARE(runLong, 1);

    // A selection that dies while current gives the labels back too.
    {
      CopySelection shortLived;
      shortLived.makeCurrent();
      QCOMPARE(action->text(), QString("Copy Cells"));
    }
    QCOMPARE(action->text(), QString("MI_TestCopy"));
  }

  // A temporary text shows over a selection's label and the command's own;
  // what a selection switch or a state change sets meanwhile comes back after.
  void temporaryTextOverTheOthers() {
    QAction *action = define("MI_TestTemporaryCopy", MenuEditCommandType);
    CopySelection selection("MI_TestTemporaryCopy");
    selection.makeCurrent();
    m_manager->setTemporaryText("MI_TestTemporaryCopy", "Copy Above");
    selection.makeNotCurrent();
    QCOMPARE(action->text(), QString("Copy Above"));
    m_manager->restoreText("MI_TestTemporaryCopy");
    QCOMPARE(action->text(), QString("MI_TestTemporaryCopy"));

    m_manager->setTemporaryText("MI_TestTemporaryCopy", "Copy Above");
    selection.makeCurrent();
    QCOMPARE(action->text(), QString("Copy Above"));
    m_manager->restoreText("MI_TestTemporaryCopy");
    QCOMPARE(action->text(), QString("Copy Cells"));
    selection.makeNotCurrent();
    QCOMPARE(action->text(), QString("MI_TestTemporaryCopy"));
    m_manager->restoreText("MI_TestTemporaryCopy");  // nothing to give back
    QCOMPARE(action->text(), QString("MI_TestTemporaryCopy"));

    QAction *toggle = define("MI_TestTemporaryToggle", MenuViewCommandType);
    m_manager->setToggleTexts("MI_TestTemporaryToggle", "Open", "Close");
    m_manager->setTemporaryText("MI_TestTemporaryToggle", "Open Here");
    m_manager->setChecked("MI_TestTemporaryToggle", true);
    QCOMPARE(toggle->text(), QString("Open Here"));
    m_manager->restoreText("MI_TestTemporaryToggle");
    QCOMPARE(toggle->text(), QString("Close"));
  }

  // A selection command chosen with no such selection current says so; run
  // by its selection it says nothing.
  void commandWithNothingToWorkOnSays() {
    QAction *action = define("MI_TestSelectionOnly", MenuEditCommandType);
    action->setText("&Renumber...");
    QSignalSpy notRun(m_manager, &CommandManager::commandNotRun);
    action->trigger();
    QCOMPARE(notRun.count(), 1);
    QCOMPARE(notRun.first().at(0).toString(), QString("MI_TestSelectionOnly"));
    QCOMPARE(notRun.first().at(1).toString(), QString("Renumber..."));

    int runs = 0;
    m_manager->setHandler("MI_TestSelectionOnly", new CountingHandler(&runs));
    action->trigger();
    QCOMPARE(runs, 1);
    QCOMPARE(notRun.count(), 1);
  }

  void submenuEntriesTriggerTheCommand() {
    RkMenuAction *menu = new RkMenuAction("Recent", nullptr, {"1. a&b.zmr", "2. c.zmr"}, true);
    std::unique_ptr<RkMenuAction> owner(menu);
    m_manager->define("MI_TestRecent", MenuCommandType, "", menu->menuAction());
    QList<int> indices;
    struct IndexHandler : CommandHandlerInterface {
      RkMenuAction *menu;
      QList<int> *indices;
      void execute() override { indices->append(menu->getTriggeredActionIndex()); }
    };
    auto *handler    = new IndexHandler;
    handler->menu    = menu;
    handler->indices = &indices;
    m_manager->setHandler("MI_TestRecent", handler);

    QList<QAction *> entries = menu->actions();
    QCOMPARE(entries.size(), 2);
    // A path is shown as written.
    QCOMPARE(entries[0]->text(), QString("1. a&&b.zmr"));

    int clears = 0;
    QAction *clear = define("MI_TestClearRecent", MenuFileCommandType);
    m_manager->setHandler("MI_TestClearRecent", new CountingHandler(&clears));
    menu->addSeparator();
    menu->addAction(clear);
    QAction *other = menu->addAction("Editor...");

    entries[1]->trigger();
    clear->trigger();
    other->trigger();
    QCOMPARE(indices, (QList<int>{1, -1}));
    QCOMPARE(clears, 1);

    menu->setActions({"only.zmr"});
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->getTriggeredActionIndex(), -1);
  }

  void copiesOfACommandRunIt() {
    define("MI_TestCopied", MenuFileCommandType);
    int runs = 0;
    m_manager->setHandler("MI_TestCopied", new CountingHandler(&runs));
    QAction *copy = m_manager->createAction("MI_TestCopied", &m_owner);
    QVERIFY(copy);
    QCOMPARE(copy->text(), QString("MI_TestCopied"));
    copy->trigger();
    QCOMPARE(runs, 1);
    QVERIFY(!m_manager->createAction("MI_TestNeverDefined", &m_owner));
  }

  void iconsFromTheThemeWithVariants() {
    QTemporaryDir icons;
    auto write = [&](const QString &name, const char *colour) {
      QFile file(icons.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'>"
                            "<rect width='20' height='20' fill='") +
                 colour + "'/></svg>");
    };
    write("testicon.svg", "#000000");
    write("testicon_on.svg", "#ff0000");
    ThemeManager::getInstance()->buildIconPathsMap(icons.path());

    QIcon icon = createQIcon("testicon", true);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes().value(0), QSize(20, 20));
    QImage off = icon.pixmap(QSize(20, 20), QIcon::Normal, QIcon::Off).toImage();
    QImage on  = icon.pixmap(QSize(20, 20), QIcon::Normal, QIcon::On).toImage();
    QCOMPARE(QColor(off.pixel(10, 10)), QColor(Qt::black));
    QCOMPARE(QColor(on.pixel(10, 10)), QColor(Qt::red));

    // The plain state fades unless full opacity is asked for.
    QImage faded = createQIcon("testicon").pixmap(QSize(20, 20)).toImage();
    QVERIFY(qAlpha(faded.pixel(10, 10)) < 255);

    QCOMPARE(createQIcon("testicon", false, true).availableSizes().value(0), QSize(16, 16));
    QVERIFY(createQIcon("").isNull());
    QVERIFY(createQIcon(nullptr).isNull());
    QVERIFY(createQIcon("no_such_icon_anywhere").isNull());

    define("MI_TestIcon", MenuFileCommandType, "", "testicon");
    m_manager->enlargeIcon("MI_TestIcon", QSize(40, 40));
    QVERIFY(m_manager->getAction("MI_TestIcon")->icon().availableSizes().contains(QSize(40, 40)));
  }
};

QTEST_MAIN(TestCommandManager)
#include "tst_commandmanager.moc"
