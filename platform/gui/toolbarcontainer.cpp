#include "toolbarcontainer.h"

ToolBarContainer::ToolBarContainer(QWidget *parent) : QFrame(parent) {
  setFrameStyle(QFrame::NoFrame);
}
