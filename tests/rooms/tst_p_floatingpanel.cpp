// Opening panels floating over a room: which panel is reused, where a new
// one goes.

#include "floatingpanelcommand.h"
#include "pane.h"
#include "tdockwindows.h"
#include "tenv.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class ResettablePanel final : public TPanel {
public:
  using TPanel::TPanel;
  void reset() override { ++m_resets; }
  int m_resets = 0;
};

class TestFactory final : public TPanelFactory {
public:
  TestFactory(const QString &type, bool multiple) : TPanelFactory(type), m_multiple(multiple) {}
  TPanel *createPanel(QWidget *parent) override {
    TPanel *panel = new ResettablePanel(parent);
    panel->setObjectName(getPanelType());
    panel->setWindowTitle(getPanelType());
    initialize(panel);
    return panel;
  }
  void initialize(TPanel *panel) override {
    panel->allowMultipleInstances(m_multiple);
    panel->setWidget(new QWidget);
  }

private:
  bool m_multiple;
};

const QRect remembered(200, 150, 300, 200);

TPanel *addFloating(TMainWindow &room, const std::string &type, const QPoint &pos) {
  TPanel *panel = TPanelFactory::createPanel(&room, QString::fromStdString(type));
  room.addDockWidget(panel);
  panel->setFloating(true);
  panel->setGeometry(QRect(pos, QSize(300, 200)));
  panel->show();
  return panel;
}

TPanel *addDocked(TMainWindow &room, const std::string &type) {
  TPanel *panel = TPanelFactory::createPanel(&room, QString::fromStdString(type));
  room.addDockWidget(panel);
  room.getDockLayout()->dockItem(panel, nullptr, room.getDockLayout()->rootRegion() ? 1 : 0);
  return panel;
}

int panelCount(TMainWindow &room) { return room.findChildren<TPanel *>().size(); }

}  // namespace

class FloatingPanelTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  TestFactory m_xsheet{"Xsheet", true};
  TestFactory m_fxSettings{"FxSettings", false};
  TestFactory m_locator{"Locator", false};

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
  }

  // Each case starts with the remembered geometry of a new floating Xsheet.
  void init() {
    QSettings settings(TPanel::popupsIniPath(), QSettings::IniFormat);
    settings.clear();
    settings.setValue("Panels/Xsheet/geometry", remembered);
  }

  void newPanelCascadesFromTheLastVisibleOne_data() {
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("second");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("later at 300,250") << QPoint(100, 100) << QPoint(300, 250) << QPoint(330, 280);
    QTest::newRow("later at 100,100") << QPoint(300, 250) << QPoint(100, 100) << QPoint(130, 130);
    QTest::newRow("later at 0,0: no offset") << QPoint(100, 100) << QPoint(0, 0)
                                             << remembered.topLeft();
  }
  void newPanelCascadesFromTheLastVisibleOne() {
    QFETCH(QPoint, first);
    QFETCH(QPoint, second);
    QFETCH(QPoint, expected);
    TMainWindow room;
    room.show();
    TPanel *a = addFloating(room, "Xsheet", first);
    TPanel *b = addFloating(room, "Xsheet", second);
    QCOMPARE(a->pos(), first);
    QCOMPARE(b->pos(), second);

    TPanel *third = OpenFloatingPanel::getOrOpenFloatingPanel(&room, "Xsheet");
    QVERIFY(third && third != a && third != b);
    QCOMPARE(panelCount(room), 3);
    QVERIFY(third->isFloating());
    QVERIFY(third->isVisible());
    QCOMPARE(third->pos(), expected);
    QCOMPARE(third->size(), remembered.size());
  }

  void firstFloatingPanelTakesTheRememberedGeometry() {
    TMainWindow room;
    room.show();
    TPanel *panel = OpenFloatingPanel::getOrOpenFloatingPanel(&room, "Xsheet");
    QVERIFY(panel);
    QCOMPARE(panel->getPanelType(), std::string("Xsheet"));
    QCOMPARE(panel->geometry(), remembered);
  }

  void hiddenFloatingPanelIsReused() {
    TMainWindow room;
    room.show();
    TPanel *hidden  = addFloating(room, "Xsheet", QPoint(100, 100));
    TPanel *visible = addFloating(room, "Xsheet", QPoint(200, 200));
    hidden->hide();
    TPanel *panel = OpenFloatingPanel::getOrOpenFloatingPanel(&room, "Xsheet");
    QCOMPARE(panel, hidden);
    QVERIFY(panel->isVisible());
    QCOMPARE(static_cast<ResettablePanel *>(panel)->m_resets, 1);
    QCOMPARE(static_cast<ResettablePanel *>(visible)->m_resets, 0);
    QCOMPARE(panel->pos(), QPoint(100, 100));  // keeps its floating geometry
    QCOMPARE(panelCount(room), 2);
  }

  void panelClosedByItsTitleBarIsReused() {
    TMainWindow room;
    room.show();
    TPanel *panel = OpenFloatingPanel::getOrOpenFloatingPanel(&room, "FxSettings");
    QVERIFY(panel->isVisible());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(panel->getTitleBar()->width() - 10, 9),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel->getTitleBar(), &press);
    QVERIFY(panel->isHidden());
    QCOMPARE(OpenFloatingPanel::getOrOpenFloatingPanel(&room, "FxSettings"), panel);
    QVERIFY(panel->isVisible());
    QCOMPARE(panelCount(room), 1);
  }

  void visibleSingleInstancePanelIsCentred() {
    TMainWindow room;
    room.show();
    TPanel *panel = addFloating(room, "FxSettings", QPoint(10, 10));
    TPanel *again = OpenFloatingPanel::getOrOpenFloatingPanel(&room, "FxSettings");
    QCOMPARE(again, panel);
    QCOMPARE(panelCount(room), 1);
    QRect screen = panel->screen()->geometry();
    QCOMPARE(panel->pos(), QPoint(screen.left() + (screen.width() - panel->width()) / 2,
                                  screen.top() + (screen.height() - panel->height()) / 2));
    QCOMPARE(static_cast<ResettablePanel *>(panel)->m_resets, 0);
  }

  void dockedPanels_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("reused");
    QTest::newRow("visible docked Locator") << "Locator" << false << true;
    QTest::newRow("hidden docked Locator") << "Locator" << true << true;
    QTest::newRow("visible docked Xsheet") << "Xsheet" << false << false;
    QTest::newRow("hidden docked FxSettings") << "FxSettings" << true << false;
  }
  void dockedPanels() {
    QFETCH(QString, type);
    QFETCH(bool, hidden);
    QFETCH(bool, reused);
    TMainWindow room;
    room.resize(600, 400);
    room.show();
    TPanel *docked = addDocked(room, type.toStdString());
    if (hidden) docked->hide();
    QRect before = docked->geometry();

    TPanel *panel = OpenFloatingPanel::getOrOpenFloatingPanel(&room, type.toStdString());
    QCOMPARE(panel == docked, reused);
    QVERIFY(panel->isVisible());
    if (reused) {
      QVERIFY(!panel->isFloating());
      QCOMPARE(static_cast<ResettablePanel *>(panel)->m_resets, hidden ? 1 : 0);
      if (!hidden) QCOMPARE(panel->geometry(), before);
    } else {
      QVERIFY(panel->isFloating());
      QCOMPARE(panelCount(room), 2);
    }
  }

  void unknownTypeOpensAnEmptyFloatingPanel() {
    TMainWindow room;
    room.show();
    TPanel *panel = OpenFloatingPanel::getOrOpenFloatingPanel(&room, "NoSuchPanel");
    QVERIFY(panel);
    QVERIFY(panel->isFloating());
    QCOMPARE(panel->getPanelType(), std::string("NoSuchPanel"));
  }

  void commandWithoutRoomDoesNothing() {
    OpenFloatingPanel handler("MI_P_TestOpenXsheet", "Xsheet", "Xsheet");
    QCOMPARE(handler.getPanelType(), std::string("Xsheet"));
    QVERIFY(!OpenFloatingPanel::getOrOpenFloatingPanel("Xsheet"));
    handler.execute();
  }
};

QTEST_MAIN(FloatingPanelTest)
#include "tst_p_floatingpanel.moc"
