// The keyframe selection's commands and the block of cells taken together
// with its keyframes: copy, paste, cut, clear and the key shifts, each one
// undo step that gives the sheet back.

#include "viewerfixture.h"
#include "keyfixture.h"

#include "celldata.h"
#include "cellkeyframedata.h"
#include "cellkeyframeselection.h"
#include "keyframedata.h"
#include "keyframeselection.h"

#include "txshcolumn.h"

#include <QApplication>
#include <QClipboard>

namespace {

typedef TKeyframeSelection::Position KeySelPos;

QString selectedKeys(const TKeyframeSelection *s) {
  QStringList out;
  for (const auto &p : s->getSelection()) out << QString("%1,%2").arg(p.first).arg(p.second);
  return out.join(" ");
}

// Something of the user's on the clipboard that no key command may replace.
const QMimeData *putUserCells() {
  TCellData *cells = new TCellData();
  QApplication::clipboard()->setMimeData(cells);
  return QApplication::clipboard()->mimeData();
}

}  // namespace

class KeyframeSelectionTest : public QObject {
  Q_OBJECT

  ViewerFixture f;

  TXsheet *xsh() { return f.xsh(); }
  void select(TSelection &selection) { f.app()->getCurrentSelection()->setSelection(&selection); }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    QApplication::clipboard()->clear();
  }
  void cleanup() {
    f.app()->getCurrentSelection()->setSelection(nullptr);
    f.closeViewer();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Copy with nothing selected keeps what the user had copied.
  void copyPutsTheSelectedKeys() {
    setKey(xsh(), 0, 2, 1);
    setKey(xsh(), 0, 5, 2);
    TKeyframeSelection s;
    select(s);
    const QMimeData *user = putUserCells();
    f.run("MI_Copy");
    QCOMPARE(QApplication::clipboard()->mimeData(), user);

    s.select(std::set<KeySelPos>{{2, 0}, {5, 0}});
    f.run("MI_Copy");
    auto data = dynamic_cast<const TKeyframeData *>(QApplication::clipboard()->mimeData());
    QVERIFY(data);
    QCOMPARE(data->m_keyData.size(), size_t(2));
    QCOMPARE(data->getRowSpanCount(), 4);
  }

  // One selected position anchors the copied keys; the selection then holds
  // every destination. A key replaced by the paste comes back on undo.
  void pasteAtOnePosition_data() {
    QTest::addColumn<bool>("keyInTheWay");
    QTest::newRow("empty rows") << false;
    QTest::newRow("over a key") << true;
  }
  void pasteAtOnePosition() {
    QFETCH(bool, keyInTheWay);
    setKey(xsh(), 0, 2, 1);
    setKey(xsh(), 0, 5, 2);
    if (keyInTheWay) setKey(xsh(), 1, 13, 9);
    TKeyframeSelection s(std::set<KeySelPos>{{2, 0}, {5, 0}});
    select(s);
    f.run("MI_Copy");
    s.select(std::set<KeySelPos>{{10, 1}});
    const QString before = f.dump();
    const int history    = f.historyCount();
    f.run("MI_Paste");
    QCOMPARE(keysOf(xsh(), 1), QString("10=1 13=2"));
    QCOMPARE(selectedKeys(&s), QString("10,1 13,1"));
    QCOMPARE(f.lastHistoryText(), QString("Paste Key Frames"));
    f.checkUndoRedo(before, history);
  }

  // Clear and cut remove the selected keys only; cut also copies them.
  void clearAndCut_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("clear") << "MI_Clear";
    QTest::newRow("cut") << "MI_Cut";
  }
  void clearAndCut() {
    QFETCH(QString, command);
    setKey(xsh(), 0, 2, 1);
    setKey(xsh(), 0, 5, 2);
    setKey(xsh(), -1, 5, 3);
    TKeyframeSelection s(std::set<KeySelPos>{{5, -1}, {5, 0}});
    select(s);
    const QString before = f.dump();
    const int history    = f.historyCount();
    f.run(command.toLatin1().constData());
    QCOMPARE(keysOf(xsh(), 0), QString("2=1"));
    QCOMPARE(keysOf(xsh(), -1), QString());
    QVERIFY(s.isEmpty());
    QCOMPARE(f.lastHistoryText(), QString("Delete Key Frames"));
    auto data = dynamic_cast<const TKeyframeData *>(QApplication::clipboard()->mimeData());
    QCOMPARE(data != nullptr, command == "MI_Cut");
    f.checkUndoRedo(before, history);
  }

  void clearInLockedColumnsDoesNothing() {
    f.setColumns({"A1"});
    setKey(xsh(), 0, 2, 1);
    xsh()->getColumn(0)->lock(true);
    TKeyframeSelection s(std::set<KeySelPos>{{2, 0}});
    select(s);
    const int history = f.historyCount();
    f.run("MI_Clear");
    QCOMPARE(keysOf(xsh(), 0), QString("2=1"));
    QCOMPARE(f.historyCount(), history);
  }

  // The shift commands move each selected key one row, one step of one
  // record per key; the viewer's key selection follows; the clipboard keeps
  // what the user copied.
  void shiftCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shifted");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("records");
    QTest::newRow("down") << "MI_ShiftKeyframesDown"
                          << "3 8"
                          << "4=3 9=8"
                          << "4,0 9,0"
                          << "Shift Key Frames Down" << 2;
    QTest::newRow("up") << "MI_ShiftKeyframesUp"
                        << "3 8"
                        << "2=3 7=8"
                        << "2,0 7,0"
                        << "Shift Key Frames Up" << 2;
    QTest::newRow("neighbours down") << "MI_ShiftKeyframesDown"
                                     << "3 4"
                                     << "4=3 5=4"
                                     << "4,0 5,0"
                                     << "Shift Key Frames Down" << 2;
    QTest::newRow("neighbours up") << "MI_ShiftKeyframesUp"
                                   << "3 4"
                                   << "2=3 3=4"
                                   << "2,0 3,0"
                                   << "Shift Key Frames Up" << 2;
    // the first row holds its key: nothing above it
    QTest::newRow("up from the first row") << "MI_ShiftKeyframesUp"
                                           << "0 8"
                                           << "0=0 7=8"
                                           << "0,0 7,0"
                                           << "Shift Key Frames Up" << 1;
  }
  void shiftCommands() {
    QFETCH(QString, command);
    QFETCH(QString, keys);
    QFETCH(QString, shifted);
    QFETCH(QString, selected);
    QFETCH(QString, text);
    QFETCH(int, records);
    f.setColumns({"A1"});
    f.showViewer();
    f.app()->setCurrentXsheetViewer(f.viewer());
    std::set<KeySelPos> positions;
    for (const QString &row : keys.split(' ')) {
      setKey(xsh(), 0, row.toInt(), row.toInt());
      positions.insert({row.toInt(), 0});
    }
    TKeyframeSelection *s = f.viewer()->getKeyframeSelection();
    s->select(positions);
    select(*s);

    // the size of one record, to count those in the step
    setKey(xsh(), 1, 30, 30);
    const int history  = f.historyCount();
    const qint64 empty = TUndoManager::manager()->getMemorySize();
    s->shiftKeyframes(30, 31, 1, 1, false);
    const qint64 oneRecord = TUndoManager::manager()->getMemorySize() - empty;
    QVERIFY(TUndoManager::manager()->undo());

    const QMimeData *user = putUserCells();
    const QString before  = f.dump();
    f.run(command.toLatin1().constData());
    QCOMPARE(keysOf(xsh(), 0), shifted);
    QCOMPARE(selectedKeys(f.viewer()->getKeyframeSelection()), selected);
    QCOMPARE(f.lastHistoryText(), text);
    // the measuring record, undone, went when the step came
    QCOMPARE(TUndoManager::manager()->getMemorySize() - empty, records * oneRecord);
    QCOMPARE(QApplication::clipboard()->mimeData(), user);
    f.checkUndoRedo(before, history);
  }

  void shiftWithNothingSelectedKeepsTheClipboard() {
    TKeyframeSelection s;
    select(s);
    const QMimeData *user = putUserCells();
    const int history     = f.historyCount();
    f.run("MI_ShiftKeyframesDown");
    QCOMPARE(QApplication::clipboard()->mimeData(), user);
    QCOMPARE(f.historyCount(), history);
  }

  // The range form: the key at r0 (and with following, every later one)
  // starts at r1.
  void shiftRange_data() {
    QTest::addColumn<int>("r0");
    QTest::addColumn<int>("r1");
    QTest::addColumn<bool>("following");
    QTest::addColumn<QString>("shifted");
    QTest::addColumn<QString>("text");
    QTest::newRow("down alone") << 5 << 6 << false << "0=0 6=5 9=9" << "Shift Key Frames Down";
    QTest::newRow("up alone") << 5 << 3 << false << "0=0 3=5 9=9" << "Shift Key Frames Up";
    QTest::newRow("down following") << 5 << 7 << true << "0=0 7=5 11=9"
                                    << "Shift Key Frames Down";
    QTest::newRow("up following") << 5 << 2 << true << "0=0 2=5 6=9" << "Shift Key Frames Up";
  }
  void shiftRange() {
    QFETCH(int, r0);
    QFETCH(int, r1);
    QFETCH(bool, following);
    QFETCH(QString, shifted);
    QFETCH(QString, text);
    setKey(xsh(), 0, 0, 0);
    setKey(xsh(), 0, 5, 5);
    setKey(xsh(), 0, 9, 9);
    TKeyframeSelection s;
    const QString before = f.dump();
    const int history    = f.historyCount();
    s.shiftKeyframes(r0, r1, 0, 0, following);
    QCOMPARE(keysOf(xsh(), 0), shifted);
    QCOMPARE(f.lastHistoryText(), text);
    f.checkUndoRedo(before, history);
  }

  // The cell paste's form: rows 5..7 inserted in column 1 push its keys
  // from row 5 down by 3 in the same record.
  void pasteWithShift() {
    setKey(xsh(), 0, 0, 1);
    setKey(xsh(), 1, 4, 4);
    setKey(xsh(), 1, 6, 6);
    TKeyframeSelection source(std::set<KeySelPos>{{0, 0}});
    source.copyKeyframes();
    TKeyframeSelection s(std::set<KeySelPos>{{5, 1}});
    const QString before = f.dump();
    const int history    = f.historyCount();
    s.pasteKeyframesWithShift(5, 7, 1, 1);
    QCOMPARE(keysOf(xsh(), 1), QString("4=4 5=1 9=6"));
    f.checkUndoRedo(before, history);
  }

  // A cell block at (10, 4), three rows by two columns, with a key at (12, 5).
  void copyCellsWithKeys() {
    f.setColumns({"", "", "", "", ". . . . . . . . . . A1 A2 A3", ". . . . . . . . . . B1 B2 B3"});
    setKey(xsh(), 5, 12, 1);
    TCellKeyframeSelection s(new TCellSelection(), new TKeyframeSelection());
    s.setXsheetHandle(f.app()->getCurrentXsheet());
    select(s);
    const QMimeData *user = putUserCells();
    f.run("MI_Copy");
    QCOMPARE(QApplication::clipboard()->mimeData(), user);

    s.selectCellsKeyframes(12, 5, 10, 4);
    f.run("MI_Copy");
    auto data = dynamic_cast<const TCellKeyframeData *>(QApplication::clipboard()->mimeData());
    QVERIFY(data && data->getCellData() && data->getKeyframeData());
    QCOMPARE(data->getCellData()->getRowCount(), 3);
    QCOMPARE(data->getCellData()->getColCount(), 2);
    const TKeyframeData *keys = data->getKeyframeData();
    QCOMPARE(keys->m_keyData.size(), size_t(1));
    QVERIFY(keys->m_keyData.count({0, 0}));
    QCOMPARE(keys->getKeyframesOffset(), TKeyframeData::Position(2, 1));

    std::unique_ptr<TCellKeyframeData> copy(data->clone());
    QCOMPARE(copy->getKeyframeData()->m_keyData.size(), size_t(1));
    QCOMPARE(copy->getCellData()->getCellCount(), 6);

    s.selectCellsKeyframes(10, 4, 11, 4);
    f.run("MI_Copy");
    data = dynamic_cast<const TCellKeyframeData *>(QApplication::clipboard()->mimeData());
    QVERIFY(data && data->getKeyframeData() && data->getKeyframeData()->m_keyData.empty());
  }

  // Cut takes the rows out of cells and keys alike: later keys move up 5.
  void cutCellsWithKeys() {
    const QString cells = ". . . . . . . . . . A1 A2 A3 A4 A5 A6 A7";
    f.setColumns({"", "", cells, QString(cells).replace('A', 'B')});
    setKey(xsh(), 2, 3, 3);
    setKey(xsh(), 2, 12, 12);
    setKey(xsh(), 2, 20, 20);
    setKey(xsh(), 3, 14, 14);
    setKey(xsh(), 3, 15, 15);
    setKey(xsh(), 4, 20, 40);
    TCellKeyframeSelection s(new TCellSelection(), new TKeyframeSelection());
    s.setXsheetHandle(f.app()->getCurrentXsheet());
    s.selectCellsKeyframes(10, 2, 14, 3);
    select(s);
    const QString before = f.dump();
    const int history    = f.historyCount();
    f.run("MI_Cut");
    QCOMPARE(f.column(2), QString(". . . . . . . . . . A6 A7"));
    QCOMPARE(f.column(3), QString(". . . . . . . . . . B6 B7"));
    QCOMPARE(keysOf(xsh(), 2), QString("3=3 15=20"));
    QCOMPARE(keysOf(xsh(), 3), QString("10=15"));
    QCOMPARE(keysOf(xsh(), 4), QString("20=40"));
    QVERIFY(dynamic_cast<const TCellKeyframeData *>(QApplication::clipboard()->mimeData()));
    f.checkUndoRedo(before, history);
  }

  // Clear empties cells and removes keys, nothing moves, one step.
  void clearCellsWithKeys() {
    f.setColumns({"A1 A2 A3 A4"});
    setKey(xsh(), 0, 1, 1);
    setKey(xsh(), 0, 3, 3);
    TCellKeyframeSelection s(new TCellSelection(), new TKeyframeSelection());
    s.setXsheetHandle(f.app()->getCurrentXsheet());
    s.selectCellsKeyframes(0, 0, 1, 0);
    select(s);
    const QString before = f.dump();
    const int history    = f.historyCount();
    f.run("MI_Clear");
    QCOMPARE(f.column(0), QString(". . A3 A4"));
    QCOMPARE(keysOf(xsh(), 0), QString("3=3"));
    f.checkUndoRedo(before, history);
  }

  // A key toggled at the first selected position, through the scene
  // model's key records.
  void setKeyframesToggles() {
    setKey(xsh(), 0, 4, 7);
    TKeyframeSelection s(std::set<KeySelPos>{{4, 0}, {6, 0}});
    const QString before = f.dump();
    const int history    = f.historyCount();
    s.setKeyframes();
    QCOMPARE(keysOf(xsh(), 0), QString());
    f.checkUndoRedo(before, history);
    QVERIFY(TUndoManager::manager()->redo());
    s.select(std::set<KeySelPos>{{4, 0}});
    s.setKeyframes();
    QVERIFY(keyObject(xsh(), 0)->isFullKeyframe(4));
    QCOMPARE(f.historyCount(), history + 2);
  }
};

QTEST_MAIN(KeyframeSelectionTest)
#include "tst_keyframeselection.moc"
