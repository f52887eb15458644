// The commands that fill or invert the keyframe selection from the current
// frame, column and object: which positions each selects, and that they
// leave the scene and its history alone.

#include "cellfixture.h"
#include "keyfixture.h"

#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tobjecthandle.h"
#include "xsheetcommands.h"

#include <QSignalSpy>

class KeySelectionCommandsTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TKeyframeSelection m_keys;

  void run(const char *id) { QVERIFY2(CommandManager::instance()->execute(id), id); }
  void setPreference(PreferencesItemId id, bool on) { Preferences::instance()->setValue(id, on, false); }

  // "row,column" of each selected position, in order.
  QString selected() const {
    QStringList out;
    for (const auto &p : m_keys.getSelection()) out << QString("%1,%2").arg(p.first).arg(p.second);
    return out.join(' ');
  }

  // Keys: the camera at 5 and 10, column 0 at 0 and 10, column 1 at 10 and
  // 20, column 2 at 5, column 3 at 10 and 15.
  void makeKeys() {
    f.setColumns({"A1", "B1", "C1", "D1"});
    for (int row : {5, 10}) setKey(f.xsh(), -1, row, row);
    for (int row : {0, 10}) setKey(f.xsh(), 0, row, row);
    for (int row : {10, 20}) setKey(f.xsh(), 1, row, row);
    setKey(f.xsh(), 2, 5, 5);
    for (int row : {10, 15}) setKey(f.xsh(), 3, row, row);
  }

private slots:
  void initTestCase() {
    f.initProgram();
    XsheetGUI::installXsheetCommands();
  }
  void init() {
    f.newScene();
    m_keys.selectNone();
    makeKeys();
    f.app()->getCurrentSelection()->setSelection(&m_keys);
  }
  void cleanup() { f.app()->getCurrentSelection()->setSelection(nullptr); }
  void cleanupTestCase() { f.cleanupProgram(); }

  void selections_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("column");  // current; -1 makes the camera the current object
    QTest::addColumn<bool>("cameraShown");
    QTest::addColumn<QString>("expected");

    QTest::newRow("all, camera hidden") << QByteArray("MI_SelectAllKeyframes") << 10 << 0 << false
                                        << "0,0 5,2 10,0 10,1 10,3 15,3 20,1";
    QTest::newRow("all, camera shown") << QByteArray("MI_SelectAllKeyframes") << 10 << 0 << true
                                       << "0,0 5,-1 5,2 10,-1 10,0 10,1 10,3 15,3 20,1";
    QTest::newRow("frame") << QByteArray("MI_SelectRowKeyframes") << 10 << 2 << true
                           << "10,-1 10,0 10,1 10,3";
    QTest::newRow("following keys") << QByteArray("MI_SelectAllKeyframesNotBefore") << 10 << 0 << true
                                    << "10,-1 10,0 10,1 10,3 15,3 20,1";
    QTest::newRow("previous keys") << QByteArray("MI_SelectAllKeyframesNotAfter") << 10 << 0 << true
                                   << "0,0 5,-1 5,2 10,-1 10,0 10,1 10,3";
    QTest::newRow("column") << QByteArray("MI_SelectColumnKeyframes") << 0 << 1 << true << "10,1 20,1";
    QTest::newRow("camera column, hidden") << QByteArray("MI_SelectColumnKeyframes") << 0 << -1 << false
                                           << "5,-1 10,-1";
    QTest::newRow("previous in column") << QByteArray("MI_SelectPreviousKeysInColumn") << 15 << 3 << true
                                        << "10,3 15,3";
    QTest::newRow("following in column") << QByteArray("MI_SelectFollowingKeysInColumn") << 15 << 1 << true
                                         << "20,1";
    QTest::newRow("following in camera column") << QByteArray("MI_SelectFollowingKeysInColumn") << 6 << -1
                                                << true << "10,-1";
    QTest::newRow("previous in frame") << QByteArray("MI_SelectPreviousKeysInRow") << 10 << 1 << true
                                       << "10,-1 10,0 10,1";
    QTest::newRow("previous in frame, camera hidden") << QByteArray("MI_SelectPreviousKeysInRow") << 10 << 1
                                                      << false << "10,0 10,1";
    QTest::newRow("following in frame") << QByteArray("MI_SelectFollowingKeysInRow") << 10 << 1 << true
                                        << "10,1 10,3";
    QTest::newRow("following in frame from the camera")
        << QByteArray("MI_SelectFollowingKeysInRow") << 10 << -1 << true << "10,-1 10,0 10,1 10,3";
  }
  // Each command replaces what was selected; nothing enters the history and
  // the scene stays clean.
  void selections() {
    QFETCH(QByteArray, command);
    QFETCH(int, frame);
    QFETCH(int, column);
    QFETCH(bool, cameraShown);
    QFETCH(QString, expected);
    setPreference(showXsheetCameraColumn, cameraShown);
    setPreference(showKeyframesOnXsheetCellArea, true);
    f.app()->getCurrentFrame()->setFrame(frame);
    f.app()->getCurrentColumn()->setColumnIndex(column);
    f.app()->getCurrentObject()->setObjectId(column < 0 ? TStageObjectId::CameraId(f.xsh()->getCameraColumnIndex())
                                                        : TStageObjectId::ColumnId(column));
    m_keys.select(3, 2);
    f.app()->getCurrentScene()->setDirtyFlag(false);
    const int history = f.historyCount();
    QSignalSpy changed(f.app()->getCurrentXsheet(), &TXsheetHandle::xsheetChanged);

    run(command.constData());
    QCOMPARE(selected(), expected);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.historyCount(), history);
    QVERIFY(!f.app()->getCurrentScene()->getDirtyFlag());
  }

  // Inverting twice gives the selection back, positions without a key too.
  void invertTwice() {
    setPreference(showXsheetCameraColumn, true);
    setPreference(showKeyframesOnXsheetCellArea, true);
    m_keys.select(10, 0);
    m_keys.select(3, 2);
    const QString before = selected();
    run("MI_InvertKeyframeSelection");
    QCOMPARE(selected(), QString("0,0 3,2 5,-1 5,2 10,-1 10,1 10,3 15,3 20,1"));
    run("MI_InvertKeyframeSelection");
    QCOMPARE(selected(), before);
  }

  // With another kind of selection current nothing happens at all.
  void otherSelection() {
    TCellSelection cells;
    cells.selectCells(0, 0, 2, 2);
    f.app()->getCurrentSelection()->setSelection(&cells);
    m_keys.select(10, 0);
    QSignalSpy changed(f.app()->getCurrentXsheet(), &TXsheetHandle::xsheetChanged);
    run("MI_SelectAllKeyframes");
    QCOMPARE(selected(), QString("10,0"));
    QCOMPARE(changed.count(), 0);
    f.app()->getCurrentSelection()->setSelection(nullptr);
  }
};

QTEST_MAIN(KeySelectionCommandsTest)
#include "tst_keyselectioncommands.moc"
