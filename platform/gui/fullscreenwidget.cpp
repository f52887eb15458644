#include "fullscreenwidget.h"

#include <QHBoxLayout>

namespace ImageUtils {

FullScreenWidget::FullScreenWidget(QWidget *parent) : QWidget(parent) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

QWidget *FullScreenWidget::setWidget(QWidget *widget) {
  QWidget *old = m_widget;
  if (old == widget) return nullptr;
  if (old) {
    layout()->removeWidget(old);
    old->setParent(nullptr);
  }
  m_widget = widget;
  if (widget) layout()->addWidget(widget);
  return old;
}

bool FullScreenWidget::toggleFullScreen(bool quit) {
  if (isFullScreen()) {
    setWindowFlags(m_flagsBefore);
    showNormal();
    // Back in the parent's layout, which lays it out again.
    if (parentWidget()) show();
    if (m_widget) m_widget->setFocus();
    return true;
  }
  if (quit) return false;
  m_flagsBefore = windowFlags();
  setWindowFlags(Qt::Window);
  showFullScreen();
  if (m_widget) m_widget->setFocus();
  return true;
}

}  // namespace ImageUtils
