#include "wheelguard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

namespace RkGui {

namespace {

// A control whose value the wheel steps.
bool isValueControl(const QObject *object) {
  if (qobject_cast<const QScrollBar *>(object)) return false;
  return qobject_cast<const QComboBox *>(object) ||
         qobject_cast<const QAbstractSpinBox *>(object) ||
         qobject_cast<const QAbstractSlider *>(object);
}

class WheelGuard final : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::Show:
      // Qt gives a wheel-focus widget the focus before the wheel reaches
      // it; shown again, a policy set back since is taken in hand again.
      if (isValueControl(watched)) {
        auto *control = static_cast<QWidget *>(watched);
        if (control->focusPolicy() == Qt::WheelFocus) control->setFocusPolicy(Qt::StrongFocus);
      }
      break;
    case QEvent::Wheel:
      if (isValueControl(watched) && !static_cast<QWidget *>(watched)->hasFocus()) {
        // Filtered and not accepted: Qt offers the event to the parent next,
        // up to the scroll area that holds the page.
        event->ignore();
        return true;
      }
      break;
    default:
      break;
    }
    return false;
  }
};

}  // namespace

void installWheelGuard() {
  static QPointer<QObject> installedOn;
  QCoreApplication *app = QCoreApplication::instance();
  if (!app || installedOn == app) return;
  installedOn = app;
  app->installEventFilter(new WheelGuard(app));
}

}  // namespace RkGui
