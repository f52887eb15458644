// Rooms on disk: the default rooms of a first start, the restart round trip,
// the room list, -layout, and damaged room files.

#include "roomtestsupport.h"
#include "commandsurfaces.h"
#include "dialogs.h"
#include "docklayout.h"
#include "kravofolder.h"
#include "mainwindow.h"
#include "menubar.h"
#include "messagepanel.h"
#include "pane.h"
#include "preferences.h"
#include "room.h"
#include "roompanelfactory.h"
#include "tapp.h"
#include "tenv.h"
#include "tproject.h"

#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QStringList kDefaultRoomNames = {"2D", "StopMotion", "Timing", "FX", "Browser"};

QStringList describeAll(MainWindow *window) {
  QStringList rooms;
  for (int i = 0; i < window->getRoomCount(); ++i) rooms << describeRoom(window->getRoom(i));
  return rooms;
}

// The rooms without the panels' rectangles.
QStringList arrangements(const QStringList &rooms) {
  QStringList result;
  for (const QString &room : rooms) {
    QStringList parts = room.split(" | ");
    parts.removeAt(2);
    result << parts.join(" | ");
  }
  return result;
}

QStringList roomNames(MainWindow *window) {
  QStringList names;
  for (int i = 0; i < window->getRoomCount(); ++i) names << window->getRoom(i)->getName();
  return names;
}

// A room file of one panel of the type, named name.
QByteArray roomFileText(const QString &name, const QString &panelType) {
  return QString("[room]\nhierarchy=\"-1 0 0 \"\nname=%1\npane_0\\geometry=@Rect(0 0 400 300)\n"
                 "pane_0\\name=%2\n")
      .arg(name, panelType)
      .toUtf8();
}

}  // namespace

class RoomFilesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> m_dir;

  QString myRooms() const { return KravoFolder::getMyRoomsDir().getQString(); }
  QString templates() const { return KravoFolder::getTemplateRoomsDir().getQString(); }
  QString myRoom(const QString &name) const { return QDir(myRooms()).filePath(name); }

  // The room templates shipped in the stuff folder.
  void shipTemplates() {
    const QString source = QFINDTESTDATA("../../stuff/profiles/layouts/rooms/Default/layouts.txt");
    QVERIFY(!source.isEmpty());
    QDir from = QFileInfo(source).absoluteDir();
    QVERIFY(QDir().mkpath(templates()));
    for (const QString &name : from.entryList(QDir::Files))
      QVERIFY(QFile::copy(from.filePath(name), QDir(templates()).filePath(name)));
  }

  std::unique_ptr<MainWindow> start(const QString &layoutArgument = QString()) {
    return std::unique_ptr<MainWindow>(new MainWindow(layoutArgument));
  }

  // Starts, leaves the default rooms, exits.
  QStringList firstRun() {
    std::unique_ptr<MainWindow> window = start();
    window->writeSettings();
    return describeAll(window.get());
  }

private slots:
  void initTestCase() {
    m_dir.reset(new QTemporaryDir);
    QVERIFY(setUpRoomTestProfile(*m_dir));
  }

  // A fresh stuff folder and profile for every test.
  void init() {
    m_dir.reset(new QTemporaryDir);
    QVERIFY(setUpFreshRoomStuff(*m_dir));
  }

  void firstStartBuildsTheDefaultRooms() {
    std::unique_ptr<MainWindow> window = start();
    QCOMPARE(roomNames(window.get()), kDefaultRoomNames);
    QCOMPARE(window->getCurrentRoom(), window->getRoom(0));

    RoomTabWidget *tabs = window->getTopBar()->getRoomTabWidget();
    QCOMPARE(tabs->count(), 5);
    for (int i = 0; i < 5; ++i) QCOMPARE(tabs->tabText(i), kDefaultRoomNames[i]);

    QCOMPARE(readAll(myRoom("layouts.txt")),
             QByteArray("room1.ini\nroom2.ini\nroom3.ini\nroom4.ini\nroom5.ini\n"));
    for (int i = 0; i < 5; ++i)
      QCOMPARE(window->getRoom(i)->getPath().getQString(),
               myRoom(QString("room%1.ini").arg(i + 1)));

    QSettings room1(myRoom("room1.ini"), QSettings::IniFormat);
    room1.beginGroup("room");
    QCOMPARE(room1.value("name").toString(), QString("2D"));
    QCOMPARE(room1.value("hierarchy").toString(), QString("-1 1 [ 4 [ 3 [ [ [ 0 5 ] 2 ] 1 ] ] ] "));
    QStringList panes;
    for (int i = 0; i < 6; ++i) panes << room1.value(QString("pane_%1/name").arg(i)).toString();
    QCOMPARE(panes, QStringList({"StyleEditor", "Timeline", "SceneViewer", "ToolBar", "ToolOptions",
                                 "LevelPalette"}));
    QCOMPARE(room1.value("pane_0/geometry").toRect(), QRect(34, 30, 259, 358));

    window->writeSettings();
    QCOMPARE(readAll(myRoom("currentRoom.txt")), QByteArray("2D"));
  }

  // The shipped templates are the rooms the program builds without them.
  void shippedTemplatesAreTheDefaultRooms() {
    const QStringList built = firstRun();
    init();
    shipTemplates();
    std::unique_ptr<MainWindow> window = start();
    // The panels' minimum sizes may round up a rectangle of the built rooms.
    QCOMPARE(arrangements(describeAll(window.get())), arrangements(built));
    // Read from the templates, the rooms became the user's own files.
    QCOMPARE(readAll(myRoom("layouts.txt")),
             QByteArray("room1.ini\nroom2.ini\nroom3.ini\nroom4.ini\nroom5.ini\n"));
    for (int i = 1; i <= 5; ++i) {
      const QString name = QString("room%1.ini").arg(i);
      QSettings mine(myRoom(name), QSettings::IniFormat);
      QSettings shipped(QDir(templates()).filePath(name), QSettings::IniFormat);
      // Panels may add keys of their own, such as a view type.
      for (const QString &key : shipped.allKeys()) QCOMPARE(mine.value(key), shipped.value(key));
    }
  }

  void restartRestoresEveryRoom() {
    QStringList before;
    {
      std::unique_ptr<MainWindow> window = start();
      window->resize(1200, 800);
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window.get()));
      // Rearranged: a panel floats, another moves under a third, a room is
      // renamed, a new one added, another made current (the floating panel
      // follows it).
      DockLayout *layout   = window->getRoom(0)->dockLayout();
      DockWidget *floating = layout->dockWidgetAt(5);
      floating->setFloatingGeometry(QRect(200, 150, 320, 240));
      floating->setFloating(true);
      DockLayout *fx = window->getRoom(3)->dockLayout();
      QVERIFY(fx->undockItem(fx->dockWidgetAt(0)));
      fx->dockItem(fx->dockWidgetAt(0), fx->dockWidgetAt(2), Qt::BottomDockWidgetArea);
      window->renameRoom(3, "Effects");
      window->getTopBar()->getRoomTabWidget()->addNewTab();
      window->getTopBar()->getRoomTabWidget()->setCurrentIndex(3);
      QCOMPARE(window->getCurrentRoom()->getName(), QString("Timing"));
      QCOMPARE(floating->parentLayout(), window->getCurrentRoom()->dockLayout());

      before = describeAll(window.get());
      window->writeSettings();
    }
    std::unique_ptr<MainWindow> window = start();
    QCOMPARE(describeAll(window.get()), before);
    QCOMPARE(window->getRoom(0)->getName(), QString("New Room"));
    QCOMPARE(window->getRoom(4)->getName(), QString("Effects"));
    QCOMPARE(window->getStackedWidget()->currentIndex(), 3);
    QCOMPARE(window->getTopBar()->getRoomTabWidget()->currentIndex(), 3);
    QCOMPARE(window->getOldRoomIndex(), 3);
    DockLayout *timing = window->getRoom(3)->dockLayout();
    QCOMPARE(timing->dockWidgetAt(timing->count() - 1)->objectName(), QString("LevelPalette"));
    DockWidget *floating = timing->dockWidgetAt(timing->count() - 1);
    QVERIFY(floating->isFloating());
    // The current room's floating panels appear with the window.
    QVERIFY(!floating->isVisible());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(floating->isVisible());
    QCOMPARE(floating->geometry(), QRect(200, 150, 320, 240));
  }

  // Two rooms of the same name: the first one is current again.
  void currentRoomIsTheFirstOfItsName() {
    writeFile(myRoom("layouts.txt"), "a.ini\nb.ini\nc.ini\n");
    writeFile(myRoom("a.ini"), roomFileText("One", "Xsheet"));
    writeFile(myRoom("b.ini"), roomFileText("Twin", "Xsheet"));
    writeFile(myRoom("c.ini"), roomFileText("Twin", "Timeline"));
    writeFile(myRoom("currentRoom.txt"), "Twin");
    std::unique_ptr<MainWindow> window = start();
    QCOMPARE(window->getStackedWidget()->currentIndex(), 1);
    QCOMPARE(window->getRoomByName("Twin"), window->getRoom(1));
    QCOMPARE(window->getRoomByName("None"), static_cast<Room *>(nullptr));
  }

  void roomListEntries_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("rooms");

    const QByteArray absolute = QFile::encodeName(m_dir->filePath("elsewhere"));
    QTest::newRow("plain") << QByteArray("a.ini\n") << QStringList{"A"};
    QTest::newRow("blanks, tabs and CR") << QByteArray(" \t a.ini \t\r\n\n  \nb.ini\n")
                                         << QStringList{"A", "B"};
    QTest::newRow("last line without line break") << QByteArray("a.ini\nb.ini")
                                                  << QStringList{"A", "B"};
    QTest::newRow("listed twice") << QByteArray("a.ini\na.ini\n") << QStringList{"A"};
    QTest::newRow("up and back in") << QByteArray("../Default/a.ini\n") << QStringList{"A"};
    QTest::newRow("absolute, name inside") << QByteArray("/somewhere/else/b.ini\n")
                                           << QStringList{"B"};
    QTest::newRow("backslashes") << QByteArray("..\\..\\a.ini\n") << QStringList{"A"};
    QTest::newRow("drive") << QByteArray("C:a.ini\n") << QStringList{"A"};
    QTest::newRow("parent folder") << QByteArray("../outside.ini\n") << kDefaultRoomNames;
    QTest::newRow("absolute outside") << absolute + "/outside.ini\n" << kDefaultRoomNames;
    QTest::newRow("dot dot") << QByteArray("..\n.\n") << kDefaultRoomNames;
  }

  // Entries name files in the list's own folder only.
  void roomListEntries() {
    QFETCH(QByteArray, list);
    QFETCH(QStringList, rooms);

    writeFile(myRoom("layouts.txt"), list);
    writeFile(myRoom("a.ini"), roomFileText("A", "Xsheet"));
    writeFile(myRoom("b.ini"), roomFileText("B", "Timeline"));
    const QString outsideFiles[] = {QDir(myRooms()).filePath("../outside.ini"),
                                    m_dir->filePath("elsewhere/outside.ini")};
    for (const QString &path : outsideFiles) writeFile(path, roomFileText("Outside", "Xsheet"));

    {
      std::unique_ptr<MainWindow> window = start();
      QCOMPARE(roomNames(window.get()), rooms);
      window->writeSettings();
    }
    for (const QString &path : outsideFiles)
      QCOMPARE(readAll(path), roomFileText("Outside", "Xsheet"));
    const QList<QByteArray> written = readAll(myRoom("layouts.txt")).split('\n');
    for (const QByteArray &line : written) QVERIFY2(!line.contains('/'), line.constData());
  }

  void layoutArgument_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("layoutName");
    QTest::addColumn<QString>("listName");

    QTest::newRow("word_layout.txt") << "mine_layout.txt"
                                     << "mine"
                                     << "mine_layout.txt";
    QTest::newRow("word.txt") << "studio.txt"
                              << "studio"
                              << "studio.txt";
    QTest::newRow("no suffix") << "plain"
                               << "plain"
                               << "plain";
    QTest::newRow("climbing") << "../../mine_layout.txt"
                              << "mine"
                              << "mine_layout.txt";
    QTest::newRow("absolute") << "/var/mine_layout.txt"
                              << "mine"
                              << "mine_layout.txt";
  }

  void layoutArgument() {
    QFETCH(QString, argument);
    QFETCH(QString, layoutName);
    QFETCH(QString, listName);

    writeFile(myRoom(listName), "a.ini\n");
    writeFile(myRoom("a.ini"), roomFileText("A", "Xsheet"));
    {
      std::unique_ptr<MainWindow> window = start(argument);
      QCOMPARE(roomNames(window.get()), QStringList{"A"});
      QCOMPARE(window->getLayoutName(), layoutName);
      QCOMPARE(window->getRoomListName(), listName);
      window->insertNewRoom();
      window->writeSettings();
    }
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    QCOMPARE(readAll(myRoom(listName)), QByteArray("room1.ini\na.ini\n"));
    QVERIFY(!QFileInfo::exists(myRoom("layouts.txt")));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("profile/mine_layout.txt")));
  }

  // A list outside the rooms folders is not found: the default list is used.
  void layoutArgumentNotFound_data() {
    QTest::addColumn<QString>("argument");
    QTest::newRow("missing") << "missing_layout.txt";
    QTest::newRow("outside") << m_dir->filePath("elsewhere/evil_layout.txt");
    QTest::newRow("parent") << "../evil_layout.txt";
    QTest::newRow("dot dot") << "..";
  }

  void layoutArgumentNotFound() {
    QFETCH(QString, argument);
    const QByteArray outside = "a.ini\n";
    QVERIFY(QDir().mkpath(myRooms()));
    writeFile(m_dir->filePath("elsewhere/evil_layout.txt"), outside);
    writeFile(QDir(myRooms()).filePath("../evil_layout.txt"), outside);
    writeFile(myRoom("a.ini"), roomFileText("A", "Xsheet"));
    {
      std::unique_ptr<MainWindow> window = start(argument);
      QCOMPARE(roomNames(window.get()), kDefaultRoomNames);
      QCOMPARE(window->getLayoutName(), QString());
      QCOMPARE(window->getRoomListName(), QString("layouts.txt"));
      window->writeSettings();
    }
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{"Room layout file " + argument + " not found!"});
    QCOMPARE(readAll(m_dir->filePath("elsewhere/evil_layout.txt")), outside);
    QCOMPARE(readAll(QDir(myRooms()).filePath("../evil_layout.txt")), outside);
    QVERIFY(QFileInfo::exists(myRoom("layouts.txt")));
  }

  void unreadableRoomFileIsLeftAlone_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01[room\x00\x7f", 10);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no room group") << QByteArray("[General]\nname=2D\n");
    QTest::newRow("text") << QByteArray("not a room file at all");
    // Each group counts as a pane: these once docked for minutes.
    QByteArray groups = "[room]\nname=Timing\nhierarchy=\"-1 0 0 \"\n";
    for (int i = 0; i < 5000; ++i) groups += "g" + QByteArray::number(i) + "\\x=1\n";
    QTest::newRow("5,000 groups that are no pane") << groups;
    QByteArray panes = "[room]\nname=Timing\n";
    for (int i = 0; i <= 100; ++i) panes += "pane_" + QByteArray::number(i) + "\\name=Xsheet\n";
    QTest::newRow("101 panes") << panes;
  }

  // The program starts with the other rooms as they were and never writes
  // over the damaged file.
  void unreadableRoomFileIsLeftAlone() {
    QFETCH(QByteArray, bytes);
    QStringList expected = firstRun();
    writeFile(myRoom("room3.ini"), bytes);
    expected.removeAt(2);
    {
      std::unique_ptr<MainWindow> window = start();
      QCOMPARE(describeAll(window.get()), expected);
      window->insertNewRoom();
      window->writeSettings();
    }
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    QCOMPARE(readAll(myRoom("room3.ini")), bytes);
    QCOMPARE(readAll(myRoom("layouts.txt")),
             QByteArray("room6.ini\nroom1.ini\nroom2.ini\nroom4.ini\nroom5.ini\n"));
  }

  // With a shipped template of its name, a damaged room comes back as shipped.
  void damagedRoomFallsBackToItsTemplate() {
    shipTemplates();
    const QStringList expected = firstRun();
    writeFile(myRoom("room3.ini"), "garbage");
    {
      std::unique_ptr<MainWindow> window = start();
      QCOMPARE(describeAll(window.get()), expected);
      QCOMPARE(window->getRoom(2)->getPath().getQString(), myRoom("room3.ini"));
      window->writeSettings();
    }
    std::unique_ptr<MainWindow> window = start();
    QCOMPARE(describeAll(window.get()), expected);
  }

  void damagedArrangement_data() {
    QTest::addColumn<QString>("hierarchy");
    QTest::newRow("missing") << QString();
    QTest::newRow("out of range") << "-1 1 [ 0 9 ] ";
    QTest::newRow("twice") << "-1 1 [ 0 0 1 2 3 ] ";
    QTest::newRow("unbalanced") << "-1 1 [ [ 0 1 ";
    QTest::newRow("words") << "nothing to see";
  }

  // The panels stay, side by side; the other rooms are untouched.
  void damagedArrangement() {
    QFETCH(QString, hierarchy);
    QStringList expected = firstRun();
    {
      QSettings file(myRoom("room3.ini"), QSettings::IniFormat);
      if (hierarchy.isNull())
        file.remove("room/hierarchy");
      else
        file.setValue("room/hierarchy", hierarchy);
    }
    std::unique_ptr<MainWindow> window = start();
    QStringList rooms = describeAll(window.get());
    QCOMPARE(rooms.size(), 5);
    for (int i : {0, 1, 3, 4}) QCOMPARE(rooms[i], expected[i]);
    Room *timing = window->getRoom(2);
    QCOMPARE(timing->getName(), QString("Timing"));
    DockLayout *layout = timing->dockLayout();
    QCOMPARE(layout->count(), 5);
    for (int i = 0; i < layout->count(); ++i) QVERIFY(layout->dockWidgetAt(i)->isDocked());
  }

  // Panes read as pane_0 to pane_(n-1): a gap becomes a notice in its place.
  void paneWithoutName() {
    writeFile(myRoom("layouts.txt"), "a.ini\n");
    writeFile(myRoom("a.ini"),
              "[room]\nhierarchy=\"-1 1 [ 0 1 2 ] \"\nname=A\n"
              "pane_0\\name=Xsheet\npane_0\\geometry=@Rect(0 0 100 300)\n"
              "pane_1\\name=Timeline\npane_1\\geometry=@Rect(104 0 100 300)\n"
              "pane_3\\name=Schematic\npane_3\\geometry=@Rect(208 0 100 300)\n");
    std::unique_ptr<MainWindow> window = start();
    DockLayout *layout = window->getRoom(0)->dockLayout();
    QCOMPARE(layout->count(), 3);
    QCOMPARE(layout->dockWidgetAt(0)->objectName(), QString("Xsheet"));
    QCOMPARE(layout->dockWidgetAt(1)->objectName(), QString("Timeline"));
    MessagePanel *notice = qobject_cast<MessagePanel *>(layout->dockWidgetAt(2));
    QVERIFY(notice);
    QVERIFY(!notice->getMessage().isEmpty());
    QCOMPARE(layout->saveState().second, QString("-1 1 [ 0 1 2 ] "));
  }

  // Rooms are kept as they were left when nothing is to be written.
  void noSettingsSavedOnQuit() {
    firstRun();
    const QByteArray list = readAll(myRoom("layouts.txt"));
    std::unique_ptr<MainWindow> window = start();
    window->setSaveSettingsOnQuit(false);
    window->insertNewRoom();
    QVERIFY(window->getRoom(0)->getPath().isEmpty());
    window->renameRoom(2, "Renamed");
    QSettings room2(myRoom("room2.ini"), QSettings::IniFormat);
    QCOMPARE(room2.value("room/name").toString(), QString("StopMotion"));
    QVERIFY(!QFileInfo::exists(myRoom("room6.ini")));
    QVERIFY(window->close());
    QCOMPARE(readAll(myRoom("layouts.txt")), list);
  }
};

QTEST_MAIN(RoomFilesTest)
#include "tst_r_roomfiles.moc"
