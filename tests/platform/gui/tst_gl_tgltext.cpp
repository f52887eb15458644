// The viewers' stroke texts: drawn as plain lines from glyphs kept after
// their first use, they give the same pixels as GLUT drawing each character
// under the text's transform, whatever the current transform, and several
// texts drawn at once give what each drawn alone gives.

#include "tgl.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QtTest>

#include <GL/gl.h>
#include <GL/freeglut.h>

#include <functional>

namespace {

const int Width = 480, Height = 160;

}  // namespace

class TestTglText : public QObject {
  Q_OBJECT

  QOpenGLContext m_context;
  QOffscreenSurface m_surface;

  // The frame after draw ran under a transform of window pixels (origin in
  // the lower left) times view.
  QImage frame(const TAffine &view, const std::function<void()> &draw) {
    QOpenGLFramebufferObject fbo(Width, Height);
    fbo.bind();
    glViewport(0, 0, Width, Height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, Width, 0, Height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    tglMultMatrix(view);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3d(1, 1, 1);
    draw();
    glFinish();
    fbo.release();
    return fbo.toImage();
  }

  // GLUT's own drawing of the text, as the viewers' texts were drawn.
  static void glutText(const TPointD &pos, const std::string &text, void *font) {
    glPushMatrix();
    glTranslated(pos.x, pos.y, 0);
    glScaled(0.07, 0.07, 0.07);
    for (unsigned char c : text)
      if (c >= 32 && c < 127) glutStrokeCharacter(font, c);
    glPopMatrix();
  }

  // GL rounds the two ways of placing a vertex apart now and then, which
  // moves a line's end by a pixel: a pixel lit in one frame only must touch
  // a lit pixel of the other, and such pixels stay a handful.
  QString m_mismatch;
  bool sameStrokes(const QImage &drawn, const QImage &expected) {
    auto lit = [](const QImage &image, int x, int y) {
      return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
             qRed(image.pixel(x, y)) > 0;
    };
    auto touches = [&](const QImage &image, int x, int y) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (lit(image, x + dx, y + dy)) return true;
      return false;
    };
    int moved = 0;
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) {
        if (lit(drawn, x, y) == lit(expected, x, y)) continue;
        ++moved;
        const QImage &other = lit(drawn, x, y) ? expected : drawn;
        if (!touches(other, x, y)) {
          m_mismatch = QString("pixel %1,%2 lit in one frame only, far from the other's").arg(x).arg(y);
          return false;
        }
      }
    if (moved * 100 > litPixels(expected)) {
      m_mismatch = QString("%1 of %2 pixels moved").arg(moved).arg(litPixels(expected));
      return false;
    }
    return true;
  }

  static int litPixels(const QImage &image) {
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) lit += qRed(image.pixel(x, y)) > 0;
    return lit;
  }

private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != "xcb") QSKIP("GLUT's fonts need an X display");
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    m_context.setFormat(format);
    QVERIFY(m_context.create());
    m_surface.setFormat(m_context.format());
    m_surface.create();
    QVERIFY(m_context.makeCurrent(&m_surface));
    // Sets GLUT up, which the reference drawing needs.
    QVERIFY(tglGetTextWidth("0") > 0);
  }
  void cleanupTestCase() {
    if (QOpenGLContext::currentContext()) m_context.doneCurrent();
  }

  void sameAsGlut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("font");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("angle");
    QTest::newRow("digits") << "0123456789" << int(TGL_STROKE_ROMAN) << 6.0 << 0.0;
    QTest::newRow("name, mono") << "Camera1 Wg q_|" << int(TGL_STROKE_MONO_ROMAN) << 4.0 << 0.0;
    QTest::newRow("turned and small") << "Field 12 {x}" << int(TGL_STROKE_ROMAN) << 2.3 << 17.0;
    QTest::newRow("other characters skipped") << QString::fromUtf8("A\u00e9B\tC") << int(TGL_STROKE_ROMAN)
                                              << 5.0 << 0.0;
  }
  void sameAsGlut() {
    QFETCH(QString, text);
    QFETCH(int, font);
    QFETCH(double, scale);
    QFETCH(double, angle);
    const std::string utf8 = text.toStdString();
    const TAffine view     = TTranslation(20, 40) * TRotation(angle) * TScale(scale);
    void *glutFont = font == TGL_STROKE_MONO_ROMAN ? GLUT_STROKE_MONO_ROMAN : GLUT_STROKE_ROMAN;
    const QImage expected = frame(view, [&] { glutText(TPointD(1.5, 0.25), utf8, glutFont); });
    QVERIFY(litPixels(expected) > 100);
    const QImage drawn =
        frame(view, [&] { tglDrawText(TPointD(1.5, 0.25), utf8, TGlStrokeFont(font)); });
    QVERIFY2(sameStrokes(drawn, expected), qPrintable(m_mismatch));
    // Drawn again, from the kept glyphs.
    QCOMPARE(frame(view, [&] { tglDrawText(TPointD(1.5, 0.25), utf8, TGlStrokeFont(font)); }),
             drawn);
  }

  void severalAtOnce() {
    const std::vector<std::pair<TPointD, std::string>> texts = {
        {TPointD(2, 2), "16"}, {TPointD(30, 2), "-3.5"}, {TPointD(2, 12), ""}, {TPointD(50, 14), "Cam"}};
    const TAffine view = TScale(5);
    const QImage expected = frame(view, [&] {
      for (const auto &text : texts) glutText(text.first, text.second, GLUT_STROKE_ROMAN);
    });
    QVERIFY2(sameStrokes(frame(view, [&] { tglDrawTexts(texts); }), expected),
             qPrintable(m_mismatch));
  }
};

QTEST_MAIN(TestTglText)
#include "tst_gl_tgltext.moc"
