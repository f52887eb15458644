// The viewer event log window: the line each input event gives, folding of
// repeated lines, the kind filter and its master switch, pausing.

#include "viewereventlogpopup.h"

#include <QCheckBox>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPanGesture>
#include <QPushButton>
#include <QTabletEvent>
#include <QTest>
#include <QTextEdit>
#include <QTouchDevice>
#include <QTouchEvent>

#include <memory>

Q_DECLARE_METATYPE(std::shared_ptr<QEvent>)

namespace {

std::shared_ptr<QEvent> tablet(QEvent::Type type, QPointF pos, qreal pressure,
                               Qt::MouseButtons buttons = Qt::NoButton) {
  return std::make_shared<QTabletEvent>(type, pos, pos, QTabletEvent::Stylus, QTabletEvent::Pen,
                                        pressure, 12, -7, 0.0, 33.5, 0, Qt::NoModifier, 1,
                                        Qt::NoButton, buttons);
}

std::shared_ptr<QEvent> mouse(QEvent::Type type, QPointF pos, Qt::MouseButtons buttons) {
  return std::make_shared<QMouseEvent>(type, pos, pos, pos, Qt::NoButton, buttons,
                                       Qt::NoModifier);
}

QTouchDevice *eventLogTestScreen() {
  static QTouchDevice *device = [] {
    auto *d = new QTouchDevice;
    d->setType(QTouchDevice::TouchScreen);
    return d;
  }();
  return device;
}

std::shared_ptr<QEvent> touch(QEvent::Type type, int points) {
  QList<QTouchEvent::TouchPoint> list;
  for (int i = 0; i < points; ++i) {
    QTouchEvent::TouchPoint point(i);
    point.setPos(QPointF(10 * i, 5));
    list << point;
  }
  return std::make_shared<QTouchEvent>(type, eventLogTestScreen(), Qt::NoModifier,
                                       Qt::TouchPointMoved, list);
}

}  // namespace

class EventLogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ViewerEventLogPopup> m_popup;

  QStringList lines() const {
    const QString text = m_popup->log()->toPlainText();
    return text.isEmpty() ? QStringList() : text.split('\n');
  }
  void send(QEvent *event) { ViewerEventLogManager::instance()->addEventMessage(event); }

private slots:
  void init() { m_popup.reset(new ViewerEventLogPopup()); }
  void cleanup() {
    m_popup.reset();
    QVERIFY(!ViewerEventLogManager::instance()->getViewerEventLogPopup());
  }

  // The line of each kind of event, with its fields rounded and named.
  void lineOfEachEvent_data() {
    QTest::addColumn<std::shared_ptr<QEvent>>("event");
    QTest::addColumn<QString>("line");
    QTest::newRow("enter") << std::make_shared<QEvent>(QEvent::Enter) << "Entered viewer";
    QTest::newRow("leave") << std::make_shared<QEvent>(QEvent::Leave) << "Left viewer";
    QTest::newRow("stylus press, full pressure")
        << tablet(QEvent::TabletPress, QPointF(2.5, -2.5), 1.0)
        << "Stylus pressed at X=3 Y=-2 Pressure=100% TiltX=12 TiltY=-7 Rotation=33.5";
    QTest::newRow("stylus move, tiny pressure")
        << tablet(QEvent::TabletMove, QPointF(7.4, 8.6), 0.0004)
        << "Stylus moved to X=7 Y=9 Pressure=0% TiltX=12 TiltY=-7 Rotation=33.5";
    QTest::newRow("stylus drag")
        << tablet(QEvent::TabletMove, QPointF(1, 1), 0.5234, Qt::LeftButton)
        << "Stylus dragged to X=1 Y=1 Pressure=52.3% TiltX=12 TiltY=-7 Rotation=33.5";
    QTest::newRow("stylus release") << tablet(QEvent::TabletRelease, QPointF(), 0)
                                    << "Stylus released";
    QTest::newRow("touch begin") << touch(QEvent::TouchBegin, 2)
                                 << "Touch begins (touchscreen; 2pts)";
    QTest::newRow("touch update") << touch(QEvent::TouchUpdate, 3)
                                  << "Touch updated (touchscreen; 3pts)";
    QTest::newRow("touch end") << touch(QEvent::TouchEnd, 1) << "Touch ended";
    QTest::newRow("touch cancel") << touch(QEvent::TouchCancel, 0) << "Touch cancelled";
    // The held buttons name the button, the left one first.
    QTest::newRow("mouse press")
        << mouse(QEvent::MouseButtonPress, QPointF(4, 5), Qt::RightButton | Qt::LeftButton)
        << "Mouse LEFT button pressed at X=4 Y=5";
    QTest::newRow("mouse double click")
        << mouse(QEvent::MouseButtonDblClick, QPointF(4, 5), Qt::MiddleButton)
        << "Mouse MIDDLE button double-clicked at X=4 Y=5";
    QTest::newRow("mouse move") << mouse(QEvent::MouseMove, QPointF(-0.5, 0.49), Qt::NoButton)
                                << "Mouse moved to X=0 Y=0";
    QTest::newRow("mouse drag") << mouse(QEvent::MouseMove, QPointF(1, 2), Qt::RightButton)
                                << "Mouse dragged to X=1 Y=2";
    QTest::newRow("mouse release") << mouse(QEvent::MouseButtonRelease, QPointF(), Qt::NoButton)
                                   << "Mouse button released";
    QTest::newRow("key press") << std::shared_ptr<QEvent>(std::make_shared<QKeyEvent>(
                                      QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier))
                               << "Key pressed: Ctrl+Z";
    QTest::newRow("key release") << std::shared_ptr<QEvent>(std::make_shared<QKeyEvent>(
                                        QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier))
                                 << "Key released: Space";
  }
  void lineOfEachEvent() {
    QFETCH(std::shared_ptr<QEvent>, event);
    QFETCH(QString, line);
    send(event.get());
    QCOMPARE(lines(), QStringList{line});
  }

  // Events of other kinds are not listed.
  void otherEventsAreNotListed() {
    QEvent wheelLike(QEvent::Wheel), paint(QEvent::Paint);
    send(&wheelLike);
    send(&paint);
    QVERIFY(lines().isEmpty());
  }

  // Gestures: type and state of each, in order, without spaces.
  void gestureList() {
    QCOMPARE(ViewerEventLogPopup::gestureListText(
                 {{Qt::PanGesture, Qt::GestureUpdated}, {Qt::PinchGesture, Qt::GestureStarted}}),
             QString("pan-updated,pinch-started"));
    QCOMPARE(ViewerEventLogPopup::gestureListText({{Qt::TapAndHoldGesture, Qt::GestureFinished},
                                                   {Qt::SwipeGesture, Qt::GestureCanceled},
                                                   {Qt::TapGesture, Qt::NoGesture}}),
             QString("unknown-finished,swipe-cancelled,tap"));
    // A gesture event reaches the log with its list.
    QPanGesture pan;
    QGestureEvent event({&pan});
    send(&event);
    QCOMPARE(lines(), QStringList{"Gesture encountered (pan)"});
  }

  // Identical lines in a row fold into one counted line; a clear keeps the
  // count going.
  void repeatsFold() {
    auto move = mouse(QEvent::MouseMove, QPointF(3, 4), Qt::NoButton);
    send(move.get());
    send(move.get());
    QCOMPARE(lines(), QStringList{"Mouse moved to X=3 Y=4 [x2]"});
    send(move.get());
    QCOMPARE(lines(), QStringList{"Mouse moved to X=3 Y=4 [x3]"});
    auto other = mouse(QEvent::MouseMove, QPointF(3, 5), Qt::NoButton);
    send(other.get());
    send(move.get());
    send(move.get());
    QCOMPARE(lines(), QStringList({"Mouse moved to X=3 Y=4 [x3]", "Mouse moved to X=3 Y=5",
                                   "Mouse moved to X=3 Y=4 [x2]"}));
    m_popup->onClearButtonPressed();
    QVERIFY(lines().isEmpty());
    send(move.get());
    QCOMPARE(lines(), QStringList{"Mouse moved to X=3 Y=4 [x3]"});
  }

  // One kind off: the master box unchecks and that kind is not listed;
  // the master box then turns every kind on. Clicked with all on, it turns
  // every kind off.
  void kindFilter() {
    QCheckBox *master = m_popup->captureAllBox();
    QVERIFY(master->isChecked());
    m_popup->eventBox(ViewerEventLogPopup::Enter)->setChecked(false);
    QVERIFY(!master->isChecked());
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    send(&enter);
    send(&leave);
    QCOMPARE(lines(), QStringList{"Left viewer"});

    master->click();
    for (int i = 0; i < ViewerEventLogPopup::EventKindCount; ++i)
      QVERIFY(m_popup->eventBox(i)->isChecked());

    // All on: the master switch turns them all off.
    master->click();
    for (int i = 0; i < ViewerEventLogPopup::EventKindCount; ++i)
      QVERIFY(!m_popup->eventBox(i)->isChecked());
    send(&enter);
    send(&leave);
    QCOMPARE(lines(), QStringList{"Left viewer"});
    m_popup->eventBox(ViewerEventLogPopup::Enter)->setChecked(true);
    send(&enter);
    QCOMPARE(lines(), QStringList({"Left viewer", "Entered viewer"}));
  }

  // Pause and resume lines; hiding the window pauses it.
  void pauseAndHide() {
    QEvent enter(QEvent::Enter);
    m_popup->pauseButton()->click();
    QCOMPARE(m_popup->pauseButton()->text(), QString("Resume"));
    send(&enter);
    m_popup->pauseButton()->click();
    QCOMPARE(m_popup->pauseButton()->text(), QString("Pause"));
    send(&enter);
    QCOMPARE(lines(), QStringList({"*** Event logging paused ***",
                                   "*** Event logging resumed ***", "Entered viewer"}));

    m_popup->show();
    m_popup->hide();
    QVERIFY(!m_popup->isLogging());
    QCOMPARE(m_popup->pauseButton()->text(), QString("Resume"));
    QCOMPARE(lines().last(), QString("*** Event logging paused ***"));
    m_popup->show();
    send(&enter);
    QCOMPARE(lines().last(), QString("*** Event logging paused ***"));
  }

  // The window is a stay-on-top splitter named for the style sheet.
  void windowShape() {
    QCOMPARE(m_popup->objectName(), QString("ViewerEventLog"));
    QVERIFY(m_popup->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(m_popup->windowTitle(), QString("Viewer Event Log"));
    QCOMPARE(m_popup->count(), 2);
  }
};

QTEST_MAIN(EventLogTest)
#include "tst_eventlog.moc"
