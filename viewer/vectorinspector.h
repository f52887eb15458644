#pragma once

// The vector inspector: the vector drawing at the current cell as a table,
// one row per control point, kept in step with the selection tool's stroke
// selection both ways.

#include "timage.h"

#include <QItemSelection>
#include <QMetaObject>
#include <QWidget>

#include <vector>

class MultiColumnSortProxyModel;
class QAbstractItemModel;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTreeView;

class VectorInspectorPanel final : public QWidget {
  Q_OBJECT

  // The watched drawing, held by a counted reference so that it lives as
  // long as the panel watches it; empty when the current cell holds none.
  TVectorImageP m_vectorImage;
  std::vector<int> m_selectedStrokeIndexes;
  int m_currentImageType = 0;

  MultiColumnSortProxyModel *m_proxyModel = nullptr;
  QFrame *m_proxyGroupBox                 = nullptr;
  QTreeView *m_proxyView                  = nullptr;
  QStandardItemModel *m_sourceModel       = nullptr;
  QLabel *m_filterPatternLabel            = nullptr;
  QLabel *m_filterSyntaxLabel             = nullptr;
  QLabel *m_filterColumnLabel             = nullptr;
  QLineEdit *m_filterPatternLineEdit      = nullptr;
  QComboBox *m_filterSyntaxComboBox       = nullptr;
  QComboBox *m_filterColumnComboBox       = nullptr;

  bool m_initiatedByVectorInspector   = false;
  bool m_initiatedBySelectTool        = false;
  bool m_strokeOrderChangedInProgress = false;
  bool m_selectingRowsForStroke       = false;

  // What the table shows while the current cell is not vector.
  QStandardItemModel *m_emptyModel = nullptr;
  // The connections to the application's handles while shown, and to the
  // watched drawing.
  std::vector<QMetaObject::Connection> m_handleConnections;
  std::vector<QMetaObject::Connection> m_imageConnections;

public:
  explicit VectorInspectorPanel(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~VectorInspectorPanel() override;

  // For tests and the panel's watchers.
  TVectorImage *getVectorImage() const { return m_vectorImage.getPointer(); }
  QTreeView *getView() const { return m_proxyView; }
  MultiColumnSortProxyModel *getProxyModel() const { return m_proxyModel; }
  QStandardItemModel *getSourceModel() const { return m_sourceModel; }
  QLineEdit *getFilterPatternLineEdit() const { return m_filterPatternLineEdit; }
  QComboBox *getFilterSyntaxComboBox() const { return m_filterSyntaxComboBox; }
  QComboBox *getFilterColumnComboBox() const { return m_filterColumnComboBox; }
  const std::vector<int> &getSelectedStrokeIndexes() const { return m_selectedStrokeIndexes; }
  bool isSelected(int index) const;

  void setRowHighlighting();
  void updateStrokeListData();
  void setSourceModel(QAbstractItemModel *model);
  void changeWindowTitle();

protected:
  void contextMenuEvent(QContextMenuEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

public slots:
  void onLevelSwitched();
  void onSelectionChanged();
  void onToolSwitched();
  void onChangedStrokes();
  void onEnteredGroup();
  void onExitedGroup();
  void onStrokeOrderChanged(int fromIndex, int count, int moveBefore, bool regroup);
  void onSelectedAllStrokes();
  void onSelectedStroke(const QModelIndex &index);
  void onVectorInspectorSelectionChanged(const QItemSelection &selected,
                                         const QItemSelection &deselected);
  void filterRegExpChanged();
  void filterColumnChanged();
  void showContextMenu(const QPoint &pos);
  void copySelectedItemsToClipboard();

private:
  void updateSelectToolSelectedRows(const QItemSelection &selected,
                                    const QItemSelection &deselected);
  // Drops the watched drawing's connections; watches image (may be empty).
  void watchImage(const TVectorImageP &image);
  // Selects, as whole rows, every shown row whose stroke is in
  // m_selectedStrokeIndexes, and scrolls the first to the top.
  void selectRowsOfSelectedStrokes();
};
