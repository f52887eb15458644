#include "tabbar.h"

namespace RkGui {

TabBar::TabBar(QWidget *parent) : QTabBar(parent) {
  setObjectName("TabBar");
  setDrawBase(false);
  setExpanding(false);
}

int TabBar::addSimpleTab(const QString &text) { return addTab(text); }

}  // namespace RkGui

TabBarContainter::TabBarContainter(QWidget *parent) : QFrame(parent) {
  setObjectName("TabBarContainer");
  setFrameStyle(QFrame::NoFrame);
}
