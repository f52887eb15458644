#pragma once

// The thumbnail player of the item viewer. A selected playable thumbnail
// shows a play button and a frame slider along its bottom edge; the button
// plays the item's frames once inside the thumbnail, the slider shows the
// frame under the mouse. Frames are the icon generator's icons of the item's
// frames: the player reads only the frame list and advances as icons arrive.

#include "tfilepath.h"

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

class QPainter;
class QTimerEvent;
class RkItemListModel;

// Owns the play state and the 100 ms timer; draws nothing by itself and
// repaints its parent (the item viewer panel) as frames change.
class ItemViewPlayWidget final : public QWidget {
  Q_OBJECT

public:
  // The frames of the one item being played or scrubbed and the picture
  // shown now.
  class PlayManager {
  public:
    PlayManager() = default;

    // Reads the item's frame list, unless it is the item already held, which
    // only starts again from its first frame.
    void setInfo(RkItemListModel *model, int index);
    // Drops the icons of the played frames (all but the first) and forgets
    // the item; the icon size stays.
    void reset();
    // Takes the picture of the next frame when its icon is ready; false
    // (nothing changed) while it is not.
    bool increaseCurrentFrame();
    // Takes the picture of the current frame when its icon is ready.
    bool getCurrentFrame();
    bool isFrameIndexInRange() const;
    // The frame under xValue on a slider length pixels long; true when it
    // differs from the current one (which it then becomes).
    bool setCurrentFrameIndexFromXValue(int xValue, int length);
    double currentFrameIndexToXValue(int length) const;
    QPixmap getCurrentPixmap() const { return m_pixmap; }

    const TFilePath &getPath() const { return m_path; }
    const std::vector<TFrameId> &getFrameIds() const { return m_fids; }
    int getCurrentFrameIndex() const { return m_currentFidIndex; }
    QSize getIconSize() const { return m_iconSize; }

  private:
    // The frame's picture at the thumbnail size, or null when its icon is
    // not made yet.
    bool takeFrame(bool reuseThumbnail);

    TFilePath m_path;
    std::vector<TFrameId> m_fids;
    int m_currentFidIndex = 0;
    QPixmap m_pixmap;
    QSize m_iconSize;
  };

  explicit ItemViewPlayWidget(QWidget *parent = nullptr);
  ~ItemViewPlayWidget() override;

  // The play button of item index was pressed.
  void setIsPlaying(RkItemListModel *model, int index);
  // The slider of item index was pressed or dragged at xValue pixels from its
  // left end, the slider being length pixels long.
  void setIsPlayingCurrentFrameIndex(RkItemListModel *model, int index, int xValue, int length);

  void play();
  void stop();
  void clear();
  // The handle's distance from the slider's left end.
  int getCurrentFramePosition(int length) const;
  // Draws the current frame over the thumbnail rect.
  void paint(QPainter *painter, QRect rect);

  int getCurrentItemIndex() const { return m_currentItemIndex; }
  bool isSliderMode() const { return m_isSliderMode; }
  bool isPlaying() const { return m_currentItemIndex != -1 && !m_isSliderMode; }
  bool isTimerRunning() const { return m_timerId != 0; }
  PlayManager *getPlayManager() const { return m_playManager; }
  // The viewer's list no longer holds the played item at its index (the
  // folder changed or was listed anew).
  bool isCurrentItemReplaced() const;

protected:
  void timerEvent(QTimerEvent *event) override;

private:
  void repaintParent();

  int m_currentItemIndex = -1;
  int m_timerId          = 0;
  bool m_isSliderMode    = false;
  PlayManager *m_playManager;
};

// What the item viewer panel asks to paint the play controls over a selected
// playable thumbnail and to take presses on them.
class RKItemViewPlayDelegate final : public QObject {
  Q_OBJECT

public:
  explicit RKItemViewPlayDelegate(QWidget *parent);

  // The button: 10 by 11 pixels at the bottom-right corner of the thumbnail.
  static QRect getPlayButtonRect(QRect rect);
  // The slider: along the bottom edge, left of the button.
  static QRect getPlaySliderRect(QRect rect);

  // Draws the button, the slider and, for the item played or scrubbed, its
  // current frame over the thumbnail rect of item index.
  void paint(QPainter *painter, QRect rect, int index);
  // A press (or drag) at pos on the thumbnail rect of item index: true when
  // it was on the button or the slider and was taken.
  bool setPlayWidget(RkItemListModel *model, int index, QRect rect, QPoint pos);

  ItemViewPlayWidget *getPlayWidget() const { return m_itemViewPlay; }

public slots:
  // Stops and forgets whatever is played.
  void resetPlayWidget();

protected:
  // The panel going out of sight (its browser hidden) stops playing.
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  ItemViewPlayWidget *m_itemViewPlay;
};
