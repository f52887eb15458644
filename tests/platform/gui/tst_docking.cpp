#include <QApplication>
#include <QMouseEvent>
#include <QtTest>
#include <memory>

#include "dockingcheck.h"
#include "docklayout.h"
#include "tdockwindows.h"

namespace {

typedef QList<QRect> Rects;

// The arrangements the default rooms ship with, laid out for 1920 by 995.
struct RoomTable {
  const char *name;
  const char *hierarchy;
  Rects rects;
};

QList<RoomTable> defaultRooms() {
  return {
      {"2D",
       "-1 1 [ 4 [ 3 [ [ [ 0 5 ] 2 ] 1 ] ] ] ",
       {QRect(34, 30, 259, 358), QRect(34, 764, 1886, 211), QRect(297, 30, 1623, 730),
        QRect(0, 30, 30, 945), QRect(0, 0, 1920, 26), QRect(34, 392, 259, 368)}},
      {"StopMotion",
       "-1 1 [ [ 0 2 ] 1 ] ",
       {QRect(0, 0, 1529, 774), QRect(0, 778, 1920, 197), QRect(1533, 0, 387, 774)}},
      {"Timing",
       "-1 0 [ 1 [ 2 [ 4 0 ] 3 ] ] ",
       {QRect(995, 30, 925, 710), QRect(0, 0, 35, 995), QRect(39, 0, 1881, 26),
        QRect(39, 744, 1881, 251), QRect(39, 30, 952, 710)}},
      {"FX",
       "-1 1 [ [ 2 1 ] 0 ] ",
       {QRect(0, 743, 1920, 252), QRect(849, 0, 1071, 739), QRect(0, 0, 845, 739)}},
      {"Browser", "-1 1 [ 0 1 ] ", {QRect(0, 0, 1920, 497), QRect(0, 501, 1920, 494)}},
  };
}

// A panel with a title bar that leaves presses to the dock widget, as panels do.
class Panel final : public TDockWidget {
public:
  explicit Panel(const QString &name, QWidget *parent = nullptr) : TDockWidget(parent) {
    setObjectName(name);
    setWindowTitle(name);
    QWidget *bar = new QWidget;
    bar->setObjectName(name + "TitleBar");
    bar->setFixedHeight(18);
    setTitleBarWidget(bar);
    QWidget *content = new QWidget;
    content->setObjectName(name + "Content");
    setWidget(content);
  }
  int m_docked = 0, m_undocked = 0;
  void onDock(bool docked) override { ++(docked ? m_docked : m_undocked); }
};

struct Room {
  std::unique_ptr<TMainWindow> window;
  QList<Panel *> panels;

  explicit Room(int panelCount, const QSize &size = QSize(1920, 995)) : window(new TMainWindow) {
    window->setObjectName("TestRoom");
    window->resize(size);
    for (int i = 0; i < panelCount; ++i) {
      Panel *p = new Panel(QString("Panel%1").arg(i), window.get());
      panels << p;
      window->addDockWidget(p);
    }
  }
  DockLayout *layout() const { return window->dockLayout(); }
};

void sendMouse(QWidget *target, QEvent::Type type, const QPoint &globalPos,
               Qt::MouseButtons buttons) {
  QMouseEvent me(type, target->mapFromGlobal(globalPos), globalPos,
                 type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                 Qt::NoModifier);
  QApplication::sendEvent(target, &me);
}

// Docked rectangles lie inside area and do not overlap one another.
void verifyTiling(DockLayout *layout, const QRect &area) {
  Rects docked;
  for (int i = 0; i < layout->count(); ++i) {
    DockWidget *w = layout->dockWidgetAt(i);
    if (!w->isDocked()) continue;
    QRect r = layout->find(w)->getGeometry();
    QVERIFY2(area.contains(r), qPrintable(QString("item %1 outside").arg(i)));
    for (const QRect &o : docked)
      QVERIFY(!o.intersects(r));
    docked << r;
  }
}

}  // namespace

class DockingTest final : public QObject {
  Q_OBJECT

private slots:
  void cleanup() { DockingCheck::instance()->setIsEnabled(false); }

  void roundTrip_data();
  void roundTrip();
  void defaultRoomsFitTheWindow_data();
  void defaultRoomsFitTheWindow();
  void malformedIsRefused_data();
  void malformedIsRefused();
  void emptyState();
  void dockItemBuildsTheDefaultRooms();
  void missingGeometryStillTiles();
  void dockIntoRegion();
  void restoredRectsKeepPanelLimits();
  void dockItemSides_data();
  void dockItemSides();
  void removingItemsRenumbers();
  void maximizeAndBack();
  void floatingAndDockingBack();
  void draggingTitleBarDocks();
  void dockingCheckBlocksRearranging();
  void separatorsResizeWithinLimits();
  void containerOf();
};

void DockingTest::roundTrip_data() {
  QTest::addColumn<int>("count");
  QTest::addColumn<Rects>("rects");
  QTest::addColumn<QString>("hierarchy");
  QTest::addColumn<bool>("exactInput");

  for (const RoomTable &room : defaultRooms())
    QTest::newRow(room.name) << room.rects.size() << room.rects << QString(room.hierarchy) << true;
  QTest::newRow("single item") << 1 << Rects{QRect(0, 0, 400, 300)} << "-1 1 0 " << true;
  QTest::newRow("no root, all floating")
      << 2 << Rects{QRect(100, 100, 300, 200), QRect(500, 120, 200, 250)} << "-1 " << true;
  QTest::newRow("one floating beside docked")
      << 3 << Rects{QRect(0, 0, 400, 600), QRect(900, 200, 250, 180), QRect(404, 0, 396, 600)}
      << "-1 0 [ 0 2 ] " << true;
  QTest::newRow("maximized") << 3
                             << Rects{QRect(0, 0, 800, 300), QRect(0, 304, 398, 296),
                                      QRect(402, 304, 398, 296)}
                             << "2 1 [ 0 [ 1 2 ] ] " << true;
  QTest::newRow("deep alternation")
      << 5
      << Rects{QRect(0, 0, 100, 600), QRect(104, 0, 696, 100), QRect(104, 104, 100, 496),
               QRect(208, 104, 592, 100), QRect(208, 208, 592, 392)}
      << "-1 0 [ 0 [ 1 [ 2 [ 3 4 ] ] ] ] " << true;
  // Bracket pairs around a single node say nothing; they are dropped.
  QTest::newRow("redundant brackets") << 2 << Rects{QRect(0, 0, 400, 600), QRect(404, 0, 396, 600)}
                                      << "-1 0 [ [ 0 ] [ [ 1 ] ] ] " << false;
}

void DockingTest::roundTrip() {
  QFETCH(int, count);
  QFETCH(Rects, rects);
  QFETCH(QString, hierarchy);
  QFETCH(bool, exactInput);

  Room room(count);
  QVERIFY(room.layout()->restoreState({rects, hierarchy}));
  DockLayout::State first = room.layout()->saveState();
  if (exactInput) {
    QCOMPARE(first.second, hierarchy);
    QCOMPARE(first.first, rects);
  }
  QVERIFY(room.layout()->restoreState(first));
  QCOMPARE(room.layout()->saveState(), first);

  // A second layout given the state arranges its own items the same way.
  Room other(count);
  QVERIFY(other.layout()->restoreState(first));
  QCOMPARE(other.layout()->saveState(), first);
  for (int i = 0; i < count; ++i) {
    QCOMPARE(other.panels[i]->isDocked(), room.panels[i]->isDocked());
    QCOMPARE(other.panels[i]->isFloating(), !room.panels[i]->isDocked());
  }
}

void DockingTest::defaultRoomsFitTheWindow_data() {
  QTest::addColumn<int>("room");
  for (int i = 0; i < defaultRooms().size(); ++i)
    QTest::newRow(defaultRooms()[i].name) << i;
}

void DockingTest::defaultRoomsFitTheWindow() {
  QFETCH(int, room);
  RoomTable table = defaultRooms()[room];
  Room r(table.rects.size(), QSize(1280, 720));
  QVERIFY(r.layout()->restoreState({table.rects, table.hierarchy}));
  r.window->show();
  QVERIFY(QTest::qWaitForWindowExposed(r.window.get()));
  QTRY_COMPARE(r.layout()->rootRegion()->getGeometry(), QRect(0, 0, 1280, 720));

  verifyTiling(r.layout(), QRect(0, 0, 1280, 720));
  DockLayout::State fitted = r.layout()->saveState();
  QCOMPARE(fitted.second, QString(table.hierarchy));
  for (int i = 0; i < r.panels.size(); ++i) {
    QVERIFY(r.panels[i]->isVisible());
    QCOMPARE(r.panels[i]->geometry(), fitted.first[i]);
  }
  // Neighbours keep the order and the sides they had in the table.
  for (int i = 0; i < table.rects.size(); ++i)
    for (int j = 0; j < table.rects.size(); ++j) {
      if (table.rects[i].right() < table.rects[j].left())
        QVERIFY(fitted.first[i].right() < fitted.first[j].left());
      if (table.rects[i].bottom() < table.rects[j].top())
        QVERIFY(fitted.first[i].bottom() < fitted.first[j].top());
    }

  // Restoring what a shown room saved changes nothing.
  QVERIFY(r.layout()->restoreState(fitted));
  QCoreApplication::processEvents();
  QCOMPARE(r.layout()->saveState(), fitted);
}

void DockingTest::malformedIsRefused_data() {
  QTest::addColumn<int>("rectCount");
  QTest::addColumn<QString>("hierarchy");

  QTest::newRow("empty string") << 3 << "";
  QTest::newRow("blanks only") << 3 << "   ";
  QTest::newRow("not a number") << 3 << "x 1 [ 0 1 2 ] ";
  QTest::newRow("maximized below -1") << 3 << "-2 1 [ 0 1 2 ] ";
  QTest::newRow("maximized out of range") << 3 << "3 1 [ 0 1 2 ] ";
  QTest::newRow("maximized not docked") << 3 << "2 1 [ 0 1 ] ";
  QTest::newRow("bad orientation") << 3 << "-1 2 [ 0 1 2 ] ";
  QTest::newRow("unclosed bracket") << 3 << "-1 1 [ 0 [ 1 2 ] ";
  QTest::newRow("stray closing bracket") << 3 << "-1 1 [ 0 1 2 ] ] ";
  QTest::newRow("empty region") << 3 << "-1 1 [ 0 [ ] 1 2 ] ";
  QTest::newRow("item twice") << 3 << "-1 1 [ 0 1 1 ] ";
  QTest::newRow("item out of range") << 3 << "-1 1 [ 0 1 3 ] ";
  QTest::newRow("negative item") << 3 << "-1 1 [ 0 -1 2 ] ";
  QTest::newRow("two roots") << 3 << "-1 1 [ 0 1 ] 2 ";
  QTest::newRow("items without brackets") << 3 << "-1 1 0 1 2 ";
  QTest::newRow("orientation without node") << 3 << "-1 1 ";
  QTest::newRow("garbage token") << 3 << "-1 1 [ 0 a 2 ] ";
  QTest::newRow("deep nesting") << 3
                                << "-1 1 " + QString("[ ").repeated(100000) + "0 " +
                                       QString("] ").repeated(100000);
  QTest::newRow("too few rects") << 2 << "-1 1 [ 0 1 2 ] ";
  QTest::newRow("too many rects") << 4 << "-1 1 [ 0 1 2 ] ";
  QTest::newRow("empty list but a hierarchy") << 0 << "-1 1 [ 0 1 2 ] ";
}

void DockingTest::malformedIsRefused() {
  QFETCH(int, rectCount);
  QFETCH(QString, hierarchy);

  Room room(3);
  room.panels[1]->setFloating(true);
  room.panels[1]->setGeometry(200, 200, 300, 200);
  QVERIFY(room.layout()->restoreState(
      {{QRect(0, 0, 400, 600), QRect(200, 200, 300, 200), QRect(404, 0, 396, 600)},
       "-1 0 [ 0 2 ] "}));
  DockLayout::State before = room.layout()->saveState();

  Rects rects;
  for (int i = 0; i < rectCount; ++i)
    rects << QRect(i * 10, 0, 10, 10);
  QVERIFY(!room.layout()->restoreState({rects, hierarchy}));
  QCOMPARE(room.layout()->saveState(), before);
  QVERIFY(room.panels[0]->isDocked());
  QVERIFY(room.panels[1]->isFloating());
  QCOMPARE(room.panels[2]->geometry(), QRect(404, 0, 396, 600));
}

void DockingTest::emptyState() {
  Room none(0);
  QCOMPARE(none.layout()->saveState(), DockLayout::State(Rects(), "-1 "));
  QVERIFY(none.layout()->restoreState({Rects(), "-1 "}));
  QCOMPARE(none.layout()->saveState(), DockLayout::State(Rects(), "-1 "));

  // Emptying a room that still has docked items leaves them hidden, out of the arrangement.
  RoomTable browser = defaultRooms().last();
  Room room(2);
  room.window->show();
  QVERIFY(room.layout()->restoreState({browser.rects, browser.hierarchy}));
  QVERIFY(room.layout()->restoreState({Rects(), "-1 "}));
  QCOMPARE(room.layout()->rootRegion(), nullptr);
  QCOMPARE(room.layout()->count(), 2);
  QCOMPARE(room.layout()->saveState().second, QString("-1 "));
  for (Panel *p : room.panels) {
    QVERIFY(!p->isDocked());
    QVERIFY(p->isHidden());
  }

  // How a room reloads: every panel out, the empty state, then a new arrangement.
  for (int i = room.layout()->count() - 1; i >= 0; --i)
    room.window->removeDockWidget(room.layout()->dockWidgetAt(i));
  QVERIFY(room.layout()->restoreState({Rects(), "-1 "}));
  QCOMPARE(room.layout()->count(), 0);
  QCOMPARE(room.layout()->saveState(), DockLayout::State(Rects(), "-1 "));
}

void DockingTest::dockItemBuildsTheDefaultRooms() {
  // As the default rooms are built: every panel docked in the root, then the table.
  for (const RoomTable &table : defaultRooms()) {
    Room room(0);
    for (int i = 0; i < table.rects.size(); ++i) {
      Panel *p = new Panel(QString("P%1").arg(i), room.window.get());
      p->setGeometry(table.rects[i]);
      room.window->addDockWidget(p);
      room.panels << p;
      if (QString(table.name) == "Browser" && i == 1)
        room.layout()->dockItem(p, room.panels[0], 8);
      else
        room.layout()->dockItem(p, nullptr, 0);
      QVERIFY(p->isDocked());
    }
    if (QString(table.name) == "Browser")
      QCOMPARE(room.layout()->saveState().second, QString(table.hierarchy));
    QVERIFY(room.layout()->restoreState({table.rects, table.hierarchy}));
    QCOMPARE(room.layout()->saveState(), DockLayout::State(table.rects, table.hierarchy));
  }
}

void DockingTest::missingGeometryStillTiles() {
  // A room file without rectangles: the hierarchy alone shares the room out.
  RoomTable table = defaultRooms().first();
  Room room(table.rects.size(), QSize(1000, 800));
  QVERIFY(room.layout()->restoreState(
      {Rects() << QRect() << QRect() << QRect() << QRect() << QRect() << QRect(),
       table.hierarchy}));
  room.window->show();
  QVERIFY(QTest::qWaitForWindowExposed(room.window.get()));
  QTRY_COMPARE(room.layout()->rootRegion()->getGeometry(), QRect(0, 0, 1000, 800));
  verifyTiling(room.layout(), QRect(0, 0, 1000, 800));
  for (Panel *p : room.panels)
    QVERIFY(p->width() > 0 && p->height() > 0);
  QCOMPARE(room.layout()->saveState().second, QString(table.hierarchy));
}

void DockingTest::restoredRectsKeepPanelLimits() {
  // A room file from before the top panel grew: 26 pixels where it now needs 36.
  Room room(2, QSize(800, 600));
  room.panels[0]->widget()->setMinimumHeight(18);
  Rects rects{QRect(0, 0, 800, 26), QRect(0, 30, 800, 570)};
  QVERIFY(room.layout()->restoreState({rects, "-1 1 [ 0 1 ] "}));
  QCOMPARE(room.layout()->saveState().first, rects);
  room.window->show();
  QVERIFY(QTest::qWaitForWindowExposed(room.window.get()));
  QTRY_COMPARE(room.panels[0]->geometry(), QRect(0, 0, 800, 36));
  QCOMPARE(room.panels[1]->geometry(), QRect(0, 40, 800, 560));
  verifyTiling(room.layout(), QRect(0, 0, 800, 600));
}

void DockingTest::dockIntoRegion() {
  Room room(3, QSize(900, 300));
  for (int i = 0; i < 3; ++i)
    room.layout()->dockItem(room.panels[i], nullptr, i);
  QCOMPARE(room.layout()->saveState().second, QString("-1 0 [ 0 1 2 ] "));
  Region *root = room.layout()->rootRegion();
  QCOMPARE(root->childCount(), 3);
  QCOMPARE(root->separators().size(), size_t(2));

  // Into the root's first place, and into a sub-region made by a side dock.
  Panel *fourth = new Panel("Fourth", room.window.get());
  room.layout()->dockItem(fourth, root, 0);
  QCOMPARE(room.layout()->saveState().second, QString("-1 0 [ 3 0 1 2 ] "));
  Panel *fifth = new Panel("Fifth", room.window.get());
  room.layout()->dockItem(fifth, room.panels[1], Qt::BottomDockWidgetArea);
  Region *column = room.layout()->find(fifth)->getParent();
  QCOMPARE(column->getOrientation(), int(Region::vertical));
  Panel *sixth = new Panel("Sixth", room.window.get());
  room.layout()->dockItem(sixth, column, 1);
  QCOMPARE(room.layout()->saveState().second, QString("-1 0 [ 3 0 [ 1 5 4 ] 2 ] "));
  DockLayout::State s = room.layout()->saveState();
  QVERIFY(room.layout()->restoreState(s));
  QCOMPARE(room.layout()->saveState(), s);
}

void DockingTest::dockItemSides_data() {
  QTest::addColumn<int>("side");
  QTest::addColumn<QString>("hierarchy");
  QTest::addColumn<QRect>("newRect");

  // Item 1 docks beside item 0, which fills 0,0 800x600 and stacks item 2 below.
  QTest::newRow("left") << int(Qt::LeftDockWidgetArea) << "-1 1 [ [ 1 0 ] 2 ] "
                        << QRect(0, 0, 398, 298);
  QTest::newRow("right") << int(Qt::RightDockWidgetArea) << "-1 1 [ [ 0 1 ] 2 ] "
                         << QRect(402, 0, 398, 298);
  QTest::newRow("top") << int(Qt::TopDockWidgetArea) << "-1 1 [ 1 0 2 ] " << QRect(0, 0, 800, 147);
  QTest::newRow("bottom") << int(Qt::BottomDockWidgetArea) << "-1 1 [ 0 1 2 ] "
                          << QRect(0, 151, 800, 147);
}

void DockingTest::dockItemSides() {
  QFETCH(int, side);
  QFETCH(QString, hierarchy);
  QFETCH(QRect, newRect);

  Room room(3, QSize(800, 600));
  QVERIFY(room.layout()->restoreState(
      {{QRect(0, 0, 800, 298), QRect(), QRect(0, 302, 800, 298)}, "-1 1 [ 0 2 ] "}));
  QVERIFY(room.panels[1]->isFloating());
  room.layout()->dockItem(room.panels[1], room.panels[0], side);
  QCOMPARE(room.layout()->saveState().second, hierarchy);
  QCOMPARE(room.layout()->find(room.panels[1])->getGeometry(), newRect);
  QVERIFY(room.panels[1]->isDocked());
  QVERIFY(!room.panels[1]->isFloating());
  QVERIFY(!room.panels[1]->isWindow());
  QCOMPARE(room.panels[1]->m_docked, 1);
  // Item 2 did not move.
  QCOMPARE(room.layout()->find(room.panels[2])->getGeometry(), QRect(0, 302, 800, 298));
  verifyTiling(room.layout(), QRect(0, 0, 800, 600));

  // Floated from a room not on show, a docked panel is still a window in sight.
  room.panels[2]->setFloating(true);
  QVERIFY(room.panels[2]->isWindow());
  QVERIFY(!room.panels[2]->isHidden());
}

void DockingTest::removingItemsRenumbers() {
  RoomTable table = defaultRooms().first();
  Room room(table.rects.size());
  QVERIFY(room.layout()->restoreState({table.rects, table.hierarchy}));

  // The StyleEditor (0) leaves: the LevelPalette takes its column alone.
  room.window->removeDockWidget(room.panels[0]);
  QVERIFY(room.panels[0]->isHidden());
  QCOMPARE(room.panels[0]->parentLayout(), nullptr);
  QCOMPARE(room.layout()->count(), 5);
  DockLayout::State s = room.layout()->saveState();
  QCOMPARE(s.second, QString("-1 1 [ 3 [ 2 [ [ 4 1 ] 0 ] ] ] "));
  QCOMPARE(s.first[4], QRect(34, 30, 259, 730));

  // Deleting a docked panel takes it out too.
  delete room.panels[2];  // the SceneViewer
  QCOMPARE(room.layout()->count(), 4);
  s = room.layout()->saveState();
  QCOMPARE(s.second, QString("-1 1 [ 2 [ 1 [ 3 0 ] ] ] "));
  QCOMPARE(s.first[3], QRect(34, 30, 1886, 730));
  QVERIFY(room.layout()->restoreState(s));
  QCOMPARE(room.layout()->saveState(), s);
}

void DockingTest::maximizeAndBack() {
  RoomTable table = defaultRooms().first();
  Room room(table.rects.size());
  room.window->show();
  QVERIFY(QTest::qWaitForWindowExposed(room.window.get()));
  QVERIFY(room.layout()->restoreState({table.rects, table.hierarchy}));
  QTRY_COMPARE(room.layout()->rootRegion()->getGeometry(), QRect(0, 0, 1920, 995));
  DockLayout::State normal = room.layout()->saveState();
  QList<QRect> geometries;
  for (Panel *p : room.panels)
    geometries << p->geometry();

  Panel *viewer = room.panels[2];
  viewer->maximizeDock();
  QVERIFY(viewer->isMaximized());
  QCOMPARE(room.layout()->getMaximized(), viewer);
  QCOMPARE(viewer->geometry(), QRect(0, 0, 1920, 995));
  for (Panel *p : room.panels)
    if (p != viewer) QVERIFY(!p->isVisible());
  for (QObject *o : room.window->children())
    if (DockSeparator *s = qobject_cast<DockSeparator *>(o)) QVERIFY(!s->isVisible());
  QCOMPARE(room.layout()->containerOf(QPoint(10, 10)), viewer);

  // The saved state keeps the others' rectangles and restores maximized.
  DockLayout::State maximized = room.layout()->saveState();
  QCOMPARE(maximized.first, normal.first);
  QCOMPARE(maximized.second, QString("2") + normal.second.mid(2));
  Room other(table.rects.size());
  QVERIFY(other.layout()->restoreState(maximized));
  QVERIFY(other.panels[2]->isMaximized());
  QCOMPARE(other.layout()->saveState(), maximized);

  viewer->maximizeDock();
  QVERIFY(!viewer->isMaximized());
  QCOMPARE(room.layout()->getMaximized(), nullptr);
  QCOMPARE(room.layout()->saveState(), normal);
  for (int i = 0; i < room.panels.size(); ++i) {
    QVERIFY(room.panels[i]->isVisible());
    QCOMPARE(room.panels[i]->geometry(), geometries[i]);
  }

  // A floating panel cannot be maximized.
  room.panels[1]->setFloating(true);
  room.panels[1]->maximizeDock();
  QVERIFY(!room.panels[1]->isMaximized());
  QCOMPARE(room.layout()->getMaximized(), nullptr);
}

void DockingTest::floatingAndDockingBack() {
  RoomTable table = defaultRooms().last();  // Browser over SceneCast
  Room room(2, QSize(800, 600));
  room.window->show();
  QVERIFY(QTest::qWaitForWindowExposed(room.window.get()));
  QVERIFY(room.layout()->restoreState({table.rects, table.hierarchy}));
  QTRY_COMPARE(room.layout()->rootRegion()->getGeometry(), QRect(0, 0, 800, 600));
  Panel *cast = room.panels[1];
  QRect docked = cast->geometry();

  cast->setFloating(true);
  QVERIFY(cast->isFloating());
  QVERIFY(cast->isWindow());
  QVERIFY(cast->isVisible());
  QCOMPARE(cast->parentLayout(), room.layout());
  QCOMPARE(cast->m_undocked, 1);
  // Undocked at the same place on the screen; the browser takes the whole room.
  QCOMPARE(cast->geometry(), QRect(room.window->mapToGlobal(docked.topLeft()), docked.size()));
  QCOMPARE(room.panels[0]->geometry(), QRect(0, 0, 800, 600));
  QCOMPARE(room.layout()->saveState().second, QString("-1 1 0 "));

  QRect floating(300, 250, 320, 200);
  cast->setGeometry(floating);
  DockLayout::State withFloating = room.layout()->saveState();
  QCOMPARE(withFloating.first[1], floating);
  QVERIFY(room.layout()->restoreState(withFloating));
  QCOMPARE(room.layout()->saveState(), withFloating);

  room.layout()->dockItem(cast, room.panels[0], Qt::BottomDockWidgetArea);
  QVERIFY(!cast->isFloating());
  QVERIFY(!cast->isWindow());
  QCOMPARE(cast->parentWidget(), room.window.get());
  QCOMPARE(cast->m_docked, 1);
  QCOMPARE(room.layout()->saveState().second, QString("-1 1 [ 0 1 ] "));
  QCOMPARE(cast->floatingGeometry(), floating);

  // Floating again goes back where it floated last.
  cast->setFloating(true);
  QCOMPARE(cast->geometry(), floating);
  cast->setFloating(false);
  QVERIFY(cast->isDocked());
  verifyTiling(room.layout(), QRect(0, 0, 800, 600));

  // A panel made floating before it was ever docked joins its window's layout.
  Panel *late = new Panel("Late", room.window.get());
  late->setGeometry(40, 50, 200, 100);
  late->setFloating(true);
  QCOMPARE(late->parentLayout(), room.layout());
  QCOMPARE(room.layout()->count(), 3);
  QCOMPARE(late->geometry(), QRect(40, 50, 200, 100));
  QVERIFY(late->isWindow());

  // One nobody placed floats centred over its window, at a usable size.
  Panel *unplaced = new Panel("Unplaced", room.window.get());
  unplaced->setFloating(true);
  QCOMPARE(unplaced->geometry().center(), room.window->geometry().center());
  QVERIFY(unplaced->width() >= 200 && unplaced->height() >= 150);
}

void DockingTest::draggingTitleBarDocks() {
  RoomTable table = defaultRooms().last();
  Room room(2, QSize(800, 600));
  room.window->move(0, 0);
  room.window->show();
  QVERIFY(QTest::qWaitForWindowExposed(room.window.get()));
  QVERIFY(room.layout()->restoreState({table.rects, table.hierarchy}));
  QTRY_COMPARE(room.layout()->rootRegion()->getGeometry(), QRect(0, 0, 800, 600));

  Panel *cast = room.panels[1];
  QWidget *bar = cast->titleBarWidget();
  QPoint grip = bar->mapToGlobal(QPoint(30, 9));
  sendMouse(bar, QEvent::MouseButtonPress, grip, Qt::LeftButton);
  QVERIFY(cast->isDocked());
  QPoint away = grip + QPoint(40, -100);
  sendMouse(cast, QEvent::MouseMove, away, Qt::LeftButton);
  QVERIFY(cast->isFloating());
  QVERIFY(cast->isDragging());
  QVERIFY(!room.layout()->placeholders().empty());
  QCOMPARE(cast->geometry().topLeft(), away - QPoint(30, 9));

  // Over the left quarter of the browser: its left side is offered.
  QPoint left = room.window->mapToGlobal(QPoint(60, 300));
  sendMouse(cast, QEvent::MouseMove, left, Qt::LeftButton);
  DockPlaceholder *selected = nullptr;
  for (DockPlaceholder *p : room.layout()->placeholders())
    if (p->isSelected()) selected = p;
  QVERIFY(selected);
  QCOMPARE(selected->objectName(), QString("DockPlaceholder"));
  QCOMPARE(selected->getTarget(), room.panels[0]);
  QCOMPARE(selected->getSide(), int(Qt::LeftDockWidgetArea));

  sendMouse(cast, QEvent::MouseButtonRelease, left, Qt::NoButton);
  QVERIFY(cast->isDocked());
  QVERIFY(!cast->isDragging());
  QVERIFY(room.layout()->placeholders().empty());
  QCOMPARE(room.layout()->saveState().second, QString("-1 0 [ 1 0 ] "));
  verifyTiling(room.layout(), QRect(0, 0, 800, 600));

  // Dropped away from every placeholder, a dragged panel stays floating.
  grip = bar->mapToGlobal(QPoint(30, 9));
  sendMouse(bar, QEvent::MouseButtonPress, grip, Qt::LeftButton);
  QPoint outside = room.window->mapToGlobal(QPoint(1200, 900));
  sendMouse(cast, QEvent::MouseMove, outside, Qt::LeftButton);
  sendMouse(cast, QEvent::MouseButtonRelease, outside, Qt::NoButton);
  QVERIFY(cast->isFloating());
  QCOMPARE(room.layout()->saveState().second, QString("-1 0 0 "));
}

void DockingTest::dockingCheckBlocksRearranging() {
  QCOMPARE(DockingCheck::instance(), DockingCheck::instance());
  QVERIFY(!DockingCheck::instance()->isEnabled());
  DockingCheck::instance()->setIsEnabled(true);
  QVERIFY(DockingCheck::instance()->isEnabled());

  RoomTable table = defaultRooms().last();
  Room room(3, QSize(800, 600));
  room.window->show();
  QVERIFY(QTest::qWaitForWindowExposed(room.window.get()));
  QVERIFY(room.layout()->restoreState(
      {{table.rects[0], table.rects[1], QRect(100, 100, 200, 150)}, table.hierarchy}));
  QTRY_COMPARE(room.layout()->rootRegion()->getGeometry(), QRect(0, 0, 800, 600));
  DockLayout::State before = room.layout()->saveState();

  // A docked panel does not come out.
  Panel *cast = room.panels[1];
  QPoint grip = cast->titleBarWidget()->mapToGlobal(QPoint(30, 9));
  sendMouse(cast->titleBarWidget(), QEvent::MouseButtonPress, grip, Qt::LeftButton);
  sendMouse(cast, QEvent::MouseMove, grip + QPoint(50, -200), Qt::LeftButton);
  sendMouse(cast, QEvent::MouseButtonRelease, grip + QPoint(50, -200), Qt::NoButton);
  QVERIFY(cast->isDocked());
  QVERIFY(!cast->isFloating());
  QCOMPARE(room.layout()->saveState(), before);

  // A floating panel still moves, but dropping it over the room does not dock it.
  Panel *floating = room.panels[2];
  floating->show();
  QVERIFY(floating->isFloating());
  grip = floating->titleBarWidget()->mapToGlobal(QPoint(30, 9));
  QPoint over = room.window->mapToGlobal(QPoint(60, 150));
  sendMouse(floating->titleBarWidget(), QEvent::MouseButtonPress, grip, Qt::LeftButton);
  sendMouse(floating, QEvent::MouseMove, over, Qt::LeftButton);
  QVERIFY(room.layout()->placeholders().empty());
  sendMouse(floating, QEvent::MouseButtonRelease, over, Qt::NoButton);
  QVERIFY(floating->isFloating());
  QCOMPARE(floating->geometry().topLeft(), over - QPoint(30, 9) - QPoint(4, 4));
  QCOMPARE(room.layout()->saveState().second, before.second);

  // Unlocked, the same drop docks it.
  DockingCheck::instance()->setIsEnabled(false);
  grip = floating->titleBarWidget()->mapToGlobal(QPoint(30, 9));
  sendMouse(floating->titleBarWidget(), QEvent::MouseButtonPress, grip, Qt::LeftButton);
  sendMouse(floating, QEvent::MouseMove, over + QPoint(30, 30), Qt::LeftButton);
  sendMouse(floating, QEvent::MouseMove, over, Qt::LeftButton);
  sendMouse(floating, QEvent::MouseButtonRelease, over, Qt::NoButton);
  QVERIFY(floating->isDocked());
  QCOMPARE(room.layout()->saveState().second, QString("-1 1 [ [ 2 0 ] 1 ] "));
}

void DockingTest::separatorsResizeWithinLimits() {
  Room room(2, QSize(800, 600));
  room.window->show();
  QVERIFY(QTest::qWaitForWindowExposed(room.window.get()));
  room.panels[1]->widget()->setMinimumWidth(300);
  QVERIFY(room.layout()->restoreState(
      {{QRect(0, 0, 398, 600), QRect(402, 0, 398, 600)}, "-1 0 [ 0 1 ] "}));
  QTRY_COMPARE(room.layout()->rootRegion()->getGeometry(), QRect(0, 0, 800, 600));

  DockSeparator *sep = room.layout()->rootRegion()->separators().at(0);
  QCOMPARE(sep->objectName(), QString("DockSeparator"));
  QCOMPARE(sep->geometry(), QRect(398, 0, 4, 600));
  QCOMPARE(sep->cursor().shape(), Qt::SplitHCursor);

  QPoint start = sep->mapToGlobal(QPoint(2, 300));
  sendMouse(sep, QEvent::MouseButtonPress, start, Qt::LeftButton);
  sendMouse(sep, QEvent::MouseMove, start + QPoint(-100, 0), Qt::LeftButton);
  QCOMPARE(room.panels[0]->geometry(), QRect(0, 0, 298, 600));
  QCOMPARE(room.panels[1]->geometry(), QRect(302, 0, 498, 600));
  // Panel 1 is at least 300 wide: the separator stops at 500.
  sendMouse(sep, QEvent::MouseMove, start + QPoint(200, 0), Qt::LeftButton);
  sendMouse(sep, QEvent::MouseButtonRelease, start + QPoint(200, 0), Qt::NoButton);
  QCOMPARE(room.panels[1]->geometry(), QRect(500, 0, 300, 600));
  QCOMPARE(room.panels[0]->geometry(), QRect(0, 0, 496, 600));
  QCOMPARE(sep->geometry(), QRect(496, 0, 4, 600));

  // Resizing the room keeps the proportions.
  room.window->resize(400, 600);
  QTRY_COMPARE(room.layout()->rootRegion()->getGeometry(), QRect(0, 0, 400, 600));
  QCOMPARE(room.panels[1]->width(), 300);
  QCOMPARE(room.panels[0]->width(), 96);
}

void DockingTest::containerOf() {
  RoomTable table = defaultRooms().first();
  Room room(table.rects.size());
  QVERIFY(room.layout()->restoreState({table.rects, table.hierarchy}));
  QCOMPARE(room.layout()->containerOf(QPoint(1000, 400)), room.panels[2]);
  QCOMPARE(room.layout()->containerOf(QPoint(10, 5)), room.panels[4]);
  // Between two panels, on a separator.
  QCOMPARE(room.layout()->containerOf(QPoint(10, 28)), nullptr);
  QCOMPARE(room.layout()->containerOf(QPoint(5000, 5000)), nullptr);
}

QTEST_MAIN(DockingTest)
#include "tst_docking.moc"
