// Keyframes reached from the cell selection: set key and the key shifts of
// the selected rows, and keyframes on the clipboard pasted into cells, alone
// or with the cells they were copied with.

#include "viewerfixture.h"
#include "keyfixture.h"

#include "keyframedata.h"
#include "keyframeselection.h"

#include "tframehandle.h"
#include "tobjecthandle.h"
#include "txshcolumn.h"
#include "txshfoldercolumn.h"
#include "txshsoundtextcolumn.h"

#include <QApplication>
#include <QClipboard>

namespace {

typedef TKeyframeSelection::Position CellKeyPos;

// Copies the keys at the positions the way the keyframe selection does.
void copyKeys(const std::set<CellKeyPos> &positions) {
  TKeyframeSelection source(positions);
  source.copyKeyframes();
}

}  // namespace

class CellKeyframesTest : public QObject {
  Q_OBJECT

  ViewerFixture f;
  TCellSelection m_selection;

  TXsheet *xsh() { return f.xsh(); }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    QApplication::clipboard()->clear();
    f.app()->getCurrentObject()->setObjectId(TStageObjectId::ColumnId(0));
  }
  void cleanup() {
    f.app()->getCurrentSelection()->setSelection(nullptr);
    f.closeViewer();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // A full key at the corner cell goes, then comes back: one step each.
  void setKeyToggles() {
    f.setColumns({"A1 A2 A3", "B1 B2 B3"});
    setKey(xsh(), 0, 1, 5);
    f.select(m_selection, 1, 0, 2, 1);
    const QString before = f.dump();
    const int history    = f.historyCount();
    f.run("MI_SetKeyframes");
    QCOMPARE(keysOf(xsh(), 0), QString());
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    f.checkUndoRedo(before, history);
    QVERIFY(TUndoManager::manager()->redo());
    f.run("MI_SetKeyframes");
    QVERIFY(keyObject(xsh(), 0)->isFullKeyframe(1));
    QCOMPARE(keysOf(xsh(), 1), QString());
    QCOMPARE(f.historyCount(), history + 2);
  }

  void setKeyRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("sound text") << "sound text";
    QTest::newRow("folder") << "folder";
  }
  void setKeyRefused() {
    QFETCH(QString, kind);
    if (kind == "sound text") {
      TXshSoundTextColumn *column = new TXshSoundTextColumn();
      xsh()->insertColumn(0, column);
      column->createSoundTextLevel(0, {"la"});
    } else
      xsh()->insertColumn(0, new TXshFolderColumn());
    f.select(m_selection, 0, 0, 0, 0);
    const QString before = f.dump();
    f.run("MI_SetKeyframes");
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
  }

  // Rows 10..12 selected: in each unlocked column the first key from row 10
  // and all after it move by 3; keys above and locked columns stay.
  void shiftKeys_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("shifted");
    QTest::newRow("down") << "MI_ShiftKeyframesDown" << "5=5 14=11 23=20";
    QTest::newRow("up") << "MI_ShiftKeyframesUp" << "5=5 8=11 17=20";
  }
  void shiftKeys() {
    QFETCH(QString, command);
    QFETCH(QString, shifted);
    f.setColumns({"A1", "B1", "C1"});
    for (int c = 0; c < 3; ++c)
      for (int row : {5, 11, 20}) setKey(xsh(), c, row, row);
    xsh()->getColumn(1)->lock(true);
    f.select(m_selection, 10, 0, 12, 2);
    const QString before = f.dump();
    const int history    = f.historyCount();
    f.run(qPrintable(command));
    QCOMPARE(keysOf(xsh(), 0), shifted);
    QCOMPARE(keysOf(xsh(), 1), QString("5=5 11=11 20=20"));
    QCOMPARE(keysOf(xsh(), 2), shifted);
    f.checkUndoRedo(before, history);
  }

  void shiftKeysInLockedColumnsOnly() {
    f.setColumns({"A1"});
    setKey(xsh(), 0, 3, 3);
    xsh()->getColumn(0)->lock(true);
    f.select(m_selection, 0, 0, 1, 0);
    f.run("MI_ShiftKeyframesDown");
    QCOMPARE(keysOf(xsh(), 0), QString("3=3"));
    QCOMPARE(f.historyCount(), 0);
  }

  // Keys alone on the clipboard: inserted at the selected cell, pushing the
  // column's keys from there down by the rows they cover; overwrite-paste of
  // keys moves nothing.
  void pasteKeys_data() {
    QTest::addColumn<bool>("into");
    QTest::addColumn<QString>("pasted");
    QTest::newRow("insert") << false << "4=4 10=1 13=2 16=12";
    QTest::newRow("into") << true << "4=4 10=1 12=12 13=2";
  }
  void pasteKeys() {
    QFETCH(bool, into);
    QFETCH(QString, pasted);
    setKey(xsh(), 0, 2, 1);
    setKey(xsh(), 0, 5, 2);
    setKey(xsh(), 1, 4, 4);
    setKey(xsh(), 1, 12, 12);
    copyKeys({{2, 0}, {5, 0}});
    f.select(m_selection, 10, 1, 10, 1);
    const QString before = f.dump();
    const int history    = f.historyCount();
    if (into)
      m_selection.pasteKeyframesInto();
    else
      f.run("MI_Paste");
    QCOMPARE(keysOf(xsh(), 1), pasted);
    QCOMPARE(f.lastHistoryText(), QString("Paste Key Frames"));
    f.checkUndoRedo(before, history);
  }

  // In the timeline a block of keys pasted at a column ends there.
  void pasteKeysInTheTimeline() {
    setKey(xsh(), 0, 0, 1);
    setKey(xsh(), 1, 0, 2);
    copyKeys({{0, 0}, {0, 1}});
    f.showViewer(true);
    f.app()->setCurrentXsheetViewer(f.viewer());
    f.select(m_selection, 4, 3, 4, 3);
    f.run("MI_Paste");
    QCOMPARE(keysOf(xsh(), 2), QString("4=1"));
    QCOMPARE(keysOf(xsh(), 3), QString("4=2"));
  }

  // Nothing selected and the camera current: the keys go to the camera at
  // the current frame.
  void pasteKeysOnTheCamera() {
    setKey(xsh(), 2, 0, 7);
    copyKeys({{0, 2}});
    f.app()->getCurrentObject()->setObjectId(
        TStageObjectId::CameraId(xsh()->getCameraColumnIndex()));
    f.app()->getCurrentFrame()->setFrame(6);
    f.select(m_selection, 0, 0, 0, 0);
    m_selection.selectNone();
    const QString before = f.dump();
    const int history    = f.historyCount();
    f.run("MI_PasteCellContent");
    QCOMPARE(keysOf(xsh(), -1), QString("6=7"));
    f.checkUndoRedo(before, history);
  }

  void pasteEmptyKeyRecord() {
    QApplication::clipboard()->setMimeData(new TKeyframeData());
    f.select(m_selection, 0, 0, 0, 0);
    f.run("MI_Paste");
    QCOMPARE(f.messages(),
             QStringList{"It is not possible to paste data: there is nothing to paste."});
    QCOMPARE(f.historyCount(), 0);
  }

  // Cells and their keys pasted together: one step; the column's keys from
  // the pasted row on move down with its cells.
  void pasteCellsWithKeys() {
    f.setColumns({"A1 A2 A3", "B1 B2 B3 B4 B5 B6"});
    setKey(xsh(), 0, 1, 1);
    setKey(xsh(), 1, 3, 3);
    copyCellsWithKeys(0, 0, 1, 0);
    f.select(m_selection, 2, 1, 2, 1);
    const QString before = f.dump();
    const int history    = f.historyCount();
    f.run("MI_Paste");
    QCOMPARE(f.column(1), QString("B1 B2 A1 A2 B3 B4 B5 B6"));
    QCOMPARE(keysOf(xsh(), 1), QString("3=1 5=3"));
    f.checkUndoRedo(before, history);
  }
};

QTEST_MAIN(CellKeyframesTest)
#include "tst_cellkeyframes.moc"
