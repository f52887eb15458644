#pragma once

// The body of the preproduction board: one thumbnail item per file, its full
// path in the first user role, in the user's order.

#include "boardselection.h"
#include "framecountreader.h"
#include "tfilepath.h"

#include <QListWidget>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QStringList>

class QMenu;

// Types that may stand on the board, and the image sequences that can be
// expanded into their frames; exact lower-case extensions.
bool isAllowedType(const std::string &undottedType);
bool isExpandable(const std::string &undottedType);
// Breaks text into lines no wider than maxWidthPixels, character by character.
QString wrapText(const QString &text, const QFont &font, int maxWidthPixels);

class BoardList : public QListWidget {
  Q_OBJECT

  BoardSelection m_selection;
  QSize m_maxWidgetSize;
  // The most label lines of an item measured since the list was empty.
  int m_measuredLines = 0;
  FrameCountReader m_frameReader;
  int m_clickedIndex = -1;
  QPoint m_dragStartPosition;
  bool m_startDrag = false;
  QSize m_iconSize;
  QPixmap m_brokenThumbnail;

public:
  BoardList(QWidget *parent, const QSize &iconSize);
  ~BoardList() override;

  void addFile(const QString &name, const QString &path, int atIndex);
  void addFile(QListWidgetItem *lwi, int atIndex);
  QPixmap createThumbnail(const TFilePath &fp);
  void toggleIconWrap();
  void startDragDrop();
  int getClickedIndex() const { return m_clickedIndex; }

  // Every entry's path text in row order.
  QStringList paths() const;
  BoardSelection *getSelectionObject() { return &m_selection; }
  FrameCountReader *frameReader() { return &m_frameReader; }
  // The context menu as it would open now; the caller owns it.
  QMenu *createContextMenu();

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  // The source scaled into the icon's size over the background, framed.
  QPixmap framedThumbnail(const QPixmap &source, const QColor &background,
                          const QColor &frameColor) const;

signals:
  void itemClicked(int index);
  void toggleIconWrapChanged(bool isWrapping);
  void loadBoard(const TFilePath &path);
  void playBoard();

public slots:
  void onItemClicked(QListWidgetItem *item);
  void onItemDoubleClicked(QListWidgetItem *item);
  void onLoadResources();
  void onToggleIconWrap();
  void onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
  void onRenameFile();
  void onFramesCountsUpdated();
  void onIconGenerated();
  void onExpandSequnce();
  void onCollapseSequnce();
  void onQuickPlay() { emit playBoard(); }
};
