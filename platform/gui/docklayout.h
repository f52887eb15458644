#pragma once

#include <QFrame>
#include <QLayout>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstddef>
#include <vector>

class DockLayout;
class DockPlaceholder;
class DockSeparator;
class Region;

// A widget the docking engine arranges. Docked, it is a child of its layout's
// widget placed in a leaf region; floating, it is a frameless tool window of its
// own that still belongs to the layout (and to the layout's widget as QObject
// parent), so a room saves and restores it with the docked ones.
//
// The user drags it by its grip (see isDragGrip): a docked one undocks and
// floats under the pointer, a floating one moves; while dragging, the layout
// shows its placeholders and releasing over one docks the widget there.
class DockWidget : public QFrame {
  Q_OBJECT

public:
  explicit DockWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~DockWidget() override;

  bool isFloating() const { return m_floating; }
  // Docked in its layout's hierarchy.
  bool isDocked() const { return m_region != nullptr; }
  // Making a widget floating takes it out of its layout's hierarchy (it stays an
  // item) and puts it where it last floated, shown unless it was hidden; a widget
  // that has no layout yet joins the layout of the window it belongs to.
  // setFloating(false) docks it back in the root region when it is not docked.
  void setFloating(bool floating);

  DockLayout *parentLayout() const { return m_parentLayout; }
  Region *parentRegion() const { return m_region; }

  bool isMaximized() const { return m_maximized; }
  // Toggles this widget filling its layout alone; going back restores the others.
  void maximizeDock();

  // Where the widget floats: its geometry while floating, else the last one it
  // had as a floating window (invalid before it ever floated).
  QRect floatingGeometry() const;
  void setFloatingGeometry(const QRect &rect);

  // When set, the layout keeps this widget's width when it shares space out.
  void setCanFixWidth(bool on) { m_canFixWidth = on; }
  bool getCanFixWidth() const { return m_canFixWidth; }

  bool isDragging() const { return m_dragging; }

  // Called after the widget is docked (true) or made floating (false).
  virtual void onDock(bool docked);

protected:
  // True when a press at pos (local) grabs the widget for dragging. The base has
  // no grip; TDockWidget uses its title bar.
  virtual bool isDragGrip(const QPoint &pos) const;

  void mousePressEvent(QMouseEvent *me) override;
  void mouseMoveEvent(QMouseEvent *me) override;
  void mouseReleaseEvent(QMouseEvent *me) override;
  void moveEvent(QMoveEvent *me) override;
  void resizeEvent(QResizeEvent *re) override;

private:
  friend class DockLayout;

  void beginDrag(const QPoint &globalPos);
  void dragTo(const QPoint &globalPos);
  void endDrag(const QPoint &globalPos);
  void cancelDrag();
  // Edges of a floating window under pos that a press resizes (Qt::Edges bits).
  int resizeEdgesAt(const QPoint &pos) const;
  void makeWindow(bool floating);

  DockLayout *m_parentLayout = nullptr;
  Region *m_region = nullptr;
  bool m_floating = false;
  bool m_maximized = false;
  bool m_canFixWidth = false;
  QRect m_floatingGeometry;

  bool m_pressed = false;
  bool m_dragging = false;
  int m_resizeEdges = 0;
  QPoint m_pressGlobalPos;
  QPoint m_grabOffset;
  QRect m_pressGeometry;
  DockPlaceholder *m_selectedPlace = nullptr;
};

// A node of a dock layout's hierarchy: a leaf holding one docked widget, or a
// run of at least two sub-regions side by side (horizontal) or stacked
// (vertical). Sub-regions alternate orientation. Geometry is kept in pixels of
// the layout's widget; children and separators tile the region exactly.
class Region {
public:
  enum Orientation { horizontal = 0, vertical = 1 };

  bool isLeaf() const { return m_item != nullptr; }
  DockWidget *getItem() const { return m_item; }
  Region *getParent() const { return m_parent; }
  const std::vector<Region *> &getChildList() const { return m_children; }
  int childCount() const { return int(m_children.size()); }
  Region *childRegion(int i) const { return m_children[i]; }
  int indexOf(const Region *child) const;
  // Meaningful for a region with children; a leaf keeps it for when it splits.
  int getOrientation() const { return m_orientation; }
  QRect getGeometry() const { return m_rect; }
  const std::vector<DockSeparator *> &separators() const { return m_separators; }

  QSize minimumSize() const;
  QSize maximumSize() const;

private:
  friend class DockLayout;

  Region(DockLayout *owner, DockWidget *item);
  ~Region();

  DockLayout *m_owner;
  Region *m_parent = nullptr;
  DockWidget *m_item = nullptr;
  std::vector<Region *> m_children;
  std::vector<DockSeparator *> m_separators;  // m_separators[i] lies after child i
  int m_orientation = horizontal;
  QRect m_rect;
};

// The bar between two neighbouring sub-regions; dragging it moves space from
// one to the other within their limits.
class DockSeparator : public QWidget {
  Q_OBJECT

public:
  DockSeparator(DockLayout *owner, Region *parentRegion, int index, QWidget *parent);

  Region *getParentRegion() const { return m_parentRegion; }
  // The separator lies between children index and index + 1.
  int getIndex() const { return m_index; }
  // Along the orientation of its region: a vertical bar in a horizontal region.
  int getOrientation() const;

protected:
  void mousePressEvent(QMouseEvent *me) override;
  void mouseMoveEvent(QMouseEvent *me) override;
  void mouseReleaseEvent(QMouseEvent *me) override;
  void paintEvent(QPaintEvent *pe) override;

private:
  friend class DockLayout;

  DockLayout *m_owner;
  Region *m_parentRegion;
  int m_index;
  bool m_pressed = false;
  int m_lastPos = 0;
};

// A drop target shown while a widget is dragged over its layout: a side of a
// docked widget or of the whole arrangement, or the whole empty layout.
class DockPlaceholder : public QWidget {
  Q_OBJECT

public:
  // side: Qt::DockWidgetArea (left 1, right 2, top 4, bottom 8); 0 for the
  // empty layout. With a null target the side is one of the whole arrangement.
  DockPlaceholder(DockLayout *owner, DockWidget *target, int side, const QRect &zone,
                  QWidget *parent);

  DockWidget *getTarget() const { return m_target; }
  int getSide() const { return m_side; }
  bool isRoot() const { return m_target == nullptr; }
  // The area (in the layout widget's coordinates) that selects this place.
  QRect zone() const { return m_zone; }
  bool isSelected() const { return m_selected; }
  void setSelected(bool on);

  // Docks item here.
  void dock(DockWidget *item);

protected:
  void paintEvent(QPaintEvent *pe) override;

private:
  DockLayout *m_owner;
  DockWidget *m_target;
  int m_side;
  QRect m_zone;
  bool m_selected = false;
};

// The layout of a docking window. Its items are dock widgets, in the order
// added; each is docked in the region hierarchy, floating, or neither (just
// added, or taken out of the arrangement by an empty restore), in which case it
// is hidden.
//
// saveState() gives one rectangle per item, in item order (the region of a
// docked one, the window geometry of any other), and the hierarchy:
//   <maximized item or -1> [<root orientation 0|1> <node>] followed by a blank
// where a node is an item index or "[ " node node ... "] " and nested brackets
// alternate orientation, e.g. "-1 1 [ 4 [ 3 [ [ [ 0 5 ] 2 ] 1 ] ] ] ".
// Tokens are separated by blanks.
class DockLayout : public QLayout {
  Q_OBJECT

public:
  typedef QPair<QList<QRect>, QString> State;

  explicit DockLayout(QWidget *parent = nullptr);
  ~DockLayout() override;

  // QLayout. addItem accepts only items of dock widgets; takeAt undocks the
  // widget (the neighbours take its space) and hides it unless it floats.
  void addItem(QLayoutItem *item) override;
  int count() const override;
  QLayoutItem *itemAt(int index) const override;
  QLayoutItem *takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  QSize maximumSize() const override;
  // A changed rectangle shares the space out again, keeping proportions.
  void setGeometry(const QRect &rect) override;

  // Adds the widget as an item (no-op when it already is one), reparenting it to
  // the layout's widget; it stays floating when it floats, else it is hidden
  // until docked.
  void addDockWidget(DockWidget *item);
  DockWidget *dockWidgetAt(int index) const;
  int indexOfDockWidget(const DockWidget *item) const;

  Region *rootRegion() const { return m_root; }
  Region *find(const DockWidget *item) const;

  State saveState() const;
  // Refuses (false, nothing changed) a rectangle list whose length is not
  // count() or a hierarchy that does not parse, names an item twice or out of
  // range. The empty list with "-1 " empties the arrangement whatever the count.
  // Items the hierarchy leaves out float at their rectangles, hidden until shown
  // (a floating one already shown stays shown).
  bool restoreState(const State &state);

  // Docks item beside target; side is a Qt::DockWidgetArea value.
  void dockItem(DockWidget *item, DockWidget *target, int side);
  // Docks item into region (null: the root) as its sub-region idx, in the
  // region's orientation.
  void dockItem(DockWidget *item, Region *region, int idx);
  void dockItem(DockWidget *item, std::nullptr_t, int idx) {
    dockItem(item, static_cast<Region *>(nullptr), idx);
  }
  // Docks item along one side of the whole arrangement (or fills an empty one).
  void dockItemAtEdge(DockWidget *item, int side);
  // Takes item out of the hierarchy; it stays an item. False when not docked.
  bool undockItem(DockWidget *item);

  // The docked, shown widget at point (layout widget's coordinates); null when none.
  DockWidget *containerOf(const QPoint &point) const;

  DockWidget *getMaximized() const { return m_maximized; }
  void setMaximized(DockWidget *item, bool on);

  // Recomputes region limits and places widgets and separators; with fit the
  // arrangement is first stretched to the layout's rectangle.
  void redistribute(bool fit = true);

  int separatorThickness() const { return m_separatorThickness; }
  void setSeparatorThickness(int px);

  // Drop targets for item being dragged (widget-local zones).
  void calculateDockPlaceholders(DockWidget *item);
  void clearDockPlaceholders();
  const std::vector<DockPlaceholder *> &placeholders() const { return m_placeholders; }
  DockPlaceholder *placeholderAt(const QPoint &globalPos) const;

  // Moves separator sep by delta pixels within the limits of its neighbours;
  // returns the distance actually moved.
  int moveSeparator(DockSeparator *sep, int delta);

private:
  struct ParseNode;

  QRect contentsArea() const;
  void insertChild(Region *parent, int index, Region *child);
  void removeLeaf(Region *leaf);
  void replaceRegion(Region *oldRegion, Region *newRegion);
  void dockBeside(DockWidget *item, Region *node, int side);
  void setRegionGeometry(Region *region, const QRect &rect);
  void rebuildSeparators(Region *region);
  void applyGeometry();
  bool breaksLimits(const Region *region) const;
  void deleteTree(Region *region);
  void appendHierarchy(const Region *region, QString &out) const;
  Region *buildTree(const ParseNode &node, int orientation);
  static bool parseNode(const QStringList &tokens, int &pos, int depth, int itemCount,
                        std::vector<bool> &seen, ParseNode &out);
  bool prepareToDock(DockWidget *item);
  void finishDock(DockWidget *item, bool wasFloating);
  bool contains(const Region *region) const;
  void removeItemOf(DockWidget *item, bool hideWidget);

  std::vector<QLayoutItem *> m_items;
  Region *m_root = nullptr;
  DockWidget *m_maximized = nullptr;
  int m_separatorThickness = 4;
  std::vector<DockPlaceholder *> m_placeholders;

  friend class DockWidget;
};
