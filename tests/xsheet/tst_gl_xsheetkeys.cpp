// Keys on the exposure sheet as a user sees them on a real display: a small
// scene with eased keys, a cycling column and a loop, grabbed from the screen.

#include "cellareaimage.h"
#include "cellfixture.h"

#include "cellarea.h"
#include "keyframeselection.h"
#include "orientation.h"
#include "stylesheet.h"
#include "tstageobject.h"
#include "txshcolumn.h"
#include "txshsimplelevel.h"
#include "xsheetviewer.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

class TestXsheetKeysOnScreen : public QObject {
  Q_OBJECT

  CellFixture f;

  void setKey(int col, int row, double easeIn, double easeOut) {
    cellAreaSetKey(f.xsh(), col, row, easeIn, easeOut);
  }

private slots:
  void initTestCase() {
    f.initProgram();
    qApp->setStyleSheet(RkGui::builtInStyleSheet());
  }
  void init() { f.newScene(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  void keysCycleAndLoopOnScreen() {
    for (QChar name : {QChar('A'), QChar('B')}) {
      auto *sl = dynamic_cast<TXshSimpleLevel *>(f.m_text.level(name).getPointer());
      QVERIFY(sl);
      for (int frame = 1; frame <= 4; ++frame) sl->setFrame(TFrameId(frame), TImageP());
    }
    f.setColumns({"A1 A1 A1 A2 A2 A2 A3 A3 A3 A4 A4 A4 A4 A4",
                  "B1 B1 B2 B2 B3 B3 B4 B4 B4 B4 B4 B4 B4 B4",
                  "A1 A2 A3 A4 A1 A2 A3 A4"});
    setKey(0, 0, 0, 4);
    setKey(0, 10, 4, 0);
    setKey(1, 2, 0, 0);
    setKey(1, 6, 0, 0);
    f.xsh()->getStageObject(TStageObjectId::ColumnId(1))->enableCycle(true);
    f.xsh()->getColumn(2)->addLoop(1, 3);

    QWidget window;
    window.setWindowTitle("Xsheet");
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *viewer = new XsheetViewer(&window);
    layout->addWidget(viewer);
    viewer->getKeyframeSelection()->select(10, 0);
    window.resize(600, 560);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(viewer->orientation()->isVerticalTimeline());
    QApplication::processEvents();

    const QImage shot =
        window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(shot.save(QCoreApplication::applicationDirPath() + "/xsheetkeys.png"));

    const Orientation *o      = viewer->orientation();
    XsheetGUI::CellArea *area = viewer->getCellArea();
    auto cellXY = [&](int row, int col) {
      return area->mapTo(&window, viewer->positionToXY(CellPosition(row, col)));
    };
    auto keyCentre = [&](int row, int col) {
      const QRect m = o->rect(PredefinedRect::FRAME_MARKER_AREA).translated(cellXY(row, col));
      return QPoint((m.left() + m.right() + 2) / 2, (m.top() + m.bottom() + 2) / 2);
    };
    const QColor white(Qt::white), line = viewer->getKeyframeLineColor();

    // Keys, the selected one in blue; handles at rows 4 and 6 on the key line.
    QCOMPARE(shot.pixelColor(keyCentre(0, 0)), white);
    QCOMPARE(shot.pixelColor(keyCentre(10, 0)), QColor(85, 157, 255));
    QCOMPARE(shot.pixelColor(keyCentre(4, 0)), white);
    QCOMPARE(shot.pixelColor(keyCentre(6, 0)), white);
    QCOMPARE(shot.pixelColor(keyCentre(5, 0)), line);

    // The cycle toggle after each animation, the zigzag only after the cycling one.
    auto cell = [&](int row, int col) {
      return o->rect(PredefinedRect::CELL).translated(cellXY(row, col)).adjusted(1, 1, -1, -1);
    };
    QVERIFY(cellAreaExactCount(shot, cell(11, 0), white) > 20);
    QVERIFY(cellAreaExactCount(shot, cell(7, 1), white) > 20);
    QVERIFY(cellAreaExactCount(shot, cell(10, 1), line) > 3);
    QCOMPARE(cellAreaExactCount(shot, cell(13, 0), line), 0);

    // The loop's start and end markers in column 2.
    auto marker = [&](PredefinedRect which, int row) {
      return o->rect(which).translated(cellXY(row, 2)).adjusted(-1, -1, 1, 1);
    };
    QVERIFY(cellAreaExactCount(shot, marker(PredefinedRect::LOOP_START_MARKER_AREA, 1), white) > 8);
    QVERIFY(cellAreaExactCount(shot, marker(PredefinedRect::LOOP_END_MARKER_AREA, 3), white) > 8);
    QCOMPARE(cellAreaExactCount(shot, marker(PredefinedRect::LOOP_START_MARKER_AREA, 2), white), 0);
  }
};

QTEST_MAIN(TestXsheetKeysOnScreen)
#include "tst_gl_xsheetkeys.moc"
