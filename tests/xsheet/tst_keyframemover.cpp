// Dragging keys in the cell area through the viewer's drag-tool protocol:
// moving, copying, inserting and writing over keys, the rubber band and
// the modifiers of the press, the ease handles, and keys carried with a
// block of cells. Every gesture that changes the sheet is one undo step
// that undo takes out and redo puts back.

#include "dragfixture.h"

#include "cellkeyframeselection.h"
#include "keyframemover.h"
#include "keyframeselection.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txshcolumn.h"

typedef QVector<QPoint> KeyPath;  // x row, y column
Q_DECLARE_METATYPE(KeyPath)

class TestKeyframeMover : public QObject {
  Q_OBJECT
  DragFixture f;

  TStageObject *object(int col) const {
    return f.xsh()->getStageObject(f.viewer()->getObjectId(col));
  }

  // Keys written as "row:id ...": each key keys the X channel only, with the
  // id as its value, so that a key can be followed where it goes.
  void setKeys(int col, const QString &keys) {
    for (const QString &item : keys.split(' ', Qt::SkipEmptyParts)) {
      const int row = item.section(':', 0, 0).toInt();
      TStageObject::Keyframe key;
      key.m_channels[TStageObject::T_X]              = TDoubleKeyframe(row, item.section(':', 1).toDouble());
      key.m_channels[TStageObject::T_X].m_isKeyframe = true;
      key.m_isKeyframe                               = true;
      object(col)->setKeyframeWithoutUndo(row, key);
    }
  }
  QString keys(int col) const {
    TStageObject::KeyframeMap map;
    object(col)->getKeyframes(map);
    QStringList items;
    for (const auto &key : map)
      items << QString("%1:%2").arg(key.first).arg(key.second.m_channels[TStageObject::T_X].m_value);
    return items.join(' ');
  }
  QStringList allKeys(int columns) const {
    QStringList result;
    for (int c = 0; c < columns; ++c) result << keys(c);
    return result;
  }

  // Positions written as "row,col ...".
  static std::set<TKeyframeSelection::Position> positions(const QString &text) {
    std::set<TKeyframeSelection::Position> result;
    for (const QString &item : text.split(' ', Qt::SkipEmptyParts))
      result.insert({item.section(',', 0, 0).toInt(), item.section(',', 1).toInt()});
    return result;
  }
  QString selected() const {
    QStringList items;
    for (const auto &pos : f.viewer()->getKeyframeSelection()->getSelection())
      items << QString("%1,%2").arg(pos.first).arg(pos.second);
    return items.join(' ');
  }
  void selectKeys(const QString &text) {
    TKeyframeSelection *selection = f.viewer()->getKeyframeSelection();
    selection->select(positions(text));
    selection->makeCurrent();
  }

  // The press picks keys by its modifiers; the mode of a drag comes from
  // those held at its first move.
  void drag(XsheetGUI::DragTool *tool, const KeyPath &path, Qt::KeyboardModifiers modifiers,
            Qt::KeyboardModifiers pressModifiers = Qt::NoModifier) {
    f.press(tool, path.first().x(), path.first().y(), pressModifiers);
    for (int i = 1; i < path.size(); ++i) f.moveTo(path[i].x(), path[i].y(), modifiers);
    f.release(path.last().x(), path.last().y(), modifiers);
  }

  // The step the gesture added, undone and redone: undo gives back the sheet
  // from before, redo the sheet the gesture left.
  void checkUndoRedo(const QString &before, int stepsBefore) {
    const QString after = f.dump();
    QCOMPARE(CellFixture::historyCount(), stepsBefore + 1);
    for (int round = 0; round < 2; ++round) {
      TUndoManager::manager()->undo();
      QCOMPARE(f.dump(), before);
      TUndoManager::manager()->redo();
      QCOMPARE(f.dump(), after);
    }
  }

private slots:
  void initTestCase() { f.initViewer(); }
  void cleanupTestCase() { f.cleanupViewer(); }
  void init() {
    f.newScene();
    Preferences::instance()->setValue(showXsheetCameraColumn, false, false);
    Preferences::instance()->setValue(showKeyframesOnXsheetCellArea, true, false);
    if (!f.viewer()->orientation()->isVerticalTimeline()) f.viewer()->flipOrientation();
    f.viewer()->getCellSelection()->selectNone();
    f.viewer()->getKeyframeSelection()->selectNone();
    f.setColumns({"A1", "A1"});
  }

  void moves_data() {
    QTest::addColumn<QStringList>("keys");      // by column
    QTest::addColumn<QString>("selection");     // before the press
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<KeyPath>("path");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("selectedAfter");
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier,
              alt = Qt::AltModifier;

    QTest::newRow("move") << QStringList{"0:1 8:2"} << "0,0" << none << KeyPath{{0, 0}, {2, 0}, {3, 0}}
                          << QStringList{"3:1 8:2"} << "3,0";
    // Onto an unselected key the step is refused; the key waits where it was.
    QTest::newRow("onto an unselected key")
        << QStringList{"0:1 4:2"} << "0,0" << none << KeyPath{{0, 0}, {2, 0}, {4, 0}}
        << QStringList{"2:1 4:2"} << "2,0";
    QTest::newRow("selected keys pass over each other")
        << QStringList{"0:1 2:2", "1:3"} << "0,0 2,0 1,1" << none << KeyPath{{0, 0}, {2, 0}}
        << QStringList{"2:1 4:2", "3:3"} << "2,0 3,1 4,0";
    QTest::newRow("up past row 0") << QStringList{"2:1 5:2"} << "2,0 5,0" << none
                                   << KeyPath{{5, 0}, {0, 0}} << QStringList{"0:1 3:2"} << "0,0 3,0";
    QTest::newRow("locked column stays")
        << QStringList{"0:1", "0:2"} << "0,0 0,1" << none << KeyPath{{0, 0}, {3, 0}}
        << QStringList{"3:1", "0:2"} << "3,0";
    // The first step makes copies; later steps move the copies only.
    QTest::newRow("copy") << QStringList{"0:1 8:2"} << "0,0" << ctrl
                          << KeyPath{{0, 0}, {2, 0}, {3, 0}} << QStringList{"0:1 3:1 8:2"} << "3,0";
    QTest::newRow("copy refused onto a key at first")
        << QStringList{"0:1 2:2"} << "0,0" << ctrl << KeyPath{{0, 0}, {2, 0}, {3, 0}}
        << QStringList{"0:1 2:2 3:1"} << "3,0";
    QTest::newRow("insert onto a run")
        << QStringList{"0:1 4:2 5:3 7:4"} << "0,0" << shift << KeyPath{{0, 0}, {4, 0}}
        << QStringList{"4:1 5:2 6:3 7:4"} << "4,0";
    // Each step starts again from the keys as they were: the run comes back.
    QTest::newRow("insert there and back")
        << QStringList{"0:1 4:2 5:3 7:4"} << "0,0" << shift << KeyPath{{0, 0}, {4, 0}, {2, 0}}
        << QStringList{"2:1 4:2 5:3 7:4"} << "2,0";
    QTest::newRow("copy insert") << QStringList{"0:1 4:2"} << "0,0" << (ctrl | shift)
                                 << KeyPath{{0, 0}, {4, 0}} << QStringList{"0:1 4:1 5:2"} << "4,0";
    QTest::newRow("overwrite") << QStringList{"0:1 4:2 9:3"} << "0,0" << alt
                               << KeyPath{{0, 0}, {4, 0}} << QStringList{"4:1 9:3"} << "4,0";
    QTest::newRow("copy overwrite") << QStringList{"0:1 4:2"} << "0,0" << (ctrl | alt)
                                    << KeyPath{{0, 0}, {4, 0}} << QStringList{"0:1 4:1"} << "4,0";
    // Selected keys as far apart as the drag: each lands where the next one
    // was, and none is lost on the way.
    QTest::newRow("overwrite onto the next selected key")
        << QStringList{"0:1 4:2 8:3"} << "0,0 4,0" << alt << KeyPath{{0, 0}, {4, 0}}
        << QStringList{"4:1 8:2"} << "4,0 8,0";
    QTest::newRow("copy overwrite onto the next selected key")
        << QStringList{"0:1 4:2 8:3"} << "0,0 4,0" << (ctrl | alt) << KeyPath{{0, 0}, {4, 0}}
        << QStringList{"0:1 4:1 8:2"} << "4,0 8,0";
    QTest::newRow("insert onto the next selected key")
        << QStringList{"0:1 4:2 8:3"} << "0,0 4,0" << shift << KeyPath{{0, 0}, {4, 0}}
        << QStringList{"4:1 8:2 9:3"} << "4,0 8,0";
    QTest::newRow("overwrite upwards")
        << QStringList{"0:1 4:2 8:3"} << "4,0 8,0" << alt << KeyPath{{4, 0}, {0, 0}}
        << QStringList{"0:2 4:3"} << "0,0 4,0";
  }
  void moves() {
    QFETCH(QStringList, keys);
    QFETCH(QString, selection);
    QFETCH(int, modifiers);
    QFETCH(KeyPath, path);
    QFETCH(QStringList, after);
    QFETCH(QString, selectedAfter);
    for (int c = 0; c < keys.size(); ++c) setKeys(c, keys[c]);
    if (QString(QTest::currentDataTag()) == "locked column stays")
      f.xsh()->getColumn(1)->lock(true);
    selectKeys(selection);
    const QString before = f.dump();
    const int steps      = CellFixture::historyCount();

    drag(XsheetGUI::DragTool::makeKeyframeMoverTool(f.viewer()), path,
         Qt::KeyboardModifiers(modifiers));
    QCOMPARE(allKeys(after.size()), after);
    QCOMPARE(selected(), selectedAfter);
    QCOMPARE(CellFixture::lastHistoryText(), QString("Move Keyframe"));
    QVERIFY(CellFixture::app()->getCurrentScene()->getDirtyFlag());
    checkUndoRedo(before, steps);
    // Redo of a copy copies again: the originals stay in place.
    QCOMPARE(allKeys(after.size()), after);
  }

  // An insert or overwrite drag back on its start row shows the keys as
  // they were, as a move does.
  void noRecordWithoutMove_data() {
    QTest::addColumn<KeyPath>("path");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("click") << KeyPath{{0, 0}} << int(Qt::NoModifier);
    QTest::newRow("there and back") << KeyPath{{0, 0}, {2, 0}, {0, 0}} << int(Qt::NoModifier);
    QTest::newRow("insert there and back")
        << KeyPath{{0, 0}, {8, 0}, {0, 0}} << int(Qt::ShiftModifier);
    QTest::newRow("overwrite there and back")
        << KeyPath{{0, 0}, {8, 0}, {0, 0}} << int(Qt::AltModifier);
  }
  void noRecordWithoutMove() {
    QFETCH(KeyPath, path);
    QFETCH(int, modifiers);
    setKeys(0, "0:1 8:2");
    selectKeys("0,0");
    const QString before = f.dump();
    drag(XsheetGUI::DragTool::makeKeyframeMoverTool(f.viewer()), path,
         Qt::KeyboardModifiers(modifiers));
    QCOMPARE(selected(), QString("0,0"));
    QCOMPARE(f.dump(), before);
    QCOMPARE(CellFixture::historyCount(), 0);
  }

  // The modifiers of the press pick keys; a plain press on an unselected key
  // draws a rubber band; nothing moves.
  void picking_data() {
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<KeyPath>("path");
    QTest::addColumn<QString>("selectedAfter");
    QTest::newRow("rubber band") << "" << int(Qt::NoModifier) << KeyPath{{0, 0}, {3, 0}, {5, 1}}
                                 << "0,0 2,1 4,0";
    QTest::newRow("ctrl adds") << "0,0" << int(Qt::ControlModifier) << KeyPath{{2, 1}}
                               << "0,0 2,1";
    QTest::newRow("ctrl removes") << "0,0 2,1" << int(Qt::ControlModifier) << KeyPath{{0, 0}}
                                  << "2,1";
    QTest::newRow("shift range") << "0,0" << int(Qt::ShiftModifier) << KeyPath{{5, 1}}
                                 << "0,0 2,1 4,0";
    QTest::newRow("shift range upwards") << "9,1" << int(Qt::ShiftModifier) << KeyPath{{4, 0}}
                                         << "4,0 9,1";
  }
  void picking() {
    QFETCH(QString, selection);
    QFETCH(int, modifiers);
    QFETCH(KeyPath, path);
    QFETCH(QString, selectedAfter);
    setKeys(0, "0:1 4:2 12:3");
    setKeys(1, "2:4 9:5");
    selectKeys(selection);
    const QString before = f.dump();
    drag(XsheetGUI::DragTool::makeKeyframeMoverTool(f.viewer()), path,
         Qt::KeyboardModifiers(modifiers), Qt::KeyboardModifiers(modifiers));
    QStringList expected = selectedAfter.split(' ', Qt::SkipEmptyParts);
    QStringList got      = selected().split(' ', Qt::SkipEmptyParts);
    expected.sort(), got.sort();
    QCOMPARE(got, expected);
    QCOMPARE(f.dump(), before);
    QCOMPARE(CellFixture::historyCount(), 0);
    QCOMPARE(CellFixture::app()->getCurrentSelection()->getSelection(),
             static_cast<TSelection *>(f.viewer()->getKeyframeSelection()));
  }

  // A block of cells with a key in it carries the key along its column, one
  // undo step for both.
  void cellsCarryKeys_data() {
    QTest::addColumn<KeyPath>("path");
    QTest::addColumn<QString>("cellsAfter");
    QTest::addColumn<QString>("keysAfter");
    QTest::newRow("down") << KeyPath{{0, 0}, {3, 0}} << ". . . A1 A2" << "3:1 9:2";
    // Not into another column while keys go with the block.
    QTest::newRow("sideways refused") << KeyPath{{0, 0}, {0, 1}, {2, 1}} << "A1 A2" << "0:1 9:2";
  }
  void cellsCarryKeys() {
    QFETCH(KeyPath, path);
    QFETCH(QString, cellsAfter);
    QFETCH(QString, keysAfter);
    f.setColumns({"A1 A2", ""});
    setKeys(0, "0:1 9:2");
    TCellKeyframeSelection *both = f.viewer()->getCellKeyframeSelection();
    both->makeCurrent();
    both->selectCellsKeyframes(0, 0, 1, 0);
    const QString before = f.dump();
    drag(XsheetGUI::DragTool::makeCellKeyframeMoverTool(f.viewer()), path, Qt::NoModifier);
    QCOMPARE(f.column(0), cellsAfter);
    QCOMPARE(keys(0), keysAfter);
    if (cellsAfter == "A1 A2") {
      QCOMPARE(CellFixture::historyCount(), 0);
      return;
    }
    checkUndoRedo(before, 0);
  }

  void easeHandles_data() {
    QTest::addColumn<bool>("easeOut");
    QTest::addColumn<int>("keyRow");
    QTest::addColumn<int>("col");
    QTest::addColumn<QVector<int>>("rows");  // press, drags
    QTest::addColumn<QString>("eases");      // in/out of the key
    QTest::addColumn<bool>("recorded");
    QTest::newRow("ease out down") << true << 0 << 0 << QVector<int>{2, 5, 6} << "1/6" << true;
    QTest::newRow("ease out above its key") << true << 0 << 0 << QVector<int>{2, 1, 0} << "1/0" << true;
    QTest::newRow("ease in up") << false << 10 << 0 << QVector<int>{8, 7} << "3/2" << true;
    QTest::newRow("ease in below its key") << false << 10 << 0 << QVector<int>{8, 12} << "0/2" << true;
    // Back on the press row: no step, the value of the last drag stays.
    QTest::newRow("back to the press row") << true << 0 << 0 << QVector<int>{2, 6, 2} << "1/2"
                                           << false;
    QTest::newRow("camera") << true << 0 << -1 << QVector<int>{2, 4} << "1/4" << true;
  }
  void easeHandles() {
    QFETCH(bool, easeOut);
    QFETCH(int, keyRow);
    QFETCH(int, col);
    QFETCH(QVector<int>, rows);
    QFETCH(QString, eases);
    QFETCH(bool, recorded);
    Preferences::instance()->setValue(showXsheetCameraColumn, col < 0, false);
    // Every channel keyed at both keys, with eases 1/2 and 3/2.
    TStageObject *obj = object(col);
    obj->setKeyframeWithoutUndo(0);
    obj->setKeyframeWithoutUndo(10);
    TStageObject::Keyframe k0 = obj->getKeyframe(0), k10 = obj->getKeyframe(10);
    k0.m_easeIn = 1, k0.m_easeOut = 2, k10.m_easeIn = 2, k10.m_easeOut = 2;
    k0.m_channels[TStageObject::T_Y].m_value = 7;
    obj->setKeyframeWithoutUndo(0, k0);
    obj->setKeyframeWithoutUndo(10, k10);
    const QString before = f.dump();

    XsheetGUI::DragTool *tool =
        XsheetGUI::DragTool::makeKeyFrameHandleMoverTool(f.viewer(), easeOut, keyRow);
    f.press(tool, rows.first(), col);
    for (int i = 1; i < rows.size(); ++i) f.moveTo(rows[i], col);
    f.release(rows.last(), col);
    const TStageObject::Keyframe key = obj->getKeyframe(keyRow);
    QCOMPARE(QString("%1/%2").arg(key.m_easeIn).arg(key.m_easeOut), eases);
    if (!recorded) {
      QCOMPARE(CellFixture::historyCount(), 0);
      return;
    }
    QCOMPARE(CellFixture::lastHistoryText(),
             QString("Move keyframe handle  : %1  Handle of the keyframe %2")
                 .arg(col < 0 ? "Camera1" : "Col1")
                 .arg(keyRow + 1));
    QVERIFY(CellFixture::app()->getCurrentScene()->getDirtyFlag());
    checkUndoRedo(before, 0);
  }

  void easeHandleOnLockedColumn() {
    setKeys(0, "0:1 10:2");
    f.xsh()->getColumn(0)->lock(true);
    const QString before = f.dump();
    f.press(XsheetGUI::DragTool::makeKeyFrameHandleMoverTool(f.viewer(), true, 0), 1, 0);
    f.moveTo(5, 0);
    f.release(5, 0);
    QCOMPARE(f.dump(), before);
    QCOMPARE(CellFixture::historyCount(), 0);
  }
};

QTEST_MAIN(TestKeyframeMover)
#include "tst_keyframemover.moc"
