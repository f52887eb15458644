#pragma once

// The title a panel had at each paint of its title bar: the text the bar drew.

#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>

class PaintedTitle final : public QObject {
  QWidget *m_panel;

public:
  PaintedTitle(QWidget *bar, QWidget *panel) : m_panel(panel) { bar->installEventFilter(this); }
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint) m_title = m_panel->windowTitle();
    return false;
  }
  QString m_title;
};
