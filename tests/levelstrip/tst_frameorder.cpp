// Reversing, swinging, stepping and keeping every n-th frame of a level:
// each command's result on every kind of level, with and without the sheet
// following, its one history entry, and undo and redo giving back the exact
// level and sheet; the parked drawings of "each" outliving a newer record.

#include "levelstripfixture.h"
#include "parkedimages.h"

#include "filmstripcommand.h"
#include "levelstripinstall.h"

#include "timagecache.h"

class FrameOrderTest : public QObject {
  Q_OBJECT

  LevelStripFixture f;

  using L = LevelStripFixture;

  static QString forKind(QString frames, int type) {
    const QChar kind = type == PLI_XSHLEVEL ? 'v' : type == KVX_XSHLEVEL ? 'k' : 'r';
    return frames.replace(":v", QString(":") + kind);
  }

  // Answers the selection as the command left it.
  static QString run(TXshSimpleLevel *sl, const QString &command, const QString &selected,
                     int count) {
    std::set<TFrameId> frames = L::fids(selected);
    if (command == "reverse")
      FilmstripCmd::reverse(sl, frames);
    else if (command == "swing")
      FilmstripCmd::swing(sl, frames);
    else if (command == "step")
      FilmstripCmd::step(sl, frames, count);
    else if (command == "each")
      FilmstripCmd::each(sl, frames, count);
    else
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
  void cleanup() { Preferences::instance()->setValue(syncLevelRenumberWithXsheet, true, false); }
  void cleanupTestCase() { f.cleanupProgram(); }

  // The level's frames carry drawings v1, v2, ... in order; the sheet shows
  // each frame once, in order.
  void commands_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("synced");
    QTest::addColumn<QString>("framesBefore");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("framesAfter");
    QTest::addColumn<QString>("cellsAfter");
    QTest::addColumn<QString>("selectionAfter");
    QTest::addColumn<QString>("history");
    for (int type : {PLI_XSHLEVEL, KVX_XSHLEVEL, OVL_XSHLEVEL}) {
      const QString kind = type == PLI_XSHLEVEL ? "vector" : type == KVX_XSHLEVEL ? "cm" : "raster";
      auto row = [&](const QString &name) -> QTestData & {
        return QTest::newRow(qPrintable(kind + " " + name)) << type;
      };
      row("reverse three") << true << "1 2 3 4 5" << "reverse" << "1 2 3" << 0
                           << "1:v3 2:v2 3:v1 4:v4 5:v5" << "A3 A2 A1 A4 A5" << "1 2 3"
                           << "Reverse  : Level A";
      row("reverse apart") << true << "1 2 3 4 5" << "reverse" << "1 3 5" << 0
                           << "1:v5 2:v2 3:v3 4:v4 5:v1" << "A5 A2 A3 A4 A1" << "1 3 5"
                           << "Reverse  : Level A";
      row("swing") << true << "1 2 3 4 5 6" << "swing" << "1 2 3 4" << 0
                   << "1:v1 2:v2 3:v3 4:v4 5:v3 6:v2 7:v1 8:v5 9:v6" << "A1 A2 A3 A4 A8 A9"
                   << "1 2 3 4" << "Swing  : Level A";
      row("step 2") << true << "1 2 3" << "step" << "1 2 3" << 2
                    << "1:v1 2:v1 3:v2 4:v2 5:v3 6:v3" << "A1 A3 A5" << "" << "Step 2  : Level A";
      row("step 3") << true << "1 2 3 4" << "step" << "2" << 3
                    << "1:v1 2:v2 3:v2 4:v2 5:v3 6:v4" << "A1 A2 A5 A6" << ""
                    << "Step 3  : Level A";
      row("each 2") << true << "1 2 3 4 5" << "each" << "1 2 3 4 5" << 2
                    << "1:v1 3:v3 5:v5" << "A1 A2 A3 A4 A5" << "" << "Each 2  : Level A";
    }
    // Without the sync the cells keep their ids: the sequence plays reversed.
    QTest::newRow("reverse not synced")
        << int(PLI_XSHLEVEL) << false << "1 2 3 4 5" << "reverse" << "1 2 3" << 0
        << "1:v3 2:v2 3:v1 4:v4 5:v5" << "A1 A2 A3 A4 A5" << "1 2 3" << "Reverse  : Level A";
    QTest::newRow("step not synced")
        << int(PLI_XSHLEVEL) << false << "1 2 3" << "step" << "1 2 3" << 2
        << "1:v1 2:v1 3:v2 4:v2 5:v3 6:v3" << "A1 A2 A3" << "" << "Step 2  : Level A";
    QTest::newRow("swing lettered")
        << int(PLI_XSHLEVEL) << true << "1 2 3 3a 4" << "swing" << "3 3a" << 0
        << "1:v1 2:v2 3:v3 3a:v4 4:v5 4a:v3" << "A1 A2 A3 A3a A4" << "3 3a" << "Swing  : Level A";
    // Making room moves 3 to 4 past 3a: undo matches the frames by drawing.
    QTest::newRow("swing past a letter")
        << int(PLI_XSHLEVEL) << true << "1 2 3 3a" << "swing" << "1 2" << 0
        << "1:v1 2:v2 3:v1 3a:v4 4:v3" << "A1 A2 A4 A3a" << "1 2" << "Swing  : Level A";
    // A selected id the level lacks (1) steps nothing, and undo erases only
    // the copy.
    QTest::newRow("step over a missing frame")
        << int(PLI_XSHLEVEL) << true << "2 3" << "step" << "1 2" << 2
        << "2:v1 3:v1 4:v2" << "A2 A4" << "" << "Step 2  : Level A";
    // One frame: nothing to swing, yet an entry in the history.
    QTest::newRow("swing one") << int(PLI_XSHLEVEL) << true << "1 2 3" << "swing" << "2" << 0
                               << "1:v1 2:v2 3:v3" << "A1 A2 A3" << "2" << "Swing  : Level A";
    QTest::newRow("each 3") << int(PLI_XSHLEVEL) << true << "1 2 3 4 5 6 7" << "each"
                            << "1 2 3 4 5 6 7" << 3 << "1:v1 4:v4 7:v7"
                            << "A1 A2 A3 A4 A5 A6 A7" << "" << "Each 3  : Level A";
  }
  void commands() {
    QFETCH(int, type);
    QFETCH(bool, synced);
    QFETCH(QString, framesBefore);
    QFETCH(QString, command);
    QFETCH(QString, selected);
    QFETCH(int, count);
    QFETCH(QString, framesAfter);
    QFETCH(QString, cellsAfter);
    QFETCH(QString, selectionAfter);
    QFETCH(QString, history);
    Preferences::instance()->setValue(syncLevelRenumberWithXsheet, synced, false);
    TXshSimpleLevel *sl = f.makeLevel(type, framesBefore);
    QStringList cells;
    for (const TFrameId &fid : sl->getFids()) cells << "A" + L::idText(fid);
    f.setColumns({cells.join(' ')});
    const QString before  = f.levelDump();
    const int cacheBefore = parkedImageCount();

    QCOMPARE(run(sl, command, selected, count), selectionAfter);
    QCOMPARE(L::frames(sl), forKind(framesAfter, type));
    QCOMPARE(f.column(0), cellsAfter);
    QCOMPARE(f.lastHistoryText(), history);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    f.checkLevelUndoRedo(before, 0);
    // Copies are drawings of their own.
    std::set<const TImage *> images;
    for (const TFrameId &fid : sl->getFids())
      if (TImageP image = sl->getFrame(fid)) QVERIFY(images.insert(image.getPointer()).second);
    // Only the records' parked drawings stay in the cache, and they go with
    // the records.
    TUndoManager::manager()->reset();
    QCOMPARE(parkedImageCount(), cacheBefore);
  }

  void refused_data() {
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("command");
    for (const QString &level : {"read-only", "subsequence", "null", "nothing selected"})
      for (const QString &command : {"reverse", "swing", "step", "each"})
        QTest::newRow(qPrintable(level + " " + command)) << level << command;
  }
  void refused() {
    QFETCH(QString, level);
    QFETCH(QString, command);
    TXshSimpleLevel *sl = f.makeLevel(PLI_XSHLEVEL, "1 2 3 4");
    f.setColumns({"A1 A2 A3 A4"});
    sl->setIsReadOnly(level == "read-only");
    sl->setIsSubsequence(level == "subsequence");
    const QString before = f.levelDump();
    const QString selected = level == "nothing selected" ? "" : "1 2 3";
    QCOMPARE(run(level == "null" ? nullptr : sl, command, selected, 2), selected);
    QCOMPARE(f.levelDump(), before);
    QCOMPARE(f.historyCount(), 0);
    sl->setIsReadOnly(false);
    sl->setIsSubsequence(false);
  }

  // "each" done, undone, done again: the first record, dropped from the
  // history by the second, must not take the drawings the second parked,
  // so undoing the second brings frame 2 back with its drawing.
  void eachParkingOutlivesOlderRecord() {
    TXshSimpleLevel *sl = f.makeLevel(PLI_XSHLEVEL, "1 2 3");
    std::set<TFrameId> frames = L::fids("1 2 3");
    FilmstripCmd::each(sl, frames, 2);
    QCOMPARE(L::frames(sl), QString("1:v1 3:v3"));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(L::frames(sl), QString("1:v1 2:v2 3:v3"));

    frames = L::fids("1 2 3");
    FilmstripCmd::each(sl, frames, 2);
    QCOMPARE(f.historyCount(), 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(L::frames(sl), QString("1:v1 2:v2 3:v3"));
    QVERIFY(TUndoManager::manager()->redo());
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(L::frames(sl), QString("1:v1 2:v2 3:v3"));
  }

  // Undo and redo still work once the level left the cast and only the
  // records hold it.
  void recordsKeepTheirLevel_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("reverse") << "reverse";
    QTest::newRow("swing") << "swing";
    QTest::newRow("step") << "step";
    QTest::newRow("each") << "each";
  }
  void recordsKeepTheirLevel() {
    QFETCH(QString, command);
    TXshSimpleLevelP sl(new TXshSimpleLevel(L"B"));
    sl->setType(PLI_XSHLEVEL);
    for (int k = 1; k <= 3; ++k) sl->setFrame(TFrameId(k), L::drawing(PLI_XSHLEVEL, k));
    f.m_scene->getLevelSet()->insertLevel(sl.getPointer());
    run(sl.getPointer(), command, "1 2 3", 2);
    const QString after = L::frames(sl.getPointer());
    QVERIFY(f.m_scene->getLevelSet()->removeLevel(sl.getPointer()));
    TXshSimpleLevel *raw = sl.getPointer();
    sl                   = TXshSimpleLevelP();
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(L::frames(raw), QString("1:v1 2:v2 3:v3"));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(L::frames(raw), after);
  }
};

QTEST_MAIN(FrameOrderTest)
#include "tst_frameorder.moc"
