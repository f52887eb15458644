#include "texception.h"
#include "tundo.h"
#include "tundofollowup.h"

#include <QtTest>

#include <functional>

namespace {

QStringList g_log;
int g_deleted = 0;

// Writes what happens to it in the log.
class LogUndo final : public TUndo {
public:
  QString m_name;
  int m_size;
  std::function<void()> m_onUndo;

  explicit LogUndo(const QString &name, int size = 1) : m_name(name), m_size(size) {}
  ~LogUndo() override { ++g_deleted; }

  int getSize() const override { return m_size; }
  void undo() const override {
    g_log << "u:" + m_name;
    if (m_onUndo) m_onUndo();
  }
  void redo() const override { g_log << "r:" + m_name; }
  void onAdd() override { g_log << "a:" + m_name; }
  QString getHistoryString() override { return m_name; }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// A record that follows up its command, as a column renamed after a load.
class FollowUpUndo final : public TUndoFollowUp {
public:
  QString m_name;
  explicit FollowUpUndo(const QString &name) : m_name(name) {}
  int getSize() const override { return 1; }
  void undo() const override {}
  void redo() const override {}
  QString getHistoryString() override { return m_name; }
  int getHistoryType() override { return HistoryType::Fx; }
};

// Leaves every optional operation to the base.
class PlainUndo final : public TUndo {
public:
  int getSize() const override { return 1; }
  void undo() const override {}
  void redo() const override {}
};

QStringList historyNames() {
  QStringList names;
  TUndoManager *um = TUndoManager::manager();
  for (int i = 1; i <= um->getHistoryCount(); ++i)
    names << um->getUndoItem(i)->getHistoryString();
  return names;
}

}  // namespace

class UndoTest : public QObject {
  Q_OBJECT

  TUndoManager *um = TUndoManager::manager();

private slots:
  void init() {
    um->reset();
    um->setMemoryLimit(0);
    g_log.clear();
    g_deleted = 0;
  }

  void baseDefaults() {
    PlainUndo u;
    QCOMPARE(u.getHistoryString(), QString("Unidentified Action"));
    QCOMPARE(u.getHistoryType(), int(HistoryType::Unidentified));
    QCOMPARE(int(HistoryType::SymmetryTool), 16);
    QVERIFY(u.m_isLastInBlock && u.m_isLastInRedoBlock);
  }

  void addCallsOnAddButNeverRedo() {
    LogUndo *a = new LogUndo("A");
    um->add(a);
    QCOMPARE(g_log, QStringList{"a:A"});
    QCOMPARE(um->getHistoryCount(), 1);
    QCOMPARE(um->getCurrentHistoryIndex(), 1);
    QCOMPARE(um->getUndoItem(1), a);
    QCOMPARE(um->getUndoItem(0), nullptr);
    QCOMPARE(um->getUndoItem(2), nullptr);
  }

  void undoAndRedoWalkTheHistory() {
    um->add(new LogUndo("A"));
    um->add(new LogUndo("B"));
    g_log.clear();
    QVERIFY(um->undo());
    QVERIFY(um->undo());
    QVERIFY(!um->undo());
    QCOMPARE(um->getCurrentHistoryIndex(), 0);
    QVERIFY(um->redo());
    QCOMPARE(um->getCurrentHistoryIndex(), 1);
    QVERIFY(um->redo());
    QVERIFY(!um->redo());
    QCOMPARE(g_log, QStringList({"u:B", "u:A", "r:A", "r:B"}));
  }

  void blockUndoesLastFirstAndRedoesFirstFirst() {
    LogUndo *a = new LogUndo("A"), *b = new LogUndo("B"), *c = new LogUndo("C");
    um->beginBlock();
    um->add(a);
    um->beginBlock();  // nested: joins the outer block
    um->add(b);
    um->endBlock();
    um->add(c);
    um->endBlock();
    QCOMPARE(um->getHistoryCount(), 1);
    QCOMPARE(um->getUndoItem(1)->getHistoryString(), QString("C"));
    QCOMPARE(um->getUndoItem(1)->getHistoryType(), int(HistoryType::Xsheet));
    QVERIFY(a->m_isLastInBlock && !b->m_isLastInBlock && !c->m_isLastInBlock);
    QVERIFY(!a->m_isLastInRedoBlock && !b->m_isLastInRedoBlock && c->m_isLastInRedoBlock);

    g_log.clear();
    QVERIFY(um->undo());
    QVERIFY(um->redo());
    QCOMPARE(g_log, QStringList({"u:C", "u:B", "u:A", "r:A", "r:B", "r:C"}));
  }

  // A block is told by its command's record, not by the follow-ups after it.
  void blockTextComesFromTheLastRecordThatNamesIt_data() {
    QTest::addColumn<QString>("records");  // a trailing '-' marks a follow-up
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::newRow("command then follow-ups") << "Load,Rename-,Rename2-" << "Load" << int(HistoryType::Xsheet);
    QTest::newRow("follow-up between") << "A,Rename-,B" << "B" << int(HistoryType::Xsheet);
    QTest::newRow("only follow-ups") << "Rename-,Rename2-" << "Rename2" << int(HistoryType::Fx);
  }
  void blockTextComesFromTheLastRecordThatNamesIt() {
    QFETCH(QString, records);
    QFETCH(QString, text);
    QFETCH(int, type);
    um->beginBlock();
    for (QString name : records.split(',')) {
      const bool followUp = name.endsWith('-');
      if (followUp) name.chop(1);
      um->add(followUp ? static_cast<TUndo *>(new FollowUpUndo(name)) : new LogUndo(name));
    }
    um->endBlock();
    QCOMPARE(um->getHistoryCount(), 1);
    QCOMPARE(um->getUndoItem(1)->getHistoryString(), text);
    QCOMPARE(um->getUndoItem(1)->getHistoryType(), type);
  }

  void scopedBlock() {
    {
      TUndoScopedBlock block;
      um->add(new LogUndo("A"));
      um->add(new LogUndo("B"));
      QCOMPARE(um->getHistoryCount(), 0);
    }
    QCOMPARE(um->getHistoryCount(), 1);
    QVERIFY(!um->isInBlock());
  }

  void emptyBlockAddsNothing() {
    um->add(new LogUndo("A"));
    um->undo();
    QSignalSpy history(um, &TUndoManager::historyChanged);
    um->beginBlock();
    um->endBlock();
    QCOMPARE(history.count(), 0);
    QCOMPARE(um->getHistoryCount(), 1);
    QVERIFY(um->redo());  // the undone step is still there
  }

  void addDropsTheRedoTail() {
    um->add(new LogUndo("A"));
    um->add(new LogUndo("B"));
    um->undo();
    um->add(new LogUndo("C"));
    QCOMPARE(historyNames(), QStringList({"A", "C"}));
    QCOMPARE(g_deleted, 1);
    QVERIFY(!um->redo());
  }

  void popUndo_data() {
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("undoLog");
    // Each run starts with A, B and C added; "u" undoes, "pN" / "fN" pop N
    // backwards / forwards, "b" / "e" open / close a block, "+X" adds X.
    QTest::newRow("-1 drops the last") << QStringList{"p-1"} << QStringList{"A", "B"} << 2
                                       << QStringList{};
    QTest::newRow("two from the end") << QStringList{"p2"} << QStringList{"A"} << 1
                                      << QStringList{};
    QTest::newRow("more than there are") << QStringList{"p9"} << QStringList{} << 0
                                         << QStringList{};
    QTest::newRow("undone step after undo") << QStringList{"u", "p1"} << QStringList{"A", "B"}
                                            << 2 << QStringList{"u:C"};
    QTest::newRow("forward drops the next redo") << QStringList{"u", "u", "f1"}
                                                 << QStringList{"A", "C"} << 1
                                                 << QStringList{"u:C", "u:B"};
    QTest::newRow("forward with nothing undone") << QStringList{"f1"}
                                                 << QStringList{"A", "B", "C"} << 3
                                                 << QStringList{};
    QTest::newRow("inside a block") << QStringList{"b", "+D", "+E", "p-1", "e", "u"}
                                    << QStringList{"A", "B", "C", "D"} << 3
                                    << QStringList{"u:D"};
    QTest::newRow("block pop stays in the block") << QStringList{"b", "+D", "p5", "e"}
                                                  << QStringList{"A", "B", "C"} << 3
                                                  << QStringList{};
  }
  void popUndo() {
    QFETCH(QStringList, ops);
    QFETCH(QStringList, history);
    QFETCH(int, current);
    QFETCH(QStringList, undoLog);
    for (const char *name : {"A", "B", "C"}) um->add(new LogUndo(name));
    g_log.clear();
    for (const QString &op : ops) {
      if (op == "u")
        um->undo();
      else if (op == "b")
        um->beginBlock();
      else if (op == "e")
        um->endBlock();
      else if (op.startsWith('+'))
        um->add(new LogUndo(op.mid(1)));
      else
        um->popUndo(op.mid(1).toInt(), op.startsWith('f'));
    }
    QCOMPARE(historyNames(), history);
    QCOMPARE(um->getCurrentHistoryIndex(), current);
    QCOMPARE(g_log.filter(QRegularExpression("^[ur]:")), undoLog);
  }

  void resetEmptiesEverything() {
    um->add(new LogUndo("A"));
    um->add(new LogUndo("B"));
    um->undo();
    um->beginBlock();
    um->add(new LogUndo("C"));
    QSignalSpy history(um, &TUndoManager::historyChanged);
    QSignalSpy something(um, &TUndoManager::somethingChanged);
    um->reset();
    QCOMPARE(um->getHistoryCount(), 0);
    QCOMPARE(um->getCurrentHistoryIndex(), 0);
    QCOMPARE(um->getMemorySize(), qint64(0));
    QVERIFY(!um->isInBlock());
    QCOMPARE(g_deleted, 3);
    QCOMPARE(history.count(), 1);
    // A reset is no edit: a scene just loaded stays clean.
    QCOMPARE(something.count(), 0);
  }

  void signalCounts() {
    QSignalSpy history(um, &TUndoManager::historyChanged);
    QSignalSpy something(um, &TUndoManager::somethingChanged);
    um->add(new LogUndo("A"));
    QCOMPARE(history.count(), 1);
    QCOMPARE(something.count(), 1);
    um->beginBlock();
    um->add(new LogUndo("B"));
    um->add(new LogUndo("C"));
    QCOMPARE(something.count(), 1);
    um->endBlock();
    QCOMPARE(history.count(), 2);
    QCOMPARE(something.count(), 2);
    um->undo();
    um->redo();
    QCOMPARE(history.count(), 4);
    QCOMPARE(something.count(), 4);
    um->redo();  // nothing to redo
    QCOMPARE(history.count(), 4);
    um->popUndo(-1);
    QCOMPARE(history.count(), 5);
    QCOMPARE(something.count(), 4);
  }

  void undoInsideAnOpenBlockIsRefused() {
    um->add(new LogUndo("A"));
    um->beginBlock();
    um->add(new LogUndo("B"));
    QTest::ignoreMessage(QtWarningMsg, "TUndoManager: undo requested inside an open block");
    QVERIFY(!um->undo());
    QTest::ignoreMessage(QtWarningMsg, "TUndoManager: redo requested inside an open block");
    QVERIFY(!um->redo());
    um->endBlock();
    QCOMPARE(historyNames(), QStringList({"A", "B"}));
    QVERIFY(!g_log.contains("u:A"));
  }

  void recordsAddedDuringUndoAreDropped() {
    LogUndo *a = new LogUndo("A");
    a->m_onUndo = [] {
      TUndoManager::manager()->add(new LogUndo("X"));
      QVERIFY(!TUndoManager::manager()->undo());
    };
    um->add(a);
    um->add(new LogUndo("B"));
    um->undo();
    QTest::ignoreMessage(QtWarningMsg,
                         "TUndoManager: a record added while the history was changing was dropped");
    QTest::ignoreMessage(QtWarningMsg,
                         "TUndoManager: undo requested while the history was changing");
    QVERIFY(um->undo());
    QCOMPARE(historyNames(), QStringList({"A", "B"}));
    QCOMPARE(um->getCurrentHistoryIndex(), 0);
    QCOMPARE(g_deleted, 1);
    QVERIFY(!g_log.contains("a:X"));
  }

  void endBlockWithoutBeginIsIgnored() {
    um->add(new LogUndo("A"));
    QTest::ignoreMessage(QtWarningMsg, "TUndoManager: endBlock without beginBlock");
    um->endBlock();
    QCOMPARE(um->getHistoryCount(), 1);
    QVERIFY(!um->isInBlock());
  }

  void failingUndoLeavesTheHistoryUsable() {
    LogUndo *a = new LogUndo("A");
    a->m_onUndo = [] { throw TException("Disk full"); };
    um->add(a);
    QVERIFY_EXCEPTION_THROWN(um->undo(), TException);
    QCOMPARE(um->getCurrentHistoryIndex(), 1);
    um->add(new LogUndo("B"));
    QCOMPARE(historyNames(), QStringList({"A", "B"}));
  }

  void memoryLimitDropsOldestDoneSteps() {
    um->setMemoryLimit(100);
    for (const char *name : {"A", "B", "C", "D"}) um->add(new LogUndo(name, 40));
    QCOMPARE(historyNames(), QStringList({"C", "D"}));
    QCOMPARE(um->getMemorySize(), qint64(80));
    QCOMPARE(um->getCurrentHistoryIndex(), 2);

    um->add(new LogUndo("Huge", 1000));  // the newest step stays whatever its size
    QCOMPARE(historyNames(), QStringList{"Huge"});

    um->setMemoryLimit(0);
    um->add(new LogUndo("E", 40));
    um->add(new LogUndo("F", 40));
    um->undo();
    um->setMemoryLimit(50);  // keeps the newest done step and the undone one
    QCOMPARE(historyNames(), QStringList({"E", "F"}));
    QCOMPARE(um->getCurrentHistoryIndex(), 1);
  }
};

QTEST_GUILESS_MAIN(UndoTest)
#include "tst_undo.moc"
