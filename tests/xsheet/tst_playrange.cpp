// The play range kept with the scene, and the drag of its markers on the
// frame ruler with its one undo step.

#include "dragfixture.h"

#include "playrange.h"

#include "tsceneproperties.h"
#include "toutputproperties.h"

#include <QtTest>

namespace {

QString storedRange(KravoScene *scene) {
  int r0, r1, step;
  scene->getProperties()->getPreviewProperties()->getRange(r0, r1, step);
  return QString("%1 %2 %3").arg(r0).arg(r1).arg(step);
}

QString playRange() {
  int r0, r1, step;
  const bool on = XsheetGUI::getPlayRange(r0, r1, step);
  return QString("%1 %2 %3%4").arg(r0).arg(r1).arg(step).arg(on ? "" : " off");
}

}  // namespace

class TestPlayRange : public QObject {
  Q_OBJECT
  DragFixture f;

  bool dirty() const { return f.app()->getCurrentScene()->getDirtyFlag(); }

private slots:
  void initTestCase() { f.initViewer(); }
  void cleanupTestCase() { f.cleanupViewer(); }
  void init() { f.newScene(); }

  void noRange() {
    QCOMPARE(playRange(), QString("-1 -2 1 off"));
    QVERIFY(!XsheetGUI::isPlayRangeEnabled());
    XsheetGUI::shiftPlayRange(0, 4);
    QCOMPARE(playRange(), QString("-1 -2 1 off"));
  }

  void set_data() {
    QTest::addColumn<int>("r0");
    QTest::addColumn<int>("r1");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("stored");
    QTest::newRow("range") << 2 << 8 << 2 << "2 8 2";
    QTest::newRow("one row") << 4 << 4 << 1 << "4 4 1";
    QTest::newRow("end before start clears") << 5 << 3 << 3 << "0 -1 3";
  }
  void set() {
    QFETCH(int, r0);
    QFETCH(int, r1);
    QFETCH(int, step);
    QFETCH(QString, stored);
    QSignalSpy changed(f.app()->getCurrentScene(), &TSceneHandle::sceneChanged);
    XsheetGUI::setPlayRange(r0, r1, step, false);
    QCOMPARE(storedRange(f.m_scene), stored);
    QCOMPARE(XsheetGUI::isPlayRangeEnabled(), r1 >= r0);
    QCOMPARE(changed.count(), 1);
    QVERIFY(dirty());
    QCOMPARE(f.historyCount(), 0);
  }

  void setWithUndo_data() {
    QTest::addColumn<bool>("hadRange");
    QTest::addColumn<QString>("text");
    QTest::newRow("first range") << false << "Modify Play Range  : 3 - 9";
    QTest::newRow("changed range") << true << "Modify Play Range  : 1 - 5  >  3 - 9";
  }
  void setWithUndo() {
    QFETCH(bool, hadRange);
    QFETCH(QString, text);
    if (hadRange) XsheetGUI::setPlayRange(0, 4, 1, false);
    const QString before = playRange();
    f.app()->getCurrentScene()->setDirtyFlag(false);
    XsheetGUI::setPlayRange(2, 8, 1, true);
    QVERIFY(dirty());
    QCOMPARE(f.historyCount(), 1);
    QCOMPARE(f.lastHistoryText(), text);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(playRange(), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(playRange(), QString("2 8 1"));
  }

  void shift_data() {
    QTest::addColumn<int>("r0");
    QTest::addColumn<int>("r1");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("amount");
    QTest::addColumn<QString>("range");
    QTest::newRow("start at the row stays") << 10 << 20 << 10 << 2 << "10 22 1";
    QTest::newRow("both after the row") << 11 << 20 << 10 << 2 << "13 22 1";
    QTest::newRow("all before the row") << 2 << 5 << 10 << 3 << "2 5 1";
    QTest::newRow("removal") << 12 << 12 << 10 << -5 << "7 7 1";
    QTest::newRow("removal over the end") << 3 << 12 << 10 << -5 << "3 7 1";
    QTest::newRow("removal never above row 0") << 2 << 8 << 0 << -5 << "0 3 1";
  }
  void shift() {
    QFETCH(int, r0);
    QFETCH(int, r1);
    QFETCH(int, row);
    QFETCH(int, amount);
    QFETCH(QString, range);
    XsheetGUI::setPlayRange(r0, r1, 1, false);
    XsheetGUI::shiftPlayRange(row, amount);
    QCOMPARE(playRange(), range);
  }

  // The range 5..10 (frames 6 to 11); a press on a marker row, drags, release.
  void markerDrag_data() {
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("text");
    QTest::newRow("start earlier") << QList<int>{5, 3, 2} << "2 10 1"
                                   << "Modify Play Range  : 6 - 11  >  3 - 11";
    QTest::newRow("start past the end swaps") << QList<int>{5, 8, 12, 14} << "10 14 1"
                                              << "Modify Play Range  : 6 - 11  >  11 - 15";
    QTest::newRow("end later") << QList<int>{10, 15} << "5 15 1"
                               << "Modify Play Range  : 6 - 11  >  6 - 16";
    QTest::newRow("end before the start swaps") << QList<int>{10, 3, 1} << "1 5 1"
                                                << "Modify Play Range  : 6 - 11  >  2 - 6";
    QTest::newRow("back where it started") << QList<int>{10, 14, 10} << "5 10 1" << "";
  }
  void markerDrag() {
    QFETCH(QList<int>, rows);
    QFETCH(QString, range);
    QFETCH(QString, text);
    XsheetGUI::setPlayRange(5, 10, 1, false);
    f.app()->getCurrentScene()->setDirtyFlag(false);
    f.press(XsheetGUI::DragTool::makePlayRangeModifierTool(f.viewer()), rows.first(), 0);
    for (int i = 1; i < rows.size(); ++i) f.moveTo(rows[i], 0);
    f.release(rows.last(), 0);
    QCOMPARE(playRange(), range);
    if (text.isEmpty()) {
      QCOMPARE(f.historyCount(), 0);
      return;
    }
    QCOMPARE(f.historyCount(), 1);
    QCOMPARE(f.lastHistoryText(), text);
    QVERIFY(dirty());
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(playRange(), QString("5 10 1"));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(playRange(), range);
  }
};

QTEST_MAIN(TestPlayRange)
#include "tst_playrange.moc"
