#pragma once
// One notch of the mouse wheel over the middle of a widget, as the window
// system delivers it: to the innermost widget under the pointer (a spin box's
// own field, say), marked as coming from outside, so that Qt hands focus by
// wheel and passes the event on to the parents as it does for a real wheel.
#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

inline void turnMouseWheel(QWidget *widget, int angle) {
  QWidget *window    = widget->window();
  const QPoint inWin = widget->mapTo(window, widget->rect().center());
  QWidget *target    = window->childAt(inWin);
  if (!target || (target != widget && !widget->isAncestorOf(target))) target = widget;
  const QPointF at     = target->mapFrom(window, inWin);
  const QPointF global = target->mapToGlobal(at.toPoint());
  QWheelEvent wheel(at, global, QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  qApp->notify(target, &wheel);
}
