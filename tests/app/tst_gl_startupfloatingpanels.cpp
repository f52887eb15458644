// Floating panels saved with the current room come back at start-up above
// the main window, under a window manager that stacks each window it maps
// over the others.

#include "../rooms/roomtestsupport.h"
#include "kravofolder.h"
#include "mainwindow.h"
#include "pane.h"
#include "room.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QtTest>

#include <cstdlib>
#include <memory>
#include <string>

#include <xcb/xcb.h>

namespace {

// The least a window manager does: it maps what asks to be mapped, on top
// of the other windows, and passes moves, resizes and restacking on.
class StackingWindowManager final : public QObject {
public:
  ~StackingWindowManager() override {
    delete m_notifier;
    if (m_connection) xcb_disconnect(m_connection);
  }

  // False when the display cannot be reached or has a manager already.
  bool start() {
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) return false;
    m_root              = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t *error = xcb_request_check(
        m_connection,
        xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask));
    if (error) {
      std::free(error);
      return false;
    }
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, this, [this] { handleRequests(); });
    return true;
  }

private:
  void handleRequests() {
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
      switch (event->response_type & ~0x80) {
      case XCB_MAP_REQUEST: {
        const xcb_window_t window = reinterpret_cast<xcb_map_request_event_t *>(event)->window;
        const uint32_t above      = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_map_window(m_connection, window);
        break;
      }
      case XCB_CONFIGURE_REQUEST: {
        auto *request = reinterpret_cast<xcb_configure_request_event_t *>(event);
        // The values go in the order of their bits in the mask.
        const struct {
          uint16_t bit;
          uint32_t value;
        } fields[] = {
            {XCB_CONFIG_WINDOW_X, uint32_t(int32_t(request->x))},
            {XCB_CONFIG_WINDOW_Y, uint32_t(int32_t(request->y))},
            {XCB_CONFIG_WINDOW_WIDTH, request->width},
            {XCB_CONFIG_WINDOW_HEIGHT, request->height},
            {XCB_CONFIG_WINDOW_BORDER_WIDTH, request->border_width},
            {XCB_CONFIG_WINDOW_SIBLING, request->sibling},
            {XCB_CONFIG_WINDOW_STACK_MODE, request->stack_mode},
        };
        uint32_t values[7];
        int count = 0;
        for (const auto &field : fields)
          if (request->value_mask & field.bit) values[count++] = field.value;
        xcb_configure_window(m_connection, request->window, request->value_mask, values);
        break;
      }
      default:
        break;
      }
      std::free(event);
    }
    xcb_flush(m_connection);
  }

  xcb_connection_t *m_connection = nullptr;
  xcb_window_t m_root            = 0;
  QSocketNotifier *m_notifier    = nullptr;
};

QList<TPanel *> visiblePanels(Room *room, const std::string &type) {
  QList<TPanel *> out;
  for (TPanel *panel : room->findChildren<TPanel *>())
    if (panel->getPanelType() == type && panel->isVisible()) out << panel;
  return out;
}

// The top-level widget the display shows at a point of the screen.
QWidget *shownAt(const QPoint &globalPos) { return QApplication::topLevelAt(globalPos); }

}  // namespace

class StartupFloatingPanelsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<StackingWindowManager> m_manager;

  QString myRoom(const QString &name) const {
    return QDir(KravoFolder::getMyRoomsDir().getQString()).filePath(name);
  }

private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != "xcb") QSKIP("needs the X display the tests start");
    m_manager.reset(new StackingWindowManager);
    QVERIFY2(m_manager->start(), "the display has a window manager already");
    m_dir.reset(new QTemporaryDir);
    QVERIFY(setUpRoomTestProfile(*m_dir));
  }
  void cleanupTestCase() { m_manager.reset(); }

  // Each start has a profile of its own.
  void init() {
    m_dir.reset(new QTemporaryDir);
    QVERIFY(setUpFreshRoomStuff(*m_dir));
  }

  void panelSavedFloatingComesBackAboveTheWindow_data() {
    QTest::addColumn<QString>("type");
    QTest::newRow("History") << "HistoryPanel";
  }

  void panelSavedFloatingComesBackAboveTheWindow() {
    QFETCH(QString, type);
    // The user's room as the program saved it at exit: one docked panel and
    // the panel that floated over the window.
    writeFile(myRoom("layouts.txt"), "room1.ini\n");
    writeFile(myRoom("currentRoom.txt"), "Work");
    writeFile(myRoom("room1.ini"), "[room]\n"
                                   "hierarchy=\"-1 1 0 \"\n"
                                   "name=Work\n"
                                   "pane_0\\geometry=@Rect(0 0 900 600)\n"
                                   "pane_0\\name=Xsheet\n"
                                   "pane_1\\geometry=@Rect(250 200 320 260)\n"
                                   "pane_1\\name=" +
                                       type.toUtf8() + "\n");

    MainWindow window;
    window.setGeometry(40, 40, 1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Room *room = window.getCurrentRoom();
    QVERIFY(room);
    const std::string panelType = type.toStdString();
    QCOMPARE(visiblePanels(room, panelType).size(), 1);
    TPanel *panel = visiblePanels(room, panelType).first();
    QVERIFY(panel->isFloating());
    QCOMPARE(panel->geometry(), QRect(250, 200, 320, 260));
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    QTRY_COMPARE(shownAt(panel->geometry().center()), static_cast<QWidget *>(panel));
  }
};

QTEST_MAIN(StartupFloatingPanelsTest)
#include "tst_gl_startupfloatingpanels.moc"
