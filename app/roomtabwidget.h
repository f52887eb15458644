#pragma once

#include <QString>
#include <QTabBar>

class QContextMenuEvent;
class QLineEdit;
class QMouseEvent;

// The row of room tabs in the top bar, one per room in the order of the main
// window's room pages. It changes only tabs: the rooms themselves follow its
// signals. It holds the room lock; while locked, a click only switches rooms.
class RoomTabWidget final : public QTabBar {
  Q_OBJECT

public:
  explicit RoomTabWidget(QWidget *parent = nullptr);

  bool isLocked() const { return m_isLocked; }

  // Moves the tab at firstIndex to secondIndex (the tabs between shift by
  // one), then makes it current.
  void swapIndex(int firstIndex, int secondIndex);

  // The in-place rename editor.
  QLineEdit *renameEditor() const { return m_renameTextField; }

signals:
  void indexSwapped(int firstIndex, int secondIndex);
  void insertNewTabRoom();
  void deleteTabRoom(int index);
  void renameTabRoom(int index, const QString name);

public slots:
  void updateTabName();
  void addNewTab();
  void deleteTab();
  void resetTabSaved();
  void resetTabDefault();
  void setIsLocked(bool lock);

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  int m_clickedTabIndex  = -1;
  int m_tabToDeleteIndex = -1;
  int m_tabToResetIndex  = -1;
  int m_renameTabIndex   = -1;
  QLineEdit *m_renameTextField;
  bool m_isLocked;
};
