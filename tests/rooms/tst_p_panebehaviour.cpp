// What every panel does: focus following the mouse, zooming a floating
// panel, and the floating geometry kept in "popups.ini".

#include "pane.h"
#include "saveloadqsettings.h"
#include "tdockwindows.h"
#include "tenv.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

class CountingPanel final : public TPanel {
public:
  explicit CountingPanel(QWidget *parent) : TPanel(parent) {}
  bool isActivatableOnEnter() override { return m_activatable; }
  void widgetFocusOnEnter() override {
    ++m_focusCalls;
    TPanel::widgetFocusOnEnter();
  }
  void widgetClearFocusOnLeave() override {
    ++m_clearCalls;
    TPanel::widgetClearFocusOnLeave();
  }
  void sendEnter() {
    QEvent event(QEvent::Enter);
    QApplication::sendEvent(this, &event);
  }
  void sendLeave() {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(this, &event);
  }
  bool m_activatable = false;
  int m_focusCalls   = 0;
  int m_clearCalls   = 0;
};

// Content that keeps one value of its own in the panel's settings group.
class SettingsContent final : public QWidget, public SaveLoadQSettings {
public:
  void save(QSettings &settings, bool forPopupIni) const override {
    settings.setValue("value", m_value);
    settings.setValue("forPopupIni", forPopupIni);
  }
  void load(QSettings &settings) override { m_value = settings.value("value", -1).toInt(); }
  int m_value = 0;
};

void activate(QWidget *window) {
  window->show();
  QApplication::setActiveWindow(window);
}

TPanel *makeFloatingPanel(TMainWindow *room, const char *type, const QRect &geometry) {
  TPanel *panel = new TPanel(room);
  panel->setPanelType(type);
  panel->setWidget(new SettingsContent);
  room->addDockWidget(panel);
  panel->setFloating(true);
  panel->setGeometry(geometry);
  panel->show();
  return panel;
}

}  // namespace

class PaneBehaviourTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
  }

  void focusFollowsTheMouse_data() {
    QTest::addColumn<QString>("focusIn");
    QTest::addColumn<int>("enterCalls");
    QTest::addColumn<int>("leaveCalls");
    QTest::newRow("button") << "button" << 1 << 1;
    QTest::newRow("line edit") << "lineedit" << 0 << 0;
    QTest::newRow("text edit") << "textedit" << 0 << 1;
  }
  void focusFollowsTheMouse() {
    QFETCH(QString, focusIn);
    QFETCH(int, enterCalls);
    QFETCH(int, leaveCalls);

    QWidget other;
    QLineEdit *lineEdit = new QLineEdit(&other);
    QTextEdit *textEdit = new QTextEdit(&other);
    QPushButton *button = new QPushButton(&other);
    new QVBoxLayout(&other);
    other.layout()->addWidget(lineEdit);
    other.layout()->addWidget(textEdit);
    other.layout()->addWidget(button);
    activate(&other);
    QTRY_COMPARE(QApplication::activeWindow(), &other);
    QWidget *focus = focusIn == "lineedit" ? static_cast<QWidget *>(lineEdit)
                     : focusIn == "textedit" ? static_cast<QWidget *>(textEdit)
                                             : button;
    focus->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), focus);

    CountingPanel panel(nullptr);
    panel.setWidget(new QLineEdit);
    panel.sendEnter();
    QCOMPARE(panel.m_focusCalls, enterCalls);
    panel.sendLeave();
    QCOMPARE(panel.m_clearCalls, leaveCalls);
  }

  void enteringWithoutActiveWindowDoesNothing() {
    QApplication::setActiveWindow(nullptr);
    QTRY_VERIFY(!QApplication::activeWindow());
    CountingPanel panel(nullptr);
    panel.sendEnter();
    QCOMPARE(panel.m_focusCalls, 0);
  }

  void enteringActivatesOnlyActivatablePanelsOutsideDialogs_data() {
    QTest::addColumn<bool>("dialogActive");
    QTest::addColumn<bool>("activatable");
    QTest::addColumn<bool>("panelActivated");
    QTest::newRow("plain window, activatable") << false << true << true;
    QTest::newRow("plain window, not activatable") << false << false << false;
    QTest::newRow("dialog, activatable") << true << true << false;
  }
  void enteringActivatesOnlyActivatablePanelsOutsideDialogs() {
    QFETCH(bool, dialogActive);
    QFETCH(bool, activatable);
    QFETCH(bool, panelActivated);

    TMainWindow room;
    room.resize(400, 300);
    CountingPanel *panel = new CountingPanel(&room);
    panel->m_activatable = activatable;
    panel->setWidget(new QPushButton("content"));
    room.addDockWidget(panel);
    room.getDockLayout()->dockItem(panel, nullptr, 0);
    room.show();

    QDialog dialog;
    QWidget plain;
    QWidget *active = dialogActive ? static_cast<QWidget *>(&dialog) : &plain;
    activate(active);
    QTRY_COMPARE(QApplication::activeWindow(), active);

    panel->sendEnter();
    QCOMPARE(panel->m_focusCalls, 1);
    if (panelActivated)
      QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&room));
    else {
      QCoreApplication::processEvents();
      QCOMPARE(QApplication::activeWindow(), active);
    }
  }

  void zoomFloatingPanel_data() {
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("forward") << true << QSize(600, 360);
    QTest::newRow("backward") << false << QSize(416, 250);
  }
  void zoomFloatingPanel() {
    QFETCH(bool, forward);
    QFETCH(QSize, expected);
    TMainWindow room;
    TPanel *panel = makeFloatingPanel(&room, "P_Zoom", QRect(20, 30, 500, 300));
    panel->zoomContentsAndFitGeometry(forward);
    QCOMPARE(panel->geometry(), QRect(QPoint(20, 30), expected));
  }

  void zoomingAPanelAsWideAsTheScreenKeepsItInside() {
    QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TMainWindow room;
    QRect wide(area.left() + 10, area.top() + 10, area.width(), 100);
    TPanel *panel = makeFloatingPanel(&room, "P_Zoom", wide);
    panel->zoomContentsAndFitGeometry(true);
    QCOMPARE(panel->geometry().width(), area.width());
    QCOMPARE(panel->geometry().left(), area.left());
    QCOMPARE(panel->geometry().height(), 120);
    QVERIFY(area.contains(panel->geometry()));
  }

  void zoomingADockedPanelDoesNothing() {
    TMainWindow room;
    room.resize(400, 300);
    TPanel *panel = new TPanel(&room);
    room.addDockWidget(panel);
    room.getDockLayout()->dockItem(panel, nullptr, 0);
    room.show();
    QRect before = panel->geometry();
    panel->zoomContentsAndFitGeometry(true);
    QCOMPARE(panel->geometry(), before);
  }

  void floatingStateRoundTripsThroughPopupsIni() {
    QFile::remove(TPanel::popupsIniPath());
    {
      TMainWindow room;
      TPanel *panel = makeFloatingPanel(&room, "P_Geo", QRect(120, 130, 400, 250));
      static_cast<SettingsContent *>(panel->widget())->m_value = 42;
      delete panel;  // a floating panel writes its state as it goes
    }
    QSettings settings(TPanel::popupsIniPath(), QSettings::IniFormat);
    QCOMPARE(settings.value("Panels/P_Geo/geometry").toRect(), QRect(120, 130, 400, 250));
    QCOMPARE(settings.value("Panels/P_Geo/forPopupIni").toBool(), true);

    TMainWindow room;
    TPanel *panel = makeFloatingPanel(&room, "P_Geo", QRect(10, 10, 200, 100));
    panel->restoreFloatingPanelState();
    QCOMPARE(panel->geometry(), QRect(120, 130, 400, 250));
    QCOMPARE(static_cast<SettingsContent *>(panel->widget())->m_value, 42);
  }

  void dockedPanelWritesNothing() {
    QFile::remove(TPanel::popupsIniPath());
    {
      TMainWindow room;
      TPanel *panel = new TPanel(&room);
      panel->setPanelType("P_Docked");
      room.addDockWidget(panel);
      room.getDockLayout()->dockItem(panel, nullptr, 0);
    }
    QSettings settings(TPanel::popupsIniPath(), QSettings::IniFormat);
    QVERIFY(!settings.childGroups().contains("Panels"));
  }

  void geometryOffTheScreenIsNotAppliedButContentLoads() {
    QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    {
      QSettings settings(TPanel::popupsIniPath(), QSettings::IniFormat);
      settings.clear();
      settings.setValue("Panels/P_Off/geometry",
                        QRect(area.right() + 500, area.bottom() + 500, 300, 200));
      settings.setValue("Panels/P_Off/value", 7);
    }
    TMainWindow room;
    TPanel *panel = makeFloatingPanel(&room, "P_Off", QRect(40, 50, 200, 100));
    panel->restoreFloatingPanelState();
    QCOMPARE(panel->geometry(), QRect(40, 50, 200, 100));
    QCOMPARE(static_cast<SettingsContent *>(panel->widget())->m_value, 7);
  }

  void typeNamesAreCaseSensitiveInPopupsIni() {
    {
      QSettings settings(TPanel::popupsIniPath(), QSettings::IniFormat);
      settings.clear();
      settings.setValue("Panels/p_case/geometry", QRect(100, 100, 300, 200));
    }
    TMainWindow room;
    TPanel *panel = makeFloatingPanel(&room, "P_Case", QRect(40, 50, 200, 100));
    panel->restoreFloatingPanelState();
    QCOMPARE(panel->geometry(), QRect(40, 50, 200, 100));
    QCOMPARE(static_cast<SettingsContent *>(panel->widget())->m_value, 0);
  }

  void damagedPopupsIniLeavesThePanelWhereItWas_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("binary junk") << QByteArray("\x00\xff\xfe[Pan\x01\x02els]\n\x00", 14);
    QTest::newRow("geometry not a rectangle")
        << QByteArray("[Panels]\nP_Bad\\geometry=not a rectangle\n");
    QTest::newRow("truncated rectangle")
        << QByteArray("[Panels]\nP_Bad\\geometry=@Rect(10 20\n");
    QTest::newRow("empty rectangle")
        << QByteArray("[Panels]\nP_Bad\\geometry=@Rect(0 0 0 0)\n");
    QTest::newRow("unterminated group") << QByteArray("[Panels\nP_Bad\\geometry=@Rect(");
  }
  void damagedPopupsIniLeavesThePanelWhereItWas() {
    QFETCH(QByteArray, content);
    QFile file(TPanel::popupsIniPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();

    TMainWindow room;
    TPanel *panel = makeFloatingPanel(&room, "P_Bad", QRect(40, 50, 200, 100));
    panel->restoreFloatingPanelState();
    QCOMPARE(panel->geometry(), QRect(40, 50, 200, 100));
  }
};

QTEST_MAIN(PaneBehaviourTest)
#include "tst_p_panebehaviour.moc"
