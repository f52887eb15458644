#include "glwidgetforhighdpi.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

// The contexts of the views alive: a new one shares with them.
std::vector<QOpenGLContext *> l_viewContexts;
// Set once a view has tried to set up OpenGL: the driver is loaded (or
// missing), so later views set up at once.
bool l_glTried = false;

QOpenGLContext *shareContextForNewView() {
  if (QOpenGLContext *global = QOpenGLContext::globalShareContext()) return global;
  return l_viewContexts.empty() ? nullptr : l_viewContexts.front();
}

// A paint for the screen: the widget is shown in a window on screen. Grabs
// and renders into pictures are not.
bool paintsOnScreen(const QWidget *widget) {
  if (!widget->isVisible()) return false;
  const QWindow *window = widget->window()->windowHandle();
  return window && window->isExposed();
}

}  // namespace

GLWidgetForHighDpi::GLWidgetForHighDpi(QWidget *parent, Qt::WindowFlags f)
    : QWidget(parent, f) {
  // Every pixel comes from the frame; nothing to erase beneath it.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

GLWidgetForHighDpi::~GLWidgetForHighDpi() {
  if (m_context) {
    m_context->makeCurrent(m_surface);
    delete m_fbo;
    m_fbo = nullptr;
    delete m_readFbo;
    m_readFbo = nullptr;
    l_viewContexts.erase(std::remove(l_viewContexts.begin(), l_viewContexts.end(), m_context),
                         l_viewContexts.end());
    // Emits aboutToBeDestroyed for whoever keeps objects in the context.
    delete m_context;
    m_context = nullptr;
  }
  delete m_surface;
}

QSurfaceFormat GLWidgetForHighDpi::format() const {
  return m_context ? m_context->format() : QSurfaceFormat::defaultFormat();
}

void GLWidgetForHighDpi::setTextureFormat(GLenum internalFormat) {
  if (!m_context) m_textureFormat = internalFormat;
}

void GLWidgetForHighDpi::makeCurrent() {
  if (!m_context) return;
  m_context->makeCurrent(m_surface);
  if (m_fbo) m_fbo->bind();
}

void GLWidgetForHighDpi::doneCurrent() {
  if (m_context) m_context->doneCurrent();
}

GLuint GLWidgetForHighDpi::defaultFramebufferObject() const {
  return m_fbo ? m_fbo->handle() : 0;
}

bool GLWidgetForHighDpi::setUpGl() {
  if (m_context || m_glFailed) return m_context != nullptr;
  l_glTried = true;
  auto *context = new QOpenGLContext;
  context->setFormat(QSurfaceFormat::defaultFormat());
  context->setShareContext(shareContextForNewView());
  auto *surface = new QOffscreenSurface(screen());
  bool ready = context->create();
  if (ready) {
    surface->setFormat(context->format());
    surface->create();
    ready = surface->isValid() && context->makeCurrent(surface);
  }
  if (!ready) {
    qWarning("OpenGL could not be set up: the view stays empty.");
    delete context;
    delete surface;
    m_glFailed = true;
    return false;
  }
  m_context = context;
  m_surface = surface;
  l_viewContexts.push_back(context);
  // The framebuffer first, so that initializeGL draws where frames do.
  resizeFramebuffer(true);
  m_fbo->bind();
  initializeGL();
  resizeGL(width(), height());
  return true;
}

// Makes the framebuffer again when the widget's size in device pixels is not
// its size any more (or when forced); true when it did. The context is current.
bool GLWidgetForHighDpi::resizeFramebuffer(bool force) {
  const QSize size(std::max(1, getDevPixWidth()), std::max(1, getDevPixHeight()));
  if (!force && m_fbo && m_fbo->size() == size) return false;
  delete m_fbo;
  delete m_readFbo;
  m_readFbo = nullptr;
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
  if (m_textureFormat) format.setInternalTextureFormat(m_textureFormat);
  m_fbo = new QOpenGLFramebufferObject(size, format);
  return true;
}

void GLWidgetForHighDpi::drawFrame() {
  m_context->makeCurrent(m_surface);
  const bool resized = resizeFramebuffer(false);
  m_fbo->bind();
  if (resized) resizeGL(width(), height());
  m_context->functions()->glViewport(0, 0, m_fbo->width(), m_fbo->height());
  m_inPaintGL = true;
  paintGL();
  m_inPaintGL = false;
}

bool GLWidgetForHighDpi::prepareRead(bool keepAlpha) {
  using BlitFunction = void(QOPENGLF_APIENTRYP)(GLint, GLint, GLint, GLint, GLint, GLint, GLint,
                                                 GLint, GLbitfield, GLenum);
  const auto blit =
      reinterpret_cast<BlitFunction>(m_context->getProcAddress("glBlitFramebuffer"));
  if (!blit || !QOpenGLFramebufferObject::hasOpenGLFramebufferBlit()) return false;
  const QSize size = m_fbo->size();
  if (!m_readFbo) {
    QOpenGLFramebufferObjectFormat format;
    if (m_textureFormat) format.setInternalTextureFormat(m_textureFormat);
    m_readFbo = new QOpenGLFramebufferObject(size, format);
    if (m_readFbo->isValid()) {
      // Its picture again, laid out as glReadPixels gives it (the drivers
      // choose their layout from this hint): the read is then a copy, not a
      // conversion of every pixel.
      const bool deep     = m_textureFormat == GL_RGB10_A2;
      QOpenGLFunctions *f = m_context->functions();
      f->glBindTexture(GL_TEXTURE_2D, m_readFbo->texture());
      f->glTexImage2D(GL_TEXTURE_2D, 0, m_textureFormat ? GLint(m_textureFormat) : GL_RGBA,
                      size.width(), size.height(), 0, GL_BGRA,
                      deep ? GL_UNSIGNED_INT_2_10_10_10_REV : GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
      f->glBindTexture(GL_TEXTURE_2D, 0);
      f->glBindFramebuffer(GL_FRAMEBUFFER, m_readFbo->handle());
      const bool complete =
          f->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
      f->glBindFramebuffer(GL_FRAMEBUFFER, m_fbo->handle());
      if (!complete) {
        delete m_readFbo;
        m_readFbo = new QOpenGLFramebufferObject(size, format);
      }
    }
    if (!m_readFbo->isValid()) {
      delete m_readFbo;
      m_readFbo = nullptr;
      return false;
    }
  }
  QOpenGLFunctions *f = m_context->functions();
  // Blits and clears obey the scissor and the colour mask: both off here,
  // then as paintGL left them.
  const GLboolean scissor = f->glIsEnabled(GL_SCISSOR_TEST);
  GLboolean mask[4];
  GLfloat clear[4];
  f->glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  f->glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  f->glDisable(GL_SCISSOR_TEST);
  f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  f->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo->handle());
  f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_readFbo->handle());
  // The bottom row of the frame lands on top.
  blit(0, 0, size.width(), size.height(), 0, size.height(), size.width(), 0, GL_COLOR_BUFFER_BIT,
       GL_NEAREST);
  f->glBindFramebuffer(GL_FRAMEBUFFER, m_readFbo->handle());
  if (!keepAlpha) {
    f->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    f->glClearColor(0, 0, 0, 1);
    f->glClear(GL_COLOR_BUFFER_BIT);
  }
  f->glColorMask(mask[0], mask[1], mask[2], mask[3]);
  f->glClearColor(clear[0], clear[1], clear[2], clear[3]);
  if (scissor) f->glEnable(GL_SCISSOR_TEST);
  return true;
}

// Reads the framebuffer into image (reusing its memory when it can), top
// row first. Without keepAlpha the picture is opaque RGB32, as the frame is
// shown on screen. The GL turns and fills the frame where the driver can, so
// the picture needs no pass of its own.
void GLWidgetForHighDpi::readFrame(QImage &image, bool keepAlpha) {
  const QSize size = m_fbo->size();
  // A 10-bit framebuffer keeps its depth on a 30-bit display.
  const bool deep = m_textureFormat == GL_RGB10_A2;
  const QImage::Format read =
      deep ? QImage::Format_A2RGB30_Premultiplied : QImage::Format_ARGB32_Premultiplied;
  const QImage::Format shown =
      keepAlpha ? read : deep ? QImage::Format_RGB30 : QImage::Format_RGB32;
  // The last frame's memory serves again when it has the size.
  if (image.size() != size || (image.format() != read && image.format() != shown))
    image = QImage(size, read);
  else
    image.reinterpretAsFormat(read);
  if (image.isNull()) return;
  QOpenGLFunctions *f = m_context->functions();
  const bool prepared = prepareRead(keepAlpha);
  if (!prepared) f->glBindFramebuffer(GL_FRAMEBUFFER, m_fbo->handle());
  f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
  f->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // Words with alpha on top, then red, green and blue, whatever the byte
  // order: the layouts of ARGB32 and A2RGB30.
  f->glReadPixels(0, 0, size.width(), size.height(), GL_BGRA,
                  deep ? GL_UNSIGNED_INT_2_10_10_10_REV : GL_UNSIGNED_INT_8_8_8_8_REV,
                  image.bits());
  if (prepared) {
    // paintGL may ask for the frame and go on drawing.
    f->glBindFramebuffer(GL_FRAMEBUFFER, m_fbo->handle());
  } else {
    image = std::move(image).mirrored(false, true);
    if (!keepAlpha) {
      const quint32 opaque = deep ? 0xc0000000u : 0xff000000u;
      for (int y = 0; y < size.height(); ++y) {
        quint32 *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) line[x] |= opaque;
      }
    }
  }
  if (!keepAlpha) image.reinterpretAsFormat(shown);
  image.setDevicePixelRatio(getDevPixRatio());
}

QImage GLWidgetForHighDpi::grabFramebuffer() {
  if (!setUpGl()) return QImage();
  if (m_inPaintGL)
    makeCurrent();
  else
    drawFrame();
  QImage image;
  readFrame(image, format().hasAlpha());
  return image;
}

void GLWidgetForHighDpi::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (!m_context || m_inPaintGL) return;
  m_context->makeCurrent(m_surface);
  if (resizeFramebuffer(false)) {
    m_fbo->bind();
    resizeGL(width(), height());
  }
}

void GLWidgetForHighDpi::paintEvent(QPaintEvent *event) {
  const bool firstPaint = !m_painted;
  m_painted             = true;
  if (!m_context && !m_glFailed) {
    if (!l_glTried && firstPaint && paintsOnScreen(this)) {
      // The first view of the process shows its background and sets up
      // right after: loading the driver would hold the window's first frame.
      // Any later paint (a grab, say) sets up at once.
      QPainter(this).fillRect(event->rect(), palette().color(backgroundRole()));
      if (!m_setUpQueued) {
        m_setUpQueued = true;
        QTimer::singleShot(0, this, [this] {
          m_setUpQueued = false;
          if (isVisible() && setUpGl()) update();
        });
      }
      return;
    }
    setUpGl();
  }
  QPainter painter(this);
  if (!m_context) {
    painter.fillRect(event->rect(), palette().color(backgroundRole()));
    return;
  }
  drawFrame();
  readFrame(m_frame, false);
  painter.drawImage(QPointF(0, 0), m_frame);
}

qreal getDevicePixelRatio(const QWidget *widget) {
  if (widget) return widget->devicePixelRatioF();
  const QScreen *screen = QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}
