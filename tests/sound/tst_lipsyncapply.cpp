// Lip-sync data files and their application to a column: which lines are
// data, which rows each mouth drawing covers, hold and extend, one undoable
// step, and damaged data refused before anything is changed.

#include "cellfixture.h"

#include "lipsyncdata.h"
#include "lipsyncundo.h"

#include <QFile>

namespace {

// Shape k is drawing k+1 of level M: "M1" is A I, "M10" is rest.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return QString();
  file.write(content);
  return path;
}

// "1 rest,5 xx" -> the data list.
QStringList entries(const QString &text) {
  QStringList lines;
  for (const QString &entry : text.split(',', Qt::SkipEmptyParts)) lines << entry.split(' ');
  return lines;
}

}  // namespace

class LipSyncApplyTest : public QObject {
  Q_OBJECT

  CellFixture m_f;
  QTemporaryDir m_dir;

  LipSyncTarget target(int insertFrame = 1, bool extend = false) {
    LipSyncTarget t;
    t.column = 0;
    t.level  = m_f.m_text.level('M')->getSimpleLevel();
    for (int k = 1; k <= LipSyncData::ShapeCount; ++k) t.shapeFrameIds.push_back(TFrameId(k));
    t.insertFrame     = insertFrame;
    t.extendRestToEnd = extend;
    return t;
  }

  static void setHold(bool on) {
    Preferences::instance()->setValue(EnableImplicitHold, on, false);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_f.initProgram();
  }
  void cleanupTestCase() { m_f.cleanupProgram(); }
  void init() {
    m_f.newScene();
    setHold(false);
  }

  void readsDataLines_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("header and blank lines")
        << QByteArray("MohoSwitch1\n\n1 rest\n\n5 AI\n") << QStringList{"1", "rest", "5", "AI"};
    QTest::newRow("carriage returns") << QByteArray("1 rest\r\n3 e\r\n")
                                      << QStringList{"1", "rest", "3", "e"};
    QTest::newRow("only single-space pairs of number and name")
        << QByteArray("1  rest\n 2 e\n3 o \n4 5\n6\tu\nx l\n7 mbp\n7 wq x\n")
        << QStringList{"7", "mbp"};
  }
  void readsDataLines() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    QStringList lines{"stale"};
    const QString path = writeFile(m_dir, "data.dat", content);
    QCOMPARE(LipSyncData::readFile(TFilePath(path), lines), QString());
    QCOMPARE(lines, expected);
  }

  void refusesUnusableFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("warning");
    QTest::newRow("no path") << QString() << "Please choose a lip sync data file to continue.";
    QTest::newRow("missing") << "gone.dat"
                             << "Cannot find the file specified. \nPlease choose a valid lip "
                                "sync data file to continue.";
    QTest::newRow("no data line") << "words.txt"
                                  << "Invalid data file.\n Please choose a valid lip sync data "
                                     "file to continue.";
  }
  void refusesUnusableFiles() {
    QFETCH(QString, name);
    QFETCH(QString, warning);
    writeFile(m_dir, "words.txt", "just words\n\n12\n");
    QStringList lines{"stale"};
    const TFilePath path = name.isEmpty() ? TFilePath() : TFilePath(m_dir.filePath(name));
    QCOMPARE(LipSyncData::readFile(path, lines), warning);
    QVERIFY(lines.isEmpty());
  }

  void shapesByName_data() {
    QTest::addColumn<QString>("phoneme");
    QTest::addColumn<int>("shape");
    QTest::newRow("AI") << "AI" << 0;
    QTest::newRow("Ai") << "Ai" << 0;
    QTest::newRow("MBP") << "MBP" << 6;
    QTest::newRow("etc") << "etc" << 8;
    QTest::newRow("Other") << "Other" << 8;
    QTest::newRow("rest") << "rest" << 9;
    QTest::newRow("unknown") << "xx" << -1;
  }
  void shapesByName() {
    QFETCH(QString, phoneme);
    QFETCH(int, shape);
    QCOMPARE(LipSyncData::shapeOf(phoneme), shape);
  }

  // Each case applies the data over column 0 and checks the column, then
  // that one undo gives back the sheet and redo the same result.
  void exposesDrawings_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("insertFrame");
    QTest::addColumn<bool>("extend");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const QString eightOld = "A1 A2 A3 A4 A5 A6 A7 A8";
    QTest::newRow("unknown phoneme gives its frames to the next")
        << "1 rest,5 xx,9 ai,12 rest" << 1 << false << false << ""
        << "M10 M10 M10 M10 M1 M1 M1 M1 M1 M1 M1 M10";
    QTest::newRow("an entry back at frame 1 ends the walk")
        << "1 rest,5 ai,1 o,8 e" << 1 << false << false << eightOld
        << "M10 M10 M10 M10 A5 A6 A7 A8";
    QTest::newRow("single rest") << "1 rest" << 1 << false << false << "" << "M10";
    QTest::newRow("first entry starts at the insert frame")
        << "3 o,5 e" << 1 << false << false << "" << "M3 M3 M3 M3 M2";
    QTest::newRow("insert frame 10 leaves rows before it")
        << "1 e,3 u" << 10 << false << false << eightOld
        << "A1 A2 A3 A4 A5 A6 A7 A8 . M2 M2 M4";
    QTest::newRow("extend reaches the column's last row")
        << "1 e,3 rest" << 1 << true << false << eightOld << "M2 M2 M10 M10 M10 M10 M10 M10";
    QTest::newRow("extend over a shorter column changes nothing")
        << "1 e,3 rest" << 1 << true << false << "A1" << "M2 M2 M10";
    QTest::newRow("hold leaves runs empty and stops after")
        << "1 e,3 rest,4 o" << 1 << false << true << eightOld << "M2 . M10 M3 M- A6 A7 A8";
  }
  void exposesDrawings() {
    QFETCH(QString, data);
    QFETCH(int, insertFrame);
    QFETCH(bool, extend);
    QFETCH(bool, hold);
    QFETCH(QString, before);
    QFETCH(QString, after);
    setHold(hold);
    m_f.setColumns({before});
    const QString dumpBefore = m_f.dump();
    QCOMPARE(LipSyncApply::apply(target(insertFrame, extend), entries(data)), QString());
    QCOMPARE(m_f.column(0), after);
    QCOMPARE(CellFixture::lastHistoryText(), QString("Apply Lip Sync Data"));
    QVERIFY(m_f.app()->getCurrentScene()->getDirtyFlag());
    m_f.checkUndoRedo(dumpBefore, 0);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(m_f.column(0), after);
  }

  // Hold turned on after the step was made: redo writes a stop frame after
  // the range, and undo must still give that row back.
  void holdTurnedOnLaterIsUndone() {
    m_f.setColumns({"A1 A2 A3 A4"});
    const QString dumpBefore = m_f.dump();
    QCOMPARE(LipSyncApply::apply(target(), entries("1 e,3 o")), QString());
    QCOMPARE(m_f.column(0), QString("M2 M2 M3 A4"));
    QVERIFY(TUndoManager::manager()->undo());
    setHold(true);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(m_f.column(0), QString("M2 . M3 M-"));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(m_f.dump(), dumpBefore);
  }

  // Frame numbers far past the sheet would cost one saved cell per row, or
  // wrap when the end is computed: refused before the sheet changes.
  void refusesFramesFarPastTheSheet_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("insertFrame");
    QTest::newRow("last entry") << "1 rest,2000000000 e" << 1;
    QTest::newRow("middle entry") << "1 rest,150000 e,3 o" << 1;
    QTest::newRow("sum wraps in 32 bits") << "1 rest,2147483647 e" << 100;
  }
  void refusesFramesFarPastTheSheet() {
    QFETCH(QString, data);
    QFETCH(int, insertFrame);
    m_f.setColumns({"A1 A2"});
    const QString dumpBefore = m_f.dump();
    QCOMPARE(LipSyncApply::apply(target(insertFrame), entries(data)),
             LipSyncData::invalidDataText());
    QCOMPARE(m_f.dump(), dumpBefore);
    QCOMPARE(CellFixture::historyCount(), 0);
  }

  // The longest accepted data still applies; a very negative next frame
  // ends the walk without wrapping.
  void boundaryFrames() {
    m_f.setColumns({"A1 A2"});
    QCOMPARE(LipSyncApply::apply(target(), entries("1 e,100002 o")), QString());
    QCOMPARE(m_f.xsh()->getCell(100000, 0, false, false).getFrameId(), TFrameId(2));
    QCOMPARE(m_f.xsh()->getCell(100001, 0, false, false).getFrameId(), TFrameId(3));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(m_f.column(0), QString("A1 A2"));
    QCOMPARE(LipSyncApply::apply(target(), entries("1 e,-2147483648 o")), QString());
    QCOMPARE(m_f.column(0), QString("A1 A2"));
  }

  // No level to expose: nothing happens and nothing is said.
  void withoutLevelDoesNothing() {
    LipSyncTarget t = target();
    t.level         = TXshSimpleLevelP();
    QCOMPARE(LipSyncApply::apply(t, entries("1 e")), QString());
    QCOMPARE(CellFixture::historyCount(), 0);
  }
};

QTEST_MAIN(LipSyncApplyTest)
#include "tst_lipsyncapply.moc"
