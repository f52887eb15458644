#include "viewerfixture.h"

#include "ruler.h"
#include "tsceneproperties.h"

#include <QImage>
#include <QVBoxLayout>

#include <cmath>

// The rulers of a viewer: tick ranges, the value under the pointer, and the
// guides the mouse adds, moves and removes in the current scene.
class TestRuler : public QObject {
  Q_OBJECT

  SceneViewerFixture f;
  std::unique_ptr<QWidget> m_panel;
  Ruler *m_h = nullptr, *m_v = nullptr;

  std::vector<double> &hGuides() { return f.m_scene->getProperties()->getHGuides(); }
  std::vector<double> &vGuides() { return f.m_scene->getProperties()->getVGuides(); }

  // A horizontal ruler 400 pixels wide and a vertical one 300 high, shown.
  void openRulers() {
    SceneViewer *viewer = f.openViewer(QSize(400, 300), false);
    m_panel.reset(new QWidget());
    m_h = new Ruler(m_panel.get(), viewer, false);
    m_v = new Ruler(m_panel.get(), viewer, true);
    m_h->setGeometry(20, 0, 400, 12);
    m_v->setGeometry(0, 20, 12, 300);
    for (Ruler *r : {m_h, m_v}) {
      r->setParentBGColor(Qt::white);
      r->setScaleColor(Qt::black);
      r->setBorderColor(Qt::gray);
      r->setHandleColor(Qt::blue);
      r->setHandleDragColor(Qt::red);
    }
    m_panel->resize(440, 340);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
  }

  // A move as the window system sends it, with the buttons held.
  static void moveTo(QWidget *w, const QPoint &pos, Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  }

  // Columns (rows for the vertical ruler) that show a tick.
  static int countTicks(Ruler *ruler) {
    const QImage image = ruler->grab().toImage();
    const bool vertical = ruler->isVertical();
    const int length    = vertical ? image.height() : image.width();
    int ticks           = 0;
    for (int i = 0; i < length; ++i) {
      // Short ticks reach 3 pixels from the inner edge.
      const QPoint probe = vertical ? QPoint(image.width() - 3, i) : QPoint(i, image.height() - 3);
      if (image.pixelColor(probe) == QColor(Qt::black)) ++ticks;
    }
    return ticks;
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() { f.newScene(); }
  void cleanup() {
    m_panel.reset();
    m_h = m_v = nullptr;
    f.closeViewer();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void indices_data() {
    QTest::addColumn<double>("origin");
    QTest::addColumn<double>("iunit");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<int>("i0");
    QTest::addColumn<int>("i1");
    QTest::addColumn<int>("ic");
    // Origin in the middle: ticks from index 0, the origin tick at 20.
    QTest::newRow("centred") << 200.0 << 0.1 << 400 << false << 0 << 40 << 20;
    // Origin not on a multiple of ten ticks: i0 is brought into 0..9.
    QTest::newRow("offset origin") << 135.0 << 0.1 << 400 << false << 7 << 47 << 20;
    // Origin before the ruler: counting starts past it.
    QTest::newRow("origin before") << -55.0 << 0.1 << 400 << false << 6 << 46 << 0;
    // Flipped: negative spacing, indices exchanged so that they run up.
    QTest::newRow("flipped") << 200.0 << -0.1 << 400 << true << -40 << 0 << -20;
  }
  void indices() {
    QFETCH(double, origin);
    QFETCH(double, iunit);
    QFETCH(int, size);
    QFETCH(bool, flipped);
    QFETCH(int, i0);
    QFETCH(int, i1);
    QFETCH(int, ic);
    openRulers();
    f.m_viewer->m_isFlippedX = flipped;
    int a, b, c;
    m_h->getIndices(origin, iunit, size, a, b, c);
    QCOMPARE(a, i0);
    QCOMPARE(b, i1);
    QCOMPARE(c, ic);
    // The first and last ticks lie on the ruler.
    const double spacing = 1 / iunit;
    for (int i : {a, b}) {
      const double x = (i - c) * spacing + origin;
      QVERIFY2(x >= -std::abs(spacing) && x <= size + std::abs(spacing), qPrintable(QString::number(x)));
    }
  }

  // The zoom along the ruler is the view's scale whatever its rotation: a
  // quarter turn leaves a11 at 0, which must not become a zero zoom.
  void zoomScaleOfView_data() {
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<double>("expected");
    QTest::newRow("plain") << 0.0 << 2.0 << false << 2.0;
    QTest::newRow("quarter turn") << 90.0 << 2.0 << false << 2.0;
    QTest::newRow("half turn") << 180.0 << 0.5 << false << 0.5;
    QTest::newRow("flipped") << 0.0 << 2.0 << true << -2.0;
    QTest::newRow("flipped, quarter turn") << 90.0 << 3.0 << true << -3.0;
  }
  void zoomScaleOfView() {
    QFETCH(double, angle);
    QFETCH(double, scale);
    QFETCH(bool, flipped);
    QFETCH(double, expected);
    const double a = angle * M_PI / 180;
    TAffine view(scale * std::cos(a), -scale * std::sin(a), 0, scale * std::sin(a),
                 scale * std::cos(a), 0);
    if (flipped) view = view * TScale(-1, 1);
    QVERIFY(std::abs(Ruler::zoomScaleOf(view, flipped) - expected) < 1e-9);
  }

  // At the viewer's plain view a widget point is its distance from the
  // middle; the vertical ruler counts upwards, negated when flipped one way.
  void positionToValue_data() {
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("flipX");
    QTest::addColumn<bool>("flipY");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<double>("expected");
    QTest::newRow("horizontal") << false << false << false << QPoint(250, 5) << 50.0;
    QTest::newRow("vertical") << true << false << false << QPoint(5, 100) << 50.0;
    QTest::newRow("vertical, flipped in y") << true << false << true << QPoint(5, 100) << -50.0;
    QTest::newRow("vertical, flipped both") << true << true << true << QPoint(5, 100) << -50.0;
  }
  void positionToValue() {
    QFETCH(bool, vertical);
    QFETCH(bool, flipX);
    QFETCH(bool, flipY);
    QFETCH(QPoint, pos);
    QFETCH(double, expected);
    openRulers();
    // The zoom's sign carries the x flip; the vertical ruler adds its own
    // when the two flips differ.
    f.m_viewer->m_isFlippedX = flipX;
    f.m_viewer->m_isFlippedY = flipY;
    Ruler *ruler = vertical ? m_v : m_h;
    QCOMPARE(ruler->posToValue(pos), expected);
  }

  // A left click on an empty ruler creates a guide under the pointer and
  // drags it; releasing keeps it where it was dragged.
  void clickAddsAndDragMovesGuide() {
    openRulers();
    QTest::mousePress(m_h, Qt::LeftButton, Qt::NoModifier, QPoint(250, 6));
    QCOMPARE(hGuides(), std::vector<double>{50});
    QVERIFY(m_h->isMoving());
    moveTo(m_h, QPoint(300, 6), Qt::LeftButton);
    QCOMPARE(hGuides(), std::vector<double>{100});
    QTest::mouseRelease(m_h, Qt::LeftButton, Qt::NoModifier, QPoint(300, 6));
    QCOMPARE(hGuides(), std::vector<double>{100});
    QVERIFY(!m_h->isMoving());
    QVERIFY(vGuides().empty());

    // A press near it moves it instead of making another one.
    QTest::mousePress(m_h, Qt::LeftButton, Qt::NoModifier, QPoint(303, 6));
    moveTo(m_h, QPoint(150, 6), Qt::LeftButton);
    QTest::mouseRelease(m_h, Qt::LeftButton, Qt::NoModifier, QPoint(150, 6));
    QCOMPARE(hGuides(), std::vector<double>{-50});
    // The viewer sees the guides of its rulers.
    f.m_viewer->setRulers(m_v, m_h);
    QCOMPARE(m_h->getGuideCount(), 1);
    QCOMPARE(m_h->getGuide(0), -50.0);
  }

  // A guide dragged past the ruler's outer edge is deleted on release; one
  // dragged back before the release stays.
  void dragOffTheOuterEdgeDeletes_data() {
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("comeBack");
    QTest::newRow("horizontal, off") << false << false;
    QTest::newRow("horizontal, back") << false << true;
    QTest::newRow("vertical, off") << true << false;
    QTest::newRow("vertical, back") << true << true;
  }
  void dragOffTheOuterEdgeDeletes() {
    QFETCH(bool, vertical);
    QFETCH(bool, comeBack);
    openRulers();
    Ruler *ruler = vertical ? m_v : m_h;
    std::vector<double> &guides = vertical ? vGuides() : hGuides();
    guides = {20, -30};
    // The value 20 sits at x 220 on the horizontal ruler, y 130 on the other.
    const QPoint onGuide  = vertical ? QPoint(6, 130) : QPoint(220, 6);
    const QPoint offEdge  = vertical ? QPoint(-4, 140) : QPoint(210, -4);
    const QPoint backOn   = vertical ? QPoint(6, 140) : QPoint(210, 6);
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, onGuide);
    moveTo(ruler, offEdge, Qt::LeftButton);
    QVERIFY(ruler->isHiding());
    if (comeBack) {
      moveTo(ruler, backOn, Qt::LeftButton);
      QVERIFY(!ruler->isHiding());
    }
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, comeBack ? backOn : offEdge);
    if (comeBack)
      QCOMPARE(guides, (std::vector<double>{-30, 10}));
    else
      QCOMPARE(guides, std::vector<double>{-30});
  }

  // A right press deletes the guide under the pointer, and nothing far from
  // every guide.
  void rightPressDeletes() {
    openRulers();
    hGuides() = {20, -30};
    QTest::mousePress(m_h, Qt::RightButton, Qt::NoModifier, QPoint(300, 6));
    QCOMPARE(hGuides().size(), size_t(2));
    QTest::mouseRelease(m_h, Qt::RightButton, Qt::NoModifier, QPoint(300, 6));
    QTest::mousePress(m_h, Qt::RightButton, Qt::NoModifier, QPoint(172, 6));
    QCOMPARE(hGuides(), std::vector<double>{20});
    QVERIFY(!m_h->isMoving());
  }

  // The hover tool tip offers to move a guide only strictly within 5 values.
  void hoverToolTip() {
    openRulers();
    hGuides() = {20};
    moveTo(m_h, QPoint(224, 6));
    QCOMPARE(m_h->toolTip(), QString("Left-click and drag to move guide, right-click to delete guide."));
    moveTo(m_h, QPoint(225, 6));
    QCOMPARE(m_h->toolTip(), QString("Click to create a vertical guide"));
    moveTo(m_v, QPoint(6, 10));
    QCOMPARE(m_v->toolTip(), QString("Click to create a horizontal guide"));
  }

  // Ticks every 10 units, long every 100 and medium every 50 from the
  // origin tick, which nearly fills the ruler.
  void ticks() {
    openRulers();
    const QImage image = m_h->grab().toImage();
    const int h        = image.height();
    auto tickTop = [&](int x) {
      int y = 0;
      while (y < h && image.pixelColor(x, y) != QColor(Qt::black)) ++y;
      return y;
    };
    QCOMPARE(tickTop(200), 1);
    QCOMPARE(tickTop(300), h - 8);
    QCOMPARE(tickTop(100), h - 8);
    QCOMPARE(tickTop(250), h - 5);
    QCOMPARE(tickTop(150), h - 5);
    QCOMPARE(tickTop(210), h - 3);
    QCOMPARE(tickTop(205), h);  // no tick between two
    QCOMPARE(countTicks(m_h), 40);
  }

  // A quarter-turned view still draws its ticks at the view's zoom, one
  // every ten units: never none and never more than one a pixel.
  void ticksOfARotatedView() {
    openRulers();
    f.m_viewer->m_viewAff[0] = TAffine(0, -1, 0, 1, 0, 0);
    f.m_viewer->m_viewAff[1] = f.m_viewer->m_viewAff[0];
    m_h->repaint();
    const int ticks = countTicks(m_h);
    QVERIFY2(ticks >= 39 && ticks <= 41, qPrintable(QString::number(ticks)));
  }

  // In a view flipped horizontally the ticks still cover the ruler and a
  // guide made by a click is drawn under the pointer.
  void flippedView() {
    openRulers();
    f.m_viewer->m_isFlippedX = true;
    m_h->repaint();
    QCOMPARE(countTicks(m_h), 40);
    QTest::mousePress(m_h, Qt::LeftButton, Qt::NoModifier, QPoint(250, 6));
    QTest::mouseRelease(m_h, Qt::LeftButton, Qt::NoModifier, QPoint(250, 6));
    QCOMPARE(hGuides(), std::vector<double>{-50});
    const QImage image = m_h->grab().toImage();
    QCOMPARE(image.pixelColor(250, 2), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(249, 2), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(251, 2), QColor(Qt::white));
  }

  // The guides are the current scene's: another scene shows its own.
  void guidesFollowTheScene() {
    openRulers();
    hGuides() = {5};
    QCOMPARE(m_h->getGuideCount(), 1);
    f.newScene();
    QCOMPARE(m_h->getGuideCount(), 0);
  }
};

QTEST_MAIN(TestRuler)
#include "tst_ruler.moc"
