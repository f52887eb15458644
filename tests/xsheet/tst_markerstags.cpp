// The play-range marker commands (each one undo step) and the navigation-tag
// commands (no history, but the scene is marked modified), and the frame
// rulers showing what they changed.

#include "viewerfixture.h"

#include "commandcatalogue.h"
#include "navigationtags.h"
#include "playrange.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "xsheetcommands.h"
#include "xshrowviewer.h"

#include "columnselection.h"

#include <QActionGroup>
#include <QEvent>
#include <QWidget>

#include <memory>

namespace {

QString markersRange() {
  int r0, r1, step;
  return XsheetGUI::getPlayRange(r0, r1, step) ? QString("%1-%2").arg(r0).arg(r1) : QString("off");
}

int markersStep() {
  int r0, r1, step;
  XsheetGUI::getPlayRange(r0, r1, step);
  return step;
}

// Counts the paint events a widget gets.
class PaintCounter final : public QObject {
public:
  int m_count = 0;
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint) ++m_count;
    return false;
  }
};

}  // namespace

class MarkersTagsTest : public QObject {
  Q_OBJECT

  ViewerFixture f;
  std::unique_ptr<QWidget> m_owner;

  // The handler runs whatever the action's enabled state: the tests read
  // that state on their own.
  void runAt(const char *id, int frame, int col = 0) {
    f.app()->getCurrentFrame()->setFrame(frame);
    f.app()->getCurrentColumn()->setColumnIndex(col);
    CommandManager *cm = CommandManager::instance();
    QVERIFY2(cm->execute(cm->getAction(id)), id);
  }
  static bool enabled(const char *id) { return CommandManager::instance()->getAction(id)->isEnabled(); }
  bool dirty() const { return f.app()->getCurrentScene()->getDirtyFlag(); }
  NavigationTags *tags() const { return f.xsh()->getNavigationTags(); }

  // One history step that undo takes back to the range before.
  void checkRangeUndo(const QString &before, const QString &after, int history) {
    QCOMPARE(f.historyCount(), history + 1);
    QVERIFY(dirty());
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(markersRange(), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(markersRange(), after);
  }

private slots:
  void initTestCase() {
    f.initProgram();
    m_owner.reset(new QWidget());
    defineAllCommands(m_owner.get(), new QActionGroup(m_owner.get()));
    XsheetGUI::installXsheetCommands();
  }
  void init() {
    f.newScene();
    Preferences::instance()->setValue(EnableImplicitHold, false, false);
  }
  void cleanup() {
    f.app()->setCurrentXsheetViewer(nullptr);
    f.closeViewer();
    f.app()->getCurrentSelection()->setSelection(nullptr);
    Preferences::instance()->setValue(EnableImplicitHold, false, false);
  }
  void cleanupTestCase() {
    m_owner.reset();
    f.cleanupProgram();
  }

  void markers_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("frames");  // rows of the scene
    QTest::addColumn<int>("r0");      // 0, -1: no range
    QTest::addColumn<int>("r1");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("expected");
    const QByteArray start = "MI_SetStartMarker", stop = "MI_SetStopMarker";
    QTest::newRow("start, no range") << start << 24 << 0 << -1 << 1 << 5 << "5-23";
    QTest::newRow("start past the scene") << start << 24 << 0 << -1 << 1 << 30 << "30-30";
    QTest::newRow("start, one frame") << start << 1 << 0 << -1 << 1 << 0 << "0-1";
    QTest::newRow("start, empty scene") << start << 0 << 0 << -1 << 1 << 0 << "0-1";
    QTest::newRow("start inside") << start << 24 << 10 << 20 << 1 << 12 << "12-20";
    QTest::newRow("start after the end") << start << 24 << 10 << 20 << 1 << 25 << "25-25";
    QTest::newRow("stop snaps to the step") << stop << 24 << 10 << 20 << 3 << 18 << "10-16";
    QTest::newRow("stop before the start") << stop << 24 << 10 << 20 << 3 << 7 << "7-7";
    QTest::newRow("stop, no range") << stop << 24 << 0 << -1 << 1 << 9 << "0-9";
    QTest::newRow("preview this") << QByteArray("MI_PreviewThis") << 24 << 10 << 20 << 2 << 4 << "4-4";
    QTest::newRow("clear") << QByteArray("MI_ClearMarkers") << 24 << 10 << 20 << 2 << 4 << "off";
  }
  void markers() {
    QFETCH(QByteArray, command);
    QFETCH(int, frames);
    QFETCH(int, r0);
    QFETCH(int, r1);
    QFETCH(int, step);
    QFETCH(int, frame);
    QFETCH(QString, expected);
    if (frames > 0) f.setColumns({QStringList(QVector<QString>(frames, "A1").toList()).join(' ')});
    XsheetGUI::setPlayRange(r0, r1, step, false);
    f.app()->getCurrentScene()->setDirtyFlag(false);
    const QString before = markersRange();
    const int history    = f.historyCount();
    runAt(command.constData(), frame);
    QCOMPARE(markersRange(), expected);
    QCOMPARE(markersStep(), step);  // every marker command keeps the step
    checkRangeUndo(before, expected, history);
  }

  void previewSelected_data() {
    QTest::addColumn<bool>("cells");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cell selection") << true << "4-9";
    QTest::newRow("column selection") << false << "10-20";
  }
  void previewSelected() {
    QFETCH(bool, cells);
    QFETCH(QString, expected);
    XsheetGUI::setPlayRange(10, 20, 1, false);
    TCellSelection cellSelection;
    TColumnSelection columnSelection;
    if (cells)
      f.select(cellSelection, 9, 3, 4, 1);
    else {
      columnSelection.selectColumn(1, true);
      f.app()->getCurrentSelection()->setSelection(&columnSelection);
    }
    const int history = f.historyCount();
    runAt("MI_PreviewSelected", 0);
    QCOMPARE(markersRange(), expected);
    QCOMPARE(f.historyCount(), history + (cells ? 1 : 0));
    f.app()->getCurrentSelection()->setSelection(nullptr);
  }

  // The block of exposed cells around the current one; with implicit holds
  // the cells past the last stored one still count as exposed.
  void autoMarkers_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("implicitHold");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("expected");
    QTest::newRow("block") << ". . . A1 A2 A2 A3 A4 . A5" << false << 5 << "3-7";
    QTest::newRow("first row of the block") << ". . . A1 A2 A2 A3 A4 . A5" << false << 3 << "3-7";
    QTest::newRow("empty cell") << ". . . A1 A2 A2 A3 A4 . A5" << false << 8 << "off";
    QTest::newRow("stop frame") << "A1 A2 A- B1" << true << 2 << "off";
    QTest::newRow("implicit, inside") << ". . . A1 . B1 . A2" << true << 5 << "3-7";
    QTest::newRow("implicit, past the end") << ". . . A1 . B1 . A2" << true << 12 << "3-12";
    QTest::newRow("implicit, ended by a stop") << ". A1 . A2 . A- . B1" << true << 2 << "1-4";
  }
  void autoMarkers() {
    QFETCH(QString, column);
    QFETCH(bool, implicitHold);
    QFETCH(int, frame);
    QFETCH(QString, expected);
    Preferences::instance()->setValue(EnableImplicitHold, implicitHold, false);
    f.setColumns({"B1", column});
    const int history = f.historyCount();
    runAt("MI_SetAutoMarkers", frame, 1);
    QCOMPARE(markersRange(), expected);
    QCOMPARE(f.historyCount(), history + (expected == "off" ? 0 : 1));
  }

  // Tags keep no history, yet they are saved with the scene: every change
  // marks it modified, and the commands' states follow.
  void toggleTag() {
    f.setColumns({"A1 A2 A3"});
    const int history = f.historyCount();
    runAt("MI_ToggleTaggedFrame", 2);
    QVERIFY(tags()->isTagged(2));
    QVERIFY(dirty());
    QVERIFY(enabled("MI_EditTaggedFrame"));
    QVERIFY(enabled("MI_ClearTags"));
    f.app()->getCurrentScene()->setDirtyFlag(false);
    runAt("MI_ToggleTaggedFrame", 2);
    QCOMPARE(tags()->getCount(), 0);
    QVERIFY(dirty());
    QVERIFY(!enabled("MI_EditTaggedFrame"));
    QVERIFY(!enabled("MI_ClearTags"));
    QCOMPARE(f.historyCount(), history);
  }

  void editTag_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("dirty");
    QTest::newRow("ok") << 1 << "Fight" << true;
    QTest::newRow("ok, nothing changed") << 1 << "Cut" << false;
    QTest::newRow("cancel") << 2 << "Cut" << false;
    QTest::newRow("closed") << 0 << "Cut" << false;
  }
  void editTag() {
    QFETCH(int, button);
    QFETCH(QString, label);
    QFETCH(bool, dirty);
    tags()->addTag(4, "Cut");
    tags()->setTagColor(4, Qt::darkRed);
    if (button == 1)
      RkGui::ScriptedAnswers::pushText(label);
    else
      RkGui::ScriptedAnswers::push(button);
    runAt("MI_EditTaggedFrame", 4);
    QCOMPARE(f.messages().value(0), QString("Edit Tag"));
    QCOMPARE(tags()->getTagLabel(4), label);
    QCOMPARE(tags()->getTagColor(4), QColor(Qt::darkRed));
    QCOMPARE(this->dirty(), dirty);
    QCOMPARE(f.historyCount(), 0);
  }

  void clearTags() {
    f.setColumns({"A1 A2 A3"});
    tags()->addTag(1, "a");
    tags()->addTag(2, "b");
    for (const char *id : {"MI_NextTaggedFrame", "MI_PrevTaggedFrame", "MI_EditTaggedFrame", "MI_ClearTags"})
      CommandManager::instance()->enable(id, true);
    runAt("MI_ClearTags", 1);
    QCOMPARE(tags()->getCount(), 0);
    QVERIFY(dirty());
    for (const char *id : {"MI_NextTaggedFrame", "MI_PrevTaggedFrame", "MI_EditTaggedFrame", "MI_ClearTags"})
      QVERIFY2(!enabled(id), id);
    QCOMPARE(f.historyCount(), 0);
  }

  // Every frame ruler on the sheet shows what each command changed at once,
  // not only the current viewer's, nor when the pointer next passes over it.
  void rulersRepaint_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("tagged");  // frame 2 holds a tag before
    for (const char *id : {"MI_SetStartMarker", "MI_SetStopMarker", "MI_ClearMarkers",
                           "MI_SetAutoMarkers", "MI_PreviewThis", "MI_PreviewSelected"})
      QTest::newRow(id) << QByteArray(id) << false;
    QTest::newRow("MI_ToggleTaggedFrame, tag") << QByteArray("MI_ToggleTaggedFrame") << false;
    QTest::newRow("MI_ToggleTaggedFrame, untag") << QByteArray("MI_ToggleTaggedFrame") << true;
    QTest::newRow("MI_EditTaggedFrame") << QByteArray("MI_EditTaggedFrame") << true;
    QTest::newRow("MI_ClearTags") << QByteArray("MI_ClearTags") << true;
  }
  void rulersRepaint() {
    QFETCH(QByteArray, command);
    QFETCH(bool, tagged);
    f.setColumns({"A1 A2 A3 A4 A5 A6"});
    XsheetGUI::setPlayRange(1, 4, 1, false);
    if (tagged) tags()->addTag(2, "Cut");
    // The sheet shown twice, as a room with an xsheet and a timeline does.
    f.showViewer();
    XsheetViewer timeline;
    timeline.resize(900, 300);
    timeline.flipOrientation();
    timeline.show();
    QVERIFY(QTest::qWaitForWindowExposed(&timeline));
    TCellSelection selection;
    f.select(selection, 0, 0, 3, 0);
    // Where the command runs, so that no frame switch repaints the rulers.
    f.app()->getCurrentFrame()->setFrame(2);
    f.app()->getCurrentColumn()->setColumnIndex(0);
    PaintCounter painted[2];
    XsheetViewer *viewers[2] = {f.viewer(), &timeline};
    for (int i = 0; i < 2; ++i) viewers[i]->getRowArea()->installEventFilter(&painted[i]);
    // Whichever viewer was entered last, if any.
    const char *const currents[3] = {"xsheet", "timeline", "none"};
    for (int round = 0; round < 3; ++round) {
      f.app()->setCurrentXsheetViewer(round < 2 ? viewers[round] : nullptr);
      for (int i = 0; i < 2; ++i) {
        viewers[i]->getRowArea()->update();  // it paints at all, and nothing is pending
        QTRY_VERIFY(painted[i].m_count > 0);
      }
      painted[0].m_count = painted[1].m_count = 0;
      if (command == "MI_EditTaggedFrame")
        RkGui::ScriptedAnswers::pushText(QString("Fight %1").arg(round));
      runAt(command.constData(), 2);
      QTRY_VERIFY2(painted[0].m_count > 0 && painted[1].m_count > 0,
                   currents[round]);
    }
    f.app()->setCurrentXsheetViewer(nullptr);
  }

  void goToTag_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("expected");
    const QByteArray next = "MI_NextTaggedFrame", prev = "MI_PrevTaggedFrame";
    QTest::newRow("next from a tag") << next << 3 << 10;
    QTest::newRow("next from the last") << next << 10 << 10;
    QTest::newRow("next from before") << next << 0 << 3;
    QTest::newRow("previous") << prev << 7 << 3;
    QTest::newRow("previous from the first") << prev << 3 << 3;
  }
  void goToTag() {
    QFETCH(QByteArray, command);
    QFETCH(int, frame);
    QFETCH(int, expected);
    f.setColumns({"A1", "B1"});
    tags()->addTag(3);
    tags()->addTag(10);
    TCellSelection selection;
    f.select(selection, frame, 1, frame, 1);
    runAt(command.constData(), frame, 1);
    QCOMPARE(f.app()->getCurrentFrame()->getFrame(), expected);
    int r0, c0, r1, c1;
    selection.getSelectedCells(r0, c0, r1, c1);
    QCOMPARE(QList<int>({r0, c0, r1, c1}), QList<int>({expected, 1, expected, 1}));
    QVERIFY(!dirty());
  }
};

QTEST_MAIN(MarkersTagsTest)
#include "tst_markerstags.moc"
