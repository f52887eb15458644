// The playback and frame-stepping commands: which console button each one
// presses, where the stepping ones move the current frame, and that a cell
// selection follows the current frame while other selections stay.

#include "cellfixture.h"
#include "handlertype.h"

#include "columnselection.h"
#include "flipconsole.h"
#include "activeviewer.h"
#include "stopmotioncapturestate.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "xsheetcommands.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <memory>

Q_DECLARE_METATYPE(FlipConsole::EGadget)

namespace {

// A capture running into the sheet, its next frame going to row 8 (1-based).
class CapturingIntoSheet final : public StopMotionCaptureState {
public:
  bool getPlaceOnXSheet() const override { return true; }
  int getLiveViewStatus() const override { return 2; }
  int getXSheetFrameNumber() const override { return 8; }
};
StopMotionCaptureState *capturingIntoSheet() {
  static CapturingIntoSheet state;
  return &state;
}

}  // namespace

class VcrCommandsTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TCellSelection m_cells;

  static TFrameHandle *frame() { return CellFixture::app()->getCurrentFrame(); }
  static void setCurrent(int row, int col) {
    frame()->setFrame(row);
    CellFixture::app()->getCurrentColumn()->setColumnIndex(col);
  }
  static void fire(const char *id) { QVERIFY2(CommandManager::instance()->execute(id), id); }
  // The selected range as "r0,c0 r1,c1".
  QString selectedCells() const {
    const TCellSelection::Range r = m_cells.getSelectedCells();
    return QString("%1,%2 %3,%4").arg(r.m_r0).arg(r.m_c0).arg(r.m_r1).arg(r.m_c1);
  }
  static void setStep(int step) { Preferences::instance()->setValue(xsheetStep, step); }

private slots:
  void initTestCase() {
    qRegisterMetaType<FlipConsole::EGadget>();
    f.initProgram();
    XsheetGUI::installXsheetCommands();
  }
  void init() {
    f.newScene();
    m_cells.selectNone();
    setCurrent(0, 0);
  }
  void cleanup() {
    f.app()->getCurrentSelection()->setSelection(nullptr);
    StopMotionCaptureState::setProvider(nullptr);
    f.app()->setActiveViewer(nullptr);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Each id is bound to its own handler class; none of them anywhere else.
  void bindings_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("handler");
    const char *vcr[] = {"MI_Play",          "MI_Pause",          "MI_Loop",
                         "MI_PingPong",      "MI_FirstFrame",     "MI_LastFrame",
                         "MI_NextFrame",     "MI_PrevFrame",      "MI_RedChannel",
                         "MI_GreenChannel",  "MI_BlueChannel",    "MI_MatteChannel",
                         "MI_RedChannelGreyscale", "MI_GreenChannelGreyscale", "MI_BlueChannelGreyscale",
                         "MI_CompareToSnapshot",   "MI_ToggleBlankFrames",     "MI_Histogram"};
    QTest::newRow("MI_Link") << QByteArray("MI_Link") << "LinkToggleCommand";
    for (const char *id : vcr) QTest::newRow(id) << QByteArray(id) << "VcrCommand";
    const char *own[][2] = {{"MI_NextDrawing", "NextDrawingCommand"},   {"MI_PrevDrawing", "PrevDrawingCommand"},
                            {"MI_NextStep", "NextStepCommand"},         {"MI_PrevStep", "PrevStepCommand"},
                            {"MI_ShortPlay", "ShortPlayCommand"},       {"MI_NextKeyframe", "NextKeyframeCommand"},
                            {"MI_PrevKeyframe", "PrevKeyframeCommand"}, {"MI_InbetweenFlip", "InbetweenFlipCommand"}};
    for (const auto &row : own) QTest::newRow(row[0]) << QByteArray(row[0]) << row[1];
  }
  void bindings() {
    QFETCH(QByteArray, id);
    QFETCH(QString, handler);
    QCOMPARE(boundHandlerClass(id.constData()), handler);
  }

  // A button command presses its button on the current console; the four
  // that move the frame then select the new current cell.
  void consoleButtons_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("gadget");
    QTest::addColumn<int>("row");  // where the console moved; -1: no selection change

    QTest::newRow("play") << QByteArray("MI_Play") << 1 << -1;
    QTest::newRow("pause") << QByteArray("MI_Pause") << 5 << -1;
    QTest::newRow("loop") << QByteArray("MI_Loop") << 2 << -1;
    QTest::newRow("ping pong") << QByteArray("MI_PingPong") << 3 << -1;
    QTest::newRow("first") << QByteArray("MI_FirstFrame") << 8 << 0;
    QTest::newRow("last") << QByteArray("MI_LastFrame") << 9 << 9;
    QTest::newRow("next") << QByteArray("MI_NextFrame") << 7 << 5;
    QTest::newRow("prev") << QByteArray("MI_PrevFrame") << 6 << 3;
    QTest::newRow("red") << QByteArray("MI_RedChannel") << 10 << -1;
    QTest::newRow("green") << QByteArray("MI_GreenChannel") << 11 << -1;
    QTest::newRow("blue") << QByteArray("MI_BlueChannel") << 12 << -1;
    QTest::newRow("matte") << QByteArray("MI_MatteChannel") << 16 << -1;
    QTest::newRow("grey red") << QByteArray("MI_RedChannelGreyscale") << 13 << -1;
    QTest::newRow("grey green") << QByteArray("MI_GreenChannelGreyscale") << 14 << -1;
    QTest::newRow("grey blue") << QByteArray("MI_BlueChannelGreyscale") << 15 << -1;
    QTest::newRow("compare") << QByteArray("MI_CompareToSnapshot") << 22 << -1;
    QTest::newRow("blank frames") << QByteArray("MI_ToggleBlankFrames") << 35 << -1;
    QTest::newRow("histogram") << QByteArray("MI_Histogram") << 20 << -1;
  }
  void consoleButtons() {
    QFETCH(QByteArray, id);
    QFETCH(int, gadget);
    QFETCH(int, row);

    FlipConsole console;
    console.makeCurrent();
    // The console moves the frame as the viewer owning it would.
    connect(&console, &FlipConsole::buttonPressed, this, [](FlipConsole::EGadget button) {
      const int current = frame()->getFrame();
      if (button == FlipConsole::eFirst) frame()->setFrame(0);
      if (button == FlipConsole::eLast) frame()->setFrame(9);
      if (button == FlipConsole::eNext) frame()->setFrame(current + 1);
      if (button == FlipConsole::ePrev) frame()->setFrame(current - 1);
    });
    setCurrent(4, 2);
    f.select(m_cells, 1, 0, 2, 1);

    fire(id.constData());
    QCOMPARE(console.calls(), QStringList{QString("press %1").arg(gadget)});
    QCOMPARE(selectedCells(), row < 0 ? QString("1,0 2,1") : QString("%1,2 %1,2").arg(row));
    QCOMPARE(f.historyCount(), 0);
  }

  // Without a console the button commands do nothing; a console that died is
  // no longer current.
  void noConsole() {
    {
      FlipConsole console;
      console.makeCurrent();
    }
    QVERIFY(!FlipConsole::getCurrent());
    setCurrent(4, 0);
    f.select(m_cells, 1, 0, 1, 0);
    fire("MI_NextFrame");
    fire("MI_InbetweenFlip");
    fire("MI_ShortPlay");
    QCOMPARE(selectedCells(), QString("1,0 1,0"));
  }

  void linkAndInbetweenFlip() {
    const bool linked = FlipConsole::isLinked();
    fire("MI_Link");  // needs no console
    QCOMPARE(FlipConsole::isLinked(), !linked);
    fire("MI_Link");
    QCOMPARE(FlipConsole::isLinked(), linked);

    FlipConsole console;
    console.makeCurrent();
    fire("MI_InbetweenFlip");
    QCOMPARE(console.calls(), QStringList{"inbetween flip"});
  }

  // The step commands move by the sheet's step, never before row 0, and
  // select the cell they land on in the current column.
  void steps_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("to");

    QTest::newRow("back, clamped at 0") << QByteArray("MI_PrevStep") << 2 << 3 << 0;
    QTest::newRow("back") << QByteArray("MI_PrevStep") << 7 << 3 << 4;
    QTest::newRow("forward") << QByteArray("MI_NextStep") << 2 << 3 << 5;
    QTest::newRow("forward past the last cell") << QByteArray("MI_NextStep") << 8 << 2 << 10;
  }
  void steps() {
    QFETCH(QByteArray, id);
    QFETCH(int, from);
    QFETCH(int, step);
    QFETCH(int, to);
    f.setColumns({"A1 A2", "B1 B2 B3"});
    setStep(step);
    setCurrent(from, 1);
    f.select(m_cells, 1, 0, 1, 1);

    fire(id.constData());
    QCOMPARE(frame()->getFrame(), to);
    QCOMPARE(selectedCells(), QString("%1,1 %1,1").arg(to));
  }

  // Moving the frame leaves any other kind of selection as it was.
  void otherSelectionsStay() {
    f.setColumns({"A1 A2 A3 B1"});
    setStep(2);
    TColumnSelection columns;
    columns.selectColumn(0);
    f.app()->getCurrentSelection()->setSelection(&columns);
    for (const char *id : {"MI_NextStep", "MI_PrevStep", "MI_NextDrawing", "MI_PrevDrawing"}) {
      setCurrent(1, 0);
      fire(id);
      QVERIFY2(columns.isColumnSelected(0), id);
      QCOMPARE(f.app()->getCurrentSelection()->getSelection(), &columns);
    }
  }

  // Drawing steps over one column: "." empty, "A-" a stop frame; the loop,
  // when given, repeats rows loopFirst..loopLast after them.
  void drawings_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("loopFirst");
    QTest::addColumn<int>("loopLast");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    QTest::newRow("next: over a hold") << QByteArray("MI_NextDrawing") << "A1 A1 A1 A2 A3" << -1 << -1 << 0 << 3;
    QTest::newRow("next: letters differ") << QByteArray("MI_NextDrawing") << "A1 A1 A1b" << -1 << -1 << 0 << 2;
    QTest::newRow("next: other level") << QByteArray("MI_NextDrawing") << "A1 B1" << -1 << -1 << 0 << 1;
    QTest::newRow("next: last drawing stays") << QByteArray("MI_NextDrawing") << "A1 A2 A3" << -1 << -1 << 2
                                              << 2;
    QTest::newRow("next: into the loop's repeat") << QByteArray("MI_NextDrawing") << "A2 A1 A2" << 0 << 2 << 2
                                                  << 4;
    QTest::newRow("next: from empty, over a stop") << QByteArray("MI_NextDrawing") << ". . A- A4" << -1 << -1
                                                   << 0 << 3;
    QTest::newRow("next: never onto a stop") << QByteArray("MI_NextDrawing") << "A1 A- . A1 A2" << -1 << -1
                                             << 0 << 4;
    QTest::newRow("prev: start of the run before") << QByteArray("MI_PrevDrawing") << "A1 A1 A1 B1 B1 B1" << -1
                                                   << -1 << 4 << 0;
    QTest::newRow("prev: run after a gap") << QByteArray("MI_PrevDrawing") << "A1 . A2 A2 A3" << -1 << -1 << 4
                                           << 2;
    QTest::newRow("prev: over stops and empties") << QByteArray("MI_PrevDrawing") << "A1 A1 A- . A2" << -1 << -1
                                                  << 4 << 0;
    QTest::newRow("prev: first drawing stays") << QByteArray("MI_PrevDrawing") << "A1 A1 A2" << -1 << -1 << 1
                                               << 1;
  }
  void drawings() {
    QFETCH(QByteArray, id);
    QFETCH(QString, column);
    QFETCH(int, loopFirst);
    QFETCH(int, loopLast);
    QFETCH(int, from);
    QFETCH(int, to);
    f.setColumns({"X1", column});
    if (loopFirst >= 0) f.xsh()->getColumn(1)->addLoop(loopFirst, loopLast);
    setCurrent(from, 1);
    f.select(m_cells, 0, 0, 0, 0);

    fire(id.constData());
    QCOMPARE(frame()->getFrame(), to);
    QCOMPARE(selectedCells(), from == to ? QString("0,0 0,0") : QString("%1,1 %1,1").arg(to));
  }

  // Short play runs the last frames up to the current one, or up to where a
  // capture into the sheet goes next.
  void shortPlay_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("capturing");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("stopAt");

    QTest::newRow("clamped at 0") << 3 << 10 << false << 0 << 4;
    QTest::newRow("last three") << 9 << 3 << false << 6 << 10;
    QTest::newRow("past the sheet") << 30 << 3 << false << 9 << 13;
    QTest::newRow("capturing") << 3 << 3 << true << 4 << 8;
  }
  void shortPlay() {
    QFETCH(int, current);
    QFETCH(int, count);
    QFETCH(bool, capturing);
    QFETCH(int, start);
    QFETCH(int, stopAt);
    f.setColumns({"A1 A2 A3 A4 A5 A6 A7 A8 A9 A10 A11 A12"});
    Preferences::instance()->setValue(shortPlayFrameCount, count);
    if (capturing) StopMotionCaptureState::setProvider(&capturingIntoSheet);
    FlipConsole console;
    console.makeCurrent();
    setCurrent(current, 0);

    fire("MI_ShortPlay");
    QCOMPARE(frame()->getFrame(), start);
    QCOMPARE(console.getStopAt(), stopAt);
    QCOMPARE(console.calls(), (QStringList{QString("stop at %1").arg(stopAt), "press 1"}));
  }

  // The key commands ask the viewer of the first panel with keys above the
  // focus; a panel without keys hands the question to the viewer used last.
  void keyframes_data() {
    QTest::addColumn<QString>("focusPanel");  // empty: no focus
    QTest::addColumn<bool>("activeViewer");  // inside a "SceneViewer" panel
    QTest::addColumn<QString>("asked");      // the panel given, empty: none

    QTest::newRow("focus in a panel with keys") << "FunctionEditor" << false << "FunctionEditor";
    QTest::newRow("focus elsewhere, no viewer") << "Xsheet" << false << "";
    QTest::newRow("focus elsewhere, a viewer") << "Xsheet" << true << "SceneViewer";
    QTest::newRow("no focus, a viewer") << "" << true << "SceneViewer";
    QTest::newRow("no focus, no viewer") << "" << false << "";
  }
  void keyframes() {
    QFETCH(QString, focusPanel);
    QFETCH(bool, activeViewer);
    QFETCH(QString, asked);
    f.setColumns({"A1 A2 A3"});

    QWidget window;
    QVBoxLayout *layout = new QVBoxLayout(&window);
    QWidget *panel      = new QWidget(&window, Qt::SubWindow);
    panel->setObjectName(focusPanel);
    QLineEdit *field = new QLineEdit(panel);
    layout->addWidget(panel);
    QWidget *viewerPanel = new QWidget(&window, Qt::Tool);
    viewerPanel->setObjectName("SceneViewer");
    std::unique_ptr<ActiveViewer> viewer;
    if (activeViewer) {
      viewer.reset(new ActiveViewer(viewerPanel));
      f.app()->setActiveViewer(viewer.get());
    }
    // Shown only when it holds the focus.
    if (!focusPanel.isEmpty()) {
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QApplication::setActiveWindow(&window);
      field->setFocus();
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
    }
    QCOMPARE(QApplication::focusWidget() != nullptr, !focusPanel.isEmpty());

    for (const char *id : {"MI_NextKeyframe", "MI_PrevKeyframe"}) {
      QSignalSpy next(frame(), &TFrameHandle::triggerNextKeyframe);
      QSignalSpy prev(frame(), &TFrameHandle::triggerPrevKeyframe);
      setCurrent(1, 0);
      f.select(m_cells, 2, 0, 2, 0);
      fire(id);
      QSignalSpy &spy = QByteArray(id) == "MI_NextKeyframe" ? next : prev;
      QCOMPARE(next.count() + prev.count(), asked.isEmpty() ? 0 : 1);
      QCOMPARE(selectedCells(), asked.isEmpty() ? QString("2,0 2,0") : QString("1,0 1,0"));
      if (!asked.isEmpty())
        QCOMPARE(spy.first().first().value<QWidget *>()->objectName(), asked);
    }
  }
};

QTEST_MAIN(VcrCommandsTest)
#include "tst_vcrcommands.moc"
