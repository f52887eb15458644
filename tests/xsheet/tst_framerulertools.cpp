// The small drags of the frame ruler and of the markers in the cells: the
// current frame, onion-skin dots, navigation tags, loop markers and notes.

#include "dragfixture.h"

#include "navigationtags.h"
#include "tframehandle.h"
#include "tonionskinmaskhandle.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "txshnoteset.h"

#include <QtTest>

namespace {

QString loopsText(const TXshColumn *column) {
  QStringList items;
  for (const auto &loop : column->getLoops())
    items << QString("%1-%2").arg(loop.first).arg(loop.second);
  return items.join(' ');
}

QString tagsText(const NavigationTags *tags) {
  QStringList items;
  for (const auto &tag : tags->getTags()) items << QString::number(tag.m_frame);
  return items.join(' ');
}

}  // namespace

class TestFrameRulerTools : public QObject {
  Q_OBJECT
  DragFixture f;

  bool dirty() const { return f.app()->getCurrentScene()->getDirtyFlag(); }
  TFrameHandle *frame() const { return f.app()->getCurrentFrame(); }

  void mouse(QEvent::Type type, const QPoint &at) {
    QMouseEvent event(type, at, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    if (type == QEvent::MouseButtonPress)
      f.viewer()->dragToolClick(&event);
    else if (type == QEvent::MouseMove)
      f.viewer()->dragToolDrag(&event);
    else
      f.viewer()->dragToolRelease(&event);
  }

private slots:
  void initTestCase() { f.initViewer(); }
  void cleanupTestCase() { f.cleanupViewer(); }
  void init() {
    f.newScene();
    frame()->stopScrubbing();
    frame()->setFrame(0);
  }

  // The scrub plays the scene at its own rate, and only when the frame moves.
  void currentFrame() {
    f.m_scene->getProperties()->getOutputProperties()->setFrameRate(12);
    f.press(XsheetGUI::DragTool::makeCurrentFrameModifierTool(f.viewer()), 3, 0);
    QCOMPARE(frame()->getFrame(), 3);
    f.moveTo(3, 0);
    QVERIFY(!frame()->isScrubbing());
    f.moveTo(6, 0);
    QCOMPARE(frame()->getFrame(), 6);
    QVERIFY(frame()->isScrubbing());
    QCOMPARE(frame()->getScrubRate(), 12.0);
    f.moveTo(-4, 0);
    QCOMPARE(frame()->getFrame(), 0);
    f.release(-4, 0);
    QTRY_VERIFY(!frame()->isScrubbing());
    QCOMPARE(frame()->getFrame(), 0);
    QCOMPARE(f.historyCount(), 0);
  }

  // The dots edit the mask of the onion-skin handle at every step.
  void onionSkin_data() {
    QTest::addColumn<bool>("isFos");
    QTest::addColumn<int>("mosCount");
    QTest::addColumn<int>("fosCount");
    QTest::newRow("fixed") << true << 0 << 3;
    QTest::newRow("relative") << false << 3 << 0;
  }
  void onionSkin() {
    QFETCH(bool, isFos);
    QFETCH(int, mosCount);
    QFETCH(int, fosCount);
    TOnionSkinMaskHandle *handle = f.app()->getCurrentOnionSkin();
    handle->setOnionSkinMask(OnionSkinMask());
    frame()->setFrame(2);
    QSignalSpy changed(handle, &TOnionSkinMaskHandle::onionSkinMaskChanged);
    f.press(XsheetGUI::DragTool::makeKeyOnionSkinMaskModifierTool(f.viewer(), isFos), 4, 0);
    f.moveTo(6, 0);
    f.release(6, 0);
    const OnionSkinMask mask = handle->getOnionSkinMask();
    QCOMPARE(mask.getMosCount(), mosCount);
    QCOMPARE(mask.getFosCount(), fosCount);
    QVERIFY(isFos ? mask.isFos(4) && mask.isFos(6) : mask.isMos(2) && mask.isMos(4));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(f.historyCount(), 0);
  }

  // A tag skips rows that have one; the move is saved with the scene.
  void navigationTag() {
    NavigationTags *tags = f.xsh()->getNavigationTags();
    tags->addTag(2, "a");
    tags->addTag(6, "b");
    f.press(XsheetGUI::DragTool::makeNavigationTagDragTool(f.viewer()), 2, 0);
    f.moveTo(6, 0);
    QCOMPARE(tagsText(tags), QString("2 6"));
    f.moveTo(5, 0);
    f.moveTo(6, 0);
    QCOMPARE(tagsText(tags), QString("5 6"));
    QVERIFY(!dirty());
    f.release(6, 0);
    QCOMPARE(tags->getTagLabel(5), QString("a"));
    QVERIFY(dirty());

    f.app()->getCurrentScene()->setDirtyFlag(false);
    f.press(XsheetGUI::DragTool::makeNavigationTagDragTool(f.viewer()), 5, 0);
    f.moveTo(3, 0);
    f.moveTo(5, 0);
    f.release(5, 0);
    QCOMPARE(tagsText(tags), QString("5 6"));
    QVERIFY(!dirty());
  }

  // Loops 2-5 and 10-14 in column 0; a drag of one marker from the press
  // row to the drop row, with the modifiers held.
  void loopMarker_data() {
    QTest::addColumn<bool>("isStart");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("loops");
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    QTest::newRow("end later") << false << 5 << 8 << none << "2-8 10-14";
    QTest::newRow("start earlier") << true << 2 << 0 << none << "0-5 10-14";
    QTest::newRow("end onto the next loop") << false << 5 << 11 << none << "2-5 10-14";
    QTest::newRow("end next to the next loop") << false << 5 << 10 << none << "2-5 10-14";
    QTest::newRow("end onto the start") << false << 5 << 2 << none << "2-5 10-14";
    QTest::newRow("start onto the previous loop") << true << 10 << 4 << none << "2-5 10-14";
    QTest::newRow("shift slides") << true << 2 << 4 << shift << "4-7 10-14";
    QTest::newRow("shift slides from the end") << false << 14 << 18 << shift << "2-5 14-18";
    QTest::newRow("shift slide onto the next loop") << true << 2 << 8 << shift << "2-5 10-14";
    QTest::newRow("shift wins over alt") << false << 5 << 6 << shift + alt << "3-6 10-14";
    QTest::newRow("alt grows both ways") << false << 14 << 15 << alt << "2-5 9-15";
    QTest::newRow("alt before row 0") << false << 5 << 8 << alt << "2-5 10-14";
    QTest::newRow("alt shrinks both ways") << true << 10 << 11 << alt << "2-5 11-13";
  }
  void loopMarker() {
    QFETCH(bool, isStart);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, modifiers);
    QFETCH(QString, loops);
    f.setColumns({"A1 A2 A3 A4 A5 A6 A7 A8 A9 A10 A11 A12 A13 A14 A15"});
    TXshColumn *column = f.xsh()->getColumn(0);
    column->addLoop(2, 5);
    column->addLoop(10, 14);
    const QString before = f.dump();
    const int history    = f.historyCount();
    f.app()->getCurrentScene()->setDirtyFlag(false);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    f.press(XsheetGUI::DragTool::makeLoopFrameMarkerMoverTool(f.viewer(), isStart), from, 0);
    f.moveTo(to, 0, mods);
    f.release(to, 0, mods);
    QCOMPARE(loopsText(column), loops);
    if (loops == "2-5 10-14") {
      QCOMPARE(f.dump(), before);
      QCOMPARE(f.historyCount(), history);
      QVERIFY(!dirty());
      return;
    }
    QVERIFY(dirty());
    QCOMPARE(f.lastHistoryText(),
             QString(isStart ? "Move Loop Start Marker" : "Move Loop End Marker"));
    f.checkUndoRedo(before, history);
  }

  // A refused step leaves the marker where it was accepted last: the drag
  // goes on from there.
  void loopMarkerStaysAtTheLastAcceptedRow() {
    f.setColumns({"A1 A2 A3 A4 A5 A6 A7 A8 A9 A10"});
    TXshColumn *column = f.xsh()->getColumn(0);
    column->addLoop(2, 5);
    f.press(XsheetGUI::DragTool::makeLoopFrameMarkerMoverTool(f.viewer(), false), 5, 0);
    f.moveTo(7, 0);
    f.moveTo(1, 0);
    QCOMPARE(loopsText(column), QString("2-7"));
    f.moveTo(4, 0);
    f.release(4, 0);
    QCOMPARE(loopsText(column), QString("2-4"));
    QCOMPARE(f.historyCount(), 1);
  }

  // A note dragged to another cell keeps its place inside the cell; the
  // move is saved with the scene, a drop where it was pressed changes nothing.
  void noteMove_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("moved");
    QTest::newRow("other cell") << 6 << 2 << true;
    QTest::newRow("same cell") << 2 << 1 << false;
    QTest::newRow("above row 0") << -3 << 1 << true;
  }
  void noteMove() {
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(bool, moved);
    f.setColumns({"A1", "B1", "C1"});
    TXshNoteSet *notes = f.xsh()->getNotes();
    TXshNoteSet::Note note;
    note.m_row   = 2;
    note.m_col   = 1;
    note.m_pos   = TPointD(5, 6);
    const int index = notes->addNote(note);
    f.viewer()->setCurrentNoteIndex(index);
    const QPoint grab(3, 2);
    const QPoint start = f.viewer()->positionToXY(CellPosition(2, 1)) + QPoint(5, 6) + grab;
    const QPoint drop  = f.viewer()->positionToXY(CellPosition(row, col)) + QPoint(5, 6) + grab;
    f.viewer()->setDragTool(XsheetGUI::DragTool::makeNoteMoveTool(f.viewer()));
    mouse(QEvent::MouseButtonPress, start);
    mouse(QEvent::MouseMove, drop);
    mouse(QEvent::MouseButtonRelease, drop);
    QCOMPARE(notes->getNoteRow(index), std::max(row, 0));
    QCOMPARE(notes->getNoteCol(index), col);
    const TPointD pos = notes->getNotePos(index);
    QVERIFY(pos.x >= 0 && pos.y >= 0);
    if (row >= 0) QCOMPARE(QPointF(pos.x, pos.y), QPointF(5, 6));
    QCOMPARE(dirty(), moved);
    QCOMPARE(f.historyCount(), 0);
  }
};

QTEST_MAIN(TestFrameRulerTools)
#include "tst_framerulertools.moc"
