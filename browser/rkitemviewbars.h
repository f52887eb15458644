#pragma once

// The two companions of an item viewer, placed by the viewer's owner: the
// column header strip of the table view and the browser's tool bar.

#include "rkitemview.h"

#include <QColor>
#include <QPoint>
#include <QToolBar>
#include <QWidget>

class QAction;
class QMenu;
class QMouseEvent;
class QPaintEvent;

// The header of the table view: column titles with the sorted column marked;
// a click on a title sorts, dragging a column's right border resizes it, the
// right button offers the columns to show or hide. Visible only while the
// viewer shows the table.
class RkItemViewerTitleBar final : public QWidget {
  Q_OBJECT

  Q_PROPERTY(QColor ColColor READ getColColor WRITE setColColor)
  Q_PROPERTY(QColor ColSortedColor READ getColSortedColor WRITE setColSortedColor)
  Q_PROPERTY(QColor ColTextColor READ getColTextColor WRITE setColTextColor)
  Q_PROPERTY(QColor ColBorderColor READ getColBorderColor WRITE setColBorderColor)
  Q_PROPERTY(QColor ColRaisedColor READ getColRaisedColor WRITE setColRaisedColor)

public:
  RkItemViewerTitleBar(RkItemViewer *itemViewer, QWidget *parent = nullptr,
                       bool isInteractive = true);

  void setColColor(const QColor &color) { m_colColor = color; }
  QColor getColColor() const { return m_colColor; }
  void setColSortedColor(const QColor &color) { m_colSortedColor = color; }
  QColor getColSortedColor() const { return m_colSortedColor; }
  void setColTextColor(const QColor &color) { m_colTextColor = color; }
  QColor getColTextColor() const { return m_colTextColor; }
  void setColBorderColor(const QColor &color) { m_colBorderColor = color; }
  QColor getColBorderColor() const { return m_colBorderColor; }
  void setColRaisedColor(const QColor &color) { m_colRaisedColor = color; }
  QColor getColRaisedColor() const { return m_colRaisedColor; }

  // The column (index in the panel's column list) whose right border is
  // under the pointer; -1 when none.
  int getDragColumnIndex() const { return m_dragColumnIndex; }

  // The menu of the columns that can be shown or hidden, run at the press's
  // screen position.
  void openContextMenu(QMouseEvent *event);
  // The same menu, not run: one checkable entry per column type; choosing
  // one flips that column's visibility (saved for later viewers).
  QMenu *createColumnMenu(QWidget *parent);

public slots:
  void onViewTypeChanged(RkItemViewerPanel::ViewType viewType);

protected:
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  // Shown when the saved view of the viewer's window type is the table.
  void updateVisibility();

  RkItemViewer *m_itemViewer = nullptr;
  bool m_isInteractive       = true;
  int m_dragColumnIndex      = -1;
  QPoint m_pos;
  QColor m_colColor;
  QColor m_colSortedColor;
  QColor m_colTextColor;
  QColor m_colBorderColor;
  QColor m_colRaisedColor;
};

// A browser's tool bar. The navigation buttons only signal; the owner
// connects them to its folder history and folder creation.
class RkItemViewerButtonBar final : public QToolBar {
  Q_OBJECT

public:
  RkItemViewerButtonBar(RkItemViewer *itemViewer, QWidget *parent = nullptr);

  QAction *getBackAction() const { return m_folderBack; }
  QAction *getForwardAction() const { return m_folderFwd; }

signals:
  void folderUp();
  void newFolder();
  void folderBack();
  void folderFwd();

public slots:
  void onHistoryChanged(bool backEnable, bool fwdEnable);
  // "WatchFileSystem": the folder-tree refresh command is on the bar only
  // while folder watching is off.
  void onPreferenceChanged(const QString &prefName);

private:
  // Puts the refresh command and its separator at the end of the bar, or
  // takes both away; nothing when the bar already is that way.
  void showRefreshCommand(bool on);

  QAction *m_folderBack       = nullptr;
  QAction *m_folderFwd        = nullptr;
  QAction *m_refreshSeparator = nullptr;
};
