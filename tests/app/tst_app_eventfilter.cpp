// The application object's event filter: command shortcuts held back while a
// tool is busy or a temporary tool is held, the end of key-held navigation,
// tablet proximity and the style editor's tab hints.

#include "activeviewer.h"
#include "statusbar.h"
#include "tapp.h"

#include "commandmanager.h"

#include "toolhandle.h"

#include "tenv.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabletEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {

TApp *app() { return TApp::instance(); }
ToolHandle *tool() { return app()->getCurrentTool(); }

class KeyRecorder final : public QWidget {
public:
  KeyRecorder() { setFocusPolicy(Qt::StrongFocus); }
  int presses = 0;

protected:
  void keyPressEvent(QKeyEvent *) override { ++presses; }
};

}  // namespace

class AppEventFilterTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  QWidget m_window;
  KeyRecorder *m_recorder = nullptr;
  int m_triggered         = 0;

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    app()->init();
    qApp->installEventFilter(app());

    QAction *command = new QAction("Test Command", &m_window);
    m_window.addAction(command);
    CommandManager::instance()->define("MI_FilterTest", MenuEditCommandType, "B", command);
    connect(command, &QAction::triggered, this, [this]() { ++m_triggered; });

    m_recorder = new KeyRecorder;
    (new QVBoxLayout(&m_window))->addWidget(m_recorder);
    m_window.show();
    QApplication::setActiveWindow(&m_window);
    QVERIFY(QTest::qWaitForWindowActive(&m_window));
    m_recorder->setFocus();
    tool()->setToolHoldTime(0);
  }

  void cleanupTestCase() {
    qApp->removeEventFilter(app());
    TEnv::setProfileDir(QString());
  }

  void shortcutsWhileDrawing_data() {
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("tempTool");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("triggered");
    QTest::addColumn<int>("presses");  // reaching the focused widget
    QTest::addColumn<QString>("stored");
    QTest::newRow("idle: the shortcut runs") << false << false << int(Qt::Key_B) << false << 1
                                             << 0 << "T_Before";
    QTest::newRow("busy tool") << true << false << int(Qt::Key_B) << false << 0 << 0 << "T_Now";
    QTest::newRow("temporary tool held") << false << true << int(Qt::Key_B) << false << 0 << 0
                                         << "T_Now";
    QTest::newRow("auto-repeat stores nothing") << true << false << int(Qt::Key_B) << true << 0
                                                << 0 << "T_Before";
    QTest::newRow("no command's key passes on") << true << false << int(Qt::Key_N) << false << 0
                                                << 1 << "T_Before";
  }

  void shortcutsWhileDrawing() {
    QFETCH(bool, busy);
    QFETCH(bool, tempTool);
    QFETCH(int, key);
    QFETCH(bool, autoRepeat);
    QFETCH(int, triggered);
    QFETCH(int, presses);
    QFETCH(QString, stored);
    tool()->setTool("T_Before");
    tool()->storeTool();
    tool()->setTool("T_Now");
    tool()->setToolBusy(busy);
    tool()->setTempToolActive(tempTool);
    m_triggered         = 0;
    m_recorder->presses = 0;

    const QString text = QKeySequence(key).toString().toLower();
    QTest::simulateEvent(m_recorder, true, key, Qt::NoModifier, text, autoRepeat);
    QTest::simulateEvent(m_recorder, false, key, Qt::NoModifier, text, autoRepeat);

    QCOMPARE(m_triggered, triggered);
    QCOMPARE(m_recorder->presses, presses);
    tool()->setToolBusy(false);
    tool()->setTempToolActive(false);
    tool()->setTool("T_Later");
    tool()->restoreTool();
    QCOMPARE(tool()->getToolName(), stored);
  }

  void keyReleaseEndsNavigation_data() {
    QTest::addColumn<bool>("withViewer");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<bool>("stillHeld");
    QTest::newRow("release ends it") << true << false << false;
    QTest::newRow("auto-repeat release") << true << true << true;
    QTest::newRow("no active viewer") << false << false << true;
  }

  void keyReleaseEndsNavigation() {
    QFETCH(bool, withViewer);
    QFETCH(bool, autoRepeat);
    QFETCH(bool, stillHeld);
    ActiveViewer viewer;
    app()->setActiveViewer(withViewer ? &viewer : nullptr);
    tool()->setTempToolActive(true);
    QTest::simulateEvent(m_recorder, false, Qt::Key_Space, Qt::NoModifier, " ", autoRepeat);
    QCOMPARE(tool()->isTempToolActive(), stillHeld);
    tool()->setTempToolActive(false);
    app()->setActiveViewer(nullptr);
  }

  void activeViewerSignalsOnlyChanges() {
    ActiveViewer viewer;
    QSignalSpy spy(app(), &TApp::activeViewerChanged);
    app()->setActiveViewer(&viewer);
    app()->setActiveViewer(&viewer);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(app()->getActiveViewer(), &viewer);
    app()->setActiveViewer(nullptr);
    QCOMPARE(spy.count(), 2);
  }

  void tabletProximity() {
    QSignalSpy left(app(), &TApp::tabletLeft);
    QTabletEvent enter(QEvent::TabletEnterProximity, QPointF(), QPointF(), QTabletEvent::Stylus,
                       QTabletEvent::Pen, 0, 0, 0, 0, 0, 0, Qt::NoModifier, 1, Qt::NoButton,
                       Qt::NoButton);
    QApplication::sendEvent(qApp, &enter);
    QVERIFY(app()->isPenCloseToTablet());
    QTabletEvent leave(QEvent::TabletLeaveProximity, QPointF(), QPointF(), QTabletEvent::Stylus,
                       QTabletEvent::Pen, 0, 0, 0, 0, 0, 0, Qt::NoModifier, 1, Qt::NoButton,
                       Qt::NoButton);
    QApplication::sendEvent(qApp, &leave);
    QVERIFY(!app()->isPenCloseToTablet());
    QCOMPARE(left.count(), 1);
  }

  void styleEditorTabHints_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("hint");
    QTest::newRow("Color") << 0 << "Adjust the color value(s) of the selected style.";
    QTest::newRow("Texture") << 1
                             << "Apply a texture to the selected style." + QString(20, ' ') +
                                    "This only works on Vector and Smart Raster Levels." +
                                    QString(20, ' ') +
                                    "Smart Raster levels require preview to be on to see the "
                                    "style.";
    QTest::newRow("Vector") << 2 << "Apply unique strokes and fills to vector styles.";
    QTest::newRow("Raster") << 3 << "Use MyPaint brushes on Smart Raster and Raster levels.";
    QTest::newRow("Settings") << 4 << "Adjust the settings depending on the style you have "
                                      "selected.";
    QTest::newRow("another tab") << 5 << "";
  }

  void styleEditorTabHints() {
    QFETCH(int, tab);
    QFETCH(QString, hint);
    StatusBar bar;
    app()->setStatusBar(&bar);
    QTabBar tabs;
    tabs.setObjectName("StyleEditorTabBar");
    for (const char *name : {"Color", "Texture", "Vector", "Raster", "Settings", "Other"})
      tabs.addTab(name);
    tabs.resize(600, 30);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    QTest::mouseMove(&tabs, tabs.tabRect(tab).center());
    QCOMPARE(bar.currentMessage(), hint);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tabs, &leave);
    QVERIFY(bar.currentMessage().isEmpty());
    app()->setStatusBar(nullptr);
  }
};

QTEST_MAIN(AppEventFilterTest)
#include "tst_app_eventfilter.moc"
