#pragma once

// The "ColorModel" panel's body: the current palette's colour model drawn
// with the palette's colours. A click picks the style under it; a dropped
// file becomes the model; a frame of the current level can be the model.

#include "flipbook.h"

#include "tfilepath.h"

class QMenu;

class ColorModelViewer final : public FlipBook {
  Q_OBJECT

  int m_mode = 0;  // 0 areas, 1 lines, 2 lines and areas
  TFilePath m_currentRefImgPath;

public:
  explicit ColorModelViewer(QWidget *parent = nullptr);
  ~ColorModelViewer() override;

  int getPickMode() const { return m_mode; }
  TFilePath getCurrentRefImgPath() const { return m_currentRefImgPath; }

  // Makes the file the colour model of the current level palette, asking
  // how the palettes combine unless the palette is locked.
  void loadImage(const TFilePath &fp);
  // Picks the style at p, in the viewer's device pixels.
  void pick(const QPoint &p);
  // The entries of the right-click menu for the present state; null when
  // there is no menu. The caller owns it.
  QMenu *createContextMenu();

signals:
  void refImageNotFound();

public slots:
  void showCurrentImage();
  void loadCurrentFrame();
  void removeColorModel();
  void onRefImageNotFound();
  void updateViewer();
  void changePickType();
  void repickFromColorModel();

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void resetImageViewer();
  void reloadCurrentFrame();
  void emptyFlipbook();
  // Shows a copy of the level's frame as the model and names it in the title.
  void showLevelFrame(TXshSimpleLevel *level, const TFrameId &fid, const TImageP &image);
  void connectHandles(bool on);
};
