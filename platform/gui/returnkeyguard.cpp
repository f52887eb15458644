#include "returnkeyguard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace RkGui {

namespace {

// Set on the buttons whose Qt default-taking the guard turned off.
const char kGuardedButton[] = "rkReturnGuarded";

bool isReturn(const QKeyEvent *key) {
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
         (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class ReturnKeyGuard final : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Show) {
      // Sent before QDialog picks its first auto-default button; children,
      // button boxes among them, have had theirs already.
      auto *dialog = qobject_cast<QDialog *>(watched);
      if (dialog && dialog->isWindow()) settle(dialog);
    } else if (event->type() == QEvent::KeyPress && isReturn(static_cast<QKeyEvent *>(event))) {
      auto *button = qobject_cast<QPushButton *>(watched);
      if (button && button->property(kGuardedButton).toBool() && !button->isDefault() &&
          button->isEnabled() && button->isVisible()) {
        button->animateClick();
        return true;
      }
    }
    return false;
  }

private:
  static void settle(QDialog *dialog) {
    QList<QPushButton *> own;
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
      if (button->window() != dialog) continue;
      // A default the dialog names stays, and so does Qt's rule for it.
      if (button->isDefault() && !button->property(kGuardedButton).toBool()) return;
      own.append(button);
    }
    for (QPushButton *button : own) {
      if (!button->autoDefault()) continue;
      button->setAutoDefault(false);
      button->setProperty(kGuardedButton, true);
    }
  }
};

}  // namespace

void installReturnKeyGuard() {
  static QPointer<QObject> installedOn;
  QCoreApplication *app = QCoreApplication::instance();
  if (!app || installedOn == app) return;
  installedOn = app;
  app->installEventFilter(new ReturnKeyGuard(app));
}

bool isTextEntry(const QWidget *widget) {
  for (const QWidget *w = widget; w; w = w->parentWidget()) {
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
        qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w))
      return true;
    if (auto *combo = qobject_cast<const QComboBox *>(w)) return combo->isEditable();
    if (w->isWindow()) break;
  }
  return false;
}

}  // namespace RkGui
