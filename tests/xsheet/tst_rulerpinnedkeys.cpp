// The frame ruler's pinned-centre keys while the skeleton tool is current:
// a key where the pinned column of the current column's skeleton changes,
// numbered after that column, with its tooltip.

#include "viewerfixture.h"

#include "drawingtool.h"
#include "orientation.h"
#include "preferences.h"
#include "stylesheet.h"
#include "toolhandle.h"
#include "tpinnedrangeset.h"
#include "tstageobject.h"
#include "xshrowviewer.h"

#include <QImage>
#include <QtTest>

class TestRulerPinnedKeys : public QObject {
  Q_OBJECT
  ViewerFixture f;

  QRect keyRect(int row) const {
    const Orientation *o = f.viewer()->orientation();
    QPoint xy            = f.viewer()->positionToXY(CellPosition(row, -1));
    QPoint at            = o->isVerticalTimeline() ? QPoint(0, xy.y()) : QPoint(xy.x(), 0);
    return o->rect(PredefinedRect::PINNED_CENTER_KEY).translated(at);
  }
  QImage rulerImage(const QString &name) const {
    XsheetGUI::RowArea *ruler = f.viewer()->getRowArea();
    QImage image(ruler->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    ruler->render(&image);
    image.save(QCoreApplication::applicationDirPath() + "/" + name + ".png");
    return image;
  }
  void pin(int col, int r0, int r1) {
    f.xsh()->getStageObject(TStageObjectId::ColumnId(col))->getPinnedRangeSet()->setRange(r0, r1);
  }

private slots:
  void initTestCase() {
    f.initProgram();
    DrawingTools::initialize();
    qApp->setStyleSheet(RkGui::builtInStyleSheet());
    Preferences::instance()->setValue(onionSkinEnabled, false, false);
  }
  void cleanupTestCase() { f.cleanupProgram(); }
  // Column 2 (B) hangs from column 1 (A); column 3 (C) stands alone and is
  // pinned everywhere, which the keys of B's skeleton ignore.
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    f.setColumns({"A1 A2 A3 A4 A5 A6 A7 A8 A9 A10", "B1 B2 B3 B4 B5 B6 B7 B8 B9 B10",
                  "C1 C2 C3 C4 C5 C6 C7 C8 C9 C10"});
    f.xsh()->setStageObjectParent(TStageObjectId::ColumnId(1), TStageObjectId::ColumnId(0));
    pin(0, 2, 3);
    pin(1, 4, 6);
    pin(2, 0, 9);
  }
  void cleanup() {
    f.app()->getCurrentTool()->setTool(QString());
    f.closeViewer();
  }

  void keys_data() {
    QTest::addColumn<bool>("timeline");
    QTest::newRow("xsheet") << false;
    QTest::newRow("timeline") << true;
  }
  void keys() {
    QFETCH(bool, timeline);
    f.showViewer(timeline);
    f.viewer()->setCurrentColumn(1);
    const QColor keyColor(0, 175, 255);
    auto keyPixel = [&](const QImage &image, int row) {
      return image.pixelColor(keyRect(row).topLeft() + QPoint(1, 1));
    };

    QImage without = rulerImage(timeline ? "rulerpinnedkeys_off_timeline" : "rulerpinnedkeys_off_xsheet");
    QVERIFY(keyPixel(without, 4) != keyColor);

    f.app()->getCurrentTool()->setTool("T_Skeleton");
    QImage image = rulerImage(timeline ? "rulerpinnedkeys_timeline" : "rulerpinnedkeys_xsheet");
    for (int row = 0; row < 10; ++row) {
      bool isKey = row == 0 || row == 2 || row == 4 || row == 7;
      QCOMPARE(keyPixel(image, row) == keyColor, isKey);
    }

    XsheetGUI::RowArea *ruler = f.viewer()->getRowArea();
    auto hover                = [&](int row) {
      QTest::mouseMove(ruler, keyRect(row).center());
      return ruler->getTooltip();
    };
    QCOMPARE(hover(0), QString("Pinned Center : Col1 (Root)"));
    QCOMPARE(hover(2), QString("Pinned Center : Col1"));
    QCOMPARE(hover(4), QString("Pinned Center : Col2"));
    QCOMPARE(hover(7), QString("Pinned Center : Col1 (Root)"));
    QVERIFY(!hover(5).startsWith("Pinned"));

    // The key under the mouse lights up.
    QTest::mouseMove(ruler, keyRect(4).center());
    QCOMPARE(keyPixel(rulerImage("rulerpinnedkeys_hover"), 4), QColor(30, 210, 255));
  }

  // Ranges join when they touch and split when a part is taken out.
  void rangeSet() {
    TPinnedRangeSet set;
    set.setRange(5, 3);
    set.setRange(8, 9);
    set.setRange(6, 7);
    QCOMPARE(set.getRangeCount(), 1);
    QCOMPARE(set.getRangeIndex(2), -1);
    QCOMPARE(set.getRangeIndex(9), 0);
    set.removeRange(5, 6);
    QCOMPARE(set.getRangeCount(), 2);
    QCOMPARE(set.getRange(0).second, 4);
    QCOMPARE(set.getRange(1).first, 7);
    QCOMPARE(set.getRangeIndex(6), -1);
    QCOMPARE(set.getRangeIndex(8), 1);
  }
};

QTEST_MAIN(TestRulerPinnedKeys)
#include "tst_rulerpinnedkeys.moc"
