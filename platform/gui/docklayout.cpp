#include "docklayout.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QWidgetItem>
#include <algorithm>
#include <cmath>
#include <functional>

#include "dockingcheck.h"

namespace {

// A hierarchy string nested deeper than this is refused rather than followed.
const int kMaxDepth = 200;
// Width of the strips along the arrangement's outer edges that dock there.
const int kEdgeBand = 8;
// Border of a floating window that resizes it.
const int kFloatingBorder = 4;

int extentOf(const QRect &r, int orientation) {
  return orientation == Region::horizontal ? r.width() : r.height();
}

int extentOf(const QSize &s, int orientation) {
  return orientation == Region::horizontal ? s.width() : s.height();
}

void setExtent(QRect &r, int orientation, int extent) {
  if (orientation == Region::horizontal)
    r.setWidth(extent);
  else
    r.setHeight(extent);
}

int orientationOfSide(int side) {
  return (side == Qt::LeftDockWidgetArea || side == Qt::RightDockWidgetArea) ? Region::horizontal
                                                                             : Region::vertical;
}

bool sideIsAfter(int side) {
  return side == Qt::RightDockWidgetArea || side == Qt::BottomDockWidgetArea;
}

bool isValidSide(int side) {
  return side == Qt::LeftDockWidgetArea || side == Qt::RightDockWidgetArea ||
         side == Qt::TopDockWidgetArea || side == Qt::BottomDockWidgetArea;
}

int boundedAdd(int a, int b) {
  long long s = (long long)a + b;
  return int(std::min<long long>(s, QWIDGETSIZE_MAX));
}

// Shares avail out among the weights, proportionally, keeping each share within
// its limits when the limits allow it; the last free share takes what rounding
// and impossible limits leave over.
std::vector<int> distribute(int avail, const std::vector<int> &weights,
                            const std::vector<int> &mins, const std::vector<int> &maxs,
                            const std::vector<bool> &pinned) {
  size_t n = weights.size();
  std::vector<int> out(n, 0);
  if (n == 0) return out;
  std::vector<bool> fixed(n, false);
  std::vector<double> w(n);
  double wsum = 0;
  for (size_t i = 0; i < n; ++i)
    wsum += std::max(0, weights[i]);
  for (size_t i = 0; i < n; ++i)
    w[i] = wsum > 0 ? std::max(0, weights[i]) : 1.0;

  int remaining = avail;
  for (size_t i = 0; i < n; ++i)
    if (pinned[i]) {
      out[i] = std::max(mins[i], std::min(maxs[i], weights[i]));
      fixed[i] = true;
      remaining -= out[i];
    }

  for (size_t pass = 0; pass <= n; ++pass) {
    double fw = 0;
    for (size_t i = 0; i < n; ++i)
      if (!fixed[i]) fw += w[i];
    if (fw <= 0) {
      for (size_t i = 0; i < n; ++i)
        if (!fixed[i]) w[i] = 1, fw += 1;
    }
    if (fw <= 0) break;
    bool violated = false;
    // Mins first: when space is short, the smallest shares are the ones to protect.
    for (int kind = 0; kind < 2 && !violated; ++kind) {
      for (size_t i = 0; i < n; ++i) {
        if (fixed[i]) continue;
        double share = remaining * w[i] / fw;
        if (kind == 0 && share < mins[i]) {
          out[i] = mins[i];
          fixed[i] = violated = true;
        } else if (kind == 1 && share > maxs[i]) {
          out[i] = maxs[i];
          fixed[i] = violated = true;
        }
      }
    }
    if (!violated) break;
    remaining = avail;
    for (size_t i = 0; i < n; ++i)
      if (fixed[i]) remaining -= out[i];
  }

  double fw = 0;
  int lastFree = -1;
  for (size_t i = 0; i < n; ++i)
    if (!fixed[i]) fw += w[i], lastFree = int(i);
  if (lastFree >= 0) {
    double cum = 0;
    int placed = 0;
    for (size_t i = 0; i < n; ++i) {
      if (fixed[i]) continue;
      cum += fw > 0 ? remaining * w[i] / fw : 0;
      int end = int(std::lround(cum));
      out[i] = end - placed;
      placed = end;
    }
    out[lastFree] += remaining - placed;
  } else {
    int used = 0;
    for (size_t i = 0; i < n; ++i)
      used += out[i];
    // Limits that cannot all hold: the last share absorbs the difference.
    out[n - 1] += avail - used;
  }
  for (size_t i = 0; i < n; ++i)
    out[i] = std::max(0, out[i]);
  return out;
}

}  // namespace

//-----------------------------------------------------------------------------
// Region

Region::Region(DockLayout *owner, DockWidget *item) : m_owner(owner), m_item(item) {}

Region::~Region() {}

int Region::indexOf(const Region *child) const {
  for (size_t i = 0; i < m_children.size(); ++i)
    if (m_children[i] == child) return int(i);
  return -1;
}

QSize Region::minimumSize() const {
  if (m_item) {
    QSize s = m_item->minimumSizeHint().expandedTo(m_item->minimumSize());
    s = s.expandedTo(QSize(0, 0)).boundedTo(m_item->maximumSize());
    return s;
  }
  int along = 0, across = 0;
  for (Region *c : m_children) {
    QSize s = c->minimumSize();
    along += extentOf(s, m_orientation);
    across = std::max(across, extentOf(s, 1 - m_orientation));
  }
  along += m_owner->separatorThickness() * std::max(0, childCount() - 1);
  return m_orientation == horizontal ? QSize(along, across) : QSize(across, along);
}

QSize Region::maximumSize() const {
  if (m_item) {
    QSize s = m_item->maximumSize();
    if (m_item->getCanFixWidth() && !m_item->isMaximized()) s.setWidth(std::max(0, m_rect.width()));
    return s.expandedTo(minimumSize());
  }
  int along = 0, across = QWIDGETSIZE_MAX;
  for (Region *c : m_children) {
    QSize s = c->maximumSize();
    along = boundedAdd(along, extentOf(s, m_orientation));
    across = std::min(across, extentOf(s, 1 - m_orientation));
  }
  along = boundedAdd(along, m_owner->separatorThickness() * std::max(0, childCount() - 1));
  return m_orientation == horizontal ? QSize(along, across) : QSize(across, along);
}

//-----------------------------------------------------------------------------
// DockSeparator

DockSeparator::DockSeparator(DockLayout *owner, Region *parentRegion, int index, QWidget *parent)
    : QWidget(parent), m_owner(owner), m_parentRegion(parentRegion), m_index(index) {
  setObjectName("DockSeparator");
  setCursor(parentRegion->getOrientation() == Region::horizontal ? Qt::SplitHCursor
                                                                 : Qt::SplitVCursor);
}

int DockSeparator::getOrientation() const { return m_parentRegion->getOrientation(); }

void DockSeparator::mousePressEvent(QMouseEvent *me) {
  if (me->button() != Qt::LeftButton) {
    me->ignore();
    return;
  }
  m_pressed = true;
  m_lastPos = getOrientation() == Region::horizontal ? me->globalPos().x() : me->globalPos().y();
  me->accept();
}

void DockSeparator::mouseMoveEvent(QMouseEvent *me) {
  if (!m_pressed) return;
  int pos = getOrientation() == Region::horizontal ? me->globalPos().x() : me->globalPos().y();
  m_lastPos += m_owner->moveSeparator(this, pos - m_lastPos);
  me->accept();
}

void DockSeparator::mouseReleaseEvent(QMouseEvent *me) {
  m_pressed = false;
  me->accept();
}

void DockSeparator::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window).darker(115));
}

//-----------------------------------------------------------------------------
// DockPlaceholder

DockPlaceholder::DockPlaceholder(DockLayout *owner, DockWidget *target, int side, const QRect &zone,
                                 QWidget *parent)
    : QWidget(parent), m_owner(owner), m_target(target), m_side(side), m_zone(zone) {
  setObjectName("DockPlaceholder");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(zone);
}

void DockPlaceholder::setSelected(bool on) {
  if (on == m_selected) return;
  m_selected = on;
  update();
}

void DockPlaceholder::dock(DockWidget *item) {
  if (m_target)
    m_owner->dockItem(item, m_target, m_side);
  else
    m_owner->dockItemAtEdge(item, m_side);
}

void DockPlaceholder::paintEvent(QPaintEvent *) {
  QPainter p(this);
  QColor c = palette().color(QPalette::Highlight);
  if (m_selected) {
    c.setAlpha(110);
    p.fillRect(rect(), c);
    return;
  }
  // Unselected: a thin mark on the edge that would take the panel.
  c.setAlpha(160);
  QRect r = rect();
  const int t = 3;
  switch (m_side) {
  case Qt::LeftDockWidgetArea:
    r.setWidth(t);
    break;
  case Qt::RightDockWidgetArea:
    r.setLeft(r.right() - t + 1);
    break;
  case Qt::TopDockWidgetArea:
    r.setHeight(t);
    break;
  case Qt::BottomDockWidgetArea:
    r.setTop(r.bottom() - t + 1);
    break;
  default:
    break;
  }
  p.fillRect(r, c);
}

//-----------------------------------------------------------------------------
// DockWidget

DockWidget::DockWidget(QWidget *parent, Qt::WindowFlags flags) : QFrame(parent, flags) {}

DockWidget::~DockWidget() {
  if (m_dragging) cancelDrag();
  if (m_parentLayout) m_parentLayout->removeItemOf(this, false);
}

QRect DockWidget::floatingGeometry() const {
  return (m_floating && isWindow()) ? geometry() : m_floatingGeometry;
}

void DockWidget::setFloatingGeometry(const QRect &rect) {
  m_floatingGeometry = rect;
  if (m_floating && isWindow()) setGeometry(rect);
}

void DockWidget::onDock(bool) {}

bool DockWidget::isDragGrip(const QPoint &) const { return false; }

void DockWidget::makeWindow(bool floating) {
  if (floating) {
    setParent(parentWidget(), Qt::Tool | Qt::FramelessWindowHint);
    setContentsMargins(kFloatingBorder, kFloatingBorder, kFloatingBorder, kFloatingBorder);
    setMouseTracking(true);
  } else {
    if (isWindow()) m_floatingGeometry = geometry();
    QWidget *home = m_parentLayout ? m_parentLayout->parentWidget() : parentWidget();
    setParent(home, Qt::WindowFlags());
    setContentsMargins(0, 0, 0, 0);
    setMouseTracking(false);
    unsetCursor();
  }
}

void DockWidget::setFloating(bool floating) {
  if (floating) {
    if (!m_parentLayout && parentWidget())
      if (DockLayout *layout = qobject_cast<DockLayout *>(parentWidget()->layout()))
        layout->addDockWidget(this);
    if (m_floating) return;
    // Unless someone hid it, it floats in sight.
    bool wasHidden = isHidden();
    QRect g = m_floatingGeometry;
    if (m_region) {
      if (!g.isValid()) g = QRect(mapToGlobal(QPoint(0, 0)), size());
      m_parentLayout->undockItem(this);
    } else if (!g.isValid()) {
      // Never floated and not docked: whoever made it placed it where it should float;
      // what nobody set comes from the size hint, centred over the owner's window.
      g = geometry();
      if (!testAttribute(Qt::WA_Resized)) {
        QSize s = sizeHint().expandedTo(minimumSizeHint());
        g.setSize(s.isValid() && !s.isEmpty() ? s.expandedTo(QSize(200, 150)) : QSize(300, 200));
      }
      if (!testAttribute(Qt::WA_Moved)) {
        QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        if (owner) g.moveCenter(owner->geometry().center());
      }
    }
    makeWindow(true);
    m_floating = true;
    if (g.isValid()) setGeometry(g);
    if (!wasHidden) show();
    onDock(false);
  } else {
    if (!m_floating) return;
    if (m_parentLayout && !m_region) {
      Region *root = m_parentLayout->rootRegion();
      m_parentLayout->dockItem(this, root, root ? std::max(1, root->childCount()) : 0);
    } else {
      makeWindow(false);
      m_floating = false;
      onDock(true);
    }
  }
}

void DockWidget::maximizeDock() {
  if (!m_parentLayout || !m_region) return;
  m_parentLayout->setMaximized(this, !m_maximized);
}

int DockWidget::resizeEdgesAt(const QPoint &pos) const {
  if (!m_floating || !isWindow()) return 0;
  int edges = 0;
  if (pos.x() < kFloatingBorder) edges |= Qt::LeftEdge;
  if (pos.x() >= width() - kFloatingBorder) edges |= Qt::RightEdge;
  if (pos.y() < kFloatingBorder) edges |= Qt::TopEdge;
  if (pos.y() >= height() - kFloatingBorder) edges |= Qt::BottomEdge;
  return edges;
}

void DockWidget::mousePressEvent(QMouseEvent *me) {
  if (me->button() != Qt::LeftButton) {
    QFrame::mousePressEvent(me);
    return;
  }
  int edges = resizeEdgesAt(me->pos());
  if (edges || isDragGrip(me->pos())) {
    m_pressed = true;
    m_resizeEdges = edges;
    m_pressGlobalPos = me->globalPos();
    m_pressGeometry = geometry();
    m_grabOffset = me->pos();
    me->accept();
    return;
  }
  QFrame::mousePressEvent(me);
}

void DockWidget::mouseMoveEvent(QMouseEvent *me) {
  if (!m_pressed) {
    if (m_floating && isWindow()) {
      int e = resizeEdgesAt(me->pos());
      if ((e & Qt::LeftEdge && e & Qt::TopEdge) || (e & Qt::RightEdge && e & Qt::BottomEdge))
        setCursor(Qt::SizeFDiagCursor);
      else if ((e & Qt::RightEdge && e & Qt::TopEdge) || (e & Qt::LeftEdge && e & Qt::BottomEdge))
        setCursor(Qt::SizeBDiagCursor);
      else if (e & (Qt::LeftEdge | Qt::RightEdge))
        setCursor(Qt::SizeHorCursor);
      else if (e & (Qt::TopEdge | Qt::BottomEdge))
        setCursor(Qt::SizeVerCursor);
      else
        unsetCursor();
    }
    QFrame::mouseMoveEvent(me);
    return;
  }
  me->accept();
  if (m_resizeEdges) {
    QPoint d = me->globalPos() - m_pressGlobalPos;
    QRect g = m_pressGeometry;
    QSize minSize = minimumSizeHint().expandedTo(minimumSize()).expandedTo(QSize(20, 20));
    if (m_resizeEdges & Qt::LeftEdge)
      g.setLeft(std::min(g.left() + d.x(), g.right() - minSize.width() + 1));
    if (m_resizeEdges & Qt::RightEdge)
      g.setRight(std::max(g.right() + d.x(), g.left() + minSize.width() - 1));
    if (m_resizeEdges & Qt::TopEdge)
      g.setTop(std::min(g.top() + d.y(), g.bottom() - minSize.height() + 1));
    if (m_resizeEdges & Qt::BottomEdge)
      g.setBottom(std::max(g.bottom() + d.y(), g.top() + minSize.height() - 1));
    setGeometry(g);
    return;
  }
  if (!m_dragging) {
    if ((me->globalPos() - m_pressGlobalPos).manhattanLength() < QApplication::startDragDistance())
      return;
    beginDrag(me->globalPos());
    if (!m_dragging) return;
  }
  dragTo(me->globalPos());
}

void DockWidget::mouseReleaseEvent(QMouseEvent *me) {
  if (!m_pressed) {
    QFrame::mouseReleaseEvent(me);
    return;
  }
  me->accept();
  if (m_dragging) endDrag(me->globalPos());
  m_pressed = false;
  m_resizeEdges = 0;
}

void DockWidget::beginDrag(const QPoint &globalPos) {
  bool locked = DockingCheck::instance()->isEnabled();
  if (!m_floating) {
    // A locked room, or a panel filling its room, stays where it is.
    if (locked || !m_parentLayout || !m_region || m_maximized) {
      m_pressed = false;
      return;
    }
    QSize s = m_floatingGeometry.isValid() ? m_floatingGeometry.size() : size();
    m_grabOffset.setX(std::min(m_grabOffset.x(), std::max(0, s.width() - 1)));
    m_grabOffset.setY(std::min(m_grabOffset.y(), std::max(0, s.height() - 1)));
    m_parentLayout->undockItem(this);
    makeWindow(true);
    m_floating = true;
    setGeometry(QRect(globalPos - m_grabOffset, s));
    show();
    grabMouse();
    onDock(false);
  }
  m_dragging = true;
  if (m_parentLayout && !locked) m_parentLayout->calculateDockPlaceholders(this);
}

void DockWidget::dragTo(const QPoint &globalPos) {
  move(globalPos - m_grabOffset);
  if (!m_parentLayout) return;
  DockPlaceholder *place = m_parentLayout->placeholderAt(globalPos);
  if (place == m_selectedPlace) return;
  if (m_selectedPlace) m_selectedPlace->setSelected(false);
  m_selectedPlace = place;
  if (place) place->setSelected(true);
}

void DockWidget::endDrag(const QPoint &globalPos) {
  dragTo(globalPos);
  DockPlaceholder *place = m_selectedPlace;
  m_selectedPlace = nullptr;
  m_dragging = false;
  if (QWidget::mouseGrabber() == this) releaseMouse();
  if (!m_parentLayout) return;
  if (place && !DockingCheck::instance()->isEnabled()) place->dock(this);
  m_parentLayout->clearDockPlaceholders();
}

void DockWidget::cancelDrag() {
  m_selectedPlace = nullptr;
  m_dragging = false;
  m_pressed = false;
  if (QWidget::mouseGrabber() == this) releaseMouse();
  if (m_parentLayout) m_parentLayout->clearDockPlaceholders();
}

void DockWidget::moveEvent(QMoveEvent *me) {
  QFrame::moveEvent(me);
  if (m_floating && isWindow()) m_floatingGeometry = geometry();
}

void DockWidget::resizeEvent(QResizeEvent *re) {
  QFrame::resizeEvent(re);
  if (m_floating && isWindow()) m_floatingGeometry = geometry();
}

//-----------------------------------------------------------------------------
// DockLayout

struct DockLayout::ParseNode {
  int item = -1;
  std::vector<ParseNode> children;
};

DockLayout::DockLayout(QWidget *parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

DockLayout::~DockLayout() {
  clearDockPlaceholders();
  for (QLayoutItem *item : m_items) {
    if (DockWidget *w = qobject_cast<DockWidget *>(item->widget())) {
      w->m_parentLayout = nullptr;
      w->m_region = nullptr;
      w->m_maximized = false;
    }
    delete item;
  }
  m_items.clear();
  deleteTree(m_root);
  m_root = nullptr;
}

void DockLayout::addItem(QLayoutItem *item) {
  DockWidget *w = item ? qobject_cast<DockWidget *>(item->widget()) : nullptr;
  if (!w) {
    qWarning("DockLayout holds dock widgets only");
    delete item;
    return;
  }
  if (indexOfDockWidget(w) >= 0) {
    delete item;
    return;
  }
  if (w->m_parentLayout && w->m_parentLayout != this) w->m_parentLayout->removeWidget(w);
  m_items.push_back(item);
  w->m_parentLayout = this;
  if (!w->m_floating && !w->m_region) w->hide();
  invalidate();
}

int DockLayout::count() const { return int(m_items.size()); }

QLayoutItem *DockLayout::itemAt(int index) const {
  return (index >= 0 && index < count()) ? m_items[index] : nullptr;
}

QLayoutItem *DockLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem *item = m_items[index];
  m_items.erase(m_items.begin() + index);
  if (DockWidget *w = qobject_cast<DockWidget *>(item->widget())) {
    bool docked = w->m_region != nullptr;
    if (w->m_dragging) w->cancelDrag();
    if (docked) undockItem(w);
    w->m_parentLayout = nullptr;
    if (docked) w->hide();
  }
  invalidate();
  return item;
}

void DockLayout::removeItemOf(DockWidget *item, bool hideWidget) {
  int i = indexOfDockWidget(item);
  if (i < 0) return;
  QLayoutItem *li = m_items[i];
  m_items.erase(m_items.begin() + i);
  if (item->m_region) {
    if (m_maximized == item) setMaximized(item, false);
    removeLeaf(item->m_region);
    item->m_region = nullptr;
    rebuildSeparators(m_root);
    applyGeometry();
  }
  if (hideWidget) item->hide();
  item->m_parentLayout = nullptr;
  delete li;
  invalidate();
}

void DockLayout::addDockWidget(DockWidget *item) {
  if (!item || indexOfDockWidget(item) >= 0) return;
  if (item->m_parentLayout) item->m_parentLayout->removeWidget(item);
  QWidget *pw = parentWidget();
  if (pw && item->parentWidget() != pw) item->setParent(pw, item->windowFlags());
  addItem(new QWidgetItem(item));
}

DockWidget *DockLayout::dockWidgetAt(int index) const {
  QLayoutItem *item = itemAt(index);
  return item ? qobject_cast<DockWidget *>(item->widget()) : nullptr;
}

int DockLayout::indexOfDockWidget(const DockWidget *item) const {
  for (int i = 0; i < count(); ++i)
    if (m_items[i]->widget() == item) return i;
  return -1;
}

Region *DockLayout::find(const DockWidget *item) const {
  return (item && item->m_parentLayout == this) ? item->m_region : nullptr;
}

bool DockLayout::contains(const Region *region) const {
  for (const Region *r = region; r; r = r->m_parent)
    if (r == m_root) return true;
  return false;
}

QRect DockLayout::contentsArea() const {
  QRect g = geometry();
  if (!g.isValid()) return QRect();
  return g.marginsRemoved(contentsMargins());
}

QSize DockLayout::minimumSize() const {
  QSize s(0, 0);
  if (m_maximized && m_maximized->m_region)
    s = m_maximized->m_region->minimumSize();
  else if (m_root)
    s = m_root->minimumSize();
  QMargins m = contentsMargins();
  return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize DockLayout::sizeHint() const {
  QSize s = m_root ? m_root->m_rect.size().expandedTo(QSize(0, 0)) : QSize(0, 0);
  QMargins m = contentsMargins();
  return (s + QSize(m.left() + m.right(), m.top() + m.bottom())).expandedTo(minimumSize());
}

QSize DockLayout::maximumSize() const { return QSize(QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX); }

void DockLayout::setGeometry(const QRect &rect) {
  QLayout::setGeometry(rect);
  QRect area = contentsArea();
  // Restored rectangles may break the panels' limits; a fit puts that right too.
  if (m_root && area.isValid() && (m_root->m_rect != area || breaksLimits(m_root)))
    setRegionGeometry(m_root, area);
  applyGeometry();
}

bool DockLayout::breaksLimits(const Region *region) const {
  if (region->isLeaf()) {
    QSize s = region->m_rect.size(), lo = region->minimumSize(), hi = region->maximumSize();
    return s.width() < lo.width() || s.height() < lo.height() || s.width() > hi.width() ||
           s.height() > hi.height();
  }
  for (const Region *c : region->m_children)
    if (breaksLimits(c)) return true;
  return false;
}

void DockLayout::redistribute(bool fit) {
  QRect area = contentsArea();
  if (fit && m_root && area.isValid()) setRegionGeometry(m_root, area);
  applyGeometry();
  invalidate();
}

void DockLayout::setSeparatorThickness(int px) {
  px = std::max(0, px);
  if (px == m_separatorThickness) return;
  m_separatorThickness = px;
  redistribute(true);
}

//-----------------------------------------------------------------------------
// Hierarchy edits

void DockLayout::deleteTree(Region *region) {
  if (!region) return;
  for (Region *c : region->m_children)
    deleteTree(c);
  for (DockSeparator *s : region->m_separators)
    delete s;
  if (region->m_item) region->m_item->m_region = nullptr;
  delete region;
}

void DockLayout::replaceRegion(Region *oldRegion, Region *newRegion) {
  Region *p = oldRegion->m_parent;
  newRegion->m_parent = p;
  if (!p) {
    m_root = newRegion;
  } else {
    int i = p->indexOf(oldRegion);
    p->m_children[i] = newRegion;
  }
  oldRegion->m_parent = nullptr;
}

void DockLayout::insertChild(Region *parent, int index, Region *child) {
  index = std::max(0, std::min(index, parent->childCount()));
  parent->m_children.insert(parent->m_children.begin() + index, child);
  child->m_parent = parent;
  child->m_orientation = 1 - parent->m_orientation;
}

void DockLayout::setRegionGeometry(Region *region, const QRect &rect) {
  region->m_rect = rect;
  if (region->isLeaf() || region->m_children.empty()) return;
  const int o = region->m_orientation;
  const int n = region->childCount();
  const int avail = extentOf(rect, o) - m_separatorThickness * (n - 1);
  std::vector<int> weights(n), mins(n), maxs(n);
  std::vector<bool> pinned(n, false);
  for (int i = 0; i < n; ++i) {
    Region *c = region->m_children[i];
    weights[i] = extentOf(c->m_rect, o);
    mins[i] = extentOf(c->minimumSize(), o);
    maxs[i] = std::max(mins[i], extentOf(c->maximumSize(), o));
    pinned[i] = o == Region::horizontal && c->m_item && c->m_item->getCanFixWidth() &&
                c->m_rect.width() > 0;
  }
  std::vector<int> sizes = distribute(avail, weights, mins, maxs, pinned);
  int pos = o == Region::horizontal ? rect.left() : rect.top();
  for (int i = 0; i < n; ++i) {
    QRect cr = o == Region::horizontal ? QRect(pos, rect.top(), sizes[i], rect.height())
                                       : QRect(rect.left(), pos, rect.width(), sizes[i]);
    setRegionGeometry(region->m_children[i], cr);
    pos += sizes[i] + m_separatorThickness;
  }
}

void DockLayout::removeLeaf(Region *leaf) {
  Region *p = leaf->m_parent;
  if (!p) {
    m_root = nullptr;
    if (leaf->m_item) leaf->m_item->m_region = nullptr;
    deleteTree(leaf);
    return;
  }
  const int o = p->m_orientation;
  int i = p->indexOf(leaf);
  // The nearer neighbour takes the freed space.
  Region *heir = i > 0 ? p->m_children[i - 1] : p->m_children[i + 1];
  setExtent(heir->m_rect, o,
            extentOf(heir->m_rect, o) + extentOf(leaf->m_rect, o) + m_separatorThickness);
  p->m_children.erase(p->m_children.begin() + i);
  if (leaf->m_item) leaf->m_item->m_region = nullptr;
  deleteTree(leaf);

  if (p->childCount() > 1) {
    setRegionGeometry(p, p->m_rect);
    return;
  }
  Region *only = p->m_children[0];
  p->m_children.clear();
  Region *q = p->m_parent;
  QRect area = p->m_rect;
  replaceRegion(p, only);
  if (only->isLeaf()) only->m_orientation = q ? 1 - q->m_orientation : p->m_orientation;
  for (DockSeparator *s : p->m_separators)
    delete s;
  delete p;
  if (q && !only->isLeaf()) {
    // Same orientation as q now: its children join q in its place.
    int k = q->indexOf(only);
    q->m_children.erase(q->m_children.begin() + k);
    for (size_t j = 0; j < only->m_children.size(); ++j) {
      Region *c = only->m_children[j];
      q->m_children.insert(q->m_children.begin() + k + int(j), c);
      c->m_parent = q;
    }
    only->m_children.clear();
    for (DockSeparator *s : only->m_separators)
      delete s;
    delete only;
    setRegionGeometry(q, q->m_rect);
  } else {
    setRegionGeometry(only, area);
  }
}

void DockLayout::dockBeside(DockWidget *item, Region *node, int side) {
  const int o = orientationOfSide(side);
  const bool after = sideIsAfter(side);
  Region *leaf = new Region(this, item);
  item->m_region = leaf;
  Region *p = node->m_parent;
  const int sep = m_separatorThickness;
  if (p && p->m_orientation == o) {
    int e = extentOf(node->m_rect, o) - sep;
    int half = std::max(0, e / 2);
    leaf->m_rect = node->m_rect;
    setExtent(leaf->m_rect, o, half);
    setExtent(node->m_rect, o, std::max(0, e - half));
    insertChild(p, p->indexOf(node) + (after ? 1 : 0), leaf);
    setRegionGeometry(p, p->m_rect);
  } else if (!node->isLeaf() && node->m_orientation == o) {
    int sum = 0;
    for (Region *c : node->m_children)
      sum += std::max(0, extentOf(c->m_rect, o));
    leaf->m_rect = node->m_rect;
    setExtent(leaf->m_rect, o, sum / std::max(1, node->childCount()));
    insertChild(node, after ? node->childCount() : 0, leaf);
    setRegionGeometry(node, node->m_rect);
  } else {
    Region *split = new Region(this, nullptr);
    split->m_rect = node->m_rect;
    replaceRegion(node, split);
    split->m_orientation = o;
    int e = extentOf(node->m_rect, o) - sep;
    int half = std::max(0, e / 2);
    leaf->m_rect = node->m_rect;
    setExtent(leaf->m_rect, o, half);
    setExtent(node->m_rect, o, std::max(0, e - half));
    insertChild(split, 0, node);
    insertChild(split, after ? 1 : 0, leaf);
    setRegionGeometry(split, split->m_rect);
  }
}

bool DockLayout::prepareToDock(DockWidget *item) {
  bool wasFloating = item->m_floating;
  if (item->m_parentLayout != this) addDockWidget(item);
  if (item->m_region) undockItem(item);
  return wasFloating;
}

void DockLayout::finishDock(DockWidget *item, bool wasFloating) {
  if (item->m_floating) {
    item->makeWindow(false);
    item->m_floating = false;
  }
  rebuildSeparators(m_root);
  applyGeometry();
  item->show();
  invalidate();
  if (wasFloating) item->onDock(true);
}

void DockLayout::dockItem(DockWidget *item, DockWidget *target, int side) {
  if (!item || !target || item == target || !isValidSide(side)) return;
  if (target->m_parentLayout != this || !target->m_region) return;
  bool wasFloating = prepareToDock(item);
  if (!target->m_region) return;
  dockBeside(item, target->m_region, side);
  finishDock(item, wasFloating);
}

void DockLayout::dockItem(DockWidget *item, Region *region, int idx) {
  if (!item) return;
  if (region && region->m_item == item) region = nullptr;
  bool wasFloating = prepareToDock(item);
  if (!region || !contains(region)) region = m_root;
  if (!m_root) {
    Region *leaf = new Region(this, item);
    item->m_region = leaf;
    QRect area = contentsArea();
    if (!area.isValid()) {
      area = item->geometry();
      if (wasFloating || !area.isValid() || area.isEmpty())
        area = QRect(QPoint(0, 0), item->sizeHint().expandedTo(QSize(1, 1)));
    }
    leaf->m_rect = area;
    m_root = leaf;
  } else if (region->isLeaf()) {
    Region *p = region->m_parent;
    if (p) {
      dockBeside(item, region,
                 p->m_orientation == Region::horizontal
                     ? (idx > 0 ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea)
                     : (idx > 0 ? Qt::BottomDockWidgetArea : Qt::TopDockWidgetArea));
    } else {
      bool h = region->m_orientation == Region::horizontal;
      dockBeside(item, region,
                 h ? (idx > 0 ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea)
                   : (idx > 0 ? Qt::BottomDockWidgetArea : Qt::TopDockWidgetArea));
    }
  } else {
    const int o = region->m_orientation;
    int sum = 0;
    for (Region *c : region->m_children)
      sum += std::max(0, extentOf(c->m_rect, o));
    Region *leaf = new Region(this, item);
    item->m_region = leaf;
    leaf->m_rect = region->m_rect;
    setExtent(leaf->m_rect, o, sum / std::max(1, region->childCount()));
    insertChild(region, idx, leaf);
    setRegionGeometry(region, region->m_rect);
  }
  finishDock(item, wasFloating);
}

void DockLayout::dockItemAtEdge(DockWidget *item, int side) {
  if (!item) return;
  if (!m_root || (m_root->m_item == item && !m_root->m_parent)) {
    dockItem(item, nullptr, 0);
    return;
  }
  if (!isValidSide(side)) return;
  bool wasFloating = prepareToDock(item);
  if (!m_root) {
    dockItem(item, nullptr, 0);
    return;
  }
  dockBeside(item, m_root, side);
  finishDock(item, wasFloating);
}

bool DockLayout::undockItem(DockWidget *item) {
  if (!item || item->m_parentLayout != this || !item->m_region) return false;
  if (m_maximized == item) setMaximized(item, false);
  removeLeaf(item->m_region);
  item->m_region = nullptr;
  rebuildSeparators(m_root);
  applyGeometry();
  if (!item->m_floating) item->hide();
  invalidate();
  return true;
}

//-----------------------------------------------------------------------------
// Placing widgets

void DockLayout::rebuildSeparators(Region *region) {
  // Separators of the whole tree are made anew: cheap, and indices stay right.
  std::vector<Region *> stack;
  if (region) stack.push_back(region);
  while (!stack.empty()) {
    Region *r = stack.back();
    stack.pop_back();
    for (DockSeparator *s : r->m_separators)
      delete s;
    r->m_separators.clear();
    if (!r->isLeaf() && parentWidget())
      for (int i = 0; i + 1 < r->childCount(); ++i)
        r->m_separators.push_back(new DockSeparator(this, r, i, parentWidget()));
    for (Region *c : r->m_children)
      stack.push_back(c);
  }
}

void DockLayout::applyGeometry() {
  if (!m_root) return;
  std::vector<Region *> stack{m_root};
  while (!stack.empty()) {
    Region *r = stack.back();
    stack.pop_back();
    if (r->isLeaf()) {
      DockWidget *w = r->m_item;
      if (m_maximized && w != m_maximized) {
        w->hide();
      } else {
        w->setGeometry(w == m_maximized ? m_root->m_rect : r->m_rect);
        w->show();
        if (w == m_maximized) w->raise();
      }
      continue;
    }
    const int o = r->m_orientation;
    for (size_t i = 0; i < r->m_separators.size() && i + 1 < r->m_children.size(); ++i) {
      DockSeparator *s = r->m_separators[i];
      QRect a = r->m_children[i]->m_rect, b = r->m_children[i + 1]->m_rect;
      QRect g = o == Region::horizontal ? QRect(QPoint(a.right() + 1, r->m_rect.top()),
                                                QPoint(b.left() - 1, r->m_rect.bottom()))
                                        : QRect(QPoint(r->m_rect.left(), a.bottom() + 1),
                                                QPoint(r->m_rect.right(), b.top() - 1));
      s->setGeometry(g);
      s->setVisible(!m_maximized && g.width() > 0 && g.height() > 0);
    }
    for (Region *c : r->m_children)
      stack.push_back(c);
  }
}

int DockLayout::moveSeparator(DockSeparator *sep, int delta) {
  Region *p = sep->m_parentRegion;
  int i = sep->m_index;
  if (!p || i < 0 || i + 1 >= p->childCount() || delta == 0) return 0;
  const int o = p->m_orientation;
  Region *a = p->m_children[i], *b = p->m_children[i + 1];
  int ea = extentOf(a->m_rect, o), eb = extentOf(b->m_rect, o);
  int minA = extentOf(a->minimumSize(), o), maxA = extentOf(a->maximumSize(), o);
  int minB = extentOf(b->minimumSize(), o), maxB = extentOf(b->maximumSize(), o);
  int lo = std::max(minA - ea, eb - maxB);
  int hi = std::min(maxA - ea, eb - minB);
  int d = std::max(std::min(lo, 0), std::min(delta, std::max(hi, 0)));
  if (d == 0) return 0;
  QRect ra = a->m_rect, rb = b->m_rect;
  if (o == Region::horizontal) {
    ra.setRight(ra.right() + d);
    rb.setLeft(rb.left() + d);
  } else {
    ra.setBottom(ra.bottom() + d);
    rb.setTop(rb.top() + d);
  }
  setRegionGeometry(a, ra);
  setRegionGeometry(b, rb);
  applyGeometry();
  return d;
}

DockWidget *DockLayout::containerOf(const QPoint &point) const {
  if (m_maximized) return m_maximized->geometry().contains(point) ? m_maximized : nullptr;
  for (QLayoutItem *li : m_items) {
    DockWidget *w = qobject_cast<DockWidget *>(li->widget());
    if (w && w->m_region && !w->isHidden() && w->geometry().contains(point)) return w;
  }
  return nullptr;
}

void DockLayout::setMaximized(DockWidget *item, bool on) {
  if (on) {
    if (!item || item->m_parentLayout != this || !item->m_region || m_maximized == item) return;
    if (m_maximized) m_maximized->m_maximized = false;
    m_maximized = item;
    item->m_maximized = true;
  } else {
    if (!item || m_maximized != item) return;
    item->m_maximized = false;
    m_maximized = nullptr;
  }
  applyGeometry();
  invalidate();
}

//-----------------------------------------------------------------------------
// Placeholders

void DockLayout::calculateDockPlaceholders(DockWidget *item) {
  clearDockPlaceholders();
  QWidget *pw = parentWidget();
  if (!pw || m_maximized) return;
  auto add = [&](DockWidget *target, int side, const QRect &zone) {
    if (zone.width() <= 0 || zone.height() <= 0) return;
    DockPlaceholder *p = new DockPlaceholder(this, target, side, zone, pw);
    p->show();
    p->raise();
    m_placeholders.push_back(p);
  };
  if (!m_root) {
    QRect area = contentsArea();
    add(nullptr, 0, area.isValid() ? area : pw->rect());
    return;
  }
  QRect r = m_root->m_rect;
  int b = kEdgeBand;
  add(nullptr, Qt::LeftDockWidgetArea, QRect(r.left(), r.top(), b, r.height()));
  add(nullptr, Qt::RightDockWidgetArea, QRect(r.right() - b + 1, r.top(), b, r.height()));
  add(nullptr, Qt::TopDockWidgetArea, QRect(r.left(), r.top(), r.width(), b));
  add(nullptr, Qt::BottomDockWidgetArea, QRect(r.left(), r.bottom() - b + 1, r.width(), b));
  for (QLayoutItem *li : m_items) {
    DockWidget *w = qobject_cast<DockWidget *>(li->widget());
    if (!w || w == item || !w->m_region) continue;
    QRect g = w->m_region->m_rect;
    int qw = std::max(1, g.width() / 4), qh = std::max(1, g.height() / 4);
    add(w, Qt::LeftDockWidgetArea, QRect(g.left(), g.top(), qw, g.height()));
    add(w, Qt::RightDockWidgetArea, QRect(g.right() - qw + 1, g.top(), qw, g.height()));
    add(w, Qt::TopDockWidgetArea, QRect(g.left(), g.top(), g.width(), qh));
    add(w, Qt::BottomDockWidgetArea, QRect(g.left(), g.bottom() - qh + 1, g.width(), qh));
  }
}

void DockLayout::clearDockPlaceholders() {
  for (DockPlaceholder *p : m_placeholders)
    delete p;
  m_placeholders.clear();
}

DockPlaceholder *DockLayout::placeholderAt(const QPoint &globalPos) const {
  QWidget *pw = parentWidget();
  if (!pw) return nullptr;
  QPoint p = pw->mapFromGlobal(globalPos);
  DockPlaceholder *best = nullptr;
  int bestDist = 0;
  for (DockPlaceholder *ph : m_placeholders) {
    QRect z = ph->zone();
    if (!z.contains(p)) continue;
    // The outer edges win; among a panel's sides the nearest edge wins.
    if (ph->isRoot()) return ph;
    int d = 0;
    switch (ph->getSide()) {
    case Qt::LeftDockWidgetArea:
      d = p.x() - z.left();
      break;
    case Qt::RightDockWidgetArea:
      d = z.right() - p.x();
      break;
    case Qt::TopDockWidgetArea:
      d = p.y() - z.top();
      break;
    case Qt::BottomDockWidgetArea:
      d = z.bottom() - p.y();
      break;
    default:
      break;
    }
    if (!best || d < bestDist) best = ph, bestDist = d;
  }
  return best;
}

//-----------------------------------------------------------------------------
// State

void DockLayout::appendHierarchy(const Region *region, QString &out) const {
  if (region->isLeaf()) {
    out += QString::number(indexOfDockWidget(region->m_item)) + ' ';
    return;
  }
  out += "[ ";
  for (const Region *c : region->m_children)
    appendHierarchy(c, out);
  out += "] ";
}

DockLayout::State DockLayout::saveState() const {
  State state;
  for (int i = 0; i < count(); ++i) {
    DockWidget *w = dockWidgetAt(i);
    state.first.append(w && w->m_region ? w->m_region->m_rect : (w ? w->geometry() : QRect()));
  }
  QString h = QString::number(m_maximized ? indexOfDockWidget(m_maximized) : -1) + ' ';
  if (m_root) {
    h += QString::number(m_root->m_orientation) + ' ';
    appendHierarchy(m_root, h);
  }
  state.second = h;
  return state;
}

bool DockLayout::parseNode(const QStringList &tokens, int &pos, int depth, int itemCount,
                           std::vector<bool> &seen, ParseNode &out) {
  if (depth > kMaxDepth || pos >= tokens.size()) return false;
  const QString &t = tokens[pos];
  if (t == "[") {
    ++pos;
    while (pos < tokens.size() && tokens[pos] != "]") {
      out.children.emplace_back();
      if (!parseNode(tokens, pos, depth + 1, itemCount, seen, out.children.back())) return false;
    }
    if (pos >= tokens.size() || out.children.empty()) return false;
    ++pos;
    return true;
  }
  bool ok = false;
  int idx = t.toInt(&ok);
  if (!ok || idx < 0 || idx >= itemCount || seen[idx]) return false;
  seen[idx] = true;
  out.item = idx;
  ++pos;
  return true;
}

Region *DockLayout::buildTree(const ParseNode &node, int orientation) {
  if (node.children.empty()) {
    Region *leaf = new Region(this, dockWidgetAt(node.item));
    leaf->m_orientation = orientation;
    return leaf;
  }
  if (node.children.size() == 1) return buildTree(node.children[0], orientation);
  Region *r = new Region(this, nullptr);
  r->m_orientation = orientation;
  for (const ParseNode &c : node.children) {
    Region *child = buildTree(c, 1 - orientation);
    child->m_parent = r;
    r->m_children.push_back(child);
  }
  return r;
}

bool DockLayout::restoreState(const State &state) {
  const QList<QRect> &rects = state.first;
  QStringList tokens = state.second.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
  if (tokens.isEmpty()) return false;
  bool ok = false;
  int maximized = tokens[0].toInt(&ok);
  if (!ok || maximized < -1) return false;

  const bool emptying = rects.isEmpty() && tokens.size() == 1 && maximized == -1;
  if (!emptying && rects.size() != count()) return false;
  for (int i = 0; i < count(); ++i)
    if (!dockWidgetAt(i)) return false;

  // Parse everything before touching the arrangement.
  int rootOrientation = Region::horizontal;
  ParseNode root;
  bool hasRoot = tokens.size() > 1;
  std::vector<bool> seen(count(), false);
  if (hasRoot) {
    if (tokens[1] != "0" && tokens[1] != "1") return false;
    rootOrientation = tokens[1].toInt();
    int pos = 2;
    if (!parseNode(tokens, pos, 0, count(), seen, root)) return false;
    if (pos != tokens.size()) return false;
  }
  if (maximized >= 0 && (maximized >= count() || !seen[maximized])) return false;

  if (m_maximized) setMaximized(m_maximized, false);
  deleteTree(m_root);
  m_root = nullptr;

  if (emptying) {
    for (int i = 0; i < count(); ++i) {
      DockWidget *w = dockWidgetAt(i);
      if (!w->m_floating) w->hide();
    }
    invalidate();
    return true;
  }

  if (hasRoot) {
    m_root = buildTree(root, rootOrientation);
    // Leaves take their rectangles; regions span their children.
    std::function<QRect(Region *)> place = [&](Region *r) -> QRect {
      if (r->isLeaf()) {
        r->m_item->m_region = r;
        r->m_rect = rects[indexOfDockWidget(r->m_item)];
        return r->m_rect;
      }
      QRect u;
      for (Region *c : r->m_children)
        u = u.united(place(c));
      r->m_rect = u;
      return u;
    };
    place(m_root);
  }

  for (int i = 0; i < count(); ++i) {
    DockWidget *w = dockWidgetAt(i);
    if (w->m_region) {
      bool wasFloating = w->m_floating;
      if (wasFloating) {
        w->makeWindow(false);
        w->m_floating = false;
      }
      if (wasFloating) w->onDock(true);
    } else {
      bool wasFloating = w->m_floating;
      if (!wasFloating) {
        w->hide();
        w->makeWindow(true);
        w->m_floating = true;
      }
      if (rects[i].isValid()) w->setGeometry(rects[i]);
      if (!wasFloating) w->onDock(false);
    }
  }
  rebuildSeparators(m_root);
  if (maximized >= 0) {
    m_maximized = dockWidgetAt(maximized);
    m_maximized->m_maximized = true;
  }
  applyGeometry();
  invalidate();
  return true;
}
