#include "overlayfixture.h"
#include "viewerfixture.h"

#include "kravocheck.h"
#include "tframehandle.h"
#include "tobjecthandle.h"
#include "tstageobject.h"
#include "tstageobjectspline.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"

// The indicator texts in the top-left corner of an 800x600 viewer, and the
// motion paths drawn under an identity view (one stage unit per pixel, the
// stage origin at pixel (400, 299)).
class TestIndicators : public QObject {
  Q_OBJECT

  SceneViewerFixture f;

  static bool isBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }
  static bool isOrange(QRgb c) {
    return qRed(c) > 200 && qGreen(c) > 90 && qGreen(c) < 170 && qBlue(c) < 60;
  }

  TStageObjectSpline *newPath(int width = 2) {
    TStageObjectSpline *spline = f.m_scene->getXsheet()->getStageObjectTree()->createSpline();
    spline->setStroke({TPointD(-300, 0), TPointD(0, 0), TPointD(300, 0)});
    spline->setActive(true);
    spline->setColor(4);  // blue
    spline->setWidth(width);
    // A linear timing: the steps are evenly spaced along the path.
    spline->setInterpolationStroke({TPointD(), TPointD(), TPointD(), TPointD(0, 0),
                                    TPointD(333, 333), TPointD(667, 667), TPointD(1000, 1000)});
    return spline;
  }

  QImage drawPaths(SceneViewer *viewer) {
    return OverlayPassRunner::run(viewer, 0,
                                  [] { drawSpline(TAffine(), TRect(), false, 1.0); });
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    f.app()->getCurrentXsheet()->setXsheet(f.m_scene->getXsheet());
    f.app()->getCurrentFrame()->setFrame(0);
    KravoCheck::instance()->setChecks(0);
    Preferences::instance()->setValue(viewerIndicatorEnabled, true, false);
  }
  void cleanup() {
    f.closeViewer();
    KravoCheck::instance()->setChecks(0);
    TObjectHandle *objects = f.app()->getCurrentObject();
    objects->setIsSpline(false);
    objects->setObjectId(TStageObjectId::NoneId);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void texts_data() {
    QTest::addColumn<int>("checks");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("frozen");
    QTest::addColumn<bool>("motionPath");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("nothing") << 0 << false << false << false << QStringList();
    QTest::newRow("ink check") << int(KravoCheck::eInk) << false << false << false
                               << QStringList({"Ink Check"});
    QTest::newRow("every check, in order")
        << 0xFF << false << false << false
        << QStringList({"Transparency Check", "Ink Check", "Ink#1 Check", "Paint Check",
                        "Inks Only Check", "Black BG Check", "Fill Check", "Gap Check"});
    QTest::newRow("a preview shows no check")
        << int(KravoCheck::eInk) << true << true << true
        << QStringList({"FROZEN", "Motion Path Selected"});
    QTest::newRow("frozen and motion path first")
        << int(KravoCheck::eGap | KravoCheck::eInk) << false << true << true
        << QStringList({"FROZEN", "Motion Path Selected", "Ink Check", "Fill Check"});
  }
  void texts() {
    QFETCH(int, checks);
    QFETCH(bool, preview);
    QFETCH(bool, frozen);
    QFETCH(bool, motionPath);
    QFETCH(QStringList, expected);
    SceneViewer *viewer = f.openViewer(QSize(800, 600), false);
    KravoCheck::instance()->setChecks(checks);
    viewer->m_previewMode   = preview ? SceneViewer::FULL_PREVIEW : SceneViewer::NO_PREVIEW;
    viewer->m_freezedStatus = frozen ? SceneViewer::NORMAL_FREEZED : SceneViewer::NO_FREEZED;
    if (motionPath) {
      TObjectHandle *objects = f.app()->getCurrentObject();
      objects->setObjectId(f.m_scene->getXsheet()->getStageObjectTree()->getMotionPathViewerId());
      objects->setIsSpline(true);
    }
    QCOMPARE(getViewerIndicatorTexts(viewer), expected);
  }

  // Red lines of text from 15 pixels in at the left, 20 pixels apart; none
  // at all with the preference off, even when frozen.
  void drawnInTheCorner_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("checks");
    QTest::addColumn<bool>("frozen");
    QTest::addColumn<int>("lines");
    QTest::newRow("ink check") << true << int(KravoCheck::eInk) << false << 1;
    QTest::newRow("two checks") << true << int(KravoCheck::eInk | KravoCheck::ePaint) << false
                                << 2;
    QTest::newRow("frozen") << true << 0 << true << 1;
    QTest::newRow("preference off") << false << int(KravoCheck::eInk) << true << 0;
  }
  void drawnInTheCorner() {
    QFETCH(bool, enabled);
    QFETCH(int, checks);
    QFETCH(bool, frozen);
    QFETCH(int, lines);
    Preferences::instance()->setValue(viewerIndicatorEnabled, enabled, false);
    KravoCheck::instance()->setChecks(checks);
    SceneViewer *viewer = f.openViewer(QSize(800, 600));
    QVERIFY(viewer);
    viewer->m_freezedStatus = frozen ? SceneViewer::NORMAL_FREEZED : SceneViewer::NO_FREEZED;
    const QImage image = OverlayPassRunner::run(viewer, OverlayPassRunner::Indicators);

    for (int i = 0; i < 3; ++i) {
      const QRect line(10, 10 + 20 * i, 250, 17);
      const int red = countPixels(image, line, isRed);
      QVERIFY2((red > 20) == (i < lines), qPrintable(QString("line %1: %2 red").arg(i).arg(red)));
    }
    QCOMPARE(countPixels(image, QRect(0, 0, 14, 100), isRed), 0);
    QCOMPARE(countPixels(image, QRect(300, 0, 500, 600), isRed), 0);
  }

  // A path in its colour; an index beyond the table, as a damaged scene file
  // may give, takes the last entry.
  void pathColour_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("blue") << 4 << QColor(0, 0, 255);
    QTest::newRow("yellow") << 1 << QColor(255, 255, 0);
    QTest::newRow("beyond the table") << 42 << QColor(77, 77, 77);
  }
  void pathColour() {
    QFETCH(int, index);
    QFETCH(QColor, colour);
    SceneViewer *viewer = f.openViewer(QSize(800, 600));
    QVERIFY(viewer);
    TStageObjectSpline *spline = newPath();
    spline->setColor(index);
    spline->setSteps(1);  // ticks at the two ends only, outside the probes
    const QImage image = drawPaths(viewer);
    auto near = [&](QRgb c) {
      return qAbs(qRed(c) - colour.red()) < 30 && qAbs(qGreen(c) - colour.green()) < 30 &&
             qAbs(qBlue(c) - colour.blue()) < 30;
    };
    QVERIFY(countPixels(image, QRect(120, 297, 560, 5), near) > 500);
    QCOMPARE(countPixels(image, QRect(120, 200, 560, 80), [](QRgb c) { return !isGrey(c); }), 0);
  }

  // An active path with no points draws nothing and keeps none of the
  // paths after it from being drawn.
  void emptyPathLeavesTheOthers() {
    SceneViewer *viewer = f.openViewer(QSize(800, 600));
    QVERIFY(viewer);
    TStageObjectSpline *empty = newPath();
    empty->setStroke({});
    TStageObjectSpline *drawn = newPath();
    drawn->setSteps(1);
    const QImage image = drawPaths(viewer);
    QVERIFY(countPixels(image, QRect(120, 297, 560, 5), isBlue) > 500);
  }

  // Ticks across the path at its steps; the playing spline's current step
  // gets a disk.
  void stepMarks_data() {
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<QList<int>>("tickColumns");
    QTest::addColumn<bool>("disk");
    QTest::newRow("one step: both ends") << 1 << false << QList<int>({100, 700}) << false;
    QTest::newRow("four steps") << 4 << false << QList<int>({100, 300, 500, 700}) << false;
    QTest::newRow("playing") << 4 << true << QList<int>({100, 300, 500, 700}) << true;
  }
  void stepMarks() {
    QFETCH(int, steps);
    QFETCH(bool, playing);
    QFETCH(QList<int>, tickColumns);
    QFETCH(bool, disk);
    SceneViewer *viewer = f.openViewer(QSize(800, 600));
    QVERIFY(viewer);
    TStageObjectSpline *spline = newPath();
    spline->setSteps(steps);
    spline->setIsPlaying(playing);
    spline->setCurrentStep(1);
    const QImage image = drawPaths(viewer);

    // Above the path, only the ticks (and the disk).
    int ticks = 0;
    for (int x = 1; x < image.width(); ++x)
      if (isBlue(image.pixel(x, 282)) && !isBlue(image.pixel(x - 1, 282))) ++ticks;
    QCOMPARE(ticks, tickColumns.size());
    for (int column : tickColumns)
      QVERIFY2(countPixels(image, QRect(column - 2, 280, 5, 10), isBlue) > 5,
               qPrintable(QString("no tick at column %1").arg(column)));
    QCOMPARE(countPixels(image, QRect(303, 292, 4, 4), isBlue) > 8, disk);
  }

  // The path being edited: orange, dotted, whatever its own colour, with
  // its control points numbered.
  void editedPath() {
    SceneViewer *viewer = f.openViewer(QSize(800, 600));
    QVERIFY(viewer);
    TStageObjectSpline *spline = newPath();
    spline->setActive(false);
    TXsheet *xsh         = f.m_scene->getXsheet();
    TStageObject *column = xsh->getStageObject(TStageObjectId::ColumnId(0));
    column->setSpline(spline);
    TObjectHandle *objects = f.app()->getCurrentObject();
    objects->setObjectId(TStageObjectId::ColumnId(0));
    objects->setIsSpline(true);
    const QImage image = drawPaths(viewer);

    const int orange = countPixels(image, QRect(110, 297, 580, 5), isOrange);
    QVERIFY2(orange > 300, qPrintable(QString::number(orange)));
    QVERIFY(countPixels(image, QRect(110, 297, 580, 5), isOrange) < 580 * 5);
    QCOMPARE(countPixels(image, image.rect(), isBlue), 0);
    // The number 0 at the first control point, above and right of it.
    QVERIFY(countPixels(image, QRect(100, 285, 12, 12), isOrange) > 5);
  }
};

QTEST_MAIN(TestIndicators)
#include "tst_gl_indicators.moc"
