// Sheets of long holds make a small file; whatever the writer writes, the
// reader takes back whole. At the reader's bounds a scene saves and reopens;
// past them the save refuses it before anything is written.

#include "kravoscene.h"
#include "tlevelset.h"
#include "txshchildlevel.h"
#include "texception.h"
#include "tproject.h"
#include "txsheet.h"
#include "txshcell.h"
#include "txshleveltypes.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

class SceneFileLongSheetsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::shared_ptr<TProject> m_project;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_project = std::make_shared<TProject>();
    QVERIFY(m_project->save(TFilePath(m_dir.path()) + "proj/proj.zmrproject"));
  }
  void longSheetsSaveAndReopen_data();
  void longSheetsSaveAndReopen();
};

void SceneFileLongSheetsTest::longSheetsSaveAndReopen_data() {
  QTest::addColumn<int>("columns");
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("hold");
  QTest::addColumn<int>("subXsheets");
  // Empty when the scene is saved; else what the refusal says.
  QTest::addColumn<QString>("refusal");
  QTest::newRow("60 columns of 172,800 frames") << 60 << 172800 << 2400 << 0 << "";
  QTest::newRow("100 columns of 100,000 frames") << 100 << 100000 << 10000 << 0 << "";
  QTest::newRow("3 columns of 999,999 frames") << 3 << 999999 << 999999 << 0 << "";
  QTest::newRow("a column of 1,000,000 frames: the longest") << 1 << 1000000 << 1000000 << 0 << "";
  QTest::newRow("a column of 1,000,001 frames")
      << 1 << 1000001 << 1000001 << 0 << "column 1 has cells beyond row 1000000";
  QTest::newRow("100,000 columns of one cell: the most") << 100000 << 1 << 1 << 0 << "";
  QTest::newRow("100,001 columns")
      << 100001 << 1 << 1 << 0 << "a sheet has more than 100000 columns";
  QTest::newRow("2,000 sub-xsheets: the most") << 1 << 1 << 1 << 2000 << "";
  QTest::newRow("2,001 sub-xsheets") << 1 << 1 << 1 << 2001 << "more than 2000 sub-xsheets";
}

void SceneFileLongSheetsTest::longSheetsSaveAndReopen() {
  QFETCH(int, columns);
  QFETCH(int, rows);
  QFETCH(int, hold);
  QFETCH(int, subXsheets);
  QFETCH(QString, refusal);
  const TFilePath path = TFilePath(m_dir.path()) + "proj/scenes/long.zmr";
  QFile::remove(path.getQString());
  // Column c holds drawing k + c over the k-th stretch of rows.
  auto drawingAt = [&](int c, int r) { return r / hold + c + 1; };
  {
    KravoScene scene;
    scene.setProject(m_project);
    TXshLevel *level = scene.createNewLevel(PLI_XSHLEVEL, L"A");
    for (int i = 0; i < subXsheets; ++i) QVERIFY(scene.createNewLevel(CHILD_XSHLEVEL));
    std::vector<TXshCell> cells;
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < rows; r += hold) {
        const int n = std::min(hold, rows - r);
        cells.assign(size_t(n), TXshCell(level, TFrameId(drawingAt(c, r))));
        QVERIFY(scene.getTopXsheet()->setCells(r, c, n, cells.data()));
      }
    try {
      scene.save(path);
      QVERIFY2(refusal.isEmpty(), "the writer saved a scene past a bound");
    } catch (const TException &e) {
      const QString message = QString::fromStdWString(e.getMessage());
      QVERIFY2(!refusal.isEmpty() && message.contains(refusal), qPrintable(message));
      QVERIFY(!QFile::exists(path.getQString()));
      QVERIFY(!QFile::exists(path.getQString() + ".tmp"));
      return;
    }
  }
  KravoScene reopened;
  try {
    reopened.load(path);
  } catch (const TException &e) {
    QFAIL(qPrintable(QString::fromStdWString(e.getMessage())));
  }
  TXsheet *xsh = reopened.getTopXsheet();
  QCOMPARE(xsh->getColumnCount(), columns);
  QCOMPARE(xsh->getFrameCount(), rows);
  int children = 0;
  for (int i = 0; i < reopened.getLevelSet()->getLevelCount(); ++i)
    if (reopened.getLevelSet()->getLevel(i)->getChildLevel()) ++children;
  QCOMPARE(children, subXsheets);
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; r += hold)
      for (int row : {r, std::min(r + hold, rows) - 1}) {
        const TXshCell cell = xsh->getCell(row, c);
        QVERIFY(cell.m_level && cell.m_level->getName() == L"A");
        QCOMPARE(cell.m_frameId.getNumber(), drawingAt(c, row));
      }
  QVERIFY(xsh->getCell(rows, 0).isEmpty());
}

QTEST_GUILESS_MAIN(SceneFileLongSheetsTest)
#include "tst_scenefile_longsheets.moc"
