#include "viewereventlogpopup.h"

#include "menuitemhandlers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Lines kept: older ones scroll away.
const int kEventLogMaxLines = 5000;

QString eventLogPoint(const QPointF &p) {
  return QString("(%1, %2)").arg(p.x(), 0, 'f', 1).arg(p.y(), 0, 'f', 1);
}

}  // namespace

ViewerEventLogManager *ViewerEventLogManager::instance() {
  static ViewerEventLogManager manager;
  return &manager;
}

void ViewerEventLogManager::addEventMessage(QEvent *event) {
  if (m_popup && m_popup->isVisible()) m_popup->addEventMessage(event);
}

ViewerEventLogPopup::ViewerEventLogPopup() : QDialog(nullptr) {
  setObjectName("ViewerEventLogPopup");
  setWindowTitle(tr("Viewer Event Log"));

  m_log = new QPlainTextEdit(this);
  m_log->setObjectName("ViewerEventLog");
  m_log->setReadOnly(true);
  m_log->setMaximumBlockCount(kEventLogMaxLines);

  QPushButton *clearButton = new QPushButton(tr("Clear"), this);
  connect(clearButton, &QPushButton::clicked, m_log, &QPlainTextEdit::clear);

  QVBoxLayout *layout = new QVBoxLayout(this);
  layout->addWidget(m_log);
  QHBoxLayout *buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(clearButton);
  layout->addLayout(buttons);
  resize(480, 360);

  ViewerEventLogManager::instance()->setViewerEventLogPopup(this);
}

ViewerEventLogPopup::~ViewerEventLogPopup() {
  ViewerEventLogManager *manager = ViewerEventLogManager::instance();
  if (manager->getViewerEventLogPopup() == this) manager->setViewerEventLogPopup(nullptr);
}

QString ViewerEventLogPopup::describeEvent(QEvent *event) {
  const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
  const char *typeName  = types.valueToKey(event->type());
  QString line          = typeName ? QString(typeName) : QString::number(int(event->type()));

  switch (event->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove: {
    auto *e = static_cast<QMouseEvent *>(event);
    line += QString(" pos %1 button %2 buttons %3")
                .arg(eventLogPoint(e->localPos()))
                .arg(int(e->button()))
                .arg(int(e->buttons()));
    if (e->source() != Qt::MouseEventNotSynthesized)
      line += QString(" synthesized %1").arg(int(e->source()));
    break;
  }
  case QEvent::TabletPress:
  case QEvent::TabletRelease:
  case QEvent::TabletMove: {
    auto *e = static_cast<QTabletEvent *>(event);
    line += QString(" pos %1 pressure %2 tilt (%3, %4) rotation %5 pointer %6 buttons %7")
                .arg(eventLogPoint(e->posF()))
                .arg(e->pressure(), 0, 'f', 3)
                .arg(e->xTilt())
                .arg(e->yTilt())
                .arg(e->rotation(), 0, 'f', 1)
                .arg(int(e->pointerType()))
                .arg(int(e->buttons()));
    break;
  }
  case QEvent::Wheel: {
    auto *e = static_cast<QWheelEvent *>(event);
    line += QString(" pos %1 angle (%2, %3) pixel (%4, %5)")
                .arg(eventLogPoint(e->position()))
                .arg(e->angleDelta().x())
                .arg(e->angleDelta().y())
                .arg(e->pixelDelta().x())
                .arg(e->pixelDelta().y());
    break;
  }
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::ShortcutOverride: {
    auto *e = static_cast<QKeyEvent *>(event);
    line += QString(" key %1 modifiers %2%3")
                .arg(QKeySequence(e->key()).toString())
                .arg(int(e->modifiers()))
                .arg(e->isAutoRepeat() ? " repeated" : "");
    if (!e->text().isEmpty()) line += QString(" text \"%1\"").arg(e->text());
    break;
  }
  case QEvent::TouchBegin:
  case QEvent::TouchUpdate:
  case QEvent::TouchEnd: {
    auto *e = static_cast<QTouchEvent *>(event);
    line += QString(" points %1").arg(e->touchPoints().size());
    for (const QTouchEvent::TouchPoint &point : e->touchPoints())
      line += " " + eventLogPoint(point.pos());
    break;
  }
  default:
    break;
  }
  return line;
}

void ViewerEventLogPopup::addEventMessage(QEvent *event) {
  m_log->appendPlainText(describeEvent(event));
}

OpenPopupCommandHandler<ViewerEventLogPopup> openViewerEventLogPopup("MI_OpenViewerEventLog");
