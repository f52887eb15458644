#pragma once

// The Export panel's clip list: the export controller's scenes, shown as
// items, filled by dropping scene files and reordered by dragging.

#include "rkitemlistmodel.h"
#include "rkitemview.h"

#include "tfilepath.h"

#include <vector>

class ClipListViewer final : public RkItemViewer, public RkItemListModel {
  Q_OBJECT

  int m_dropInsertionPoint        = -1;
  bool m_loadSceneFromExportPanel = false;

public:
  static const char *m_mimeFormat;

  explicit ClipListViewer(QWidget *parent = nullptr);

  int getItemCount() const override;
  QVariant getItemData(int index, DataType dataType, bool isSelected = false) override;
  bool isSceneItem(int index) const override { return true; }
  QMenu *getContextMenu(QWidget *parent, int index) override;
  void enableSelectionCommands(TSelection *selection) override;
  void startDragDrop() override;
  void draw(QPainter &p) override;

  void removeSelectedClips();
  void moveSelectedClips(int dst);
  void getSelectedClips(std::vector<TFilePath> &paths) const;
  void addCurrentScene();
  int dropInsertionPoint() const { return m_dropInsertionPoint; }

  // The drag and drop entries (public for the panel's tests).
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;

public slots:
  void resetList();
  void loadScene();

private:
  void setDropInsertionPoint(const QPoint &pos);
  void changed();
};
