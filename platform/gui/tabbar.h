#pragma once

// The flat tab row of the tool windows, and the frame that carries it.

#include <QFrame>
#include <QTabBar>

namespace RkGui {

class TabBar : public QTabBar {
  Q_OBJECT

public:
  explicit TabBar(QWidget *parent = nullptr);

  // A tab with text only.
  int addSimpleTab(const QString &text);
};

}  // namespace RkGui

class TabBarContainter : public QFrame {
  Q_OBJECT

public:
  explicit TabBarContainter(QWidget *parent = nullptr);
};
