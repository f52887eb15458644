// Adding, inserting, renumbering and duplicating frames of a level: each
// command's result on vector, colour-mapped and full-colour levels, its one
// history entry, and its undo and redo giving back the exact level, hooks,
// palette and sheet; the refusals and the cases at the edges.

#include "levelstripfixture.h"

#include "filmstripcommand.h"
#include "levelstripinstall.h"

#include "hookset.h"
#include "onionskinmask.h"
#include "tframehandle.h"
#include "tonionskinmaskhandle.h"

class FrameNumberingTest : public QObject {
  Q_OBJECT

  LevelStripFixture f;

  using L = LevelStripFixture;

  // The level's drawings written for the kind: "v3" becomes "k3" or "r3".
  static QString forKind(QString frames, int type) {
    const QChar kind = type == PLI_XSHLEVEL ? 'v' : type == KVX_XSHLEVEL ? 'k' : 'r';
    return frames.replace(":v", QString(":") + kind);
  }

  // A hook that moves from frame to frame, so that the dumps see the hooks
  // follow the renumbering.
  static void addHook(TXshSimpleLevel *sl) {
    Hook *hook = sl->getHookSet()->addHook();
    int k      = 0;
    for (const TFrameId &fid : sl->getFids()) {
      ++k;
      hook->setAPos(fid, TPointD(k, 2 * k));
      hook->setBPos(fid, TPointD(-k, 0));
    }
  }

  // command: "addFrames" (args "start end step"), "insert", "renumber"
  // (args "start step"), "table" (args "3>5 1>2"), "duplicate"; selected:
  // the frames given to it. Answers the selection as the command left it.
  static QString run(TXshSimpleLevel *sl, const QString &command, const QString &selected,
                     const QString &args) {
    std::set<TFrameId> frames = L::fids(selected);
    QList<int> numbers;
    if (command != "table")
      for (const QString &arg : args.split(' ', Qt::SkipEmptyParts)) numbers << arg.toInt();
    if (command == "addFrames")
      FilmstripCmd::addFrames(sl, numbers.value(0), numbers.value(1), numbers.value(2));
    else if (command == "insert")
      FilmstripCmd::insert(sl, frames, true);
    else if (command == "renumber")
      FilmstripCmd::renumber(sl, frames, numbers.value(0), numbers.value(1));
    else if (command == "duplicate")
      FilmstripCmd::duplicate(sl, frames, true);
    else if (command == "table") {
      std::vector<std::pair<TFrameId, TFrameId>> table;
      for (const QString &entry : args.split(' ', Qt::SkipEmptyParts))
        table.emplace_back(L::fid(entry.section('>', 0, 0)), L::fid(entry.section('>', 1, 1)));
      FilmstripCmd::renumber(sl, table, false);
    } else
      qFatal("unknown command");
    QStringList tokens;
    for (const TFrameId &fid : frames) tokens << L::idText(fid);
    return tokens.join(' ');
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
  void cleanup() {
    Preferences::instance()->setValue(syncLevelRenumberWithXsheet, true, false);
    f.app()->getCurrentOnionSkin()->setOnionSkinMask(OnionSkinMask());
    f.app()->getCurrentFrame()->setFrame(0);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Level A has frames 1 to 5 (drawings v1 to v5), the sheet shows them
  // once each in column 0.
  void commands_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("synced");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("framesAfter");
    QTest::addColumn<QString>("cellsAfter");
    QTest::addColumn<QString>("selectionAfter");
    QTest::addColumn<QString>("history");
    for (int type : {PLI_XSHLEVEL, KVX_XSHLEVEL, OVL_XSHLEVEL}) {
      const QString kind = type == PLI_XSHLEVEL ? "vector" : type == KVX_XSHLEVEL ? "cm" : "raster";
      auto row = [&](const QString &name) -> QTestData & {
        return QTest::newRow(qPrintable(kind + " " + name)) << type;
      };
      row("add frames") << true << "addFrames" << "" << "1 10 3"
                         << "1:v- 2:v1 3:v2 4:v- 5:v3 6:v4 7:v- 8:v5 10:v-"
                         << "A2 A3 A5 A6 A8" << ""
                         << "Add Frames  : Level A : Frame 1, 4, 7, 10";
      row("insert") << true << "insert" << "3" << ""
                     << "1:v1 2:v2 3:v- 4:v3 5:v4 6:v5" << "A1 A2 A4 A5 A6" << "3"
                     << "Insert  : Level A";
      row("insert two") << true << "insert" << "2 4" << ""
                         << "1:v1 2:v- 3:v2 4:v- 5:v3 6:v4 7:v5" << "A1 A3 A5 A6 A7" << "2 4"
                         << "Insert  : Level A";
      row("renumber") << true << "renumber" << "2 3" << "10 10"
                       << "1:v1 4:v4 5:v5 10:v2 20:v3" << "A1 A10 A20 A4 A5" << "10 20"
                       << "Renumber  : Level A";
      row("table taken id") << true << "table" << "" << "3>5"
                             << "1:v1 2:v2 4:v4 5:v5 5a:v3" << "A1 A2 A5a A4 A5" << ""
                             << "Renumber  : Level A";
      row("table swap") << true << "table" << "" << "1>2 2>1"
                         << "1:v2 2:v1 3:v3 4:v4 5:v5" << "A2 A1 A3 A4 A5" << ""
                         << "Renumber  : Level A";
      row("duplicate") << true << "duplicate" << "2 3" << ""
                        << "1:v1 2:v2 3:v3 4:v2 5:v3 6:v4 7:v5" << "A1 A2 A3 A6 A7" << "2 3"
                        << "Duplicate  : Level A";
    }
    // Without the sync the cells keep their ids (and so show other drawings).
    QTest::newRow("insert not synced")
        << int(PLI_XSHLEVEL) << false << "insert" << "3" << ""
        << "1:v1 2:v2 3:v- 4:v3 5:v4 6:v5" << "A1 A2 A3 A4 A5" << "3" << "Insert  : Level A";
    QTest::newRow("renumber not synced")
        << int(PLI_XSHLEVEL) << false << "renumber" << "2 3" << "10 10"
        << "1:v1 4:v4 5:v5 10:v2 20:v3" << "A1 A2 A3 A4 A5" << "10 20" << "Renumber  : Level A";
  }
  void commands() {
    QFETCH(int, type);
    QFETCH(bool, synced);
    QFETCH(QString, command);
    QFETCH(QString, selected);
    QFETCH(QString, args);
    QFETCH(QString, framesAfter);
    QFETCH(QString, cellsAfter);
    QFETCH(QString, selectionAfter);
    QFETCH(QString, history);
    Preferences::instance()->setValue(syncLevelRenumberWithXsheet, synced, false);
    TXshSimpleLevel *sl = f.makeLevel(type, "1 2 3 4 5");
    addHook(sl);
    f.setColumns({"A1 A2 A3 A4 A5"});
    const QString before = f.levelDump();

    QCOMPARE(run(sl, command, selected, args), selectionAfter);
    QCOMPARE(L::frames(sl), forKind(framesAfter, type));
    QCOMPARE(f.column(0), cellsAfter);
    QCOMPARE(f.lastHistoryText(), history);
    QVERIFY(sl->getDirtyFlag());
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    f.checkLevelUndoRedo(before, 0);
  }

  // A renumbering keeps the frame being edited and the fixed onion-skin marks
  // on their drawings, both ways through undo and redo; the relative marks,
  // counted from the current frame, go with it. On scene frames the marks
  // name rows, and nothing moves. Level A: frames 1 to 5; places count from 0.
  void renumberCarriesCurrentFrameAndMarks_data() {
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("before");  // current frame, fixed places, the faded one
    QTest::addColumn<QString>("after");
    QTest::newRow("current renumbered") << true << "renumber" << "2" << "10 1"
                                        << "2 | 1 4 | 1" << "10 | 3 4 | 4";
    QTest::newRow("other renumbered") << true << "renumber" << "1" << "20 1"
                                      << "3 | 0 2 | 0" << "3 | 1 4 | 4";
    QTest::newRow("table swap") << true << "table" << "" << "1>2 2>1"
                                << "1 | 0 2 | 0" << "2 | 1 2 | 1";
    QTest::newRow("mark past the end") << true << "renumber" << "1" << "20 1"
                                       << "2 | 0 7 | 0" << "2 | 4 7 | 4";
    QTest::newRow("scene frames") << false << "renumber" << "2" << "10 1"
                                  << "2 | 1 4 | 1" << "2 | 1 4 | 1";
  }
  void renumberCarriesCurrentFrameAndMarks() {
    QFETCH(bool, editing);
    QFETCH(QString, command);
    QFETCH(QString, selected);
    QFETCH(QString, args);
    QFETCH(QString, before);
    QFETCH(QString, after);
    TXshSimpleLevel *sl = f.makeLevel(PLI_XSHLEVEL, "1 2 3 4 5");
    f.setColumns({"A1 A2 A3 A4 A5"});
    TFrameHandle *frame = f.app()->getCurrentFrame();
    frame->setFid(L::fid(before.section(" | ", 0, 0)));
    if (!editing) frame->setFrame(0);
    OnionSkinMask mask;
    mask.enable(true);
    for (const QString &place : before.section(" | ", 1, 1).split(' '))
      mask.setFos(place.toInt(), true);
    mask.setFosOpacity(before.section(" | ", 2, 2).toInt(), 0.25);
    mask.setMos(-1, true);
    mask.setMos(2, true);
    f.app()->getCurrentOnionSkin()->setOnionSkinMask(mask);

    // "current | fixed places | faded place", the relative marks unchanged.
    auto state = [&] {
      const OnionSkinMask now = f.app()->getCurrentOnionSkin()->getOnionSkinMask();
      QStringList places, faded;
      for (int i = 0; i < now.getFosCount(); ++i) {
        places << QString::number(now.getFos(i));
        if (now.getFosOpacity(now.getFos(i)) == 0.25) faded << QString::number(now.getFos(i));
      }
      if (now.getMosCount() != 2 || now.getMos(0) != -1 || now.getMos(1) != 2 ||
          frame->isEditingLevel() != editing)
        return QString("relative marks or frame kind changed");
      return QStringList{L::idText(frame->getFid()), places.join(' '), faded.join(' ')}.join(
          " | ");
    };
    QCOMPARE(state(), before);
    run(sl, command, selected, args);
    QCOMPARE(state(), after);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(state(), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(state(), after);
  }

  // Making room moves a frame past a lettered one (3 to 4 past 3a); undo
  // gives each drawing its own id back, and the cells follow both ways.
  void undoPastLetters_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("framesAfter");
    QTest::addColumn<QString>("cellsAfter");
    QTest::newRow("insert") << "insert" << "3" << "" << "1:v1 2:v2 3:v- 3a:v4 4:v3 5:v5"
                            << "A1 A2 A4 A3a A5";
    QTest::newRow("add frames") << "addFrames" << "3 3 1" << "" << "1:v1 2:v2 3:v- 3a:v4 4:v3 5:v5"
                                << "A1 A2 A4 A3a A5";
    QTest::newRow("duplicate") << "duplicate" << "2" << "" << "1:v1 2:v2 3:v2 3a:v4 4:v3 5:v5"
                               << "A1 A2 A4 A3a A5";
  }
  void undoPastLetters() {
    QFETCH(QString, command);
    QFETCH(QString, selected);
    QFETCH(QString, args);
    QFETCH(QString, framesAfter);
    QFETCH(QString, cellsAfter);
    TXshSimpleLevel *sl = f.makeLevel(PLI_XSHLEVEL, "1 2 3 3a 4");
    f.setColumns({"A1 A2 A3 A3a A4"});
    const QString before = f.levelDump();
    if (command == "addFrames")
      run(sl, command, "", selected);
    else
      run(sl, command, selected, args);
    QCOMPARE(L::frames(sl), framesAfter);
    QCOMPARE(f.column(0), cellsAfter);
    f.checkLevelUndoRedo(before, 0);
  }

  // The redo of an insertion into a colour-mapped level gives every frame
  // a drawing of its own: one shared drawing would paint them all at once.
  void insertRedoGivesOwnDrawings() {
    TXshSimpleLevel *sl = f.makeLevel(KVX_XSHLEVEL, "1 2 3");
    FilmstripCmd::insert(sl, L::fids("2 4"), true);
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(L::frames(sl), QString("1:k1 2:k- 3:k2 4:k- 5:k3"));
    QVERIFY(sl->getFrame(L::fid("2")) != sl->getFrame(L::fid("4")));
  }

  // Nothing changes and nothing enters the history.
  void refused_data() {
    QTest::addColumn<QString>("level");  // "" or "read-only", "subsequence", "null"
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("message");
    for (const QString &level : {"read-only", "subsequence", "null"}) {
      QTest::newRow(qPrintable(level + QString(" add"))) << level << "addFrames" << "" << "1 3 1" << "";
      QTest::newRow(qPrintable(level + QString(" insert"))) << level << "insert" << "2" << "" << "";
      QTest::newRow(qPrintable(level + QString(" renumber")))
          << level << "renumber" << "2" << "7 1" << "";
      QTest::newRow(qPrintable(level + QString(" table"))) << level << "table" << "" << "2>7" << "";
      QTest::newRow(qPrintable(level + QString(" duplicate")))
          << level << "duplicate" << "2" << "" << "";
    }
    QTest::newRow("add from 0") << "" << "addFrames" << "" << "0 3 1" << "";
    QTest::newRow("add step 0") << "" << "addFrames" << "" << "1 3 0" << "";
    QTest::newRow("add end before start") << "" << "addFrames" << "" << "3 2 1" << "";
    QTest::newRow("insert nothing") << "" << "insert" << "" << "" << "";
    QTest::newRow("renumber from 0") << "" << "renumber" << "2" << "0 1" << "";
    QTest::newRow("renumber step 0") << "" << "renumber" << "2" << "7 0" << "";
    QTest::newRow("renumber onto a frame kept")
        << "" << "renumber" << "2 3" << "4 1" << "can't renumber: frame conflict";
    QTest::newRow("table of a missing frame") << "" << "table" << "" << "2>7 9>8" << "";
    QTest::newRow("duplicate nothing") << "" << "duplicate" << "" << "" << "";
  }
  void refused() {
    QFETCH(QString, level);
    QFETCH(QString, command);
    QFETCH(QString, selected);
    QFETCH(QString, args);
    QFETCH(QString, message);
    TXshSimpleLevel *sl = f.makeLevel(PLI_XSHLEVEL, "1 2 3 4 5");
    f.setColumns({"A1 A2 A3 A4 A5"});
    sl->setIsReadOnly(level == "read-only");
    sl->setIsSubsequence(level == "subsequence");
    const QString before = f.levelDump();

    const QString selection = run(level == "null" ? nullptr : sl, command, selected, args);
    QCOMPARE(f.levelDump(), before);
    QCOMPARE(f.historyCount(), 0);
    QVERIFY(!sl->getDirtyFlag());
    QCOMPARE(f.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    if (command == "renumber") QCOMPARE(selection, selected);
    sl->setIsReadOnly(false);
    sl->setIsSubsequence(false);
  }

  // Letters: a frame whose new id is taken takes the next free letter, and
  // when they run out nothing happens.
  void tableLettersRunOut() {
    QStringList frames{"1", "2", "3", "4", "5"};
    for (char c = 'a'; c <= 'z'; ++c) frames << QString("5") + c;
    TXshSimpleLevel *sl  = f.makeLevel(PLI_XSHLEVEL, frames.join(' '));
    const QString before = f.levelDump();
    FilmstripCmd::renumber(sl, {{L::fid("3"), L::fid("5")}}, false);
    QCOMPARE(f.levelDump(), before);
    QCOMPARE(f.historyCount(), 0);
  }

  // The forced flag makes the cells follow both ways whatever the
  // preference says.
  void tableForcedCells() {
    Preferences::instance()->setValue(syncLevelRenumberWithXsheet, false, false);
    TXshSimpleLevel *sl = f.makeLevel(PLI_XSHLEVEL, "1 2 3");
    f.setColumns({"A1 A2 A3 A2"});
    const QString before = f.levelDump();
    FilmstripCmd::renumber(sl, {{L::fid("2"), L::fid("7")}}, true);
    QCOMPARE(L::ids(sl), QString("1 3 7"));
    QCOMPARE(f.column(0), QString("A1 A7 A3 A7"));
    f.checkLevelUndoRedo(before, 0);
  }

  // Selected 1a and 2, start 1, step 1: plain 1 and 2; 2 keeps its id.
  void renumberDropsLetters() {
    TXshSimpleLevel *sl = f.makeLevel(PLI_XSHLEVEL, "1a 2");
    std::set<TFrameId> frames = L::fids("1a 2");
    FilmstripCmd::renumber(sl, frames, 1, 1);
    QCOMPARE(L::frames(sl), QString("1:v1 2:v2"));
    QCOMPARE(frames, L::fids("1 2"));
  }

  // The copy of a lettered frame keeps the letter.
  void duplicateLettered() {
    TXshSimpleLevel *sl = f.makeLevel(PLI_XSHLEVEL, "1 2 3 3a 4");
    std::set<TFrameId> frames = L::fids("3a");
    FilmstripCmd::duplicate(sl, frames, true);
    QCOMPARE(L::frames(sl), QString("1:v1 2:v2 3:v3 3a:v4 4:v5 4a:v4"));
    // A copy, not the drawing itself.
    QVERIFY(sl->getFrame(L::fid("4a")) != sl->getFrame(L::fid("3a")));
  }

  // Frames made in an empty level get the usual padding and separator.
  void addFramesToEmptyLevel() {
    TXshSimpleLevel *sl = f.makeLevel(PLI_XSHLEVEL, "");
    FilmstripCmd::addFrames(sl, 2, 4, 2);
    QCOMPARE(L::frames(sl), QString("2:v- 4:v-"));
    for (const TFrameId &fid : sl->getFids()) {
      QCOMPARE(fid.getZeroPadding(), 4);
      QCOMPARE(fid.getStartSeqInd(), '.');
    }
  }

  // A frame of a lettered level's template: padding and separator of the
  // first frame.
  void addFramesKeepsTemplate() {
    TXshSimpleLevel *sl = f.makeLevel(PLI_XSHLEVEL, "");
    sl->setFrame(TFrameId(1, QString(), 3, '_'), L::drawing(PLI_XSHLEVEL, 1));
    FilmstripCmd::addFrames(sl, 3, 3, 1);
    QCOMPARE(sl->getFids().back().getZeroPadding(), 3);
    QCOMPARE(sl->getFids().back().getStartSeqInd(), '_');
  }

  // One drawing over another id, without a history entry; the empty and
  // the no-frame ids copy nothing.
  void duplicateFrameWithoutUndo() {
    TXshSimpleLevel *sl = f.makeLevel(PLI_XSHLEVEL, "1 2");
    FilmstripCmd::duplicateFrameWithoutUndo(sl, L::fid("1"), L::fid("4"));
    QCOMPARE(L::frames(sl), QString("1:v1 2:v2 4:v1"));
    QVERIFY(sl->getFrame(L::fid("4")) != sl->getFrame(L::fid("1")));
    const QString before = L::frames(sl);
    FilmstripCmd::duplicateFrameWithoutUndo(sl, TFrameId(TFrameId::EMPTY_FRAME), L::fid("2"));
    FilmstripCmd::duplicateFrameWithoutUndo(sl, TFrameId(TFrameId::NO_FRAME), L::fid("2"));
    FilmstripCmd::duplicateFrameWithoutUndo(sl, L::fid("1"), TFrameId(TFrameId::NO_FRAME));
    QCOMPARE(L::frames(sl), before);
    QCOMPARE(f.historyCount(), 0);
  }

  // One drawing to a wanted id, a taken one getting a letter; no history.
  void renumberDrawing() {
    TXshSimpleLevel *sl = f.makeLevel(PLI_XSHLEVEL, "1 2 4");
    f.setColumns({"A1 A2"});
    FilmstripCmd::renumberDrawing(sl, L::fid("2"), L::fid("4"));
    QCOMPARE(L::frames(sl), QString("1:v1 4:v3 4a:v2"));
    QCOMPARE(f.column(0), QString("A1 A4a"));
    FilmstripCmd::renumberDrawing(sl, L::fid("9"), L::fid("5"));
    QCOMPARE(L::ids(sl), QString("1 4 4a"));
    QCOMPARE(f.historyCount(), 0);
  }

  // The records keep their level: undo and redo still work once the level
  // left the cast and nothing else holds it.
  void recordsKeepTheirLevel_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("args");
    QTest::newRow("add") << "addFrames" << "" << "1 3 1";
    QTest::newRow("insert") << "insert" << "2" << "";
    QTest::newRow("renumber") << "renumber" << "2" << "7 1";
    QTest::newRow("table") << "table" << "" << "2>7";
    QTest::newRow("duplicate") << "duplicate" << "2" << "";
  }
  void recordsKeepTheirLevel() {
    QFETCH(QString, command);
    QFETCH(QString, selected);
    QFETCH(QString, args);
    TXshSimpleLevelP sl(new TXshSimpleLevel(L"B"));
    sl->setType(PLI_XSHLEVEL);
    sl->setFrame(TFrameId(1), L::drawing(PLI_XSHLEVEL, 1));
    sl->setFrame(TFrameId(2), L::drawing(PLI_XSHLEVEL, 2));
    f.m_scene->getLevelSet()->insertLevel(sl.getPointer());
    run(sl.getPointer(), command, selected, args);
    const QString after = L::frames(sl.getPointer());
    QVERIFY(f.m_scene->getLevelSet()->removeLevel(sl.getPointer()));
    TXshSimpleLevel *raw = sl.getPointer();
    sl                   = TXshSimpleLevelP();
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(L::frames(raw), QString("1:v1 2:v2"));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(L::frames(raw), after);
  }
};

QTEST_MAIN(FrameNumberingTest)
#include "tst_framenumbering.moc"
