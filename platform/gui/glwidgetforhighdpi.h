#pragma once

#include <QImage>
#include <QSurfaceFormat>
#include <QWidget>
#include <qopengl.h>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

// Base of the OpenGL views. A view draws with OpenGL into its own
// framebuffer, off screen, and shows the finished frame as a picture in an
// ordinary widget: the window around it stays a plain raster window, which
// needs no OpenGL of its own. So a window opens without waiting for the GL
// driver, and its other panels are not composed by OpenGL on every update.
//
// The interface is the one of an OpenGL widget: initializeGL, resizeGL and
// paintGL are called with the view's context current and its framebuffer
// bound (defaultFramebufferObject()); makeCurrent() and doneCurrent() work
// outside them. The context is made when the view first paints or is
// grabbed, never when it is only shown or resized. The first view of the
// process paints its background in its first paint and sets up right after,
// so the window's first frame does not wait for the driver to load. All
// views' contexts share their objects. The framebuffer keeps its content
// between frames.
//
// OpenGL works in device pixels while widgets are laid out in device
// independent ones; the views scale by getDevPixRatio().
class GLWidgetForHighDpi : public QWidget {
public:
  explicit GLWidgetForHighDpi(QWidget *parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
  ~GLWidgetForHighDpi() override;

  // The context's format once it is made, else the default one.
  QSurfaceFormat format() const;
  // The framebuffer's internal format (GL_RGBA8 by default).
  void setTextureFormat(GLenum internalFormat);

  // Null until the view first paints or is grabbed, and when OpenGL could
  // not be set up.
  QOpenGLContext *context() const { return m_context; }
  // Makes the context current and binds the view's framebuffer; nothing
  // before the context is made.
  void makeCurrent();
  void doneCurrent();
  // The view's framebuffer; 0 before the context is made.
  GLuint defaultFramebufferObject() const;
  // Draws a frame and returns it, device pixels (the ratio set on the
  // picture): RGB32, or premultiplied ARGB32 when the format has alpha.
  // Makes the context first if needed; null when there is no OpenGL.
  QImage grabFramebuffer();

  qreal getDevPixRatio() const { return devicePixelRatioF(); }
  // The widget's size in device pixels, as the GL viewport sees it.
  int getDevPixWidth() const { return qRound(width() * getDevPixRatio()); }
  int getDevPixHeight() const { return qRound(height() * getDevPixRatio()); }

protected:
  virtual void initializeGL() {}
  // Called with the widget's size (device-independent pixels) whenever the
  // framebuffer is made for a new size, before the next paintGL.
  virtual void resizeGL(int width, int height) {}
  virtual void paintGL() {}

  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  // Makes the context, the surface and the framebuffer, then initializeGL.
  bool setUpGl();
  bool resizeFramebuffer(bool force);
  // Context current, framebuffer of the widget's size (resizeGL when it is
  // new), paintGL.
  void drawFrame();
  void readFrame(QImage &image, bool keepAlpha);
  // Copies the frame, turned top row first and made opaque unless keepAlpha,
  // into m_readFbo, which is then bound; false when the driver cannot.
  bool prepareRead(bool keepAlpha);

  QOpenGLContext *m_context        = nullptr;
  QOffscreenSurface *m_surface     = nullptr;
  QOpenGLFramebufferObject *m_fbo  = nullptr;
  // The frame as it is read back; the view's own framebuffer keeps its
  // content and alpha for the next frame.
  QOpenGLFramebufferObject *m_readFbo = nullptr;
  QImage m_frame;  // the last frame shown, its memory reused
  GLenum m_textureFormat           = 0;
  bool m_glFailed                  = false;
  bool m_setUpQueued               = false;
  bool m_painted                   = false;
  bool m_inPaintGL                 = false;
};

// The device pixel ratio of widget's screen; the primary screen's when
// widget is null.
qreal getDevicePixelRatio(const QWidget *widget = nullptr);
