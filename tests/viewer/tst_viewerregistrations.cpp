#include "viewerfixture.h"

#include "viewerpane.h"
#include "viewereventlogpopup.h"
#include "viewerregistrations.h"

#include "commandmanager.h"
#include "menuitemhandlers.h"
#include "tobjecthandle.h"
#include "tstageobject.h"
#include "tstageobjectspline.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QAction>
#include <QKeyEvent>
#include <QTextEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

// The command handlers the viewer side registers at start.
class TestViewerRegistrations : public QObject {
  Q_OBJECT

  SceneViewerFixture f;
  std::vector<std::unique_ptr<QAction>> m_actions;

  // The command, checkable as in the program's catalogue, with its state.
  QAction *defineCheckable(const char *id, bool checked) {
    m_actions.emplace_back(new QAction(QString(id)));
    QAction *action = m_actions.back().get();
    action->setCheckable(true);
    action->setChecked(checked);
    CommandManager::instance()->define(id, MenuRenderCommandType, "", action);
    return action;
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() { f.newScene(); }
  void cleanup() {
    TApp::instance()->setActiveViewer(nullptr);
    f.closeViewer();
  }
  void cleanupTestCase() {
    f.cleanupProgram();
    m_actions.clear();
  }

  // The log window is built on the first trigger, hidden by the second and
  // shown again by the third: always the same window.
  void eventLogShowsThenHides() {
    auto *handler = dynamic_cast<OpenPopupCommandHandler<ViewerEventLogPopup> *>(
        CommandManager::instance()->getMenuItemHandler("MI_OpenViewerEventLog"));
    QVERIFY(handler);
    QVERIFY(!ViewerEventLogManager::instance()->getViewerEventLogPopup());
    QVERIFY(CommandManager::instance()->execute("MI_OpenViewerEventLog"));
    ViewerEventLogPopup *popup = ViewerEventLogManager::instance()->getViewerEventLogPopup();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QVERIFY(!popup->parentWidget());
    CommandManager::instance()->execute("MI_OpenViewerEventLog");
    QVERIFY(!popup->isVisible());
    CommandManager::instance()->execute("MI_OpenViewerEventLog");
    QVERIFY(popup->isVisible());
    QCOMPARE(ViewerEventLogManager::instance()->getViewerEventLogPopup(), popup);
    QCOMPARE(handler->getPopup(), popup);

    // Hidden, it paused; resumed, it lists the events the viewers hand it,
    // one line each.
    QVERIFY(!popup->isLogging());
    popup->onPauseButtonPressed();
    popup->log()->clear();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A");
    ViewerEventLogManager::instance()->addEventMessage(&key);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 20), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    ViewerEventLogManager::instance()->addEventMessage(&press);
    const QStringList lines = popup->log()->toPlainText().split('\n');
    QCOMPARE(lines, QStringList({"Key pressed: Shift+A", "Mouse LEFT button pressed at X=10 Y=20"}));
    popup->hide();
    ViewerEventLogManager::instance()->addEventMessage(&key);
    QCOMPARE(popup->log()->toPlainText().split('\n').last(),
             QString("*** Event logging paused ***"));
  }

  // Without an active viewer the preview commands do nothing; with one,
  // its panel (the viewer's grandparent) follows the checked state.
  // Each run of a command flips its checked state, as a click in the menu
  // does; the active viewer's panel follows the new state.
  void previewCommandsReachThePanel() {
    QAction *full = defineCheckable("MI_ToggleViewerPreview", false);
    defineCheckable("MI_ToggleViewerSubCameraPreview", false);
    SceneViewerPanel panel;
    SceneViewer *viewer = panel.getSceneViewer();
    CommandManager *commands = CommandManager::instance();

    QVERIFY(!TApp::instance()->getActiveViewer());
    QVERIFY(commands->execute("MI_ToggleViewerPreview"));
    QVERIFY(full->isChecked());
    QCOMPARE(viewer->getPreviewMode(), int(SceneViewer::NO_PREVIEW));
    full->setChecked(false);

    TApp::instance()->setActiveViewer(viewer);
    commands->execute("MI_ToggleViewerPreview");
    QCOMPARE(viewer->getPreviewMode(), int(SceneViewer::FULL_PREVIEW));
    commands->execute("MI_ToggleViewerSubCameraPreview");
    QCOMPARE(viewer->getPreviewMode(), int(SceneViewer::SUBCAMERA_PREVIEW));
    commands->execute("MI_ToggleViewerSubCameraPreview");
    QCOMPARE(viewer->getPreviewMode(), int(SceneViewer::NO_PREVIEW));

    // A viewer held by no viewer panel: nothing to switch.
    SceneViewer *loose = f.openViewer(QSize(200, 150), false);
    TApp::instance()->setActiveViewer(loose);
    full->setChecked(false);
    commands->execute("MI_ToggleViewerPreview");
    QVERIFY(full->isChecked());
    QCOMPARE(loose->getPreviewMode(), int(SceneViewer::NO_PREVIEW));
    TApp::instance()->setActiveViewer(nullptr);
  }

  // The three viewer switches store their checked state in their
  // preferences; zero-thickness lines also change how the scene looks.
  void togglesStorePreferences_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("preference");
    QTest::addColumn<bool>("sceneChanges");
    QTest::newRow("zero thick") << QByteArray("MI_ZeroThick") << int(show0ThickLines) << true;
    QTest::newRow("cursor outline") << QByteArray("MI_CursorOutline")
                                    << int(cursorOutlineEnabled) << false;
    QTest::newRow("indicators") << QByteArray("MI_ViewerIndicator")
                                << int(viewerIndicatorEnabled) << false;
  }
  void togglesStorePreferences() {
    QFETCH(QByteArray, id);
    QFETCH(int, preference);
    QFETCH(bool, sceneChanges);
    Preferences *preferences = Preferences::instance();
    const auto pref          = PreferencesItemId(preference);
    QAction *action          = defineCheckable(id.constData(), true);
    QSignalSpy changed(SceneViewerFixture::app()->getCurrentScene(), &TSceneHandle::sceneChanged);
    for (bool on : {false, true}) {
      CommandManager::instance()->execute(id.constData());
      QCOMPARE(action->isChecked(), on);
      QCOMPARE(preferences->getBoolValue(pref), on);
    }
    QCOMPARE(changed.count(), sceneChanges ? 2 : 0);
    QCOMPARE(SceneViewerFixture::app()->getCurrentScene()->getDirtyFlag(), sceneChanges);
  }

  // A new motion path: the motion-path viewer becomes the current object,
  // in spline editing, with a new spline; undo takes the spline away.
  void newSpline() {
    TXsheet *xsh           = SceneViewerFixture::app()->getCurrentXsheet()->getXsheet();
    TStageObjectTree *tree = xsh->getStageObjectTree();
    const int before       = tree->getSplineCount();
    QVERIFY(CommandManager::instance()->execute("MI_NewSpline"));

    const TStageObjectId id = tree->getMotionPathViewerId();
    TObjectHandle *objects  = SceneViewerFixture::app()->getCurrentObject();
    QCOMPARE(objects->getObjectId(), id);
    QVERIFY(objects->isSpline());
    TStageObjectSpline *spline = objects->getCurrentSpline();
    QVERIFY(spline);
    if (TStageObject *object = tree->getStageObject(id, false))
      QCOMPARE(object->getSpline(), spline);
    QCOMPARE(tree->getSplineCount(), before + 1);
    QVERIFY(tree->containsSpline(spline));

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(tree->getSplineCount(), before);
    QVERIFY(!tree->containsSpline(spline));
    QVERIFY(objects->getCurrentSpline() != spline);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(tree->getSplineCount(), before + 1);
    QVERIFY(tree->containsSpline(spline));
    QCOMPARE(objects->getCurrentSpline(), spline);
  }
};

QTEST_MAIN(TestViewerRegistrations)
#include "tst_viewerregistrations.moc"
