// Keys and stop frames set or removed on many columns at once: which columns
// take part, what the undo gives back, and what the history shows.

#include "columnfixture.h"
#include "keyfixture.h"
#include "soundfixture.h"

#include "columnselection.h"
#include "tframehandle.h"
#include "xsheetcommands.h"

#include <QSignalSpy>

class GlobalKeyframesTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TColumnSelection m_columns;

  void run(const char *id) { QVERIFY2(CommandManager::instance()->execute(id), id); }
  void setFrame(int row) { f.app()->getCurrentFrame()->setFrame(row); }
  void setImplicitHold(bool on) { Preferences::instance()->setValue(EnableImplicitHold, on, false); }

  // Which of the camera (-1) and the columns hold a key at the row.
  QString keyed(int row) {
    QStringList out;
    for (int c = -1; c < f.xsh()->getColumnCount(); ++c) {
      TStageObject *object = f.xsh()->getStageObjectTree()->getStageObject(
          c < 0 ? TStageObjectId::CameraId(f.xsh()->getCameraColumnIndex()) : TStageObjectId::ColumnId(c),
          false);
      if (object && object->isKeyframe(row)) out << QString::number(c);
    }
    return out.join(' ');
  }

private slots:
  void initTestCase() {
    f.initProgram();
    XsheetGUI::installXsheetCommands();
  }
  void init() {
    f.newScene();
    setImplicitHold(false);
    m_columns.selectNone();
  }
  void cleanup() { f.app()->getCurrentSelection()->setSelection(nullptr); }
  void cleanupTestCase() {
    setImplicitHold(false);
    f.cleanupProgram();
  }

  // Without a column selection: the camera and every unlocked column showing
  // a cell there; keys already there stay as they are, also after undo.
  void insertWithoutSelection() {
    f.setColumns({"A1 A2 A3 A4", "B1", "C1 C2 C3 C4", "D1 D2 D3 D4"});
    f.xsh()->getColumn(2)->lock(true);
    setKey(f.xsh(), 3, 3, 7);
    soundFixtureClip(f.xsh(), 4, soundFixtureLevel("beep", 6), 0, 0, 6);
    f.m_text.set(f.xsh(), 5, "E1 E2 E3 E4");
    insertFolderColumn(f.xsh(), 6, 1);
    putInFolder(f.xsh(), 5, {1});
    setFrame(3);
    const QString before = f.dump();
    const int history    = f.historyCount();

    run("MI_InsertGlobalKeyframe");
    QCOMPARE(keyed(3), QString("-1 0 3 5"));
    QCOMPARE(keysOf(f.xsh(), 3), QString("3=7"));
    QCOMPARE(f.lastHistoryText(), QString("Insert Multiple Keys  at Frame 4"));
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    f.checkUndoRedo(before, history);
    QCOMPARE(keysOf(f.xsh(), 3), QString("3=7"));
  }

  // The selected columns only: never the camera, even when selected.
  void insertOnSelectedColumns() {
    f.setColumns({"A1", "B1", "C1", "D1"});
    for (int c : {-1, 0, 2, 3}) m_columns.selectColumn(c, true);
    f.app()->getCurrentSelection()->setSelection(&m_columns);
    setFrame(0);
    run("MI_InsertGlobalKeyframe");
    QCOMPARE(keyed(0), QString("0 2 3"));
  }

  // Keys go from unlocked columns and from indices without a column; undo
  // puts back the very keys, eases, centre and offset.
  void removeMultipleKeys() {
    f.setColumns({"A1 A2 A3", "B1 B2 B3"});
    f.m_text.set(f.xsh(), 3, "D1 D2 D3");
    QVERIFY(!f.xsh()->getColumn(2));
    for (int c : {-1, 0, 1, 2, 3}) {
      setKey(f.xsh(), c, 2, 10 + c);
      setKey(f.xsh(), c, 5, 20 + c);
    }
    TStageObject *first = keyObject(f.xsh(), 0);
    TStageObject::Keyframe key = first->getKeyframe(2);
    key.m_easeIn = 1.5, key.m_easeOut = 2;
    first->setKeyframeWithoutUndo(2, key);
    first->setCenterAndOffset(TPointD(1, 2), TPointD(3, 4));
    f.xsh()->getColumn(1)->lock(true);
    setFrame(2);
    const QString before = f.dump();
    const int history    = f.historyCount();

    run("MI_RemoveGlobalKeyframe");
    QCOMPARE(keyed(2), QString("1"));
    QCOMPARE(keyed(5), QString("-1 0 1 2 3"));
    QCOMPARE(f.lastHistoryText(), QString("Remove Multiple Keys  at Frame 3"));
    f.checkUndoRedo(before, history);
    TPointD center, offset;
    first->getCenterAndOffset(center, offset);
    QCOMPARE(center, TPointD(1, 2));
    QCOMPARE(offset, TPointD(3, 4));
  }

  // A is held there, B really exposed, C has nothing above the frame; the
  // locked, sound and dialogue columns never change.
  void setMultipleStopFrames() {
    setImplicitHold(true);
    f.setColumns({"A1 . . A2", "B1 B2 B3", ". . . C1", "D1"});
    f.xsh()->getColumn(3)->lock(true);
    soundFixtureClip(f.xsh(), 4, soundFixtureLevel("beep", 6), 0, 0, 6);
    soundFixtureDialogue(f.xsh(), 5, {{"hello", 6}});
    setFrame(2);
    const QString before = f.dump();
    const int history    = f.historyCount();

    run("MI_SetGlobalStopframe");
    QCOMPARE(f.column(0), QString("A1 . A- A2"));
    QCOMPARE(f.column(1), QString("B1 B2 B3"));
    QCOMPARE(f.column(2), QString(". . . C1"));
    QCOMPARE(f.column(3), QString("D1"));
    QCOMPARE(f.lastHistoryText(), QString("Set Multiple Stop Frames  at Frame 3"));
    f.checkUndoRedo(before, history);
    QCOMPARE(f.column(0), QString("A1 . . A2"));
  }

  // Only stop frames go, and only from columns that may change.
  void removeMultipleStopFrames() {
    setImplicitHold(true);
    f.setColumns({"A1 . A-", "B1 B2 B3", "C1 . C-"});
    f.xsh()->getColumn(2)->lock(true);
    m_columns.selectColumn(0, true);
    m_columns.selectColumn(1, true);
    m_columns.selectColumn(2, true);
    f.app()->getCurrentSelection()->setSelection(&m_columns);
    setFrame(2);
    const QString before = f.dump();
    const int history    = f.historyCount();

    run("MI_RemoveGlobalStopframe");
    QCOMPARE(f.column(0), QString("A1"));
    QCOMPARE(f.column(1), QString("B1 B2 B3"));
    QCOMPARE(f.column(2), QString("C1 . C-"));
    QCOMPARE(f.lastHistoryText(), QString("Remove Multiple Stop Frames at Frame 3"));
    f.checkUndoRedo(before, history);
  }

  // A record that kept no cell is still a step: its redo only tells the
  // views, its undo does nothing at all.
  void stopFramesWithNothingKept_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("history");
    QTest::newRow("set") << QByteArray("MI_SetGlobalStopframe") << "Set Multiple Stop Frames  at Frame 10";
    QTest::newRow("remove") << QByteArray("MI_RemoveGlobalStopframe") << "Remove Multiple Stop Frames at Frame 10";
  }
  void stopFramesWithNothingKept() {
    QFETCH(QByteArray, command);
    QFETCH(QString, history);
    f.setColumns({"A1 A2 A3 A4 A5 A6 A7 A8 A9 A1"});
    setFrame(9);
    const QString before = f.dump();
    const int count      = f.historyCount();
    QSignalSpy changed(f.app()->getCurrentXsheet(), &TXsheetHandle::xsheetChanged);

    run(command.constData());
    QCOMPARE(f.historyCount(), count + 1);
    QCOMPARE(f.lastHistoryText(), history);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.dump(), before);
    f.app()->getCurrentScene()->setDirtyFlag(false);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(changed.count(), 1);
    QVERIFY(!f.app()->getCurrentScene()->getDirtyFlag());
  }

  // Nothing to act on: no record at all.
  void emptySelectionOfNoColumn() {
    f.setColumns({"A1"});
    m_columns.selectColumn(-1, true);
    f.app()->getCurrentSelection()->setSelection(&m_columns);
    const int count = f.historyCount();
    run("MI_InsertGlobalKeyframe");
    QCOMPARE(f.historyCount(), count);
    QCOMPARE(keyed(0), QString());
  }
};

QTEST_MAIN(GlobalKeyframesTest)
#include "tst_globalkeyframes.moc"
