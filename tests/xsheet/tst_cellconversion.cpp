// Converting the vector drawings of a run of cells: into a new colour-mapped
// level beside them, or into simplified vector drawings in place.

#include "cellfixture.h"
#include "drawingfixture.h"

#include "hookset.h"
#include "levelstripinstall.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tiio.h"
#include "tlevelset.h"
#include "tsystem.h"

#include <QDir>
#include <QFile>

class CellConversionTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TCellSelection m_selection;
  QTemporaryDir m_project;
  TXshSimpleLevel *m_level = nullptr;

  // Drawing k of level A draws in style k, so a conversion shows where each went.
  void makeLevelA() {
    m_level = f.m_scene->createNewLevel(PLI_XSHLEVEL, L"A")->getSimpleLevel();
    for (int k = 1; k <= 3; ++k) {
      TVectorImageP image = flatDrawing(10.0 * k);
      image->getStroke(0)->setStyle(k);
      m_level->setFrame(TFrameId(k), image);
    }
  }

  void expose(int col, const std::vector<int> &frames) {
    for (size_t r = 0; r < frames.size(); ++r)
      if (frames[r] > 0) f.xsh()->setCell(int(r), col, TXshCell(m_level, TFrameId(frames[r])));
  }

  // The frame numbers of a column's cells, 0 for an empty cell.
  QList<int> numbers(int col, int rows) const {
    QList<int> out;
    for (int r = 0; r < rows; ++r) {
      const TXshCell cell = f.xsh()->getCell(r, col, false, false);
      out << (cell.isEmpty() ? 0 : cell.getFrameId().getNumber());
    }
    return out;
  }

  QString drawingsFolder() const { return m_project.filePath("drawings"); }

private slots:
  void initTestCase() {
    installLevelStripServices();
    f.initProgram();
    initImageIo();
    Preferences::instance()->setValue(EnableImplicitHold, false, false);
  }
  void init() {
    f.newScene();
    QVERIFY(useProjectIn(f.m_scene, m_project.path()));
    for (const QString &file : QDir(drawingsFolder()).entryList(QDir::Files))
      QFile::remove(drawingsFolder() + "/" + file);
    makeLevelA();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void refusals_data() {
    QTest::addColumn<QList<int>>("rect");
    QTest::addColumn<QString>("message");
    QTest::newRow("two columns, both of the level")
        << QList<int>{0, 0, 1, 1} << "Please select only one column for this command.";
    QTest::newRow("starting on an empty cell")
        << QList<int>{3, 0, 4, 0} << "This command only works on vector cells.";
    QTest::newRow("starting on another kind of level")
        << QList<int>{0, 2, 0, 2} << "This command only works on vector cells.";
    QTest::newRow("an empty cell further down")
        << QList<int>{1, 0, 3, 0} << "All selected cells must belong to the same level.";
    QTest::newRow("another level further down")
        << QList<int>{0, 3, 1, 3} << "All selected cells must belong to the same level.";
  }
  void refusals() {
    QFETCH(QList<int>, rect);
    QFETCH(QString, message);
    expose(0, {1, 2, 3});
    expose(1, {1, 2});
    TXshSimpleLevel *raster = f.m_scene->createNewLevel(KVX_XSHLEVEL, L"K")->getSimpleLevel();
    f.xsh()->setCell(0, 2, TXshCell(raster, TFrameId(1)));
    expose(3, {1});
    f.m_text.set(f.xsh(), 3, ". B1");
    const QString before = f.dump();

    for (const char *command : {"MI_ConvertToKravoRaster", "MI_ConvertVectorToVector"}) {
      RkGui::ScriptedAnswers::clear();
      f.select(m_selection, rect[0], rect[1], rect[2], rect[3]);
      f.run(command);
      QCOMPARE(f.messages(), QStringList{message});
      QCOMPARE(f.dump(), before);
      QCOMPARE(f.historyCount(), 0);
    }
  }

  void convertsToANewColorMappedLevel() {
    for (const char *taken : {"A.wbn", "A1.wbn"}) {
      QFile file(drawingsFolder() + "/" + taken);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    expose(0, {3, 3, 1, 2});
    f.app()->getCurrentColumn()->setColumnIndex(0);
    f.app()->getCurrentFrame()->setFrame(7);
    f.select(m_selection, 0, 0, 3, 0);
    const QString before = f.dump();

    f.run("MI_ConvertToKravoRaster");
    TXshSimpleLevel *sl = f.xsh()->getCell(0, 1).getSimpleLevel();
    QVERIFY(sl);
    QCOMPARE(sl->getName(), std::wstring(L"A2"));
    QCOMPARE(sl->getType(), int(KVX_XSHLEVEL));
    QCOMPARE(numbers(1, 5), QList<int>({1, 1, 2, 3, 0}));
    QCOMPARE(stylesOf(sl->getFrame(TFrameId(1))), std::set<int>{3});
    QCOMPARE(stylesOf(sl->getFrame(TFrameId(2))), std::set<int>{1});
    QCOMPARE(stylesOf(sl->getFrame(TFrameId(3))), std::set<int>{2});
    QCOMPARE(TRasterCM32P(TKravoImageP(sl->getFrame(TFrameId(1)))->getRaster())->getSize(),
             f.m_scene->getCurrentCamera()->getRes());
    QVERIFY(TSystem::doesExistFileOrLevel(f.m_scene->decodeFilePath(sl->getPath())));
    QCOMPARE(QString::fromStdWString(
                 f.m_scene->decodeFilePath(sl->getPath()).getParentDir().getWideString()),
             drawingsFolder());
    QCOMPARE(numbers(0, 4), QList<int>({3, 3, 1, 2}));

    // Undo takes the column out; redo writes the cells the command wrote,
    // wherever the current frame is.
    const QString after = XsheetText::dump(f.xsh());
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(f.xsh()->getColumnCount(), 1);
    // The new level leaves the cast with its column.
    QCOMPARE(f.dump(), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(XsheetText::dump(f.xsh()), after);
    QCOMPARE(numbers(1, 5), QList<int>({1, 1, 2, 3, 0}));
  }

  void simplifiesVectorsInPlace() {
    expose(0, {2, 1, 2});
    f.select(m_selection, 0, 0, 2, 0);
    const TImageP old1 = m_level->getFrame(TFrameId(1)), old3 = m_level->getFrame(TFrameId(3));
    const QString before = f.dump();

    f.run("MI_ConvertVectorToVector");
    QCOMPARE(f.lastHistoryText(), QString("Simplify Vectors : Level A"));
    QCOMPARE(f.dump(), before);
    QVERIFY(m_level->getFrame(TFrameId(1)) != old1);
    QCOMPARE(stylesOf(m_level->getFrame(TFrameId(1))), std::set<int>{1});
    QCOMPARE(stylesOf(m_level->getFrame(TFrameId(2))), std::set<int>{2});
    QCOMPARE(m_level->getFrame(TFrameId(3)), old3);
    QCOMPARE(f.m_scene->getLevelSet()->getLevelCount(), 1);

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(heightOf(m_level->getFrame(TFrameId(1))), 10.0);
    QCOMPARE(heightOf(m_level->getFrame(TFrameId(2))), 20.0);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(stylesOf(m_level->getFrame(TFrameId(2))), std::set<int>{2});
    QVERIFY(m_level->getFrame(TFrameId(2))->getType() == TImage::VECTOR);
  }

  // Undo gives the level back the hooks it had, not those the change left.
  void undoGivesTheHooksBack() {
    Hook *hook = m_level->getHookSet()->addHook();
    hook->setAPos(TFrameId(1), TPointD(4, 4));
    expose(0, {1, 2});
    f.select(m_selection, 0, 0, 1, 0);

    f.run("MI_ConvertVectorToVector");
    QVERIFY(TUndoManager::manager()->undo());
    hook = m_level->getHookSet()->getHook(0);
    hook->setAPos(TFrameId(1), TPointD(9, 9));
    QCOMPARE(hook->getAPos(TFrameId(2)), TPointD(9, 9));
  }
};

QTEST_MAIN(CellConversionTest)
#include "tst_cellconversion.moc"
