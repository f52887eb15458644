#pragma once

#include "tfilepath.h"
#include "tsoundtrack.h"
#include "tsmartpointer.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>

#include <memory>
#include <vector>

class QWidget;
class TSoundOutputDevice;
class TXsheet;
class TXshSoundColumn;

// The current frame: a row of the scene, or a frame id of the level being
// edited on its own. Which of the two is current is the frame type.
class TFrameHandle final : public QObject {
  Q_OBJECT

public:
  enum FrameType { SceneFrame = 0, LevelFrame = 1 };

  explicit TFrameHandle(QObject *parent = nullptr);
  ~TFrameHandle() override;

  FrameType getFrameType() const { return m_frameType; }
  bool isEditingScene() const { return m_frameType == SceneFrame; }
  bool isEditingLevel() const { return m_frameType == LevelFrame; }

  // The current scene row, 0-based; -1 before any row was made current. It
  // keeps its value while a level frame is edited.
  int getFrame() const { return m_frame; }
  // Makes the row current and switches to scene editing.
  void setFrame(int row);
  // 1-based: frame n is row n - 1, or in level editing the n-th frame id of
  // the list (the last one when n is past it).
  void setCurrentFrame(int n);

  TFrameId getFid() const { return m_fid; }
  // Makes the frame id current and switches to level editing.
  void setFid(const TFrameId &fid);

  // The frame ids of the level being edited, in level order; they drive the
  // index operations while a level is edited.
  void setFrameIds(const std::vector<TFrameId> &fids) { m_fids = fids; }
  const std::vector<TFrameId> &getFrameIds() const { return m_fids; }

  // The row in scene editing; in level editing the position of the current
  // frame id in the list, -1 when it is not there.
  int getFrameIndex() const;
  // The row in scene editing (same as setFrame); in level editing the frame
  // id at that position of the list, nothing when the index is outside it.
  void setFrameIndex(int index);
  int getMaxFrameIndex() const;

  void setSceneFrameSize(int frameCount) { m_sceneFrameSize = frameCount; }
  int getSceneFrameSize() const { return m_sceneFrameSize; }
  // The playback range, inclusive.
  void setFrameRange(int frame0, int frame1);
  void getFrameRange(int &frame0, int &frame1) const;
  int getStartFrame() const { return m_frame0; }
  int getEndFrame() const { return m_frame1; }

  void firstFrame();
  void lastFrame();
  void prevFrame();
  // In level editing, past the last frame id of the list the current frame
  // becomes afterLast, unless its number is 0 or less.
  void nextFrame(const TFrameId &afterLast = TFrameId(0));

  bool isPlaying() const { return m_isPlaying; }
  void setPlaying(bool playing);

  // Walks the current row from r0 to r1 at the given rate, then emits
  // scrubStopped. A new scrub replaces a running one.
  void scrubXsheet(int r0, int r1, TXsheet *xsheet, double framesPerSecond);
  // Also plays the column's sound of those rows, at the column's volume, on
  // the default audio output (silently when the system has none); the column
  // is held, and reports playing, until the scrub stops.
  void scrubColumn(int r0, int r1, TXshSoundColumn *soundColumn, double framesPerSecond);
  // The sound the last column scrub played (or would have played without an
  // audio output); null when its rows held no sound.
  TSoundTrackP getScrubTrack() const { return m_scrubTrack; }
  bool isScrubbing() const { return m_scrubTimer.isActive(); }
  // Frames per second of the running scrub, or of the last one.
  double getScrubRate() const { return m_scrubRate; }
  void stopScrubbing();
  // The rows of the running scrub, or of the last one; the sound column it
  // plays, null for a scrub of the whole sheet.
  void getScrubRange(int &r0, int &r1) const {
    r0 = m_scrubFrom;
    r1 = m_scrubTo;
  }
  TXshSoundColumn *getScrubColumn() const { return m_scrubColumn; }

signals:
  void frameSwitched();
  void frameTypeChanged();
  void isPlayingStatusChanged();
  void scrubStopped();
  // Asks the viewer inside the given panel to step to its next or previous key.
  void triggerNextKeyframe(QWidget *panel);
  void triggerPrevKeyframe(QWidget *panel);

protected:
  void timerEvent(QTimerEvent *event) override;

private:
  void startScrub(int r0, int r1, double framesPerSecond);
  void releaseScrubColumn();
  void setFrameType(FrameType type);

  FrameType m_frameType = SceneFrame;
  int m_frame           = -1;
  TFrameId m_fid;
  std::vector<TFrameId> m_fids;
  int m_sceneFrameSize = 0;
  int m_frame0         = -1;
  int m_frame1         = -1;
  bool m_isPlaying     = false;

  QBasicTimer m_scrubTimer;
  QElapsedTimer m_scrubClock;
  int m_scrubFrom    = 0;
  int m_scrubTo      = -1;
  double m_scrubRate = 0;
  TSoundTrackP m_scrubTrack;
  std::unique_ptr<TSoundOutputDevice> m_soundOutput;  // made on the first sound scrub
  TXshSoundColumn *m_scrubColumn = nullptr;
  TSmartPointerT<TSmartObject> m_scrubColumnHold;  // keeps m_scrubColumn alive
};
