// The scene viewer's keys, wheel and playback-console buttons: frames, holds,
// the tool's keys, the ghost keys of shift and trace, the cell selection
// that follows the frame.

#include "readyframespreviewer.h"
#include "viewerkeysfixture.h"

#include "cellselection.h"
#include "dialogs.h"
#include "flipconsole.h"
#include "onionskinmask.h"
#include "preferences.h"
#include "timagecache.h"
#include "tonionskinmaskhandle.h"
#include "toolcursor.h"
#include "tselectionhandle.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"
#include "xsheetcommands.h"

#include <QWheelEvent>

#include <map>

namespace {

// Counts the runs of a command.
class CountingCommand final : public MenuItemHandler {
public:
  int m_runs = 0;
  explicit CountingCommand(const char *id) : MenuItemHandler(id) {}
  void execute() override { ++m_runs; }
};

}  // namespace

class ViewerKeysTest : public QObject {
  Q_OBJECT

  ViewerKeysFixture f;
  QObject m_commandsOwner;

  static TFrameHandle *frame() { return ViewerKeysFixture::frame(); }
  static int row() { return frame()->getFrame(); }

  void wheel(const QPoint &angle, Qt::KeyboardModifiers modifiers,
             Qt::MouseEventSource source = Qt::MouseEventNotSynthesized,
             const QPoint &pixels = QPoint(), const QPointF &pos = QPointF(40, 30)) {
    QWheelEvent event(pos, pos, pixels, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false,
                      source);
    QCoreApplication::sendEvent(f.m_viewer, &event);
  }

private slots:
  void initTestCase() {
    f.initProgram();
    XsheetGUI::installVcrCommands();
  }
  void cleanupTestCase() {
    f.dropTool();
    f.cleanupProgram();
  }
  void init() {
    RkGui::ScriptedAnswers::clear();
    f.newSceneWithTool();
    QVERIFY(f.openViewer(QSize(800, 600), false));
  }
  void cleanup() {
    app()->getCurrentSelection()->setSelection(nullptr);
    f.closeViewer();
  }
  static TApp *app() { return TApp::instance(); }

  // Shift+Up and Shift+Down step over holds of the current column.
  void shiftArrowsSkipHolds_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("down from the first row of a hold of three")
        << "A1 A1 A1 A2 A2 B1" << 0 << int(Qt::Key_Down) << 3;
    QTest::newRow("down from inside a hold") << "A1 A1 A1 A2 A2 B1" << 1 << int(Qt::Key_Down) << 3;
    QTest::newRow("down from an empty cell to the next drawing")
        << "A1 . . . A2" << 1 << int(Qt::Key_Down) << 4;
    QTest::newRow("down at the column's last hold: past it")
        << "A1 A2 A2 A2" << 1 << int(Qt::Key_Down) << 4;
    QTest::newRow("a frame id letter makes another drawing")
        << "A1 A1 A1b A1b A2" << 0 << int(Qt::Key_Down) << 2;
    QTest::newRow("up from inside a hold: the first row of the hold above")
        << "A1 A1 A2 A2 A2 B1" << 3 << int(Qt::Key_Up) << 0;
    QTest::newRow("up over empty cells") << "A1 A1 . . A2" << 4 << int(Qt::Key_Up) << 0;
  }
  void shiftArrowsSkipHolds() {
    QFETCH(QString, column);
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    f.m_text.set(f.xsh(), 0, column);
    frame()->setFrame(start);
    f.pressKey(key, Qt::ShiftModifier);
    QCOMPARE(row(), expected);
  }

  // The arrow, Home and End keys move the frame; the tool sees them first.
  void frameKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("right") << int(Qt::Key_Right) << 3;
    QTest::newRow("down") << int(Qt::Key_Down) << 3;
    QTest::newRow("left") << int(Qt::Key_Left) << 1;
    QTest::newRow("up") << int(Qt::Key_Up) << 1;
    QTest::newRow("home") << int(Qt::Key_Home) << 0;
  }
  void frameKeys() {
    QFETCH(int, key);
    QFETCH(int, expected);
    f.m_text.set(f.xsh(), 0, "A1 A2 A3 A4 A5");
    frame()->setFrame(2);
    f.pressKey(key);
    QCOMPARE(row(), expected);
    QCOMPARE(f.m_tool->m_keysDown, QList<int>{key});
  }

  // A key the tool uses stays with the tool; one it does not use falls back
  // to the viewer; a disabled tool gets no key at all.
  void toolKeysFirst() {
    f.m_text.set(f.xsh(), 0, "A1 A2 A3");
    f.m_tool->m_usedKeys = {Qt::Key_Right};
    frame()->setFrame(1);
    f.pressKey(Qt::Key_Right);
    QCOMPARE(row(), 1);
    f.pressKey(Qt::Key_Left);
    QCOMPARE(row(), 0);
    QCOMPARE(f.m_tool->m_keysDown, (QList<int>{Qt::Key_Right, Qt::Key_Left}));

    f.setDisabled("Not here");
    f.m_tool->m_keysDown.clear();
    f.pressKey(Qt::Key_Right);
    QCOMPARE(row(), 1);
    QVERIFY(f.m_tool->m_keysDown.isEmpty());
  }

  // Editing a level on its own, Right past the last frame steps onto a new
  // frame only with the preference on.
  void rightPastTheLevelsEnd_data() {
    QTest::addColumn<bool>("preference");
    QTest::addColumn<int>("expected");
    QTest::newRow("new frame") << true << 5;
    QTest::newRow("stays") << false << 4;
  }
  void rightPastTheLevelsEnd() {
    QFETCH(bool, preference);
    QFETCH(int, expected);
    Preferences::instance()->setValue(downArrowInLevelStripCreatesNewFrame, preference, false);
    TXshSimpleLevel *level = new TXshSimpleLevel(L"L");
    TXshLevelP holder(level);
    for (int n : {1, 2, 4}) level->setFrame(TFrameId(n), TImageP());
    app()->getCurrentLevel()->setLevel(level);
    frame()->setFrameIds({TFrameId(1), TFrameId(2), TFrameId(4)});
    frame()->setFid(TFrameId(2));
    f.pressKey(Qt::Key_Right);
    QCOMPARE(frame()->getFid().getNumber(), 4);
    f.pressKey(Qt::Key_Right);
    QCOMPARE(frame()->getFid().getNumber(), expected);
    QVERIFY(frame()->isEditingLevel());
    frame()->setFrame(0);
    app()->getCurrentLevel()->setLevel(nullptr);
    Preferences::instance()->setValue(downArrowInLevelStripCreatesNewFrame, false, false);
  }

  // Without a tool the frame keys still work; keys the viewer has no use for
  // go on to the enclosing widgets.
  void keysWithoutToolAndUnusedKeys() {
    f.m_text.set(f.xsh(), 0, "A1 A2 A3");
    bool accepted = true;
    f.pressKey(Qt::Key_K, Qt::NoModifier, &accepted);
    QVERIFY(!accepted);
    QCOMPARE(f.m_tool->m_keysDown, QList<int>{Qt::Key_K});

    f.dropTool();
    f.pressKey(Qt::Key_Right);
    QCOMPARE(row(), 1);
  }

  // A modifier going down or up reaches the tool as a move with the
  // modifiers held after it, and the cursor becomes the tool's. (The
  // platform reports a modifier key's event with the modifiers before it.)
  void modifiersReachTheToolAsMoves() {
    f.m_tool->m_cursor = ToolCursor::PanCursor;
    f.pressKey(Qt::Key_Shift, Qt::NoModifier);
    f.pressKey(Qt::Key_Control, Qt::ShiftModifier);
    f.releaseKey(Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(f.m_tool->m_moveModifiers,
             (QList<int>{TMouseEvent::SHIFT_KEY, TMouseEvent::SHIFT_KEY | TMouseEvent::CTRL_KEY,
                         TMouseEvent::SHIFT_KEY}));
    QCOMPARE(f.m_viewer->cursor().shape(), Qt::OpenHandCursor);
    QCOMPARE(f.m_tool->m_keysDown, (QList<int>{Qt::Key_Shift, Qt::Key_Control}));
  }

  // With the style shortcuts on, a digit in a viewer panel goes on to the
  // panel (which switches the style), and never to the tool.
  void digitsGoToThePanel() {
    Preferences::instance()->setValue(useNumpadForSwitchingStyles, true, false);
    f.m_viewer->setIsStyleShortcutSwitchable();
    bool accepted = true;
    f.pressKey(Qt::Key_3, Qt::NoModifier, &accepted);
    QVERIFY(!accepted);
    QVERIFY(f.m_tool->m_keysDown.isEmpty());
    // Full screen, the viewer has no panel around it: it switches the style
    // itself and the key stops there.
    f.m_host->setWindowState(Qt::WindowFullScreen);
    f.pressKey(Qt::Key_Tab, Qt::NoModifier, &accepted);
    QVERIFY(accepted);
    QVERIFY(f.m_tool->m_keysDown.isEmpty());
    f.m_host->setWindowState(Qt::WindowNoState);
    // With Ctrl the digit is no style key.
    f.pressKey(Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(f.m_tool->m_keysDown, QList<int>{Qt::Key_3});
    Preferences::instance()->setValue(useNumpadForSwitchingStyles, false, false);
  }

  // While shift and trace is on, F1 to F3 pressed are the last ghost flip
  // key, once; released, they leave the list.
  void ghostKeys() {
    QAction *shiftTrace = ViewerKeysFixture::checkableCommand("MI_ShiftTrace", &m_commandsOwner);
    shiftTrace->setChecked(true);
    TOnionSkinMaskHandle *onionSkin = app()->getCurrentOnionSkin();
    QSignalSpy notices(onionSkin, &TOnionSkinMaskHandle::onionSkinMaskChanged);

    f.pressKey(Qt::Key_F2);
    f.pressKey(Qt::Key_F1);
    f.pressKey(Qt::Key_F2);
    QCOMPARE(onionSkin->getOnionSkinMask().getGhostFlipKey(),
             (QList<int>{Qt::Key_F1, Qt::Key_F2}));
    const int afterPresses = notices.count();
    f.pressKey(Qt::Key_F2);  // already last: nothing changes
    QCOMPARE(notices.count(), afterPresses);
    QVERIFY(f.m_tool->m_keysDown.isEmpty());

    f.releaseKey(Qt::Key_F2);
    QCOMPARE(onionSkin->getOnionSkinMask().getGhostFlipKey(), QList<int>{Qt::Key_F1});

    // Shift and trace off: the keys are the tool's.
    shiftTrace->setChecked(false);
    f.pressKey(Qt::Key_F3);
    QCOMPARE(onionSkin->getOnionSkinMask().getGhostFlipKey(), QList<int>{Qt::Key_F1});
    QCOMPARE(f.m_tool->m_keysDown, QList<int>{Qt::Key_F3});
    onionSkin->clear();
  }

  // A type tool that is typing gets the keys that are otherwise the ghost
  // keys.
  void typingToolTakesTheKeys() {
    QAction *shiftTrace = ViewerKeysFixture::checkableCommand("MI_ShiftTrace", &m_commandsOwner);
    shiftTrace->setChecked(true);
    f.useTool("T_Type");
    f.m_tool->m_typing = true;
    f.pressKey(Qt::Key_F2);
    QCOMPARE(f.m_tool->m_keysDown, QList<int>{Qt::Key_F2});
    QVERIFY(app()->getCurrentOnionSkin()->getOnionSkinMask().getGhostFlipKey().isEmpty());
    shiftTrace->setChecked(false);
  }

  // With the preference on, a selected block of cells follows the frame.
  void selectionFollowsTheFrame_data() {
    QTest::addColumn<bool>("preference");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("right moves the block down") << true << int(Qt::Key_Right) << "3,1 4,2";
    QTest::newRow("up moves it up") << true << int(Qt::Key_Up) << "1,1 2,2";
    QTest::newRow("preference off") << false << int(Qt::Key_Right) << "2,1 3,2";
  }
  void selectionFollowsTheFrame() {
    QFETCH(bool, preference);
    QFETCH(int, key);
    QFETCH(QString, expected);
    Preferences::instance()->setValue(useArrowKeyToShiftCellSelection, preference, false);
    f.m_text.set(f.xsh(), 0, "A1 A2 A3 A4 A5 A6");
    frame()->setFrame(2);
    TCellSelection selection;
    selection.selectCells(2, 1, 3, 2);
    app()->getCurrentSelection()->setSelection(&selection);
    f.pressKey(key);
    int r0, c0, r1, c1;
    selection.getSelectedCells(r0, c0, r1, c1);
    QCOMPARE(QString("%1,%2 %3,%4").arg(r0).arg(c0).arg(r1).arg(c1), expected);
    app()->getCurrentSelection()->setSelection(nullptr);
    Preferences::instance()->setValue(useArrowKeyToShiftCellSelection, false, false);
  }

  // A block at the top does not leave the sheet when the frame goes up.
  void selectionStaysInTheSheet() {
    Preferences::instance()->setValue(useArrowKeyToShiftCellSelection, true, false);
    f.m_text.set(f.xsh(), 0, "A1 A2 A3 A4");
    frame()->setFrame(3);
    TCellSelection selection;
    selection.selectCells(0, 0, 1, 0);
    app()->getCurrentSelection()->setSelection(&selection);
    f.pressKey(Qt::Key_Up);
    QCOMPARE(row(), 2);
    int r0, c0, r1, c1;
    selection.getSelectedCells(r0, c0, r1, c1);
    QCOMPARE(r0, 0);
    QCOMPARE(r1, 1);
    app()->getCurrentSelection()->setSelection(nullptr);
    Preferences::instance()->setValue(useArrowKeyToShiftCellSelection, false, false);
  }

  // The wheel with Shift and Ctrl (and Alt) steps frames, drawings or steps;
  // a wheel event Qt made up moves nothing.
  void wheelSteps_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("expected");
    const int shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
    const int shiftAlt  = Qt::ShiftModifier | Qt::AltModifier;
    const int all       = shiftCtrl | Qt::AltModifier;
    const int real      = Qt::MouseEventNotSynthesized;
    QTest::newRow("shift ctrl down: next frame") << shiftCtrl << QPoint(0, -120) << real << 3;
    QTest::newRow("shift ctrl up: previous frame") << shiftCtrl << QPoint(0, 120) << real << 1;
    // With Alt the wheel turns sideways.
    QTest::newRow("shift alt down: next drawing") << shiftAlt << QPoint(-120, 0) << real << 4;
    QTest::newRow("shift alt up: previous drawing") << shiftAlt << QPoint(120, 0) << real << 0;
    QTest::newRow("shift alt ctrl down: next step") << all << QPoint(-120, 0) << real << 3;
    QTest::newRow("no turn") << shiftCtrl << QPoint(0, 0) << real << 2;
    QTest::newRow("made up by Qt")
        << shiftCtrl << QPoint(0, -120) << int(Qt::MouseEventSynthesizedByQt) << 2;
  }
  void wheelSteps() {
    QFETCH(int, modifiers);
    QFETCH(QPoint, angle);
    QFETCH(int, source);
    QFETCH(int, expected);
    Preferences::instance()->setValue(xsheetStep, 1, false);
    f.m_text.set(f.xsh(), 0, "A1 A1 A2 A2 A3");
    FlipConsole console;
    console.makeCurrent();
    // The console moves the frame as the viewer owning it does.
    connect(&console, &FlipConsole::buttonPressed, this, [](FlipConsole::EGadget button) {
      if (button == FlipConsole::eNext) frame()->setFrame(frame()->getFrame() + 1);
      if (button == FlipConsole::ePrev) frame()->setFrame(frame()->getFrame() - 1);
    });
    frame()->setFrame(2);
    wheel(angle, Qt::KeyboardModifiers(modifiers), Qt::MouseEventSource(source));
    QCOMPARE(row(), expected);
  }

  // A touch pad's wheel counts pixels.
  void touchPadWheelCountsPixels() {
    f.m_text.set(f.xsh(), 0, "A1 A2 A3");
    FlipConsole console;
    console.makeCurrent();
    connect(&console, &FlipConsole::buttonPressed, this, [](FlipConsole::EGadget button) {
      if (button == FlipConsole::eNext) frame()->setFrame(frame()->getFrame() + 1);
    });
    frame()->setFrame(0);
    wheel(QPoint(0, 0), Qt::ShiftModifier | Qt::ControlModifier,
          Qt::MouseEventSynthesizedBySystem, QPoint(0, -3));
    QCOMPARE(row(), 1);
  }

  // The plain wheel zooms by exp(delta / 1000) about the pointer: the stage
  // point under it stays; turning back returns to the view of before.
  void wheelZoomsAboutThePointer() {
    if (!f.hasViewTransforms()) QSKIP("The view transforms are not in this build.");
    SceneViewer *viewer = f.m_viewer;
    f.m_text.set(f.xsh(), 0, "A1 A2");
    const QPointF pointer(100, 80);
    const double ratio    = viewer->getDevPixRatio();
    const TPointD under   = viewer->winToWorld(pointer * ratio);

    wheel(QPoint(0, 120), Qt::NoModifier, Qt::MouseEventNotSynthesized, QPoint(), pointer);
    const TAffine zoomed = viewer->getViewMatrix();
    QVERIFY(std::abs(std::sqrt(zoomed.det()) - std::exp(0.12)) < 1e-6);
    QVERIFY(norm(viewer->winToWorld(pointer * ratio) - under) < 0.5);
    QCOMPARE(row(), 0);

    wheel(QPoint(0, -120), Qt::NoModifier, Qt::MouseEventNotSynthesized, QPoint(), pointer);
    QVERIFY(std::abs(std::sqrt(viewer->getViewMatrix().det()) - 1) < 1e-6);
  }

  // The viewer's zoom shortcut is taken before the tool sees the key; a type
  // tool that is typing gets it as text.
  void zoomShortcutBeforeTheTool() {
    if (!f.hasViewTransforms()) QSKIP("The view transforms are not in this build.");
    ViewerKeysFixture::shortcutCommand("T_Zoomin", "+", &m_commandsOwner);
    f.pressKey(Qt::Key_Plus);
    QVERIFY(f.viewScale() > 1.01);
    QVERIFY(f.m_tool->m_keysDown.isEmpty());

    f.m_viewer->setViewMatrix(TAffine(), SceneViewer::SCENE_VIEWMODE);
    f.useTool("T_Type");
    f.m_tool->m_typing = true;
    f.pressKey(Qt::Key_Plus);
    QCOMPARE(f.viewScale(), 1.0);
    QCOMPARE(f.m_tool->m_keysDown, QList<int>{Qt::Key_Plus});
  }

  // The console's view buttons zoom, flip and reset the view.
  void consoleViewButtons() {
    if (!f.hasViewTransforms()) QSKIP("The view transforms are not in this build.");
    SceneViewer *viewer = f.m_viewer;
    viewer->onButtonPressed(FlipConsole::eZoomIn);
    const double zoomedIn = f.viewScale();
    QVERIFY(zoomedIn > 1.01);
    viewer->onButtonPressed(FlipConsole::eZoomOut);
    QVERIFY(f.viewScale() < zoomedIn);
    viewer->onButtonPressed(FlipConsole::eFlipHorizontal);
    QVERIFY(viewer->getIsFlippedX());
    viewer->onButtonPressed(FlipConsole::eFlipVertical);
    QVERIFY(viewer->getIsFlippedY());
    viewer->onButtonPressed(FlipConsole::eResetView);
    QVERIFY(!viewer->getIsFlippedX());
    QVERIFY(!viewer->getIsFlippedY());
  }

  // The console's sub-camera button switches the sub-camera editing; saving
  // a compare image needs a preview.
  void consoleButtons() {
    QVERIFY(!f.m_viewer->isEditPreviewSubcamera());
    f.m_viewer->onButtonPressed(FlipConsole::eDefineSubCamera);
    QVERIFY(f.m_viewer->isEditPreviewSubcamera());
    f.m_viewer->onButtonPressed(FlipConsole::eDefineSubCamera);
    QVERIFY(!f.m_viewer->isEditPreviewSubcamera());

    f.m_viewer->onButtonPressed(FlipConsole::eSaveImg);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{"It is not possible to save images in camera stand view."});
  }

  // The histogram and locator buttons run their commands.
  void consoleButtonsRunCommands_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("histogram") << int(FlipConsole::eHisto) << QByteArray("MI_ViewerHistogram");
    QTest::newRow("locator") << int(FlipConsole::eLocator) << QByteArray("MI_OpenLocator");
  }
  void consoleButtonsRunCommands() {
    QFETCH(int, button);
    QFETCH(QByteArray, command);
    CountingCommand counter(command.constData());
    f.m_viewer->onButtonPressed(FlipConsole::EGadget(button));
    // The handler goes with the counter.
    CommandManager::instance()->setHandler(command.constData(), nullptr);
    QCOMPARE(counter.m_runs, 1);
  }

  // With a preview shown, the save-image button keeps a copy of the current
  // frame's preview as the compare image; a frame not ready yet is refused.
  void saveImageKeepsTheCompareImage() {
    ReadyFramesPreviewer camera, subcamera;
    Previewer::install(&camera, &subcamera);
    TImageCache::instance()->remove("ZmrCompareImg");
    f.m_viewer->m_previewMode = SceneViewer::SUBCAMERA_PREVIEW;
    frame()->setFrame(3);

    TRaster32P rendered(16, 9);
    rendered->fill(TPixel32(10, 20, 30));
    camera.m_frames[3] = rendered;  // the other previewer's frame
    f.m_viewer->onButtonPressed(FlipConsole::eSaveImg);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{"The preview images are not ready yet."});
    QVERIFY(!TImageCache::instance()->get("ZmrCompareImg", false));

    subcamera.m_frames[3] = rendered;
    f.m_viewer->onButtonPressed(FlipConsole::eSaveImg);
    TRasterImageP kept = TImageCache::instance()->get("ZmrCompareImg", false);
    QVERIFY(kept);
    TRaster32P keptRaster = kept->getRaster();
    QVERIFY(keptRaster);
    QCOMPARE(keptRaster->getLx(), 16);
    QCOMPARE(keptRaster->getLy(), 9);
    QVERIFY(keptRaster->getRawData() != rendered->getRawData());
    QCOMPARE(keptRaster->pixels(0)[0], TPixel32(10, 20, 30));
    // A later render does not change the kept image.
    rendered->fill(TPixel32(200, 0, 0));
    QCOMPARE(keptRaster->pixels(0)[0], TPixel32(10, 20, 30));

    Previewer::install(nullptr, nullptr);
    TImageCache::instance()->remove("ZmrCompareImg");
    f.m_viewer->m_previewMode = SceneViewer::NO_PREVIEW;
  }

  // A frozen viewer takes no keys, wheel or buttons.
  void frozenViewerIgnoresInput() {
    f.m_text.set(f.xsh(), 0, "A1 A2 A3");
    FlipConsole console;
    console.makeCurrent();
    connect(&console, &FlipConsole::buttonPressed, this,
            [](FlipConsole::EGadget) { frame()->setFrame(frame()->getFrame() + 1); });
    f.m_viewer->m_freezedStatus = SceneViewer::NORMAL_FREEZED;
    f.pressKey(Qt::Key_Right);
    wheel(QPoint(0, -120), Qt::ShiftModifier | Qt::ControlModifier);
    f.m_viewer->onButtonPressed(FlipConsole::eDefineSubCamera);
    QCOMPARE(row(), 0);
    QVERIFY(f.m_tool->m_keysDown.isEmpty());
    QVERIFY(!f.m_viewer->isEditPreviewSubcamera());
  }
};

QTEST_MAIN(ViewerKeysTest)
#include "tst_viewerkeys.moc"
