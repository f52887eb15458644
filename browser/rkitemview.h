#pragma once

// The item viewer: the items of an RkItemListModel shown as a list, a table
// or thumbnails. RkItemViewer is the scroll area that owns the model pointer
// and sizes its content; RkItemViewerPanel, its content, lays the items out,
// paints them and turns the mouse into selection changes, renames, drags,
// context menus and tool tips.

#include "rkitemlistmodel.h"
#include "tselection.h"

#include <QColor>
#include <QFrame>
#include <QPoint>
#include <QRect>
#include <QScrollArea>
#include <QSize>
#include <QString>

#include <set>
#include <utility>
#include <vector>

class QPainter;
class RKItemViewPlayDelegate;
class RkItemSelection;
class RkItemViewer;

namespace RkGui {
class LineEdit;
}

// The caption under an item's thumbnail: its name, with the frame count of a
// level ("walk..png [12]"); a single picture shows its name alone.
QString itemViewerCaption(RkItemListModel *model, int index);

class RkItemViewerPanel : public QFrame, public TSelection::View {
  Q_OBJECT

  Q_PROPERTY(QColor AlternateBackground READ getAlternateBackground WRITE setAlternateBackground)
  Q_PROPERTY(QColor TextColor READ getTextColor WRITE setTextColor)
  Q_PROPERTY(QColor SelectedTextColor READ getSelectedTextColor WRITE setSelectedTextColor)
  Q_PROPERTY(QColor FolderTextColor READ getFolderTextColor WRITE setFolderTextColor)
  Q_PROPERTY(QColor SelectedItemBackground READ getSelectedItemBackground WRITE
                 setSelectedItemBackground)

public:
  enum ViewType { ListView = 0, TableView = 1, ThumbnailView = 2 };
  Q_ENUM(ViewType)

  // A table column: its data type, then its width in pixels and whether it
  // is shown.
  typedef std::pair<RkItemListModel::DataType, std::pair<int, bool>> Column;

  RkItemViewerPanel(RkItemViewer *viewer, bool noContextMenu, bool multiSelectionEnabled,
                    QWidget *parent);
  ~RkItemViewerPanel() override;

  // The column is shown when its type's saved flag says so (types without a
  // saved flag start shown).
  void addColumn(RkItemListModel::DataType dataType, int width);
  void setColumnWidth(RkItemListModel::DataType dataType, int width);
  bool getVisibility(RkItemListModel::DataType dataType) const;
  // Also saves the flag of the type for every later viewer; the caller repaints.
  void setVisibility(RkItemListModel::DataType dataType, bool value);
  void getColumns(std::vector<Column> &columns) const { columns = m_columns; }

  // The panel owns its selection; a replaced one is deleted.
  void setSelection(RkItemSelection *selection);
  RkItemSelection *getSelection() const { return m_selection; }
  const std::set<int> &getSelectedIndices() const;
  RkItemListModel *getModel() const;
  int getItemCount() const;

  void setItemViewPlayDelegate(RKItemViewPlayDelegate *delegate);
  RKItemViewPlayDelegate *getItemViewPlayDelegate() const;

  void enableSingleColumn(bool on) { m_singleColumnEnabled = on; }
  bool isSingleColumnEnabled() const { return m_singleColumnEnabled; }
  // File dialogs switch it off so that their browser never becomes the
  // application's current selection.
  void enableGlobalSelection(bool enabled) { m_globalSelectionEnabled = enabled; }
  bool isGlobalSelectionEnabled() const { return m_globalSelectionEnabled; }

  void setIconSize(const QSize &size) { m_iconSize = size; }
  QSize getIconSize() const { return m_iconSize; }
  QSize getItemSize() const { return m_itemSize; }
  ViewType getViewType() const { return m_viewType; }
  int getItemPerRow() const { return m_itemPerRow; }
  int getXMargin() const { return m_xMargin; }
  int getYMargin() const { return m_yMargin; }
  int getItemSpacing() const { return m_itemSpacing; }
  int getCurrentIndex() const { return m_currentIndex; }
  RkGui::LineEdit *getEditField() const { return m_editFld; }

  void setMissingTextColor(const QColor &color) { m_missingColor = color; }
  QColor getMissingTextColor() const { return m_missingColor; }
  void setAlternateBackground(const QColor &color) { m_alternateBackground = color; }
  QColor getAlternateBackground() const { return m_alternateBackground; }
  void setTextColor(const QColor &color) { m_textColor = color; }
  QColor getTextColor() const { return m_textColor; }
  void setSelectedTextColor(const QColor &color) { m_selectedTextColor = color; }
  QColor getSelectedTextColor() const { return m_selectedTextColor; }
  void setFolderTextColor(const QColor &color) { m_folderTextColor = color; }
  QColor getFolderTextColor() const { return m_folderTextColor; }
  void setSelectedItemBackground(const QColor &color) { m_selectedItemBackground = color; }
  QColor getSelectedItemBackground() const { return m_selectedItemBackground; }

  // The layout of the current view for a panel this wide.
  void updateViewParameters(int panelWidth);
  // The index under a point of the laid-out panel, not clipped to the items:
  // a point right of a row's last column maps to the next row.
  int pos2index(const QPoint &pos) const;
  QRect index2pos(int index) const;
  // The caption under a thumbnail; empty in the other views.
  QRect getCaptionRect(int index) const;
  int getContentMinimumWidth() const;
  int getContentHeight(int width);

  // Writes the listed files (folders left out) to a comma-separated file
  // headed "Name,Frames,Path". Fields that could break the line or be read
  // as a formula are quoted; a failure to write is reported and returns false.
  bool saveFileList(const QString &path);

  // TSelection::View
  void onSelectionChanged() override { update(); }

signals:
  void viewTypeChange(RkItemViewerPanel::ViewType viewType);

public slots:
  void setListView();
  void setTableView();
  void setThumbnailsView();
  void rename();
  void exportFileList();

protected:
  bool event(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  void setViewType(ViewType viewType);
  void paintThumbnailItem(QPainter &p, int index, const QRect &visible);
  void paintListItem(QPainter &p, int index, const QRect &visible);
  void paintTableItem(QPainter &p, int index, const QRect &visible);
  // The picture part of a thumbnail item (icon size, centred in the item).
  QRect thumbnailIconRect(int index) const;
  // The play delegate, when one is enabled, takes a press or drag on a
  // selected playable thumbnail; true when it took it.
  bool offerToPlayDelegate(int index, const QPoint &pos);
  void resetPlayDelegate();
  void paintPlayDelegate(QPainter &p, const QRect &rect, int index);

  QColor m_alternateBackground;
  QColor m_textColor;
  QColor m_selectedTextColor;
  QColor m_folderTextColor;
  QColor m_selectedItemBackground;
  QColor m_missingColor;

  RkItemSelection *m_selection      = nullptr;
  bool m_globalSelectionEnabled     = true;
  bool m_multiSelectionEnabled      = false;
  RkItemViewer *m_viewer            = nullptr;
  RKItemViewPlayDelegate *m_itemViewPlayDelegate = nullptr;
  bool m_isPlayDelegateDisable      = true;
  RkGui::LineEdit *m_editFld        = nullptr;
  ViewType m_viewType               = TableView;
  bool m_singleColumnEnabled        = false;
  int m_itemSpacing                 = 0;
  int m_xMargin                     = 0;
  int m_yMargin                     = 0;
  int m_itemPerRow                  = 1;
  QSize m_itemSize;
  QSize m_iconSize;
  bool m_noContextMenu              = false;
  QPoint m_startDragPosition;
  QPoint m_lastMousePos;
  int m_currentIndex                = -1;
  std::vector<Column> m_columns;
};

class RkItemViewer : public QScrollArea {
  Q_OBJECT

public:
  enum WindowType { Browser = 0, Cast = 1 };

  RkItemViewer(QWidget *parent, bool noContextMenu, bool multiSelectionEnabled,
               WindowType windowType);

  // A replaced model is deleted; the current one never is.
  void setModel(RkItemListModel *model);
  RkItemListModel *getModel() const { return m_model; }
  RkItemViewerPanel *getPanel() const { return m_panel; }
  WindowType getWindowType() const { return m_windowType; }

  void updateContentSize();
  void refresh();
  void resetVerticalScrollBar();
  void selectNone();
  // The panel's: whether a click makes its selection the current one.
  void enableGlobalSelection(bool enabled) { m_panel->enableGlobalSelection(enabled); }

  void notifyClick(int index);
  void notifyDoubleClick(int index);

  // Called by the panel after it painted the items, so that a derived viewer
  // can paint over them.
  virtual void draw(QPainter &p) {}

signals:
  void clickedItem(int index);
  void doubleClickedItem(int index);
  void selectedItems(const std::set<int> &indexes);

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  WindowType m_windowType;
  RkItemListModel *m_model = nullptr;
  RkItemViewerPanel *m_panel = nullptr;
};
