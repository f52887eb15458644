#include "tdockwindows.h"

#include <QEvent>
#include <QResizeEvent>
#include <algorithm>

TDockWidget::TDockWidget(QWidget *parent, Qt::WindowFlags flags) : DockWidget(parent, flags) {}

TDockWidget::TDockWidget(const QString &title, QWidget *parent, Qt::WindowFlags flags)
    : DockWidget(parent, flags) {
  setWindowTitle(title);
}

void TDockWidget::setWidget(QWidget *widget) {
  if (widget == m_widget) return;
  if (m_widget) m_widget->removeEventFilter(this);
  m_widget = widget;
  if (m_widget) {
    if (m_widget->parentWidget() != this) m_widget->setParent(this);
    m_widget->installEventFilter(this);
    m_widget->show();
  }
  placeChildren();
  updateGeometry();
}

void TDockWidget::setTitleBarWidget(QWidget *titleBar) {
  if (titleBar == m_titleBar) return;
  if (m_titleBar) m_titleBar->removeEventFilter(this);
  m_titleBar = titleBar;
  if (m_titleBar) {
    if (m_titleBar->parentWidget() != this) m_titleBar->setParent(this);
    // Hiding or showing the bar gives its room to the content or takes it back.
    m_titleBar->installEventFilter(this);
    m_titleBar->show();
  }
  placeChildren();
  updateGeometry();
}

void TDockWidget::setOrientation(bool vertical) {
  if (vertical == m_vertical) return;
  m_vertical = vertical;
  placeChildren();
  updateGeometry();
  update();
}

int TDockWidget::titleBarThickness() const {
  if (!m_titleBar || m_titleBar->isHidden()) return 0;
  int t = m_titleBar->sizeHint().height();
  if (t <= 0) t = m_titleBar->minimumSizeHint().height();
  t = std::max(t, m_titleBar->minimumHeight());
  return std::min(std::max(0, t), m_titleBar->maximumHeight());
}

void TDockWidget::placeChildren() {
  QRect r = contentsRect();
  int t = titleBarThickness();
  if (m_titleBar && t > 0) {
    if (m_vertical) {
      m_titleBar->setGeometry(r.left(), r.top(), r.width(), t);
      r.setTop(r.top() + t);
    } else {
      m_titleBar->setGeometry(r.left(), r.top(), t, r.height());
      r.setLeft(r.left() + t);
    }
  }
  if (m_widget) m_widget->setGeometry(r);
}

QSize TDockWidget::sizeHint() const {
  QSize content = m_widget ? m_widget->sizeHint() : QSize(0, 0);
  if (!content.isValid()) content = content.expandedTo(QSize(0, 0));
  int t = titleBarThickness();
  QMargins m = contentsMargins();
  QSize s = m_vertical ? QSize(content.width(), content.height() + t)
                       : QSize(content.width() + t, content.height());
  return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TDockWidget::minimumSizeHint() const {
  QSize content = m_widget ? m_widget->minimumSizeHint() : QSize(0, 0);
  if (m_widget) content = content.expandedTo(m_widget->minimumSize());
  content = content.expandedTo(QSize(0, 0));
  int t = titleBarThickness();
  QMargins m = contentsMargins();
  QSize s = m_vertical ? QSize(content.width(), content.height() + t)
                       : QSize(content.width() + t, content.height());
  return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

bool TDockWidget::isDragGrip(const QPoint &pos) const {
  return m_titleBar && m_titleBar->isVisible() && m_titleBar->geometry().contains(pos);
}

void TDockWidget::resizeEvent(QResizeEvent *re) {
  DockWidget::resizeEvent(re);
  placeChildren();
}

void TDockWidget::changeEvent(QEvent *e) {
  DockWidget::changeEvent(e);
  // Floating adds a border for resizing; docking takes it away.
  if (e->type() == QEvent::ContentsRectChange) placeChildren();
  // The title bar paints this title; nothing else would repaint it.
  if (e->type() == QEvent::WindowTitleChange && m_titleBar) m_titleBar->update();
}

bool TDockWidget::eventFilter(QObject *obj, QEvent *e) {
  if (obj == m_titleBar &&
      (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)) {
    placeChildren();
    updateGeometry();
  } else if (obj == m_widget && e->type() == QEvent::LayoutRequest) {
    updateGeometry();
  }
  return DockWidget::eventFilter(obj, e);
}

TMainWindow::TMainWindow(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_layout(new DockLayout(this)) {}

TMainWindow::~TMainWindow() {}

void TMainWindow::addDockWidget(DockWidget *item) {
  if (item) m_layout->addDockWidget(item);
}

void TMainWindow::removeDockWidget(DockWidget *item) {
  if (!item || item->parentLayout() != m_layout) return;
  m_layout->removeWidget(item);
  item->hide();
}
