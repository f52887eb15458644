// Merge Wbn Levels: the refusals before any question, the merged level with
// one frame per distinct pair of drawings, where it is written, the user's
// clipboard left alone, and one undo giving the columns back.

#include "matchlinefixture.h"

#include "mergecmapped.h"
#include "mergecmappedcommand.h"

#include "columnselection.h"
#include "commandmanager.h"
#include "tlevelset.h"
#include "tstageobject.h"
#include "tstageobjectid.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

class MergeCmappedTest : public QObject {
  Q_OBJECT

  MatchlineFixture f;
  TColumnSelection m_columns;
  QTemporaryDir m_dir;

  void selectColumns(const std::set<int> &columns) {
    m_columns.selectNone();
    for (int c : columns) m_columns.selectColumn(c, true);
    f.app()->getCurrentSelection()->setSelection(&m_columns);
  }
  static void runCommand(const char *id) { QVERIFY(CommandManager::instance()->execute(id)); }
  QStringList cast() const {
    QStringList names;
    for (int i = 0; i < f.m_scene->getLevelSet()->getLevelCount(); ++i)
      names << QString::fromStdWString(f.m_scene->getLevelSet()->getLevel(i)->getName());
    names.sort();
    return names;
  }

  // D shows A, A, B in column 0 (ink 1 on rows 1 and 2); M shows X three
  // times in column 1 (ink 3 on row 6). D is saved at <dir>/D.wbn.
  TXshSimpleLevel *m_dst = nullptr, *m_match = nullptr;
  void twoColumns() {
    m_dst = f.level(KVX_XSHLEVEL, L"D");
    m_dst->setPath(TFilePath(m_dir.filePath("D.wbn").toStdWString()));
    m_dst->setFrame(TFrameId(1), inkLine(1, 1, 2));
    m_dst->setFrame(TFrameId(2), inkLine(1, 2, 2));
    f.expose(0, m_dst, {1, 1, 2});
    m_match = f.level(KVX_XSHLEVEL, L"M");
    m_match->setFrame(TFrameId(1), inkLine(3, 6));
    f.expose(1, m_match, {1, 1, 1});
  }
  static int inkAt(const TXshSimpleLevel *sl, int frame, int y) {
    TKravoImageP image = sl->getFrame(TFrameId(frame), false);
    const TPixelCM32 p = image->getCMapped()->pixels(y)[0];
    return p.getTone() == 255 ? -1 : p.getInk();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    f.initProgram();
  }
  void init() {
    f.newScene();
    Preferences::instance()->setValue(EnableImplicitHold, false, false);
  }
  void cleanup() {
    f.app()->getCurrentSelection()->setSelection(nullptr);
    RkGui::ScriptedAnswers::clear();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // A vector column is refused before the save dialog is shown.
  void vectorColumnRefusedFirst() {
    twoColumns();
    TXshSimpleLevel *vector = f.level(PLI_XSHLEVEL, L"V");
    vector->setFrame(TFrameId(1), flatDrawing(3));
    f.expose(2, vector, {1});
    const QString before = f.dump();
    selectColumns({0, 2});
    runCommand("MI_MergeCmapped");
    QCOMPARE(f.messages(), QStringList({"Match lines can be applied to Smart Raster levels only."}));
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
  }

  // The merged level stands at the destination's place, one frame per
  // distinct pair (A over X, B over X), named and placed as chosen; the
  // matching column is gone; the clipboard keeps the user's text; one undo
  // gives everything back, and undo after redo leaves no extra level.
  void mergeAndUndo() {
    twoColumns();
    TStageObject *key = f.xsh()->getStageObject(TStageObjectId::ColumnId(0));
    key->setKeyframeWithoutUndo(1);
    QGuiApplication::clipboard()->setText("the user's text");
    const QString before    = f.dump();
    const QStringList cast0 = cast();
    const QString dBefore   = levelText(m_dst);
    selectColumns({0, 1});
    RkGui::ScriptedAnswers::pushText(QString());
    runCommand("MI_MergeCmapped");

    QCOMPARE(f.messages(), QStringList({" Merge Wbn Levels"}));
    QCOMPARE(f.historyCount(), 1);
    const TXshCell cell = f.xsh()->getCell(0, 0, false, false);
    TXshSimpleLevel *merged = cell.getSimpleLevel();
    QVERIFY(merged);
    QCOMPARE(merged->getPath(), TFilePath(m_dir.filePath("D_merged.wbn").toStdWString()));
    QCOMPARE(int(merged->getFids().size()), 2);
    QCOMPARE(f.xsh()->getCell(1, 0, false, false).getFrameId(), TFrameId(1));
    QCOMPARE(f.xsh()->getCell(2, 0, false, false).getFrameId(), TFrameId(2));
    QCOMPARE(inkAt(merged, 1, 1), 1);
    QCOMPARE(inkAt(merged, 1, 6), 3);
    QCOMPARE(inkAt(merged, 2, 2), 1);
    QCOMPARE(inkAt(merged, 2, 6), 3);
    QVERIFY(f.xsh()->isColumnEmpty(1));
    QVERIFY(f.xsh()->getStageObject(TStageObjectId::ColumnId(0))->isKeyframe(1));
    QVERIFY(cast().contains(QString::fromStdWString(merged->getName())));
    // The clone the merge painted on has left the cast; the user's level stays.
    QVERIFY(!cast().contains("D_merged_"));
    QVERIFY(cast().contains("D"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("the user's text"));

    const QString after     = f.dump();
    const QStringList cast1 = cast();
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(f.dump(), before);
    QCOMPARE(cast(), cast0);
    QCOMPARE(levelText(m_dst), dBefore);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(f.dump(), after);
    QCOMPARE(cast(), cast1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(f.dump(), before);
    QCOMPARE(cast(), cast0);
  }

  // The matching drawing's red line stays red where the merged palette
  // holds its id with another colour: the red style is added once.
  void matchKeepsItsColours() {
    twoColumns();
    m_match->getPalette()->getStyle(3)->setMainColor(TPixel32(255, 0, 0));
    const int stylesBefore = m_dst->getPalette()->getStyleCount();
    selectColumns({0, 1});
    RkGui::ScriptedAnswers::pushText(QString());
    runCommand("MI_MergeCmapped");
    TXshSimpleLevel *merged = f.xsh()->getCell(0, 0, false, false).getSimpleLevel();
    QVERIFY(merged && merged->getPalette());
    const TPalette *palette = merged->getPalette();
    for (int frame : {1, 2}) {
      const int ink = inkAt(merged, frame, 6);
      QVERIFY(ink > 0);
      QCOMPARE(palette->getStyle(ink)->getMainColor(), TPixel32(255, 0, 0));
    }
    QCOMPARE(inkAt(merged, 1, 6), inkAt(merged, 2, 6));
    QCOMPARE(palette->getStyleCount(), stylesBefore + 1);
    // The destination's own lines keep theirs.
    QCOMPARE(palette->getStyle(inkAt(merged, 1, 1))->getMainColor(),
             m_dst->getPalette()->getStyle(1)->getMainColor());
  }

  // Ok to the overwrite question keeps the existing file until the merged
  // level is saved; Cancel keeps the dialog open.
  void existingLevelIsNotDeleted_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("history");
    QTest::newRow("ok") << 1 << 1;
    QTest::newRow("cancel") << 2 << 0;
  }
  void existingLevelIsNotDeleted() {
    QFETCH(int, answer);
    QFETCH(int, history);
    twoColumns();
    QFile existing(m_dir.filePath("D_merged.wbn"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("kept");
    existing.close();
    selectColumns({0, 1});
    RkGui::ScriptedAnswers::pushText(QString());
    RkGui::ScriptedAnswers::push(answer);
    runCommand("MI_MergeCmapped");
    const QString question =
        QString("Level %1 already exists! Are you sure you want to overwrite it?")
            .arg(TFilePath(m_dir.filePath("D_merged.wbn").toStdWString()).getQString());
    QCOMPARE(f.messages(), QStringList({" Merge Wbn Levels", question}));
    QCOMPARE(f.historyCount(), history);
    QVERIFY(QFile::exists(m_dir.filePath("D_merged.wbn")));
    TUndoManager::manager()->reset();
    QFile::remove(m_dir.filePath("D_merged.wbn"));
  }

  // The copy the merge paints on: one clone level per level, a drawing shown
  // on several rows copied once, the column right of the range made room
  // for and taken away again by undo.
  void cloneWithoutSaving() {
    twoColumns();
    const QString before = f.dump();
    TCellSelection::Range range(0, 0, 2, 0);
    doCloneLevelNoSave(range, "C_", true);
    const TXshCell copy = f.xsh()->getCell(0, 1, false, false);
    TXshSimpleLevel *clone = copy.getSimpleLevel();
    QVERIFY(clone && clone != m_dst);
    QCOMPARE(int(clone->getFids().size()), 2);
    QCOMPARE(f.xsh()->getCell(2, 1, false, false).getFrameId(), TFrameId(2));
    QVERIFY(clone->getPalette() && clone->getPalette() != m_dst->getPalette());
    QCOMPARE(f.xsh()->getCell(0, 2, false, false).getSimpleLevel(), m_match);
    QCOMPARE(f.historyCount(), 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(f.dump(), before);
  }

  // A held drawing is merged once; a row with only a matching drawing gets a
  // blank frame holding just that drawing.
  void distinctPairsOnly() {
    TXshSimpleLevel *dst = f.level(KVX_XSHLEVEL, L"D");
    dst->setFrame(TFrameId(1), inkLine(1, 1));
    f.expose(0, dst, {1, 1, TFrameId(), 1});
    TXshSimpleLevel *match = f.level(KVX_XSHLEVEL, L"M");
    match->setFrame(TFrameId(1), inkLine(3, 6));
    f.expose(1, match, {1, 1, 1, 1});
    mergeCmapped(0, 1, m_dir.filePath("R.wbn"));
    TXshSimpleLevel *merged = f.xsh()->getCell(0, 0, false, false).getSimpleLevel();
    QVERIFY(merged && merged != dst);
    QCOMPARE(int(merged->getFids().size()), 2);
    QCOMPARE(f.xsh()->getCell(2, 0, false, false).getFrameId(), TFrameId(2));
    QCOMPARE(inkAt(merged, 2, 1), -1);
    QCOMPARE(inkAt(merged, 2, 6), 3);
    QCOMPARE(f.xsh()->getCell(3, 0, false, false).getFrameId(), TFrameId(1));
  }
};

QTEST_MAIN(MergeCmappedTest)
#include "tst_mergecmapped.moc"
