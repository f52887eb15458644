#pragma once

// Runs the viewer's overlay and indicator passes on their own, into a
// framebuffer of the viewer's size in its GL context, after the base
// transform of a repaint (origin at the centre, y up, device pixels) and a
// mid-grey clear. The per-repaint fields (camera and table matrices, 3D and
// editing flags) are the test's to set.

#include "sceneviewer.h"
#include "viewerdraw.h"

#include <QImage>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>

#include <functional>

class OverlayPassRunner {
public:
  enum Pass { Overlay = 1, Indicators = 2 };

  // Draws the passes given, then what draw adds, between the base transform
  // and the grab.
  static QImage run(SceneViewer *viewer, int passes = Overlay | Indicators,
                    const std::function<void()> &draw   = nullptr,
                    const std::function<void()> &before = nullptr) {
    viewer->makeCurrent();
    const qreal ratio = viewer->devicePixelRatioF();
    const int w = int(viewer->width() * ratio), h = int(viewer->height() * ratio);
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    QOpenGLFramebufferObject fbo(w, h, format);
    fbo.bind();
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, 0, h, -4000, 4000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0.375, 0.375, 0);
    glTranslated(w * 0.5, h * 0.5, 0);
    glLineWidth(ratio);
    glClearColor(0.5, 0.5, 0.5, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (before) before();
    if (passes & Overlay) viewer->drawOverlay();
    if (passes & Indicators) viewer->drawViewerIndicators();
    if (draw) draw();
    glFinish();
    const QImage image = fbo.toImage().convertToFormat(QImage::Format_RGB32);
    fbo.release();
    viewer->doneCurrent();
    return image;
  }
};

// Pixels of the image inside rect (Qt orientation: y down) that pass.
inline int countPixels(const QImage &image, const QRect &rect,
                       const std::function<bool(QRgb)> &pass) {
  int count = 0;
  const QRect r = rect.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (pass(image.pixel(x, y))) ++count;
  return count;
}

inline bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
inline bool isGrey(QRgb c) {
  return qAbs(qRed(c) - 128) < 12 && qAbs(qGreen(c) - 128) < 12 && qAbs(qBlue(c) - 128) < 12;
}
// The composition lines' colour (1, 0.3, 1) blended over the grey.
inline bool isPink(QRgb c) { return qRed(c) - qGreen(c) > 30 && qBlue(c) - qGreen(c) > 30; }
