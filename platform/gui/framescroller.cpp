#include "framescroller.h"

#include "orientation.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace {

std::vector<Spreadsheet::FrameScroller *> &registeredFrameScrollers() {
  static std::vector<Spreadsheet::FrameScroller *> scrollers;
  return scrollers;
}

QScrollBar *frameScrollerBar(QAbstractScrollArea *area, const Orientation *o) {
  if (!area) return nullptr;
  bool vertical = !o || o->isVerticalTimeline();
  return vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
}

}  // namespace

namespace Spreadsheet {

FrameScroller::FrameScroller() {}

FrameScroller::~FrameScroller() { unregisterFrameScroller(); }

void FrameScroller::setFrameScrollArea(QAbstractScrollArea *scrollArea) {
  m_scrollArea = scrollArea;
}

bool FrameScroller::isRegistered() const {
  auto &all = registeredFrameScrollers();
  return std::find(all.begin(), all.end(), this) != all.end();
}

void FrameScroller::registerFrameScroller() {
  if (isRegistered()) return;
  registeredFrameScrollers().push_back(this);
  connectFrameBar(true);
}

void FrameScroller::unregisterFrameScroller() {
  auto &all = registeredFrameScrollers();
  auto it   = std::find(all.begin(), all.end(), this);
  if (it == all.end()) return;
  all.erase(it);
  connectFrameBar(false);
}

void FrameScroller::connectFrameBar(bool on) {
  // Both bars: the orientation may change while registered.
  if (!m_scrollArea) return;
  for (QScrollBar *bar : {m_scrollArea->verticalScrollBar(), m_scrollArea->horizontalScrollBar()}) {
    if (on)
      connect(bar, &QScrollBar::valueChanged, this, &FrameScroller::onFrameBarChanged,
              Qt::UniqueConnection);
    else
      disconnect(bar, &QScrollBar::valueChanged, this, &FrameScroller::onFrameBarChanged);
  }
}

int FrameScroller::frameBarValue() const {
  QScrollBar *bar = frameScrollerBar(m_scrollArea, m_orientation);
  return bar ? bar->value() : 0;
}

void FrameScroller::onFrameBarChanged(int) {
  if (m_syncing) return;
  QScrollBar *bar = frameScrollerBar(m_scrollArea, m_orientation);
  if (!bar || sender() != bar) return;
  QPointF offset(0, 0);
  if (!m_orientation || m_orientation->isVerticalTimeline())
    offset.setY(bar->value());
  else
    offset.setX(bar->value());
  emit zoomScrollAdjust(offset, false);
  double unzoomed = (!m_orientation || m_orientation->isVerticalTimeline()) ? offset.y() : offset.x();
  for (FrameScroller *other : registeredFrameScrollers())
    if (other != this) other->prepareToScroll(unzoomed);
}

void FrameScroller::prepareToScroll(double unzoomedFrameOffset) {
  QScrollBar *bar = frameScrollerBar(m_scrollArea, m_orientation);
  if (!bar) return;
  bool vertical = !m_orientation || m_orientation->isVerticalTimeline();
  QPointF offset = vertical ? QPointF(0, unzoomedFrameOffset) : QPointF(unzoomedFrameOffset, 0);
  emit zoomScrollAdjust(offset, true);
  int target = int(vertical ? offset.y() : offset.x());
  QPointF delta = vertical ? QPointF(0, target - bar->value()) : QPointF(target - bar->value(), 0);
  m_syncing = true;
  if (target > bar->maximum()) emit prepareToScrollOffset(delta);
  bar->setValue(target);
  m_syncing = false;
}

}  // namespace Spreadsheet
