// Autorenumber over the selected cells, and the level commands under it:
// renumbering a level's frames (cells following, clashes taking letters),
// duplicating and clearing frames, and adding missing levels to the cast.

#include "cellfixture.h"

#include "cellrenumber.h"
#include "filmstripcommand.h"
#include "levelcommand.h"
#include "levelstripinstall.h"

#include "tlevelset.h"
#include "tstroke.h"
#include "txshsimplelevel.h"

#include <QSignalSpy>

#include <algorithm>

class CellRenumberTest : public QObject {
  Q_OBJECT

  CellFixture f;

  TXshSimpleLevel *level(QChar name) { return f.m_text.level(name)->getSimpleLevel(); }

  // Frames as "1 2 5a"; each gets a drawing of its own.
  void setFrames(QChar name, const QString &frames) {
    TXshSimpleLevel *sl = level(name);
    sl->clearFrames();
    for (const QString &token : frames.split(' ', Qt::SkipEmptyParts)) {
      TVectorImage *image = new TVectorImage;
      image->addStroke(new TStroke({TThickPoint(0, 0, 1), TThickPoint(token.toInt(), 1, 1)}));
      sl->setFrame(f.m_text.cell(name + token).m_frameId, TImageP(image));
    }
  }
  QString frames(QChar name) {
    QStringList tokens;
    for (const TFrameId &fid : level(name)->getFids())
      tokens << QString::number(fid.getNumber()) + fid.getLetter();
    return tokens.join(' ');
  }
  static TFrameId fid(const QString &text) { return XsheetText().cell("A" + text).m_frameId; }
  // The sheet and the frames of levels A and B: all an undo must give back.
  QString state() { return f.dump() + "\nA: " + frames('A') + "\nB: " + frames('B'); }

  void checkUndoRedo(const QString &before) {
    const QString after = state();
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(state(), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(state(), after);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(state(), before);
  }

private slots:
  void initTestCase() {
    installLevelStripServices();
    f.initProgram();
  }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    Preferences::instance()->setValue(syncLevelRenumberWithXsheet, true, false);
  }
  void cleanupTestCase() {
    Preferences::instance()->setValue(syncLevelRenumberWithXsheet, true, false);
    f.cleanupProgram();
  }

  // Column 0 is selected from r0 to its end; column 1 shows the same
  // drawings elsewhere and follows their new numbers.
  void autorenumber_data() {
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("framesA");
    QTest::addColumn<QString>("framesB");
    QTest::addColumn<int>("r0");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("framesAfterA");
    QTest::addColumn<QString>("framesAfterB");
    QTest::addColumn<QString>("drawing2At");  // the new id of drawing A2
    QTest::newRow("first starts decide")
        << QStringList{"A1 A1 A2 A2 A1 A3", "A3 A2"} << "1 2 3" << "" << 0
        << QStringList{"A1 A1 A3 A3 A1 A6", "A6 A3"} << "1 3 6" << "" << "3";
    QTest::newRow("from inside a hold") << QStringList{"A1 A1 A2"} << "1 2" << "" << 1
                                        << QStringList{"A1 A1 A3"} << "1 3" << "" << "3";
    QTest::newRow("a frame kept takes the number")
        << QStringList{"A1 A1 A1 A1 A2"} << "1 2 5" << "" << 0
        << QStringList{"A1 A1 A1 A1 A5a"} << "1 5 5a" << "" << "5a";
    QTest::newRow("two levels") << QStringList{"A1 B1 A2 B2"} << "1 2" << "1 2" << 0
                                << QStringList{"A1 B2 A3 B4"} << "1 3" << "2 4" << "3";
    QTest::newRow("a cell without its frame") << QStringList{"A1 A7 A2"} << "1 2" << "" << 0
                                              << QStringList{"A1 A7 A3"} << "1 3" << "" << "3";
  }
  void autorenumber() {
    QFETCH(QStringList, columns);
    QFETCH(QString, framesA);
    QFETCH(QString, framesB);
    QFETCH(int, r0);
    QFETCH(QStringList, after);
    QFETCH(QString, framesAfterA);
    QFETCH(QString, framesAfterB);
    QFETCH(QString, drawing2At);
    f.setColumns(columns);
    setFrames('A', framesA);
    setFrames('B', framesB);
    TImageP drawing2 = level('A')->getFrame(fid("2"));
    TCellSelection selection;
    f.select(selection, r0, 0, columns[0].count(' '), 0);
    const QString before = state();

    f.run("MI_Autorenumber");
    QStringList result;
    for (int c = 0; c < columns.size(); ++c) result << f.column(c);
    QCOMPARE(result, after);
    QCOMPARE(frames('A'), framesAfterA);
    QCOMPARE(frames('B'), framesAfterB);
    QCOMPARE(level('A')->getFrame(fid(drawing2At)), drawing2);
    QCOMPARE(f.historyCount(), 1);
    QCOMPARE(f.lastHistoryText(), QString("Autorenumber"));
    checkUndoRedo(before);
  }

  // Over two columns, right to left, one step; each way the sheet hears of
  // it once, after every level is renumbered.
  void autorenumberNotifiesOnce() {
    f.setColumns({"A1 A2", "B1 B1 B2"});
    setFrames('A', "1 2");
    setFrames('B', "1 2");
    TCellSelection selection;
    f.select(selection, 0, 0, 2, 1);
    const QString before = state();
    QSignalSpy changed(f.app()->getCurrentXsheet(), SIGNAL(xsheetChanged()));

    f.run("MI_Autorenumber");
    QCOMPARE(frames('B'), QString("1 3"));
    QCOMPARE(changed.count(), 1);
    changed.clear();
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(state(), before);
    QCOMPARE(changed.count(), 1);
    changed.clear();
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(changed.count(), 1);
  }

  // A new id that a frame kept already holds takes the next free letter;
  // cells with letters keep theirs.
  void renumberLetters_data() {
    QTest::addColumn<QString>("framesBefore");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("framesAfter");
    QTest::addColumn<QString>("cellsAfter");
    QTest::newRow("clash") << "1 2 4" << "A1 A2 A4" << "1" << "4" << "2 4 4a" << "A4a A2 A4";
    QTest::newRow("clash past letters") << "1 2 4 4a" << "A1 A4a" << "1" << "4" << "2 4 4a 4b"
                                        << "A4b A4a";
    QTest::newRow("a lettered frame") << "1 2 2a 3" << "A2a A3" << "2a" << "5a" << "1 2 3 5a"
                                      << "A5a A3";
    QTest::newRow("lettered clash") << "1 2a 4a" << "A2a A4a" << "2a" << "4a" << "1 4a 4b"
                                    << "A4b A4a";
  }
  void renumberLetters() {
    QFETCH(QString, framesBefore);
    QFETCH(QString, cells);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, framesAfter);
    QFETCH(QString, cellsAfter);
    f.setColumns({cells});
    setFrames('A', framesBefore);
    const QString before = state();

    FilmstripCmd::renumber(level('A'), {{fid(from), fid(to)}}, true);
    QCOMPARE(frames('A'), framesAfter);
    QCOMPARE(f.column(0), cellsAfter);
    QCOMPARE(f.historyCount(), 1);
    checkUndoRedo(before);
  }

  // Nothing for a level that cannot change or a frame it does not hold; the
  // cells stay when neither the caller nor the preference asks for them.
  void renumberRefused_data() {
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only") << "read-only";
    QTest::newRow("subsequence") << "subsequence";
    QTest::newRow("missing frame") << "missing frame";
  }
  void renumberRefused() {
    QFETCH(QString, reason);
    f.setColumns({"A1 A2"});
    setFrames('A', "1 2");
    level('A')->setIsReadOnly(reason == "read-only");
    level('A')->setIsSubsequence(reason == "subsequence");
    const QString before = state();
    const TFrameId second = fid(reason == "missing frame" ? "3" : "2");
    FilmstripCmd::renumber(level('A'), {{fid("1"), fid("5")}, {second, fid("6")}}, true);
    QCOMPARE(state(), before);
    QCOMPARE(f.historyCount(), 0);
    FilmstripCmd::renumber(nullptr, {{fid("1"), fid("5")}}, true);
  }

  void renumberWithoutCells() {
    Preferences::instance()->setValue(syncLevelRenumberWithXsheet, false, false);
    f.setColumns({"A1 A2"});
    setFrames('A', "1 2");
    FilmstripCmd::renumber(level('A'), {{fid("2"), fid("3")}}, false);
    QCOMPARE(frames('A'), QString("1 3"));
    QCOMPARE(f.column(0), QString("A1 A2"));
  }

  // Copies go after the last frame copied, keeping its letter; the run of
  // frames standing on each copy's id moves up by one up to its first gap
  // (a lettered frame beside it stays), and the cells follow while
  // renumbering is synced with the sheet.
  void duplicate_data() {
    QTest::addColumn<QString>("framesBefore");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("framesAfter");
    QTest::addColumn<QString>("cellsAfter");  // the cells were "A1 A3 A3a A4 A6"
    QTest::addColumn<QString>("moved");
    QTest::newRow("making room") << "1 2 3 3a 4 6" << "2" << "1 2 3 3a 4 5 6"
                                 << "A1 A4 A3a A5 A6" << "3>4 4>5";
    QTest::newRow("into a gap") << "1 2 3 3a 4 6" << "4" << "1 2 3 3a 4 5 6"
                                << "A1 A3 A3a A4 A6" << "";
    QTest::newRow("two with a letter") << "1 2 2a 3 3a 4 6" << "1 2a" << "1 2 2a 3 3a 4 4a 5a 6"
                                       << "A1 A3 A5a A4 A6" << "3a>5a";
  }
  void duplicate() {
    QFETCH(QString, framesBefore);
    QFETCH(QString, copied);
    QFETCH(QString, framesAfter);
    QFETCH(QString, cellsAfter);
    QFETCH(QString, moved);
    f.setColumns({"A1 A3 A3a A4 A6"});
    setFrames('A', framesBefore);
    std::set<TFrameId> fids;
    for (const QString &token : copied.split(' ')) fids.insert(fid(token));
    const QString before = state();
    std::map<TFrameId, TFrameId> moves;

    FilmstripCmd::duplicate(level('A'), fids, true, &moves);
    QStringList movedTokens;
    for (const auto &move : moves)
      movedTokens << QString("%1%2>%3%4")
                         .arg(move.first.getNumber())
                         .arg(move.first.getLetter())
                         .arg(move.second.getNumber())
                         .arg(move.second.getLetter());
    QCOMPARE(movedTokens.join(' '), moved);
    QCOMPARE(frames('A'), framesAfter);
    QCOMPARE(f.column(0), cellsAfter);
    // The first frame's copy comes right after the last frame copied.
    const TFrameId first = fid(copied.split(' ').first());
    const TFrameId copy(fids.rbegin()->getNumber() + 1, fids.rbegin()->getLetter());
    TImageP source = level('A')->getFrame(first), duplicated = level('A')->getFrame(copy);
    QVERIFY(duplicated && duplicated != source);
    QCOMPARE(duplicated->getBBox(), source->getBBox());
    QCOMPARE(f.historyCount(), 1);
    checkUndoRedo(before);
  }

  void duplicateRefused() {
    setFrames('A', "1 2");
    level('A')->setIsReadOnly(true);
    std::set<TFrameId> fids{fid("1")};
    FilmstripCmd::duplicate(level('A'), fids, true);
    QCOMPARE(frames('A'), QString("1 2"));
    QCOMPARE(f.historyCount(), 0);
  }

  void duplicateFrameWithoutUndo() {
    setFrames('A', "1 2");
    FilmstripCmd::duplicateFrameWithoutUndo(level('A'), fid("1"), fid("2"));
    TImageP one = level('A')->getFrame(fid("1")), two = level('A')->getFrame(fid("2"));
    QVERIFY(one != two);
    QCOMPARE(two->getBBox(), one->getBBox());
    FilmstripCmd::duplicateFrameWithoutUndo(level('A'), fid("1"), TFrameId(TFrameId::NO_FRAME));
    QCOMPARE(frames('A'), QString("1 2"));
    QCOMPARE(f.historyCount(), 0);
  }

  // Cleared frames keep their ids and lose their drawings, unless a frame
  // lies outside the range the level may be edited in.
  void clear() {
    setFrames('A', "1 2 3");
    TImageP old = level('A')->getFrame(fid("2"));
    std::set<TFrameId> fids{fid("2"), fid("3")};
    FilmstripCmd::clear(level('A'), fids);
    QCOMPARE(frames('A'), QString("1 2 3"));
    TVectorImageP cleared = level('A')->getFrame(fid("2"));
    QVERIFY(cleared && cleared->getStrokeCount() == 0);
    QVERIFY(TUndoManager::manager()->undo());
    // Undo writes a copy of the old drawing back.
    QVERIFY(level('A')->getFrame(fid("2"))->getBBox() == old->getBBox());
    old = level('A')->getFrame(fid("2"));

    level('A')->setIsReadOnly(true);
    level('A')->setEditableRange(0, 1, L"me");
    FilmstripCmd::clear(level('A'), fids);
    QCOMPARE(level('A')->getFrame(fid("2")), old);
    QCOMPARE(f.historyCount(), 1);
  }

  // Levels the cast lacks join it, a taken name giving way to a free one;
  // one undo takes them out and gives the names back.
  void addMissingLevelsToCast_data() {
    QTest::addColumn<bool>("fromColumns");
    QTest::newRow("levels") << false;
    QTest::newRow("columns") << true;
  }
  void addMissingLevelsToCast() {
    QFETCH(bool, fromColumns);
    f.m_scene->createNewLevel(PLI_XSHLEVEL, L"A");
    f.setColumns({"A1 B1"});
    const QString before = f.dump();
    QVERIFY(before.endsWith("cast: A"));

    if (fromColumns) {
      LevelCmd::addMissingLevelsToCast(QList<TXshColumnP>{TXshColumnP(f.xsh()->getColumn(0))});
    } else {
      std::set<TXshLevel *> levels{level('A'), level('B'),
                                   f.m_scene->getLevelSet()->getLevel(L"A")};
      LevelCmd::addMissingLevelsToCast(levels);
    }
    QStringList cast = f.dump().section('\n', -1).split(' ');
    std::sort(cast.begin(), cast.end());
    QCOMPARE(cast.join(' '), QString("A A_2 B cast:"));
    f.checkUndoRedo(before, 0);
    QCOMPARE(QString::fromStdWString(level('A')->getName()), QString("A"));

    LevelCmd::addMissingLevelsToCast(QList<TXshColumnP>());
    QCOMPARE(f.historyCount(), 1);
  }
};

QTEST_MAIN(CellRenumberTest)
#include "tst_cellrenumber.moc"
