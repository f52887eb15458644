// Rooms read at start-up and built when first needed: only the current room
// has panels at start, another one gets the panels its file holds when it
// becomes current, and a room never shown keeps its file as it was.

#include "../rooms/roomtestsupport.h"
#include "commandsurfaces.h"
#include "dialogs.h"
#include "docklayout.h"
#include "kravofolder.h"
#include "mainwindow.h"
#include "mainwindowtopbar.h"
#include "pane.h"
#include "preferences.h"
#include "room.h"
#include "roompanelfactory.h"
#include "roompanels.h"
#include "roomtabwidget.h"
#include "tapp.h"
#include "tenv.h"
#include "tproject.h"

#include <QRegularExpression>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QStringList kShippedRooms = {"room1.ini", "room2.ini", "room3.ini", "room4.ini",
                                   "room5.ini"};

}  // namespace

class AppRoomBuildTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> m_dir;

  QString shipped(const QString &name) const {
    return QFINDTESTDATA("../../stuff/profiles/layouts/rooms/Default/" + name);
  }
  QString myRoom(const QString &name) const {
    return QDir(KravoFolder::getMyRoomsDir().getQString()).filePath(name);
  }

  // The shipped rooms as the user's own, the named one current.
  void writeProfile(const QByteArray &currentRoom) {
    writeFile(myRoom("layouts.txt"), readAll(shipped("layouts.txt")));
    for (const QString &name : kShippedRooms) writeFile(myRoom(name), readAll(shipped(name)));
    writeFile(myRoom("currentRoom.txt"), currentRoom);
  }

  void shipTemplates() {
    const QDir into(KravoFolder::getTemplateRoomsDir().getQString());
    QVERIFY(QDir().mkpath(into.path()));
    for (const QString &name : kShippedRooms + QStringList{"layouts.txt"})
      QVERIFY(QFile::copy(shipped(name), into.filePath(name)));
  }

  // The room the file gives when read and built at once.
  QString eagerlyLoaded(const QString &path) {
    Room room;
    if (!room.load(TFilePath(path))) return QString();
    return describeRoom(&room);
  }

  static Room *page(MainWindow *window, int index) { return window->getRoomPage(index); }

private slots:
  void initTestCase() {
    m_dir.reset(new QTemporaryDir);
    QVERIFY(setUpRoomTestProfile(*m_dir));
    QVERIFY(!shipped("layouts.txt").isEmpty());
  }

  void init() {
    m_dir.reset(new QTemporaryDir);
    QVERIFY(setUpFreshRoomStuff(*m_dir));
  }

  void roomsAreBuiltWhenFirstNeeded_data() {
    QTest::addColumn<bool>("byTab");
    QTest::newRow("made current by its tab") << true;
    QTest::newRow("asked for by index") << false;
  }

  // The other rooms have tabs but no panels until they are needed; then
  // each has what reading its file at start-up would have given, even when
  // the file changed on disk since.
  void roomsAreBuiltWhenFirstNeeded() {
    QFETCH(bool, byTab);
    writeProfile("Timing");
    QStringList expected;
    for (const QString &name : kShippedRooms) expected << eagerlyLoaded(myRoom(name));

    MainWindow window;
    RoomTabWidget *tabs = window.getTopBar()->getRoomTabWidget();
    QCOMPARE(window.getRoomCount(), 5);
    QCOMPARE(window.getStackedWidget()->currentIndex(), 2);
    QCOMPARE(tabs->currentIndex(), 2);
    const QStringList names = {"2D", "StopMotion", "Timing", "FX", "Browser"};
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(tabs->tabText(i), names[i]);
      QCOMPARE(page(&window, i)->getName(), names[i]);
      QCOMPARE(page(&window, i)->isBuilt(), i == 2);
      QCOMPARE(page(&window, i)->dockLayout()->count() > 0, i == 2);
    }
    QCOMPARE(describeRoom(page(&window, 2)), expected[2]);

    writeFile(myRoom("room1.ini"), "[room]\nname=Changed\n");
    for (int i : {0, 1, 3, 4}) {
      if (byTab)
        tabs->setCurrentIndex(i);
      else
        QCOMPARE(window.getRoom(i), page(&window, i));
      QVERIFY(page(&window, i)->isBuilt());
      QCOMPARE(describeRoom(page(&window, i)), expected[i]);
    }
  }

  // Flipbooks are numbered across all rooms: a room holding one is made at
  // start-up, shown or not.
  void roomHoldingAFlipbookIsBuiltAtOnce() {
    writeProfile("2D");
    QSettings fx(myRoom("room4.ini"), QSettings::IniFormat);
    fx.setValue("room/pane_2/name", "FlipBook");
    fx.setValue("room/pane_2/index", 3);
    fx.sync();
    MainWindow window;
    for (int i = 0; i < 5; ++i) QCOMPARE(page(&window, i)->isBuilt(), i == 0 || i == 3);
    DockLayout *layout = page(&window, 3)->dockLayout();
    QCOMPARE(layout->count(), 3);
    QCOMPARE(layout->dockWidgetAt(2)->objectName(), QString("FlipBook"));
  }

  // A floating panel that follows the user into a room not built yet joins
  // the room's own panels.
  void floatingPanelFollowsIntoANewlyBuiltRoom() {
    writeProfile("2D");
    const QString fx = eagerlyLoaded(myRoom("room4.ini"));
    MainWindow window;
    window.resize(1200, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Room *first    = window.getCurrentRoom();
    TPanel *xsheet = TPanelFactory::createPanel(first, "Xsheet");
    first->addDockWidget(xsheet);
    xsheet->setFloatingGeometry(QRect(300, 200, 250, 180));
    xsheet->setFloating(true);
    xsheet->show();

    QVERIFY(!page(&window, 3)->isBuilt());
    window.getTopBar()->getRoomTabWidget()->setCurrentIndex(3);
    Room *room = page(&window, 3);
    QVERIFY(room->isVisible());
    QCOMPARE(xsheet->parentLayout(), room->dockLayout());
    QVERIFY(xsheet->isVisible());
    DockLayout *layout = room->dockLayout();
    QCOMPARE(layout->dockWidgetAt(layout->count() - 1), xsheet);
    QStringList panels;
    for (int i = 0; i < layout->count() - 1; ++i) panels << layout->dockWidgetAt(i)->objectName();
    QCOMPARE(panels.join(','), fx.split(" | ")[1]);
  }

  // Dragging the current tab along moves the rooms it passes, and builds none.
  void movingTheCurrentRoomBuildsNoOther() {
    writeProfile("2D");
    MainWindow window;
    window.getTopBar()->getRoomTabWidget()->swapIndex(0, 3);
    const QStringList names = {"StopMotion", "Timing", "FX", "2D", "Browser"};
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(page(&window, i)->getName(), names[i]);
      QCOMPARE(page(&window, i)->isBuilt(), i == 3);
    }
    QCOMPARE(window.getStackedWidget()->currentIndex(), 3);
    QCOMPARE(window.getOldRoomIndex(), 3);
  }

  // Quitting writes a room never shown back as it was read: untouched, or
  // with the new name it was given.
  void roomNeverShownKeepsItsFile() {
    writeProfile("2D");
    QMap<QString, QByteArray> before;
    for (const QString &name : kShippedRooms) before[name] = readAll(myRoom(name));
    const QString fx = eagerlyLoaded(myRoom("room4.ini"));
    {
      MainWindow window;
      window.renameRoom(3, "Effects");
      QVERIFY(!page(&window, 3)->isBuilt());
      window.writeSettings();
      QVERIFY(!page(&window, 3)->isBuilt());
    }
    for (const QString &name : {"room2.ini", "room3.ini", "room5.ini"})
      QCOMPARE(readAll(myRoom(name)), before[name]);
    QCOMPARE(readAll(myRoom("layouts.txt")), readAll(shipped("layouts.txt")));
    QCOMPARE(readAll(myRoom("currentRoom.txt")), QByteArray("2D"));

    QSettings renamed(myRoom("room4.ini"), QSettings::IniFormat);
    QSettings original(shipped("room4.ini"), QSettings::IniFormat);
    QCOMPARE(renamed.allKeys(), original.allKeys());
    for (const QString &key : original.allKeys())
      if (key != "room/name") QCOMPARE(renamed.value(key), original.value(key));
    QCOMPARE(renamed.value("room/name").toString(), QString("Effects"));

    MainWindow window;
    QCOMPARE(window.getTopBar()->getRoomTabWidget()->tabText(3), QString("Effects"));
    QCOMPARE(describeRoom(window.getRoom(3)), QString(fx).replace(QRegularExpression("^FX"), "Effects"));
  }

  void roomSaveKeepsTheModeAndSaysWhyItFailed_data() {
    QTest::addColumn<bool>("built");
    QTest::addColumn<bool>("renamed");
    QTest::newRow("built") << true << false;
    QTest::newRow("not built, renamed") << false << true;
  }
  // A room file is replaced whole, keeping its mode; a failed save names the
  // file and the reason from the system.
  void roomSaveKeepsTheModeAndSaysWhyItFailed() {
    QFETCH(bool, built);
    QFETCH(bool, renamed);
    const QString path = myRoom("room4.ini");
    writeFile(path, readAll(shipped("room4.ini")));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    Room room;
    QVERIFY(built ? room.load(TFilePath(path)) : room.read(TFilePath(path)));
    if (renamed) room.setName("Effects");
    QVERIFY2(room.save(), qPrintable(room.saveError()));
    QVERIFY(room.saveError().isEmpty());
    // Owner, group and others.
    QCOMPARE(int(QFile::permissions(path) & 0x7077),
             int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY(!QFile::exists(path + ".tmp"));

    // A folder in the place of the file.
    const QString blocked = myRoom("blocked.ini");
    QVERIFY(QDir().mkpath(blocked));
    room.setPath(TFilePath(blocked));
    room.setName("Other");
    QVERIFY(!room.save());
    QVERIFY2(room.saveError().contains(blocked) && room.saveError().contains("directory"),
             qPrintable(room.saveError()));
    QVERIFY(QFileInfo(blocked).isDir());
    QVERIFY(!QFile::exists(blocked + ".tmp"));
  }

  // What a room saves, it reads: a room of as many panels as a room file
  // holds saves and reopens with them all; one more, and the save says so
  // and leaves the file as it was.
  void roomsAtTheBoundsReopen_data() {
    QTest::addColumn<int>("panels");
    QTest::newRow("100 panels: the most") << 100;
    QTest::newRow("101 panels") << 101;
  }
  void roomsAtTheBoundsReopen() {
    QFETCH(int, panels);
    const QString path = myRoom("many.ini");
    QByteArray text    = "[room]\nname=Many\n";
    for (int i = 0; i < 100; ++i) text += "pane_" + QByteArray::number(i) + "\\name=Unregistered\n";
    writeFile(path, text);
    Room room;
    QVERIFY(room.load(TFilePath(path)));
    for (int i = 100; i < panels; ++i)
      room.addDockWidget(RoomPanels::instance()->createPanel(&room, "Unregistered"));
    room.setName("Many again");
    if (panels > 100) {
      QVERIFY(!room.save());
      QCOMPARE(room.saveError(), "The room " + path +
                                     " cannot be saved: it has 101 panels, and a room holds at "
                                     "most 100.");
      QCOMPARE(readAll(path), text);
      return;
    }
    QVERIFY2(room.save(), qPrintable(room.saveError()));
    Room reopened;
    QVERIFY(reopened.load(TFilePath(path)));
    QCOMPARE(reopened.getName(), QString("Many again"));
    QCOMPARE(reopened.dockLayout()->count(), panels);
  }

  void damagedRoomFallsBackToTheShippedOne_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("currentRoom");
    QTest::newRow("garbage") << QByteArray("garbage") << QByteArray("2D");
    QTest::newRow("no room group") << QByteArray("[General]\nname=Timing\n") << QByteArray("2D");
    QByteArray panes = "[room]\nname=Timing\n";
    for (int i = 0; i <= 100; ++i) panes += "pane_" + QByteArray::number(i) + "\\name=Xsheet\n";
    QTest::newRow("too many panes") << panes << QByteArray("2D");
    QTest::newRow("the current room") << QByteArray("garbage") << QByteArray("Timing");
  }

  // Found at start-up, whether the room is shown or not: its tab shows the
  // shipped room, and quitting gives the file the shipped room.
  void damagedRoomFallsBackToTheShippedOne() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, currentRoom);
    shipTemplates();
    writeProfile(currentRoom);
    writeFile(myRoom("room3.ini"), bytes);
    const QString timing = eagerlyLoaded(shipped("room3.ini"));
    {
      MainWindow window;
      QCOMPARE(window.getTopBar()->getRoomTabWidget()->tabText(2), QString("Timing"));
      Room *room = page(&window, 2);
      QCOMPARE(room->getPath().getQString(), myRoom("room3.ini"));
      QCOMPARE(room->isBuilt(), currentRoom == "Timing");
      QCOMPARE(readAll(myRoom("room3.ini")), bytes);
      window.writeSettings();
      QCOMPARE(describeRoom(window.getRoom(2)), timing);
    }
    if (currentRoom != "Timing") QCOMPARE(readAll(myRoom("room3.ini")), readAll(shipped("room3.ini")));
    MainWindow window;
    QCOMPARE(describeRoom(window.getRoom(2)), timing);
  }
};

QTEST_MAIN(AppRoomBuildTest)
#include "tst_app_roombuild.moc"
