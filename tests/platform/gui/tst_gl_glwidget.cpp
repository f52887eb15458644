// The base of the OpenGL views on a real display: the window around a view
// shows before any GL is set up; the first view
// paints its background, then sets up and shows its frame; grabs set up at
// once and give the frame the right way up at the widget's size; resizes
// reach resizeGL before the next frame; the framebuffer keeps what earlier
// frames drew, alpha included, while the frame shown is opaque; views share
// their GL objects.

#include "glwidgetforhighdpi.h"

#include <QOpenGLFunctions>
#include <QVBoxLayout>
#include <QtTest>

#include <GL/gl.h>

namespace {

// Clears to its colour, then paints the top half of the view red; counts its
// calls and keeps the last size resizeGL was given.
class TestView : public GLWidgetForHighDpi {
public:
  using GLWidgetForHighDpi::GLWidgetForHighDpi;

  QColor m_clear = Qt::blue;  // its alpha too
  bool m_clears  = true;
  int m_initializeCount = 0, m_paintCount = 0;
  QSize m_resized;
  // Whether the view had its context once its first paint event was over.
  int m_paintEvents = 0;
  bool m_setUpByFirstPaint = false;

protected:
  void paintEvent(QPaintEvent *event) override {
    GLWidgetForHighDpi::paintEvent(event);
    if (++m_paintEvents == 1) m_setUpByFirstPaint = context() != nullptr;
  }
  void initializeGL() override { ++m_initializeCount; }
  void resizeGL(int width, int height) override { m_resized = QSize(width, height); }
  void paintGL() override {
    ++m_paintCount;
    if (m_clears) {
      glClearColor(m_clear.redF(), m_clear.greenF(), m_clear.blueF(), m_clear.alphaF());
      glClear(GL_COLOR_BUFFER_BIT);
    }
    // Window coordinates count from the bottom: the upper half.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, getDevPixHeight() / 2, getDevPixWidth(), getDevPixHeight() - getDevPixHeight() / 2);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }
};

bool isColor(QRgb pixel, const QColor &color) {
  return qAbs(qRed(pixel) - color.red()) <= 2 && qAbs(qGreen(pixel) - color.green()) <= 2 &&
         qAbs(qBlue(pixel) - color.blue()) <= 2;
}

}  // namespace

class TestGlWidget : public QObject {
  Q_OBJECT

private slots:
  // First, while no GL is set up in the process yet.
  void windowShowsBeforeTheFirstViewSetsUp() {
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new TestView;
    layout->addWidget(view);
    window.resize(160, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window's first frame did not wait for the driver: the view showed
    // its background and sets up right after.
    QTRY_VERIFY(view->context());
    QVERIFY(!view->m_setUpByFirstPaint);
    QTRY_VERIFY(view->m_paintCount > 0);
    QCOMPARE(view->m_initializeCount, 1);
    QCOMPARE(view->m_resized, view->size());

    // What the window shows is the view's frame.
    const QImage shown = window.grab().toImage();
    QVERIFY(isColor(shown.pixel(80, 10), Qt::red));
    QVERIFY(isColor(shown.pixel(80, 110), Qt::blue));
  }

  void grabSetsUpAtOnceTheRightWayUp() {
    TestView view;
    view.resize(64, 40);
    QVERIFY(!view.context());
    const QImage frame = view.grabFramebuffer();
    QVERIFY(view.context());
    QCOMPARE(view.m_initializeCount, 1);
    QCOMPARE(view.m_resized, QSize(64, 40));
    QCOMPARE(frame.size(), QSize(64, 40) * view.devicePixelRatioF());
    QCOMPARE(frame.format(), QImage::Format_RGB32);
    QVERIFY(isColor(frame.pixel(10, 2), Qt::red));
    QVERIFY(isColor(frame.pixel(10, frame.height() - 3), Qt::blue));
  }

  void resizeReachesResizeGlBeforeTheNextFrame() {
    TestView view;
    view.resize(64, 40);
    view.grabFramebuffer();
    view.resize(30, 90);
    const QImage frame = view.grabFramebuffer();
    QCOMPARE(view.m_resized, QSize(30, 90));
    QCOMPARE(frame.size(), QSize(30, 90) * view.devicePixelRatioF());
    QVERIFY(isColor(frame.pixel(5, 5), Qt::red));
    QVERIFY(isColor(frame.pixel(5, frame.height() - 5), Qt::blue));
  }

  // The views draw over what they drew before, as partial updates need.
  void framebufferKeepsTheLastFrame() {
    TestView view;
    view.resize(50, 50);
    view.m_clear = Qt::green;
    view.grabFramebuffer();
    view.m_clears = false;
    const QImage frame = view.grabFramebuffer();
    QVERIFY(isColor(frame.pixel(25, frame.height() - 3), Qt::green));
  }

  // The frame shown is opaque and upright, while the framebuffer keeps the
  // alpha its drawing left for the next frame.
  void shownFrameIsOpaqueAndKeepsTheFramebuffer() {
    TestView view;
    view.resize(40, 30);
    view.m_clear = QColor(0, 0, 255, 128);
    for (int i = 0; i < 2; ++i) {
      // Twice: the second frame reuses what the first set up.
      const QImage shown = view.grab().toImage();
      QVERIFY(isColor(shown.pixel(5, 2), Qt::red));
      QCOMPARE(qAlpha(shown.pixel(5, 2)), 255);
      QCOMPARE(qAlpha(shown.pixel(5, shown.height() - 3)), 255);
      QVERIFY(isColor(shown.pixel(5, shown.height() - 3), Qt::blue));
    }
    view.makeCurrent();
    GLubyte pixel[4] = {0, 0, 0, 0};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    view.doneCurrent();
    QVERIFY(qAbs(int(pixel[3]) - 128) <= 2);
    QCOMPARE(int(pixel[2]), 255);
  }

  void viewsShareTheirObjects() {
    TestView first, second;
    first.resize(20, 20);
    second.resize(20, 20);
    first.grabFramebuffer();
    second.grabFramebuffer();
    QVERIFY(first.context() && second.context());
    QVERIFY(first.context() != second.context());
    QVERIFY(QOpenGLContext::areSharing(first.context(), second.context()));
    // Outside paintGL, makeCurrent binds the view's own framebuffer.
    second.makeCurrent();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    QCOMPARE(GLuint(bound), second.defaultFramebufferObject());
    second.doneCurrent();
  }
};

QTEST_MAIN(TestGlWidget)
#include "tst_gl_glwidget.moc"
