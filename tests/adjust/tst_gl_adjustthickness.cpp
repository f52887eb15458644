// Adjust Thickness: the start and end settings blended over the frames of a
// vector level, which selections designate a range, and the undo record.

#include "../dialogshot.h"
#include "adjustfixture.h"

#include "adjustthicknesspopup.h"

#include "cellselection.h"
#include "columnselection.h"
#include "levelselection.h"
#include "strokeselection.h"

#include "doublefield.h"

#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txsheet.h"
#include "txshcell.h"

#include "tstroke.h"
#include "tundo.h"

#include <QComboBox>
#include <QPushButton>

#include <memory>

namespace {

KravoScene *scene() { return TApp::instance()->getCurrentScene()->getScene(); }
TXsheet *xsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

// A vector level of five frames, each one stroke of thickness 2 and one of
// none, exposed in rows 0 to 4 of the column.
TXshSimpleLevel *vectorLevel(int column) {
  static int count = 0;
  TXshSimpleLevel *sl =
      scene()->createNewLevel(PLI_XSHLEVEL, L"V" + std::to_wstring(++count))->getSimpleLevel();
  sl->clearFrames();
  for (int f = 1; f <= 5; ++f) {
    auto *vi = new TVectorImage();
    vi->addStroke(new TStroke({TThickPoint(0, 0, 2), TThickPoint(20, 10 * f, 2),
                               TThickPoint(40, 0, 2)}));
    vi->addStroke(new TStroke({TThickPoint(0, 5, 0), TThickPoint(10, 5, 0),
                               TThickPoint(20, 5, 0)}));
    sl->setFrame(TFrameId(f), vi);
    xsheet()->setCell(f - 1, column, TXshCell(sl, TFrameId(f)));
  }
  return sl;
}

double thicknessAt(TXshSimpleLevel *sl, int frame, int stroke = 0) {
  TVectorImageP vi = sl->getFrame(TFrameId(frame));
  return vi ? vi->getStroke(stroke)->getControlPoint(1).thick : -1;
}

}  // namespace

class AdjustThicknessTest : public QObject {
  Q_OBJECT

  AdjustFixture m_fixture;

  void select(TSelection *selection) { m_fixture.select(selection); }

private slots:
  void initTestCase() { m_fixture.setUp(); }
  void cleanupTestCase() { m_fixture.tearDown(); }
  void init() { m_fixture.reset(); }

  // Scale 100% to 200% over positions 0 to 4; strokes of no thickness stay;
  // undo puts the very drawings back.
  void scaleOverARange() {
    TXshSimpleLevel *sl = vectorLevel(0);
    std::vector<TImageP> before;
    for (int f = 1; f <= 5; ++f) before.push_back(sl->getFrame(TFrameId(f)));
    select(new TCellSelection(0, 0, 4, 0));

    AdjustThicknessPopup popup;
    popup.show();
    popup.toScale()->setValue(200);
    QTRY_VERIFY(popup.swatch()->image());
    popup.findChild<QPushButton *>("AdjustApply")->click();
    QVERIFY(!popup.isVisible());
    QCOMPARE(thicknessAt(sl, 1), 2.0);
    QCOMPARE(thicknessAt(sl, 3), 3.0);
    QCOMPARE(thicknessAt(sl, 5), 4.0);
    QCOMPARE(thicknessAt(sl, 5, 1), 0.0);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);

    QVERIFY(TUndoManager::manager()->undo());
    for (int f = 1; f <= 5; ++f) QVERIFY(sl->getFrame(TFrameId(f)) == before[f - 1]);
    QCOMPARE(thicknessAt(sl, 5), 2.0);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(thicknessAt(sl, 5), 4.0);
  }

  // Constant mode sets every stroke with thickness; a one-column selection
  // covers the column's cells; one frame uses the start setting.
  void constantOverAColumn() {
    TXshSimpleLevel *sl = vectorLevel(0);
    auto *columns       = new TColumnSelection();
    columns->selectColumn(0);
    select(columns);
    AdjustThicknessPopup popup;
    popup.show();
    popup.modeCombo()->setCurrentIndex(2);
    popup.fromDisplacement()->setValue(0);
    popup.toDisplacement()->setValue(0);
    popup.apply();
    for (int f = 1; f <= 5; ++f) QCOMPARE(thicknessAt(sl, f), 0.0);
  }

  // Selected strokes of the current drawing take the start setting; other
  // strokes and frames stay.
  void selectedStrokes() {
    TXshSimpleLevel *sl = vectorLevel(0);
    TApp::instance()->getCurrentFrame()->setFrame(2);
    auto *strokes = new StrokeSelection();
    strokes->setImage(sl->getFrame(TFrameId(3)), sl, TFrameId(3));
    strokes->select(0, true);
    select(strokes);
    AdjustThicknessPopup popup;
    popup.show();
    popup.fromScale()->setValue(150);
    popup.toScale()->setValue(300);
    popup.apply();
    QCOMPARE(thicknessAt(sl, 3), 3.0);
    QCOMPARE(thicknessAt(sl, 4), 2.0);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);
  }

  // The level selection: a frames mode that is neither selected nor all
  // frames covers the current frame alone; selected styles over all frames
  // change only strokes of those styles.
  void levelSelection_data() {
    QTest::addColumn<int>("framesMode");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QVector<double>>("expected");  // stroke 0 of frames 1..5
    QTest::newRow("current frame, whole")
        << int(LevelSelection::FRAMES_CURRENT) << int(LevelSelection::WHOLE)
        << QVector<double>{2, 2, 4, 2, 2};
    QTest::newRow("all frames, style 2")
        << int(LevelSelection::FRAMES_ALL) << int(LevelSelection::SELECTED_STYLES)
        << QVector<double>{2, 4, 2, 2, 4};
    QTest::newRow("all frames, outline")
        << int(LevelSelection::FRAMES_ALL) << int(LevelSelection::BOUNDARY_STROKES)
        << QVector<double>{4, 4, 4, 4, 4};
  }
  void levelSelection() {
    QFETCH(int, framesMode);
    QFETCH(int, filter);
    QFETCH(QVector<double>, expected);
    TXshSimpleLevel *sl = vectorLevel(0);
    for (int f : {2, 5}) TVectorImageP(sl->getFrame(TFrameId(f)))->getStroke(0)->setStyle(2);
    TApp::instance()->getCurrentLevel()->setLevel(sl);
    TApp::instance()->getCurrentFrame()->setFrame(2);
    auto *level         = new LevelSelection();
    level->framesMode() = LevelSelection::FramesMode(framesMode);
    level->filter()     = LevelSelection::Filter(filter);
    level->styles()     = {2};
    select(level);
    AdjustThicknessPopup popup;
    popup.show();
    popup.fromScale()->setValue(200);
    popup.toScale()->setValue(200);
    popup.apply();
    QVector<double> got;
    for (int f = 1; f <= 5; ++f) got << thicknessAt(sl, f);
    QCOMPARE(got, expected);
    TApp::instance()->getCurrentLevel()->setLevel(nullptr);
  }

  // Cells of two vector levels designate nothing.
  void twoLevelsAreRefused() {
    TXshSimpleLevel *a = vectorLevel(0);
    vectorLevel(1);
    select(new TCellSelection(0, 0, 4, 1));
    AdjustThicknessPopup popup;
    popup.show();
    QVERIFY(!popup.selectionData());
    popup.apply();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{"The current selection is invalid."});
    QCOMPARE(thicknessAt(a, 3), 2.0);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
  }

  void screenshot() {
    vectorLevel(0);
    select(new TCellSelection(0, 0, 4, 0));
    AdjustThicknessPopup popup;
    popup.fromScale()->setValue(400);
    popup.toScale()->setValue(400);
    popup.show();
    QTRY_VERIFY(popup.swatch()->image());
    const QImage swatch = popup.swatch()->grabFramebuffer();
    bool inked = false;
    for (int y = 0; y < swatch.height() && !inked; ++y)
      for (int x = 0; x < swatch.width() && !inked; ++x)
        inked = qGray(swatch.pixel(x, y)) < 100;
    QVERIFY2(inked, "the swatch shows no stroke");
    popup.swatch()->update();
    const QImage shot = shootShownWindow(&popup, QDir(m_fixture.dir()), "thickness.png");
    QVERIFY(!shot.isNull());
  }
};

QTEST_MAIN(AdjustThicknessTest)
#include "tst_gl_adjustthickness.moc"
