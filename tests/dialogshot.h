#pragma once
// Shows a window, waits until it is on screen and takes its picture, saved as
// `name` into `dir` and, when QUILBO_SHOT_DIR is set, there too for a person
// to look at. A null picture when the window never appeared.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

inline QImage shootShownWindow(QWidget *window, const QDir &dir, const QString &name) {
  window->show();
  if (!QTest::qWaitForWindowExposed(window)) return QImage();
  QApplication::processEvents();
  const QImage shot =
      window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  shot.save(dir.filePath(name));
  const QString keep = qEnvironmentVariable("QUILBO_SHOT_DIR");
  if (!keep.isEmpty()) shot.save(QDir(keep).filePath(name));
  return shot;
}
