#pragma once

#include <QWidget>

#include "docklayout.h"

// A dock widget with a title bar and one content widget. Vertical orientation
// puts the title bar across the top; horizontal puts it down the left side. The
// title bar is the drag grip: presses it leaves unaccepted reach the widget.
class TDockWidget : public DockWidget {
  Q_OBJECT

public:
  enum Orientation { horizontal = 0, vertical = 1 };

  explicit TDockWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  explicit TDockWidget(const QString &title, QWidget *parent = nullptr,
                       Qt::WindowFlags flags = Qt::WindowFlags());

  // The content; null until set. The dock widget takes it as a child.
  void setWidget(QWidget *widget);
  QWidget *widget() const { return m_widget; }

  // The title bar; the dock widget takes it as a child.
  void setTitleBarWidget(QWidget *titleBar);
  QWidget *titleBarWidget() const { return m_titleBar; }

  // true: vertical, false: horizontal.
  void setOrientation(bool vertical);
  bool getOrientation() const { return m_vertical; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  bool isDragGrip(const QPoint &pos) const override;
  void resizeEvent(QResizeEvent *re) override;
  void changeEvent(QEvent *e) override;
  bool eventFilter(QObject *obj, QEvent *e) override;

private:
  void placeChildren();
  int titleBarThickness() const;

  QWidget *m_widget = nullptr;
  QWidget *m_titleBar = nullptr;
  bool m_vertical = true;
};

// A docking window: one DockLayout arranging its dock widgets.
class TMainWindow : public QWidget {
  Q_OBJECT

public:
  explicit TMainWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~TMainWindow() override;

  // Adds item to the layout (see DockLayout::addDockWidget); docking it is a
  // separate step (DockLayout::dockItem or restoreState).
  void addDockWidget(DockWidget *item);
  // Takes item out of the layout and hides it; it stays a child of this window
  // and the caller decides its fate (delete it, or add it elsewhere).
  void removeDockWidget(DockWidget *item);

  DockLayout *dockLayout() const { return m_layout; }
  DockLayout *getDockLayout() const { return m_layout; }

private:
  DockLayout *m_layout;
};
