#pragma once

#include <QOpenGLWidget>

// Base of the OpenGL views. OpenGL works in device pixels while widgets are
// laid out in device-independent ones; the views scale by getDevPixRatio().
class GLWidgetForHighDpi : public QOpenGLWidget {
public:
  explicit GLWidgetForHighDpi(QWidget *parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags())
      : QOpenGLWidget(parent, f) {}

  qreal getDevPixRatio() const { return devicePixelRatioF(); }
  // The widget's size in device pixels, as the GL viewport sees it.
  int getDevPixWidth() const { return qRound(width() * getDevPixRatio()); }
  int getDevPixHeight() const { return qRound(height() * getDevPixRatio()); }
};

// The device pixel ratio of widget's screen; the primary screen's when
// widget is null.
qreal getDevicePixelRatio(const QWidget *widget = nullptr);
