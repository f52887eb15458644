#include "viewereventlogpopup.h"

#include "menuitemhandlers.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QFrame>
#include <QGesture>
#include <QGestureEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabletEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTouchDevice>
#include <QTouchEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

const char *const kEventLogKindTexts[ViewerEventLogPopup::EventKindCount] = {
    QT_TRANSLATE_NOOP("ViewerEventLogPopup", "Enter"),
    QT_TRANSLATE_NOOP("ViewerEventLogPopup", "Leave"),
    QT_TRANSLATE_NOOP("ViewerEventLogPopup", "Stylus Press"),
    QT_TRANSLATE_NOOP("ViewerEventLogPopup", "Stylus Move"),
    QT_TRANSLATE_NOOP("ViewerEventLogPopup", "Stylus Release"),
    QT_TRANSLATE_NOOP("ViewerEventLogPopup", "Touch Begin"),
    QT_TRANSLATE_NOOP("ViewerEventLogPopup", "Touch Update"),
    QT_TRANSLATE_NOOP("ViewerEventLogPopup", "Touch End"),
    QT_TRANSLATE_NOOP("ViewerEventLogPopup", "Touch Cancel"),
    QT_TRANSLATE_NOOP("ViewerEventLogPopup", "Gesture"),
    QT_TRANSLATE_NOOP("ViewerEventLogPopup", "Mouse Button Press"),
    QT_TRANSLATE_NOOP("ViewerEventLogPopup", "Mouse Move"),
    QT_TRANSLATE_NOOP("ViewerEventLogPopup", "Mouse Button Release"),
    QT_TRANSLATE_NOOP("ViewerEventLogPopup", "Mouse Button Double-Click"),
    QT_TRANSLATE_NOOP("ViewerEventLogPopup", "Key Press"),
    QT_TRANSLATE_NOOP("ViewerEventLogPopup", "Key Release")};

QString eventLogTr(const char *text) { return QCoreApplication::translate("ViewerEventLogPopup", text); }

// Nearest integer, exact halves going up.
QString eventLogCoord(double v) { return QString::number(qint64(std::floor(v + 0.5))); }

// The buttons held, not the one that changed.
QString eventLogButton(Qt::MouseButtons buttons) {
  if (buttons & Qt::LeftButton) return "LEFT";
  if (buttons & Qt::RightButton) return "RIGHT";
  if (buttons & Qt::MiddleButton) return "MIDDLE";
  return "NO";
}

bool eventLogDragging(Qt::MouseButtons buttons) {
  return buttons & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
}

QString eventLogPressure(qreal pressure) {
  return QString::number(std::round(pressure * 1000.0) / 10.0, 'g', 6);
}

QString eventLogDevice(const QTouchDevice *device) {
  if (!device) return "unknown";
  switch (device->type()) {
  case QTouchDevice::TouchScreen:
    return "touchscreen";
  case QTouchDevice::TouchPad:
    return "touchpad";
  default:
    return "unknown";
  }
}

QString eventLogKey(const QKeyEvent *e) {
  return QKeySequence(int(e->key()) | int(e->modifiers())).toString(QKeySequence::PortableText);
}

}  // namespace

ViewerEventLogManager *ViewerEventLogManager::instance() {
  static ViewerEventLogManager manager;
  return &manager;
}

void ViewerEventLogManager::addEventMessage(QEvent *event) {
  if (m_popup) m_popup->addEventMessage(event);
}

ViewerEventLogPopup::ViewerEventLogPopup(QWidget *parent) : QSplitter(parent) {
  setWindowFlags(Qt::WindowStaysOnTopHint);
  setWindowTitle(tr("Viewer Event Log"));
  setObjectName("ViewerEventLog");
  setFrameStyle(QFrame::StyledPanel);

  // Left: what is captured.
  QFrame *left             = new QFrame(this);
  QVBoxLayout *leftLayout  = new QVBoxLayout(left);
  leftLayout->setContentsMargins(10, 10, 10, 10);
  leftLayout->setSpacing(5);
  m_toggleAllOnOff = new QCheckBox(tr("Capture events:"), left);
  m_toggleAllOnOff->setChecked(true);
  leftLayout->addWidget(m_toggleAllOnOff);
  QVBoxLayout *boxesLayout = new QVBoxLayout();
  boxesLayout->setContentsMargins(10, 0, 10, 10);
  boxesLayout->setSpacing(5);
  for (int i = 0; i < EventKindCount; ++i) {
    m_eventCheckBox[i] = new QCheckBox(eventLogTr(kEventLogKindTexts[i]), left);
    m_eventCheckBox[i]->setChecked(true);
    boxesLayout->addWidget(m_eventCheckBox[i]);
  }
  leftLayout->addLayout(boxesLayout);
  leftLayout->addStretch();

  // Right: the log and its buttons.
  QFrame *right            = new QFrame(this);
  QVBoxLayout *rightLayout = new QVBoxLayout(right);
  m_eventLog               = new QTextEdit(right);
  m_eventLog->setReadOnly(true);
  m_eventLog->setLineWrapMode(QTextEdit::NoWrap);
  m_eventLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  rightLayout->addWidget(m_eventLog);
  QHBoxLayout *buttons     = new QHBoxLayout();
  m_pauseBtn               = new QPushButton(tr("Pause"), right);
  QPushButton *copyButton  = new QPushButton(tr("Copy to Clipboard"), right);
  QPushButton *clearButton = new QPushButton(tr("Clear Log"), right);
  buttons->addWidget(m_pauseBtn);
  buttons->addWidget(copyButton);
  buttons->addWidget(clearButton);
  rightLayout->addLayout(buttons);

  addWidget(left);
  addWidget(right);
  setStretchFactor(1, 2);

  connect(m_toggleAllOnOff, &QCheckBox::stateChanged, this,
          &ViewerEventLogPopup::onToggleAllOnOff);
  for (QCheckBox *box : m_eventCheckBox)
    connect(box, &QCheckBox::stateChanged, this, &ViewerEventLogPopup::onEventFilterUpdated);
  connect(m_pauseBtn, &QPushButton::pressed, this, &ViewerEventLogPopup::onPauseButtonPressed);
  connect(copyButton, &QPushButton::pressed, this, &ViewerEventLogPopup::onCopyButtonPressed);
  connect(clearButton, &QPushButton::pressed, this, &ViewerEventLogPopup::onClearButtonPressed);

  ViewerEventLogManager::instance()->setViewerEventLogPopup(this);
}

ViewerEventLogPopup::~ViewerEventLogPopup() {
  ViewerEventLogManager *manager = ViewerEventLogManager::instance();
  if (manager->getViewerEventLogPopup() == this) manager->setViewerEventLogPopup(nullptr);
}

QString ViewerEventLogPopup::gestureListText(
    const QList<QPair<Qt::GestureType, Qt::GestureState>> &gestures) {
  QStringList items;
  for (const auto &gesture : gestures) {
    QString item;
    switch (gesture.first) {
    case Qt::TapGesture:
      item = "tap";
      break;
    case Qt::PanGesture:
      item = "pan";
      break;
    case Qt::PinchGesture:
      item = "pinch";
      break;
    case Qt::SwipeGesture:
      item = "swipe";
      break;
    default:
      item = "unknown";
      break;
    }
    switch (gesture.second) {
    case Qt::GestureStarted:
      item += "-started";
      break;
    case Qt::GestureUpdated:
      item += "-updated";
      break;
    case Qt::GestureFinished:
      item += "-finished";
      break;
    case Qt::GestureCanceled:
      item += "-cancelled";
      break;
    default:
      break;
    }
    items << item;
  }
  return items.join(",");
}

QString ViewerEventLogPopup::eventMessage(QEvent *event, int *kind) {
  int k = -1;
  QString msg;
  switch (event->type()) {
  case QEvent::Enter:
    k   = Enter;
    msg = tr("Entered viewer");
    break;
  case QEvent::Leave:
    k   = Leave;
    msg = tr("Left viewer");
    break;
  case QEvent::TabletPress: {
    auto *e = static_cast<QTabletEvent *>(event);
    k       = StylusPress;
    msg     = tr("Stylus pressed at X=%1 Y=%2 Pressure=%3% TiltX=%4 TiltY=%5 Rotation=%6")
              .arg(eventLogCoord(e->posF().x()))
              .arg(eventLogCoord(e->posF().y()))
              .arg(eventLogPressure(e->pressure()))
              .arg(e->xTilt())
              .arg(e->yTilt())
              .arg(QString::number(e->rotation(), 'g', 6));
    break;
  }
  case QEvent::TabletMove: {
    auto *e = static_cast<QTabletEvent *>(event);
    k       = StylusMove;
    msg     = tr("Stylus %1 to X=%2 Y=%3 Pressure=%4% TiltX=%5 TiltY=%6 Rotation=%7")
              .arg(eventLogDragging(e->buttons()) ? tr("dragged") : tr("moved"))
              .arg(eventLogCoord(e->posF().x()))
              .arg(eventLogCoord(e->posF().y()))
              .arg(eventLogPressure(e->pressure()))
              .arg(e->xTilt())
              .arg(e->yTilt())
              .arg(QString::number(e->rotation(), 'g', 6));
    break;
  }
  case QEvent::TabletRelease:
    k   = StylusRelease;
    msg = tr("Stylus released");
    break;
  case QEvent::TouchBegin:
  case QEvent::TouchUpdate: {
    auto *e = static_cast<QTouchEvent *>(event);
    const bool begin = event->type() == QEvent::TouchBegin;
    k                = begin ? TouchBegin : TouchUpdate;
    msg = (begin ? tr("Touch begins (%1; %2pts)") : tr("Touch updated (%1; %2pts)"))
              .arg(eventLogDevice(e->device()))
              .arg(e->touchPoints().size());
    break;
  }
  case QEvent::TouchEnd:
    k   = TouchEnd;
    msg = tr("Touch ended");
    break;
  case QEvent::TouchCancel:
    k   = TouchCancel;
    msg = tr("Touch cancelled");
    break;
  case QEvent::Gesture: {
    auto *e = static_cast<QGestureEvent *>(event);
    QList<QPair<Qt::GestureType, Qt::GestureState>> gestures;
    for (QGesture *gesture : e->gestures())
      if (gesture) gestures << qMakePair(gesture->gestureType(), gesture->state());
    k   = Gesture;
    msg = tr("Gesture encountered (%1)").arg(gestureListText(gestures));
    break;
  }
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick: {
    auto *e          = static_cast<QMouseEvent *>(event);
    const bool press = event->type() == QEvent::MouseButtonPress;
    k                = press ? MouseButtonPress : MouseButtonDoubleClick;
    msg = (press ? tr("Mouse %1 button pressed at X=%2 Y=%3")
                 : tr("Mouse %1 button double-clicked at X=%2 Y=%3"))
              .arg(eventLogButton(e->buttons()))
              .arg(eventLogCoord(e->localPos().x()))
              .arg(eventLogCoord(e->localPos().y()));
    break;
  }
  case QEvent::MouseMove: {
    auto *e = static_cast<QMouseEvent *>(event);
    k       = MouseMove;
    msg     = tr("Mouse %1 to X=%2 Y=%3")
              .arg(eventLogDragging(e->buttons()) ? tr("dragged") : tr("moved"))
              .arg(eventLogCoord(e->localPos().x()))
              .arg(eventLogCoord(e->localPos().y()));
    break;
  }
  case QEvent::MouseButtonRelease:
    k   = MouseButtonRelease;
    msg = tr("Mouse button released");
    break;
  case QEvent::KeyPress:
    k   = KeyPress;
    msg = tr("Key pressed: %1").arg(eventLogKey(static_cast<QKeyEvent *>(event)));
    break;
  case QEvent::KeyRelease:
    k   = KeyRelease;
    msg = tr("Key released: %1").arg(eventLogKey(static_cast<QKeyEvent *>(event)));
    break;
  default:
    break;
  }
  if (kind) *kind = k;
  return msg;
}

void ViewerEventLogPopup::appendLine(const QString &line) {
  QTextCursor cursor(m_eventLog->document());
  cursor.movePosition(QTextCursor::End);
  if (!m_eventLog->document()->isEmpty()) cursor.insertBlock();
  cursor.insertText(line);
}

void ViewerEventLogPopup::addEventMessage(QEvent *event) {
  if (!m_logging || !event) return;
  int kind          = -1;
  const QString msg = eventMessage(event, &kind);
  if (kind < 0 || !m_eventCheckBox[kind]->isChecked()) return;

  if (msg == m_lastMsg) {
    ++m_lastMsgCount;
    const QString counted = m_lastMsg + " [x" + QString::number(m_lastMsgCount) + "]";
    // The counted line replaces the remembered one when that is still the
    // last line; after a clear or a pause line it starts a new line.
    QTextDocument *doc   = m_eventLog->document();
    const QString last   = doc->lastBlock().text();
    const QString before = m_lastMsgCount == 2
                               ? m_lastMsg
                               : m_lastMsg + " [x" + QString::number(m_lastMsgCount - 1) + "]";
    if (!doc->isEmpty() && last == before) {
      QTextCursor cursor(doc->lastBlock());
      cursor.select(QTextCursor::BlockUnderCursor);
      if (doc->blockCount() == 1) {
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
      }
      cursor.removeSelectedText();
    }
    appendLine(counted);
  } else {
    appendLine(msg);
    m_lastMsg      = msg;
    m_lastMsgCount = 1;
  }
  m_eventLog->moveCursor(QTextCursor::End);
}

void ViewerEventLogPopup::onToggleAllOnOff() {
  const bool on = m_eventCount != EventKindCount;
  for (QCheckBox *box : m_eventCheckBox) {
    const bool blocked = box->blockSignals(true);
    box->setChecked(on);
    box->blockSignals(blocked);
  }
  m_eventCount = on ? EventKindCount : 0;
}

void ViewerEventLogPopup::onEventFilterUpdated() {
  auto *box = qobject_cast<QCheckBox *>(sender());
  if (box && box->isChecked())
    ++m_eventCount;
  else
    --m_eventCount;
  const bool blocked = m_toggleAllOnOff->blockSignals(true);
  m_toggleAllOnOff->setChecked(false);
  m_toggleAllOnOff->blockSignals(blocked);
}

void ViewerEventLogPopup::onPauseButtonPressed() {
  m_logging = !m_logging;
  if (!m_logging) {
    m_pauseBtn->setText("Resume");
    appendLine("*** Event logging paused ***");
  } else {
    m_pauseBtn->setText("Pause");
    appendLine("*** Event logging resumed ***");
  }
  m_eventLog->moveCursor(QTextCursor::End);
}

void ViewerEventLogPopup::onCopyButtonPressed() {
  QApplication::clipboard()->setText(m_eventLog->toPlainText());
}

void ViewerEventLogPopup::onClearButtonPressed() { m_eventLog->clear(); }

void ViewerEventLogPopup::hideEvent(QHideEvent *event) {
  if (m_logging) onPauseButtonPressed();
  QSplitter::hideEvent(event);
}

OpenPopupCommandHandler<ViewerEventLogPopup> openViewerEventLogPopup("MI_OpenViewerEventLog");
