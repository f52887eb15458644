// The room tab bar and the room operations it drives: switching, moving,
// adding, deleting, renaming and resetting rooms, the room lock, floating
// panels following the current room, maximizing, restoring default rooms.

#include "roomtestsupport.h"
#include "commandmanager.h"
#include "commandsurfaces.h"
#include "dialogs.h"
#include "dockingcheck.h"
#include "docklayout.h"
#include "kravofolder.h"
#include "mainwindow.h"
#include "menubar.h"
#include "pane.h"
#include "preferences.h"
#include "room.h"
#include "roompanelfactory.h"
#include "tapp.h"
#include "tenv.h"
#include "tproject.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QStringList kDefaultRoomNames = {"2D", "StopMotion", "Timing", "FX", "Browser"};

void send(QWidget *widget, QEvent::Type type, const QPoint &pos,
          Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons buttons = Qt::LeftButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, modifiers);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

class RoomTabsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_window;

  RoomTabWidget *tabs() const { return m_window->getTopBar()->getRoomTabWidget(); }
  QString myRoom(const QString &name) const {
    return QDir(KravoFolder::getMyRoomsDir().getQString()).filePath(name);
  }
  QStringList tabTexts() const {
    QStringList texts;
    for (int i = 0; i < tabs()->count(); ++i) texts << tabs()->tabText(i);
    return texts;
  }
  QStringList roomNames() const {
    QStringList names;
    for (int i = 0; i < m_window->getRoomCount(); ++i) names << m_window->getRoom(i)->getName();
    return names;
  }
  QPoint tabCenter(int index) const { return tabs()->tabRect(index).center(); }

  void shipTemplates() {
    const QString source = QFINDTESTDATA("../../stuff/profiles/layouts/rooms/Default/layouts.txt");
    QVERIFY(!source.isEmpty());
    const QDir from    = QFileInfo(source).absoluteDir();
    const QString into = KravoFolder::getTemplateRoomsDir().getQString();
    QVERIFY(QDir().mkpath(into));
    for (const QString &name : from.entryList(QDir::Files))
      QVERIFY(QFile::copy(from.filePath(name), QDir(into).filePath(name)));
  }

  void startWindow() {
    m_window.reset(new MainWindow());
    m_window->resize(1200, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
  }

  // The menu a right click at pos opens; null when none opens.
  QMenu *contextMenuAt(const QPoint &pos) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tabs()->mapToGlobal(pos));
    QApplication::sendEvent(tabs(), &event);
    return tabs()->findChild<QMenu *>("RoomTabContextMenu");
  }

  QAction *menuAction(QMenu *menu, const QString &text) {
    for (QAction *action : menu->actions())
      if (action->text() == text) return action;
    return nullptr;
  }

  // Triggers the entry of the menu opened on the tab, then drops the menu.
  void chooseFromMenu(int tab, const QString &text) {
    QMenu *menu = contextMenuAt(tab < 0 ? QPoint(-5, -5) : tabCenter(tab));
    QVERIFY(menu);
    QAction *action = menuAction(menu, text);
    QVERIFY2(action, qPrintable(text));
    QVERIFY(action->isEnabled());
    action->trigger();
    delete menu;
  }

private slots:
  void initTestCase() {
    m_dir.reset(new QTemporaryDir);
    QVERIFY(setUpRoomTestProfile(*m_dir));
  }

  // Every test starts from the default rooms, unlocked, the first room current.
  void init() {
    m_window.reset();
    m_dir.reset(new QTemporaryDir);
    QVERIFY(QDir().mkpath(m_dir->filePath("stuff")));
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", m_dir->filePath("stuff").toStdString()));
    TEnv::setProfileDir(m_dir->filePath("profile"));
    TEnv::IntVar("LockRoomTabToggle") = 0;
    RkGui::ScriptedAnswers::clear();
    startWindow();
    QCOMPARE(roomNames(), kDefaultRoomNames);
    QVERIFY(!tabs()->isLocked());
  }

  void cleanup() { m_window.reset(); }

  void lockedBarOnlySwitchesRooms() {
    tabs()->setIsLocked(true);
    send(tabs(), QEvent::MouseButtonPress, tabCenter(2));
    QCOMPARE(m_window->getStackedWidget()->currentIndex(), 2);
    QCOMPARE(m_window->getOldRoomIndex(), 2);
    QCOMPARE(TApp::instance()->getCurrentRoom(), m_window->getRoom(2));
    QCOMPARE(TApp::instance()->getCurrentRoomName(), QString("Timing"));
    send(tabs(), QEvent::MouseMove, tabCenter(4), Qt::NoButton);
    send(tabs(), QEvent::MouseButtonRelease, tabCenter(4), Qt::LeftButton, Qt::NoButton);
    send(tabs(), QEvent::MouseButtonDblClick, tabCenter(1));
    QVERIFY(!tabs()->renameEditor()->isVisible());
    QVERIFY(!contextMenuAt(tabCenter(1)));
    QCOMPARE(tabTexts(), kDefaultRoomNames);
    QCOMPARE(roomNames(), kDefaultRoomNames);
  }

  void lock() {
    QCheckBox *lockBox = m_window->findChild<QCheckBox *>("EditToolLockButton");
    QVERIFY(lockBox);
    QVERIFY(!lockBox->isChecked());
    TApp::instance()->setCanHideTitleBars(true);
    QSignalSpy titleBars(TApp::instance(), &TApp::showTitleBars);
    lockBox->setChecked(true);
    QVERIFY(tabs()->isLocked());
    QVERIFY(DockingCheck::instance()->isEnabled());
    QCOMPARE(int(TEnv::IntVar("LockRoomTabToggle")), 1);
    lockBox->setChecked(false);
    QVERIFY(!DockingCheck::instance()->isEnabled());
    QCOMPARE(int(TEnv::IntVar("LockRoomTabToggle")), 0);
    QCOMPARE(titleBars.size(), 2);
    QCOMPARE(titleBars[0][0].toBool(), false);
    QCOMPARE(titleBars[1][0].toBool(), true);
  }

  // Ctrl+Alt+click switches whether locked rooms hide title bars, not the room.
  void ctrlAltClick() {
    const bool canHide = TApp::instance()->getCanHideTitleBars();
    send(tabs(), QEvent::MouseButtonPress, tabCenter(3), Qt::LeftButton, Qt::LeftButton,
         Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(m_window->getStackedWidget()->currentIndex(), 0);
    QCOMPARE(TApp::instance()->getCanHideTitleBars(), !canHide);
  }

  void contextMenu_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("templates");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<bool>>("enabled");

    const QStringList forCurrent = {"Reset Room \"2D\" to Saved Layout",
                                    "Reset Room \"2D\" to Default Layout", "New Room",
                                    "Delete Room \"2D\""};
    const QStringList forOther = {"Reset Room \"FX\" to Saved Layout",
                                  "Reset Room \"FX\" to Default Layout", "New Room",
                                  "Delete Room \"FX\""};
    QTest::newRow("empty space") << -1 << true << QStringList{"New Room"} << QList<bool>{true};
    QTest::newRow("current, template") << 0 << true << forCurrent
                                       << QList<bool>{true, true, true, false};
    QTest::newRow("current, no template") << 0 << false << forCurrent
                                          << QList<bool>{true, false, true, false};
    QTest::newRow("other") << 3 << true << forOther << QList<bool>{false, false, true, true};
  }

  void contextMenu() {
    QFETCH(int, tab);
    QFETCH(bool, templates);
    QFETCH(QStringList, entries);
    QFETCH(QList<bool>, enabled);
    if (templates) shipTemplates();

    QMenu *menu = contextMenuAt(tab < 0 ? QPoint(-5, -5) : tabCenter(tab));
    QVERIFY(menu);
    QStringList texts;
    QList<bool> states;
    for (QAction *action : menu->actions()) {
      texts << action->text();
      states << action->isEnabled();
    }
    delete menu;
    QCOMPARE(texts, entries);
    QCOMPARE(states, enabled);
  }

  void rename_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("blanks everywhere") << "  My   New\tRoom  "
                                       << "MyNewRoom";
    QTest::newRow("one word") << "Paint"
                              << "Paint";
    QTest::newRow("blanks only") << "   " << QString();
  }

  void rename() {
    QFETCH(QString, typed);
    QFETCH(QString, name);
    send(tabs(), QEvent::MouseButtonDblClick, tabCenter(1));
    QLineEdit *editor = tabs()->renameEditor();
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->text(), QString("StopMotion"));
    editor->setText(typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!editor->isVisible());
    QCOMPARE(tabs()->tabText(1), name);
    QCOMPARE(m_window->getRoom(1)->getName(), name);
    QSettings file(myRoom("room2.ini"), QSettings::IniFormat);
    QCOMPARE(file.value("room/name").toString(), name);
  }

  // A press elsewhere on the bar ends the rename, which is kept.
  void pressCommitsRename() {
    send(tabs(), QEvent::MouseButtonDblClick, tabCenter(2));
    QLineEdit *editor = tabs()->renameEditor();
    editor->setText("Cut Out");
    QTRY_VERIFY(editor->hasFocus());
    send(tabs(), QEvent::MouseButtonPress, tabCenter(0));
    QCOMPARE(tabs()->tabText(2), QString("CutOut"));
    QCOMPARE(m_window->getRoom(2)->getName(), QString("CutOut"));
  }

  void dragMovesTab_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("0 to 3") << 0 << 3 << QStringList{"StopMotion", "Timing", "FX", "2D", "Browser"};
    QTest::newRow("4 to 1") << 4 << 1 << QStringList{"2D", "Browser", "StopMotion", "Timing", "FX"};
  }

  // A move, not an exchange; the moved room becomes current.
  void dragMovesTab() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, order);
    const QString moved = tabs()->tabText(from);
    send(tabs(), QEvent::MouseButtonPress, tabCenter(from));
    send(tabs(), QEvent::MouseMove, tabCenter(to), Qt::NoButton);
    send(tabs(), QEvent::MouseButtonRelease, tabCenter(to), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(tabTexts(), order);
    QCOMPARE(roomNames(), order);
    QCOMPARE(tabs()->currentIndex(), to);
    QCOMPARE(m_window->getCurrentRoom()->getName(), moved);
    QCOMPARE(m_window->getOldRoomIndex(), to);
  }

  // At the left end, whatever tab was clicked; the current room stays current.
  void newRoom() {
    send(tabs(), QEvent::MouseButtonPress, tabCenter(2));
    chooseFromMenu(4, "New Room");
    QCOMPARE(tabTexts(), QStringList({"New Room"}) + kDefaultRoomNames);
    QCOMPARE(roomNames(), QStringList({"New Room"}) + kDefaultRoomNames);
    QCOMPARE(m_window->getCurrentRoom()->getName(), QString("Timing"));
    QCOMPARE(tabs()->currentIndex(), 3);
    QCOMPARE(m_window->getOldRoomIndex(), 3);
    QCOMPARE(m_window->getRoom(0)->getPath().getQString(), myRoom("room6.ini"));
    QVERIFY(QFileInfo::exists(myRoom("room6.ini")));
  }

  void deleteRoom_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("rooms");
    QTest::addColumn<int>("oldRoomIndex");

    QTest::newRow("left of current") << 3 << 1 << 1
                                     << QStringList{"2D", "Timing", "FX", "Browser"} << 2;
    QTest::newRow("right of current") << 1 << 3 << 1
                                      << QStringList{"2D", "StopMotion", "Timing", "Browser"} << 1;
    QTest::newRow("no") << 1 << 3 << 2 << kDefaultRoomNames << 1;
    QTest::newRow("closed") << 1 << 3 << 0 << kDefaultRoomNames << 1;
  }

  void deleteRoom() {
    QFETCH(int, current);
    QFETCH(int, tab);
    QFETCH(int, answer);
    QFETCH(QStringList, rooms);
    QFETCH(int, oldRoomIndex);
    const QString file = m_window->getRoom(tab)->getPath().getQString();
    const QString name = m_window->getRoom(tab)->getName();
    send(tabs(), QEvent::MouseButtonPress, tabCenter(current));
    RkGui::ScriptedAnswers::push(answer);
    chooseFromMenu(tab, "Delete Room \"" + name + "\"");
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{"Are you sure you want to remove room \"" + name + "\"?"});
    QCOMPARE(roomNames(), rooms);
    QCOMPARE(tabTexts(), rooms);
    QCOMPARE(m_window->getOldRoomIndex(), oldRoomIndex);
    QCOMPARE(m_window->getStackedWidget()->currentIndex(), oldRoomIndex);
    QCOMPARE(m_window->getCurrentRoom(), m_window->getRoom(oldRoomIndex));
    QCOMPARE(QFileInfo::exists(file), answer != 1);
  }

  // A room file that cannot be deleted keeps its room and tab.
  void deleteFailureKeepsTheRoom() {
    const QString file = m_window->getRoom(2)->getPath().getQString();
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkpath(file + "/inside"));
    RkGui::ScriptedAnswers::push(1);
    chooseFromMenu(2, "Delete Room \"Timing\"");
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().last(), "Cannot delete" + file);
    QCOMPARE(roomNames(), kDefaultRoomNames);
    QCOMPARE(tabTexts(), kDefaultRoomNames);
  }

  // A room made without a file goes without a question about its file.
  void deleteRoomWithoutFile() {
    m_window->setSaveSettingsOnQuit(false);
    chooseFromMenu(-1, "New Room");
    QVERIFY(m_window->getRoom(0)->getPath().isEmpty());
    send(tabs(), QEvent::MouseButtonPress, tabCenter(2));
    RkGui::ScriptedAnswers::push(1);
    chooseFromMenu(0, "Delete Room \"New Room\"");
    QCOMPARE(roomNames(), kDefaultRoomNames);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
  }

  void resetToSavedLayout_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << 1;
    QTest::newRow("no") << 2;
  }

  void resetToSavedLayout() {
    QFETCH(int, answer);
    Room *room          = m_window->getRoom(0);
    const QString saved = describeRoom(room);
    DockLayout *layout  = room->dockLayout();
    QVERIFY(layout->undockItem(layout->dockWidgetAt(0)));
    layout->dockItem(layout->dockWidgetAt(0), layout->dockWidgetAt(1), Qt::RightDockWidgetArea);
    const QString changed = describeRoom(room);
    QVERIFY(changed != saved);

    RkGui::ScriptedAnswers::push(answer);
    chooseFromMenu(0, "Reset Room \"2D\" to Saved Layout");
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{"Are you sure you want to reset room \"2D\" to the last saved layout?"});
    QCOMPARE(describeRoom(m_window->getRoom(0)), answer == 1 ? saved : changed);
    QVERIFY(m_window->getRoom(0)->isVisible());
  }

  void resetToDefaultLayout() {
    shipTemplates();
    const QString shipped = QDir(KravoFolder::getTemplateRoomsDir().getQString()).filePath("room1.ini");
    Room *room          = m_window->getRoom(0);
    const QString original = describeRoom(room);
    DockLayout *layout  = room->dockLayout();
    QVERIFY(layout->undockItem(layout->dockWidgetAt(0)));
    layout->dockItem(layout->dockWidgetAt(0), layout->dockWidgetAt(1), Qt::RightDockWidgetArea);
    m_window->renameRoom(0, "Mine");
    tabs()->setTabText(0, "Mine");

    RkGui::ScriptedAnswers::push(1);
    chooseFromMenu(0, "Reset Room \"Mine\" to Default Layout");
    QCOMPARE(readAll(myRoom("room1.ini")), readAll(shipped));
    QCOMPARE(describeRoom(m_window->getRoom(0)), original);
    QCOMPARE(tabs()->tabText(0), QString("2D"));
    QVERIFY(RkGui::ScriptedAnswers::popupTexts().isEmpty());
  }

  void resetToDefaultLayoutFailure() {
    shipTemplates();
    const QString shipped = QDir(KravoFolder::getTemplateRoomsDir().getQString()).filePath("room1.ini");
    const QString before  = describeRoom(m_window->getRoom(0));
    QMenu *menu           = contextMenuAt(tabCenter(0));
    QVERIFY(menu);
    QAction *reset = menuAction(menu, "Reset Room \"2D\" to Default Layout");
    QVERIFY(reset && reset->isEnabled());
    QVERIFY(QFile::remove(shipped));
    RkGui::ScriptedAnswers::push(1);
    reset->trigger();
    delete menu;
    QCOMPARE(RkGui::ScriptedAnswers::popupTexts(), QStringList{"Failed to reset room!"});
    QCOMPARE(describeRoom(m_window->getRoom(0)), before);
  }

  // Floating panels follow the current room; a floating locator closes.
  void floatingPanelsFollowTheRoom() {
    Room *first = m_window->getRoom(0);
    TPanel *xsheet = TPanelFactory::createPanel(first, "Xsheet");
    TPanel *locator = TPanelFactory::createPanel(first, "Locator");
    TPanel *hidden = TPanelFactory::createPanel(first, "Schematic");
    for (TPanel *panel : {xsheet, locator, hidden}) {
      first->addDockWidget(panel);
      panel->setFloatingGeometry(QRect(300, 200, 250, 180));
      panel->setFloating(true);
      panel->show();
    }
    hidden->hide();
    const QRect geometry = xsheet->geometry();

    send(tabs(), QEvent::MouseButtonPress, tabCenter(2));
    Room *third = m_window->getRoom(2);
    QCOMPARE(m_window->getCurrentRoom(), third);
    QCOMPARE(xsheet->parentLayout(), third->dockLayout());
    QVERIFY(xsheet->isFloating());
    QVERIFY(xsheet->isVisible());
    QCOMPARE(xsheet->geometry(), geometry);
    QVERIFY(!locator->isVisible());
    QCOMPARE(hidden->parentLayout(), first->dockLayout());
  }

  void maximizePanel() {
    DockLayout *layout = m_window->getCurrentRoom()->dockLayout();
    DockWidget *viewer = layout->dockWidgetAt(2);
    // A maximized panel goes back wherever the pointer is.
    viewer->maximizeDock();
    QVERIFY(viewer->isMaximized());
    QCursor::setPos(m_window->mapToGlobal(QPoint(-50, -50)));
    QVERIFY(CommandManager::instance()->execute("MI_MaximizePanel"));
    QVERIFY(!viewer->isMaximized());
    // With the pointer outside every panel nothing happens.
    QVERIFY(CommandManager::instance()->execute("MI_MaximizePanel"));
    QVERIFY(!layout->getMaximized() || !layout->getMaximized()->isMaximized());

    const QPoint inside = viewer->mapToGlobal(viewer->rect().center());
    QCursor::setPos(inside);
    if (QCursor::pos() != inside) QSKIP("The platform does not move the pointer");
    QVERIFY(CommandManager::instance()->execute("MI_MaximizePanel"));
    QVERIFY(viewer->isMaximized());
    QCOMPARE(layout->getMaximized(), viewer);
  }

  void restoreDefaultRooms_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << 1;
    QTest::newRow("no") << 2;
  }

  // Rooms with a template are reloaded from the user's own file; a template
  // without a user file comes back as a new last room.
  void restoreDefaultRooms() {
    QFETCH(int, answer);
    m_window.reset();
    shipTemplates();
    startWindow();
    Room *room          = m_window->getRoom(0);
    const QString saved = describeRoom(room);
    const QString browser = describeRoom(m_window->getRoom(4));
    DockLayout *layout  = room->dockLayout();
    QVERIFY(layout->undockItem(layout->dockWidgetAt(0)));
    layout->dockItem(layout->dockWidgetAt(0), layout->dockWidgetAt(1), Qt::RightDockWidgetArea);
    const QString changed = describeRoom(room);
    m_window->deleteRoom(4);
    tabs()->removeTab(4);

    RkGui::ScriptedAnswers::push(answer);
    QVERIFY(CommandManager::instance()->execute("MI_ResetRoomLayout"));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{"Are you sure you want to reload and restore default rooms?\nCustom "
                         "rooms will not be touched."});
    if (answer == 1) {
      QCOMPARE(roomNames(), kDefaultRoomNames);
      QCOMPARE(tabTexts(), kDefaultRoomNames);
      QCOMPARE(describeRoom(m_window->getRoom(0)), saved);
      QCOMPARE(describeRoom(m_window->getRoom(4)), browser);
      QVERIFY(!m_window->getRoom(4)->isVisible());
    } else {
      QCOMPARE(roomNames().size(), 4);
      QCOMPARE(describeRoom(m_window->getRoom(0)), changed);
    }
  }
};

QTEST_MAIN(RoomTabsTest)
#include "tst_r_roomtabs.moc"
