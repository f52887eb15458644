#include "glwidgetforhighdpi.h"

#include <QGuiApplication>
#include <QScreen>

qreal getDevicePixelRatio(const QWidget *widget) {
  if (widget) return widget->devicePixelRatioF();
  const QScreen *screen = QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}
