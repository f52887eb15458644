// One frame inserted into or removed from the whole scene: cells, cell
// marks, loops, keys, navigation tags and the play range move together, and
// one undo step gives everything back.

#include "cellfixture.h"
#include "keyfixture.h"
#include "soundfixture.h"

#include "navigationtags.h"
#include "playrange.h"
#include "tframehandle.h"
#include "txshcellcolumn.h"
#include "xsheetcommands.h"

#include <QSignalSpy>

namespace {

QString sceneFramesPlayRange() {
  int r0, r1, step;
  return XsheetGUI::getPlayRange(r0, r1, step) ? QString("%1-%2").arg(r0).arg(r1) : QString("off");
}

QString sceneFramesTags(TXsheet *xsh) {
  QStringList tags;
  for (const NavigationTags::Tag &tag : xsh->getNavigationTags()->getTags())
    tags << QString("%1:%2:%3").arg(tag.m_frame).arg(tag.m_label, tag.m_color.name());
  return tags.join(' ');
}

}  // namespace

class SceneFramesTest : public QObject {
  Q_OBJECT

  CellFixture f;

  // The sheet dump with the tags and the play range, which the dump leaves out.
  QString fullDump() const {
    return f.dump() + "\ntags " + sceneFramesTags(f.xsh()) + "\nrange " + sceneFramesPlayRange();
  }
  void runAt(const char *id, int frame) {
    f.app()->getCurrentFrame()->setFrame(frame);
    QVERIFY2(CommandManager::instance()->execute(id), id);
  }
  // As the fixture's check, tags and play range included.
  void checkUndoRedo(const QString &before, int historyBefore) {
    const QString after = fullDump();
    QCOMPARE(f.historyCount(), historyBefore + 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(fullDump(), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(fullDump(), after);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(fullDump(), before);
  }
  static void setImplicitHold(bool on) { Preferences::instance()->setValue(EnableImplicitHold, on, false); }

private slots:
  void initTestCase() {
    f.initProgram();
    XsheetGUI::installXsheetCommands();
  }
  void init() {
    f.newScene();
    setImplicitHold(false);
  }
  void cleanup() { setImplicitHold(false); }
  void cleanupTestCase() { f.cleanupProgram(); }

  void cells_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("frame");
    QTest::addColumn<bool>("implicitHold");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    const QByteArray insert = "MI_InsertSceneFrame", remove = "MI_RemoveSceneFrame";
    QTest::newRow("insert at 0: empty row everywhere")
        << insert << 0 << false << QStringList{"A1 A1 A2", "B1"} << QStringList{". A1 A1 A2", ". B1"};
    QTest::newRow("insert holds the drawing above")
        << insert << 2 << false << QStringList{"A1 A2 A3", "B1 B1 B1 B2"}
        << QStringList{"A1 A2 A2 A3", "B1 B1 B1 B1 B2"};
    QTest::newRow("insert under an empty cell")
        << insert << 2 << false << QStringList{"A1 . A3"} << QStringList{"A1 . . A3"};
    QTest::newRow("insert below the end holds the last drawing")
        << insert << 3 << false << QStringList{"A1 A2 A3"} << QStringList{"A1 A2 A3 A3"};
    QTest::newRow("implicit hold: always empty")
        << insert << 2 << true << QStringList{"A1 A2 A-", "B1 . . B2"}
        << QStringList{"A1 A2 . A-", "B1 . . . B2"};
    QTest::newRow("remove pulls later cells up")
        << remove << 1 << false << QStringList{"A1 A2 A3", ". B2 B3 B4"} << QStringList{"A1 A3", ". B3 B4"};
    QTest::newRow("remove past a column's end")
        << remove << 2 << false << QStringList{"A1 A2", "B1 B2 B3 B4"} << QStringList{"A1 A2", "B1 B2 B4"};
  }
  void cells() {
    QFETCH(QByteArray, command);
    QFETCH(int, frame);
    QFETCH(bool, implicitHold);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    setImplicitHold(implicitHold);
    f.setColumns(before);
    const QString dumpBefore = fullDump();
    const int history        = f.historyCount();
    runAt(command.constData(), frame);
    for (int c = 0; c < after.size(); ++c) QCOMPARE(f.column(c), after[c]);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    checkUndoRedo(dumpBefore, history);
  }

  // The range's start moves when it lies after the frame, its end when it
  // lies at or after it; undo gives back the exact range.
  void playRange_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("r0");
    QTest::addColumn<int>("r1");
    QTest::addColumn<QString>("expected");
    const QByteArray insert = "MI_InsertSceneFrame", remove = "MI_RemoveSceneFrame";
    QTest::newRow("insert before") << insert << 5 << 10 << 20 << "11-21";
    QTest::newRow("insert at start") << insert << 10 << 10 << 20 << "10-21";
    QTest::newRow("insert inside") << insert << 15 << 10 << 20 << "10-21";
    QTest::newRow("insert after") << insert << 25 << 10 << 20 << "10-20";
    QTest::newRow("remove at start") << remove << 10 << 10 << 20 << "10-19";
    QTest::newRow("remove before") << remove << 3 << 10 << 20 << "9-19";
    QTest::newRow("remove the only frame") << remove << 10 << 10 << 10 << "10-10";
    QTest::newRow("no range") << insert << 5 << 0 << -1 << "off";
  }
  void playRange() {
    QFETCH(QByteArray, command);
    QFETCH(int, frame);
    QFETCH(int, r0);
    QFETCH(int, r1);
    QFETCH(QString, expected);
    f.setColumns({"A1 A2 A3"});
    XsheetGUI::setPlayRange(r0, r1, 1, false);
    const QString rangeBefore = sceneFramesPlayRange();
    runAt(command.constData(), frame);
    QCOMPARE(sceneFramesPlayRange(), expected);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(sceneFramesPlayRange(), rangeBefore);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(sceneFramesPlayRange(), expected);
  }

  // A frame holding cells, keys, cell marks, a loop edge and a coloured tag
  // removed and put back: the locked column's cells move, its keys stay.
  void removeAndUndoRestoresEverything() {
    f.setColumns({"A1 A2 A3 A4 A5 A6", "B1 B2 B3 B4 B5 B6", "C1 C1 C1 C2"});
    TXsheet *xsh = f.xsh();
    for (int row : {0, 3, 5}) setKey(xsh, 0, row, 10 + row);
    for (int row : {1, 3, 5}) setKey(xsh, 1, row, 20 + row);
    for (int row : {3, 4}) setKey(xsh, -1, row, 30 + row);
    xsh->getColumn(1)->lock(true);
    TXshCellColumn *marked = xsh->getColumn(0)->getCellColumn();
    marked->setCellMark(3, 2);
    marked->setCellMark(5, 7);
    xsh->getColumn(2)->addLoop(1, 3);
    xsh->getColumn(0)->addLoop(3, 4);
    NavigationTags *tags = xsh->getNavigationTags();
    tags->addTag(3, "cut");
    tags->setTagColor(3, Qt::darkCyan);
    tags->addTag(5, "end");
    XsheetGUI::setPlayRange(2, 5, 1, false);
    const QString before = fullDump();
    const int history    = f.historyCount();

    runAt("MI_RemoveSceneFrame", 3);
    QCOMPARE(f.column(0), QString("A1 A2 A3 A5 A6"));
    QCOMPARE(f.column(1), QString("B1 B2 B3 B5 B6"));
    QCOMPARE(keysOf(xsh, 0), QString("0=10 4=15"));
    QCOMPARE(keysOf(xsh, 1), QString("1=21 3=23 5=25"));  // locked: keys stay
    QCOMPARE(keysOf(xsh, -1), QString("3=34"));
    QCOMPARE(marked->getCellMarks(), (QMap<int, int>{{4, 7}}));
    QCOMPARE(sceneFramesTags(xsh), QString("4:end:#ff00ff"));
    QCOMPARE(sceneFramesPlayRange(), QString("2-4"));
    QCOMPARE(f.lastHistoryText(), QString("Remove Frame  at Frame 4"));

    checkUndoRedo(before, history);
    QVERIFY(before.contains("tags 3:cut:#008080 5:end:#ff00ff"));
  }

  void insertMovesUnlockedKeysTagsAndMarks() {
    f.setColumns({"A1 A2 A3", "B1 B2 B3"});
    TXsheet *xsh = f.xsh();
    setKey(xsh, 0, 2, 1);
    setKey(xsh, 1, 2, 2);
    setKey(xsh, -1, 1, 3);
    xsh->getColumn(1)->lock(true);
    xsh->getColumn(1)->getCellColumn()->setCellMark(2, 4);
    xsh->getNavigationTags()->addTag(1, "one");
    const QString before = fullDump();
    const int history    = f.historyCount();

    runAt("MI_InsertSceneFrame", 1);
    QCOMPARE(f.column(0), QString("A1 A1 A2 A3"));
    QCOMPARE(f.column(1), QString("B1 B1 B2 B3"));
    QCOMPARE(keysOf(xsh, 0), QString("3=1"));
    QCOMPARE(keysOf(xsh, 1), QString("2=2"));
    QCOMPARE(keysOf(xsh, -1), QString("2=3"));
    QCOMPARE(xsh->getColumn(1)->getCellColumn()->getCellMarks(), (QMap<int, int>{{3, 4}}));
    QCOMPARE(sceneFramesTags(xsh), QString("2:one:#ff00ff"));
    checkUndoRedo(before, history);
  }

  void lockedCameraKeepsItsKeys() {
    f.setColumns({"A1 A2"});
    setKey(f.xsh(), -1, 1, 5);
    f.xsh()->getColumn(-1)->lock(true);
    runAt("MI_InsertSceneFrame", 0);
    QCOMPARE(keysOf(f.xsh(), -1), QString("1=5"));
    f.xsh()->getColumn(-1)->lock(false);
  }

  void historyText_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("text");
    QTest::newRow("insert at 5") << QByteArray("MI_InsertSceneFrame") << 5 << "Insert Frame  at Frame 6";
    QTest::newRow("insert at 0") << QByteArray("MI_InsertSceneFrame") << 0 << "Insert Frame  at Frame 1";
    QTest::newRow("remove at 0") << QByteArray("MI_RemoveSceneFrame") << 0 << "Remove Frame  at Frame 1";
  }
  void historyText() {
    QFETCH(QByteArray, command);
    QFETCH(int, frame);
    QFETCH(QString, text);
    f.setColumns({"A1"});
    runAt(command.constData(), frame);
    QCOMPARE(f.lastHistoryText(), text);
    TUndo *undo = TUndoManager::manager()->getUndoItem(TUndoManager::manager()->getCurrentHistoryIndex());
    QCOMPARE(undo->getHistoryType(), int(HistoryType::Xsheet));
  }

  // The sound notice follows the sheet's only when a sound column is there.
  void notices_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("withSound");
    QTest::newRow("insert") << QByteArray("MI_InsertSceneFrame") << false;
    QTest::newRow("insert, sound") << QByteArray("MI_InsertSceneFrame") << true;
    QTest::newRow("remove, sound") << QByteArray("MI_RemoveSceneFrame") << true;
  }
  void notices() {
    QFETCH(QByteArray, command);
    QFETCH(bool, withSound);
    f.setColumns({"A1 A2 A3"});
    if (withSound) soundFixtureClip(f.xsh(), 1, soundFixtureLevel("S", 4), 0, 0, 4);
    TXsheetHandle *handle = f.app()->getCurrentXsheet();
    QStringList order;
    connect(handle, &TXsheetHandle::xsheetChanged, this, [&] { order << "xsheet"; });
    connect(handle, &TXsheetHandle::xsheetSoundChanged, this, [&] { order << "sound"; });
    QSignalSpy named(f.app()->getCurrentScene(), &TSceneHandle::nameSceneChanged);
    runAt(command.constData(), 1);
    disconnect(handle, nullptr, this, nullptr);
    const QStringList expected = withSound ? QStringList{"xsheet", "sound"} : QStringList{"xsheet"};
    QCOMPARE(order, expected);
    QCOMPARE(named.count(), 1);
    if (withSound) QCOMPARE(f.xsh()->getColumn(1)->getSoundColumn() != nullptr, true);
  }
};

QTEST_MAIN(SceneFramesTest)
#include "tst_sceneframes.moc"
