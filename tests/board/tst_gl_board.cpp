// The preproduction board as it appears on screen, with three entries.

#include "cellfixture.h"

#include "../dialogshot.h"
#include "preproductionboard.h"

#include <QtTest>

class BoardShotTest : public QObject {
  Q_OBJECT

  CellFixture m_f;
  QTemporaryDir m_dir;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_f.initProgram();
  }
  void cleanupTestCase() { m_f.cleanupProgram(); }

  // The tool bar's buttons above the entries; the title shows the dirty mark.
  void boardShot() {
    m_f.newScene();
    PreproductionBoard board;
    board.resize(520, 260);
    // A picture shows its thumbnail; a missing scene its broken picture.
    QImage picture(160, 90, QImage::Format_RGB32);
    picture.fill(QColor(70, 140, 200));
    for (const QString &name : {"sky.png", "sea.png"}) {
      QVERIFY(picture.save(m_dir.filePath(name)));
      board.list()->addFile(name, m_dir.filePath(name), -1);
      picture.fill(QColor(40, 90, 60));
    }
    board.list()->addFile("sc012.zmr", m_dir.filePath("sc012.zmr"), -1);
    const QImage shot = shootShownWindow(&board, QDir(m_dir.path()), "board.png");
    QVERIFY(!shot.isNull());
    QCOMPARE(board.windowTitle(), QString("Preproduction Board - untitled*"));
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 4)
      for (int x = 0; x < shot.width(); x += 4) colours.insert(shot.pixel(x, y));
    QVERIFY(colours.size() > 3);
  }
};

QTEST_MAIN(BoardShotTest)
#include "tst_gl_board.moc"
