// The exposure sheet as a user sees it on a real display: a window holding
// the viewer, grabbed from the screen, checked where the geometry puts the
// cells, the level names and the hold lines.

#include "cellfixture.h"

#include "cellarea.h"
#include "orientation.h"
#include "stylesheet.h"
#include "txshsimplelevel.h"
#include "xsheetviewer.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

namespace {

bool panelSameColour(const QColor &a, const QColor &b, int tolerance) {
  return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
         qAbs(a.blue() - b.blue()) <= tolerance;
}

int panelCount(const QImage &image, const QRect &area, const QColor &colour, int tolerance) {
  int count      = 0;
  const QRect in = area.intersected(image.rect());
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x)
      if (panelSameColour(image.pixelColor(x, y), colour, tolerance)) ++count;
  return count;
}

}  // namespace

class TestXsheetPanel : public QObject {
  Q_OBJECT

  CellFixture f;

private slots:
  void initTestCase() {
    f.initProgram();
    qApp->setStyleSheet(RkGui::builtInStyleSheet());
  }
  void init() { f.newScene(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  void theSheetShowsCellsNamesAndHolds() {
    for (QChar name : {QChar('A'), QChar('B')}) {
      auto *sl = dynamic_cast<TXshSimpleLevel *>(f.m_text.level(name).getPointer());
      QVERIFY(sl);
      sl->setFrame(TFrameId(1), TImageP());
      sl->setFrame(TFrameId(2), TImageP());
    }
    f.setColumns({"A1 A1 A1 A2 A2", "B1 B2 B2 B2", "A2 A2"});

    // The panel's content: the viewer filling a window of its own.
    QWidget window;
    window.setWindowTitle("Xsheet");
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *viewer = new XsheetViewer(&window);
    layout->addWidget(viewer);
    window.resize(800, 520);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(viewer->orientation()->isVerticalTimeline());
    QApplication::processEvents();

    const QImage shot =
        window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(shot.save(QCoreApplication::applicationDirPath() + "/xsheetpanel.png"));

    const Orientation *o      = viewer->orientation();
    XsheetGUI::CellArea *area = viewer->getCellArea();
    auto onScreen = [&](const QRect &r) { return QRect(area->mapTo(&window, r.topLeft()), r.size()); };
    auto cellXY   = [&](int row, int col) { return viewer->positionToXY(CellPosition(row, col)); };
    auto nameAt   = [&](int row, int col) {
      return onScreen(o->rect(PredefinedRect::CELL_NAME).translated(cellXY(row, col)));
    };
    const QColor text = viewer->getTextColor();

    // New drawings show their frame number at the right; the first of a level its name too.
    for (const auto &cell : {std::make_pair(0, 0), std::make_pair(3, 0), std::make_pair(0, 1),
                             std::make_pair(1, 1), std::make_pair(0, 2)}) {
      const QRect name = nameAt(cell.first, cell.second);
      const int third  = name.width() / 3;
      QVERIFY(panelCount(shot, name.adjusted(2 * third, 0, 0, 0), text, 40) > 0);
      const bool named = cell.first == 0;
      QCOMPARE(panelCount(shot, name.adjusted(0, 0, -2 * third, 0), text, 40) > 0, named);
    }

    // Held rows show only the line down the middle of the cell, on the level's colour.
    for (const auto &cell : {std::make_pair(1, 0), std::make_pair(2, 0), std::make_pair(4, 0),
                             std::make_pair(2, 1), std::make_pair(1, 2)}) {
      const QRect name = nameAt(cell.first, cell.second);
      const QLine line =
          o->line(PredefinedLine::CONTINUE_LEVEL).translated(cellXY(cell.first, cell.second));
      const QRect lineRect(area->mapTo(&window, QPoint(line.x1(), 0)).x(), name.top(), 1,
                           name.height());
      const int onLine = panelCount(shot, lineRect, text, 2);
      QVERIFY(onLine >= name.height() - 2);
      QCOMPARE(panelCount(shot, name, text, 40), onLine);
      const QPoint beside = lineRect.center() + QPoint(8, 0);
      QVERIFY(panelSameColour(shot.pixelColor(beside), viewer->getVectorColumnColor(), 2));
    }
  }
};

QTEST_MAIN(TestXsheetPanel)
#include "tst_gl_xsheetpanel.moc"
