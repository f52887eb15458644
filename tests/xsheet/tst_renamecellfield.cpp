// Text typed over a cell becomes cells: frame numbers, letters, level names
// and the texts of sound-text columns, each with its undo.

#include "cellfixture.h"

#include "renamecellfield.h"

#include "palettecontroller.h"
#include "tpalette.h"
#include "txshsoundtextcolumn.h"

namespace {

void setPreference(PreferencesItemId id, const QVariant &value) {
  Preferences::instance()->setValue(id, value, false);
}

}  // namespace

class RenameCellFieldTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TCellSelection m_selection;

  // Level B is in the cast; A, C and D are only in the sheet.
  void addToCast(QChar name) {
    f.m_scene->getLevelSet()->insertLevel(f.m_text.level(name).getPointer());
  }
  void giveFrameZero(QChar name) {
    TXshSimpleLevel *sl = f.m_text.level(name)->getSimpleLevel();
    sl->setFrame(TFrameId(0), sl->createEmptyFrame());
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    setPreference(showFrameNumberWithLetters, false);
    setPreference(NumberingSystem, 0);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void parse_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("letters");
    QTest::addColumn<QString>("level");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("letter");
    const int none = TFrameId::NO_FRAME, empty = TFrameId::EMPTY_FRAME;
    QTest::newRow("empty") << "" << false << "" << none << "";
    QTest::newRow("blanks only") << "  \t" << false << "" << none << "";
    QTest::newRow("number") << "12" << false << "" << 12 << "";
    QTest::newRow("trailing blanks") << "12  " << false << "" << 12 << "";
    QTest::newRow("number with a suffix") << "12a" << false << "" << 12 << "a";
    QTest::newRow("level and number") << "B 3" << false << "B" << 3 << "";
    QTest::newRow("level, blanks, suffix") << "my level  7c" << false << "my level" << 7 << "c";
    QTest::newRow("level alone") << "B" << false << "B" << none << "";
    QTest::newRow("name with blanks") << "my level" << false << "my level" << none << "";
    QTest::newRow("plus alone") << "+" << false << "" << empty << "";
    QTest::newRow("letters: number") << "12" << true << "" << 120 << "";
    QTest::newRow("letters: b") << "12b" << true << "" << 122 << "";
    QTest::newRow("letters: upper I") << "3I" << true << "" << 39 << "";
    QTest::newRow("letters: z is nothing") << "12z" << true << "" << 120 << "";
    QTest::newRow("letters: level and number") << "B 4a" << true << "B" << 41 << "";
    QTest::newRow("letters: word") << "Bx" << true << "Bx" << none << "";
    QTest::newRow("letters: two letters") << "12ab" << true << "12ab" << none << "";
    QTest::newRow("letters: level and word") << "B x" << true << "B x" << none << "";
    QTest::newRow("letters: level, two letters") << "B 1ab" << true << "B 1ab" << none << "";
    QTest::newRow("letters: plus alone") << "+" << true << "" << empty << "";
  }
  void parse() {
    QFETCH(QString, typed);
    QFETCH(bool, letters);
    QFETCH(QString, level);
    QFETCH(int, number);
    QFETCH(QString, letter);
    const XsheetGUI::TypedCellText result = XsheetGUI::parseTypedCellText(typed, letters);
    QCOMPARE(result.m_levelName, level);
    QCOMPARE(result.m_fid.getNumber(), number);
    QCOMPARE(result.m_fid.getLetter(), letter);
    QCOMPARE(result.m_fid.getZeroPadding(), 4);
  }

  // What Return writes over the selection. Rect is r0, c0, r1, c1; the field
  // sits on the first selected cell.
  void apply_data() {
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<int>>("rect");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("letters");
    QTest::addColumn<QStringList>("after");  // the same columns unless changed
    const QStringList a3 = {"A1 A2 A3"};
    const QList<int> all3 = {0, 0, 2, 0};
    QTest::newRow("number over the selection") << a3 << all3 << "12" << false
                                               << QStringList{"A12 A12 A12"};
    QTest::newRow("suffix") << a3 << all3 << "12a" << false << QStringList{"A12a A12a A12a"};
    QTest::newRow("letters") << a3 << all3 << "12b" << true << QStringList{"A122 A122 A122"};
    QTest::newRow("trailing blanks") << a3 << all3 << "12  " << false
                                     << QStringList{"A12 A12 A12"};
    QTest::newRow("another level by name") << a3 << all3 << "B 3" << false
                                           << QStringList{"B3 B3 B3"};
    QTest::newRow("another level, no frame") << a3 << all3 << "B" << false
                                             << QStringList{"B-2 B-2 B-2"};
    QTest::newRow("empty return under a drawing")
        << QStringList{"A3"} << QList<int>{1, 0, 1, 0} << "" << false << QStringList{"A3 A3"};
    QTest::newRow("empty return on a drawing keeps it")
        << QStringList{"A3 A4"} << QList<int>{1, 0, 1, 0} << "" << false
        << QStringList{"A3 A4"};
    QTest::newRow("empty return two rows below, frame 0 exists")
        << QStringList{"D3"} << QList<int>{2, 0, 2, 0} << "" << false
        << QStringList{"D3 . D0"};
    QTest::newRow("frame 0 where the level has one")
        << QStringList{"D1 D2 D3"} << QList<int>{1, 0, 2, 0} << "0" << false
        << QStringList{"D1 D0 D0"};
    QTest::newRow("frame 0 where the level has none: cleared")
        << a3 << QList<int>{1, 0, 2, 0} << "0" << false << QStringList{"A1"};
    QTest::newRow("one frame per column, each its own level")
        << QStringList{"A1 A2", "C1", "", ". . D1"} << QList<int>{0, 0, 1, 3} << "5" << false
        << QStringList{"A5 A5", "C5 C5", "", "D5 D5 D1"};
    QTest::newRow("a level found below the field")
        << QStringList{". . C2"} << QList<int>{0, 0, 0, 0} << "4" << false
        << QStringList{"C4 . C2"};
  }
  void apply() {
    QFETCH(QStringList, columns);
    QFETCH(QList<int>, rect);
    QFETCH(QString, typed);
    QFETCH(bool, letters);
    QFETCH(QStringList, after);
    setPreference(showFrameNumberWithLetters, letters);
    addToCast('B');
    giveFrameZero('D');
    f.setColumns(columns);
    f.select(m_selection, rect[0], rect[1], rect[2], rect[3]);
    const QString before = f.dump();

    XsheetGUI::applyTypedCellText(rect[0], rect[1], typed);
    for (int c = 0; c < after.size(); ++c) QCOMPARE(f.column(c), after[c]);
    // The selection stays where it was, cleared or not.
    QVERIFY(f.app()->getCurrentSelection()->getSelection() == &m_selection);
    int r0, c0, r1, c1;
    m_selection.getSelectedCells(r0, c0, r1, c1);
    QCOMPARE((QList<int>{r0, c0, r1, c1}), rect);
    if (after == columns)
      QCOMPARE(f.historyCount(), 0);
    else
      f.checkUndoRedo(before, 0);
  }

  void nothingHappens_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("cellSelection");
    QTest::newRow("unknown level without a frame") << "Q" << true;
    QTest::newRow("no cell selection") << "7" << false;
    QTest::newRow("a text naming nothing") << "+" << true;
  }
  void nothingHappens() {
    QFETCH(QString, typed);
    QFETCH(bool, cellSelection);
    f.setColumns({"A1 A2"});
    if (cellSelection) f.select(m_selection, 0, 0, 1, 0);
    const QString before = f.dump();
    XsheetGUI::applyTypedCellText(0, 0, typed);
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
  }

  // A new name with a frame makes the level; undo takes it out of the cast.
  void newLevelByName_data() {
    QTest::addColumn<int>("numbering");
    QTest::addColumn<int>("defaultType");
    QTest::addColumn<bool>("frameMade");
    QTest::addColumn<bool>("palette");
    QTest::newRow("incremental") << 0 << int(PLI_XSHLEVEL) << false << false;
    QTest::newRow("animation sheet, vector") << 1 << int(PLI_XSHLEVEL) << false << true;
    QTest::newRow("animation sheet, Kravo raster") << 1 << int(KVX_XSHLEVEL) << true << true;
    QTest::newRow("animation sheet, raster") << 1 << int(OVL_XSHLEVEL) << true << false;
  }
  void newLevelByName() {
    QFETCH(int, numbering);
    QFETCH(int, defaultType);
    QFETCH(bool, frameMade);
    QFETCH(bool, palette);
    setPreference(NumberingSystem, numbering);
    setPreference(DefLevelType, defaultType);
    PaletteController *palettes = f.app()->getPaletteController();
    for (int type : {int(PLI_XSHLEVEL), int(KVX_XSHLEVEL)})
      if (!palettes->getDefaultPalette(type)) palettes->setDefaultPalette(type, new TPalette());
    f.setColumns({"A1 A2"});
    f.select(m_selection, 0, 0, 1, 0);
    const QString before = f.dump();

    XsheetGUI::applyTypedCellText(0, 0, "N 2");
    QCOMPARE(f.column(0), QString("N2 N2"));
    TXshLevel *level = f.m_scene->getLevelSet()->getLevel(L"N");
    QVERIFY(level);
    QCOMPARE(level->getType(), numbering == 1 ? defaultType : int(KVH_XSHLEVEL));
    TXshSimpleLevel *sl = level->getSimpleLevel();
    QVERIFY(sl);
    QCOMPARE(sl->isFid(TFrameId(2)), frameMade);
    QCOMPARE(sl->getPalette() != nullptr, palette);
    if (palette) QVERIFY(sl->getPalette() != palettes->getDefaultPalette(defaultType));
    f.checkUndoRedo(before, 0);
    QVERIFY(!f.m_scene->getLevelSet()->getLevel(L"N"));
  }

  // A typed name becomes a file name: names the file-name checks refuse say
  // why and create nothing.
  void refusedLevelNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("character a file name cannot hold")
        << "a:b 2" << "The file name cannot be empty or contain any of the following characters:";
    QTest::newRow("name the system keeps") << "CON 2" << "\"CON\" is a name reserved";
  }
  void refusedLevelNames() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    f.setColumns({"A1 A2"});
    f.select(m_selection, 0, 0, 1, 0);
    const QString before = f.dump();
    XsheetGUI::applyTypedCellText(0, 0, typed);
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
    QCOMPARE(f.m_scene->getLevelSet()->getLevelCount(), 0);
    QCOMPARE(f.messages().size(), 1);
    QVERIFY2(f.messages().first().contains(message), qPrintable(f.messages().first()));
  }

  // Sound-text columns: what each row shows after typing, one text per row.
  void soundText_data() {
    QTest::addColumn<QStringList>("texts");  // the column's rows, "" for an empty cell
    QTest::addColumn<QList<int>>("rows");    // r0, r1
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("a new text in place") << QStringList{"hi"} << QList<int>{0, 0} << "yo"
                                         << QStringList{"yo"};
    QTest::newRow("the text above continues it")
        << QStringList{"hi", "yo"} << QList<int>{1, 1} << "hi" << QStringList{"hi", "hi"};
    QTest::newRow("an empty text continues the one above")
        << QStringList{"hi", "yo"} << QList<int>{1, 1} << "" << QStringList{"hi", "hi"};
    QTest::newRow("a shared text gets its own entry")
        << QStringList{"hi", "hi", "hi"} << QList<int>{1, 1} << "yo"
        << QStringList{"hi", "yo", "hi"};
    QTest::newRow("empty cells below the column's last get new texts")
        << QStringList{"hi"} << QList<int>{1, 2} << "yo" << QStringList{"hi", "yo", "yo"};
  }
  void soundText() {
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, rows);
    QFETCH(QString, typed);
    QFETCH(QStringList, after);
    TXshSoundTextColumn *column = new TXshSoundTextColumn();
    f.xsh()->insertColumn(0, column);
    column->createSoundTextLevel(0, texts);
    f.select(m_selection, rows[0], 0, rows[1], 0);
    const QString before = f.dump();
    auto shownTexts      = [&]() {
      QStringList shown;
      for (int r = 0; r < after.size(); ++r) {
        const TXshCell cell = f.xsh()->getCell(r, 0);
        TXshSoundTextLevel *level = cell.getSoundTextLevel();
        shown << (level ? level->getFrameText(cell.getFrameId().getNumber() - 1) : QString());
      }
      return shown;
    };
    const QStringList textsBefore = shownTexts();

    XsheetGUI::applyTypedCellText(rows[0], 0, typed);
    QCOMPARE(shownTexts(), after);
    f.checkUndoRedo(before, 0);
    QCOMPARE(shownTexts(), textsBefore);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(shownTexts(), after);
  }

  void soundTextInAnEmptyColumn() {
    f.xsh()->insertColumn(0, new TXshSoundTextColumn());
    f.select(m_selection, 2, 0, 2, 0);
    XsheetGUI::applyTypedCellText(2, 0, "hello");
    const TXshCell cell = f.xsh()->getCell(2, 0);
    QVERIFY(cell.getSoundTextLevel());
    QCOMPARE(cell.getFrameId().getNumber(), 1);
    QCOMPARE(cell.getSoundTextLevel()->getFrameText(0), QString("hello"));
    QCOMPARE(f.lastHistoryText(), QString("Change Text at Column 1  Frame 3"));
  }

  void lockedSoundTextColumnIsLeftAlone() {
    TXshSoundTextColumn *column = new TXshSoundTextColumn();
    f.xsh()->insertColumn(0, column);
    column->createSoundTextLevel(0, {"hi"});
    column->lock(true);
    f.select(m_selection, 0, 0, 0, 0);
    XsheetGUI::applyTypedCellText(0, 0, "yo");
    QCOMPARE(f.historyCount(), 0);
  }

  void renameCellUndo() {
    f.setColumns({"A1 A2"});
    const QString before = f.dump();
    XsheetGUI::RenameCellUndo *undo =
        new XsheetGUI::RenameCellUndo(1, 0, f.xsh()->getCell(1, 0), TXshCell());
    undo->redo();
    TUndoManager::manager()->add(undo);
    QCOMPARE(f.column(0), QString("A1"));
    QCOMPARE(f.lastHistoryText(), QString("Rename Cell  at Column 1  Frame 2"));
    f.checkUndoRedo(before, 0);
  }
};

QTEST_MAIN(RenameCellFieldTest)
#include "tst_renamecellfield.moc"
