#include "tframehandle.h"

#include "texception.h"
#include "tsoundoutputdevice.h"
#include "txsheet.h"
#include "txshcell.h"
#include "txshsoundcolumn.h"
#include "txshsoundlevel.h"

#include <QTimerEvent>

#include <algorithm>
#include <cmath>

TFrameHandle::TFrameHandle(QObject *parent) : QObject(parent) {}

TFrameHandle::~TFrameHandle() {}

void TFrameHandle::setFrameType(FrameType type) {
  if (m_frameType == type) return;
  m_frameType = type;
  emit frameTypeChanged();
}

void TFrameHandle::setFrame(int row) {
  if (m_frame == row && m_frameType == SceneFrame) return;
  m_frame = row;
  setFrameType(SceneFrame);
  emit frameSwitched();
}

void TFrameHandle::setFid(const TFrameId &fid) {
  if (m_fid == fid && m_frameType == LevelFrame) return;
  m_fid = fid;
  setFrameType(LevelFrame);
  emit frameSwitched();
}

void TFrameHandle::setCurrentFrame(int n) {
  if (m_frameType == SceneFrame) {
    setFrame(n - 1);
    return;
  }
  if (m_fids.empty() || n < 1) return;
  setFid(m_fids[std::min<size_t>(size_t(n - 1), m_fids.size() - 1)]);
}

int TFrameHandle::getFrameIndex() const {
  if (m_frameType == SceneFrame) return m_frame;
  auto it = std::find(m_fids.begin(), m_fids.end(), m_fid);
  return it == m_fids.end() ? -1 : int(it - m_fids.begin());
}

void TFrameHandle::setFrameIndex(int index) {
  if (m_frameType == SceneFrame) {
    setFrame(index);
    return;
  }
  if (index >= 0 && index < int(m_fids.size())) setFid(m_fids[index]);
}

int TFrameHandle::getMaxFrameIndex() const {
  if (m_frameType == LevelFrame) return int(m_fids.size()) - 1;
  return m_sceneFrameSize - 1;
}

void TFrameHandle::setFrameRange(int frame0, int frame1) {
  m_frame0 = frame0;
  m_frame1 = frame1;
}

void TFrameHandle::getFrameRange(int &frame0, int &frame1) const {
  frame0 = m_frame0;
  frame1 = m_frame1;
}

void TFrameHandle::firstFrame() {
  if (m_frameType == SceneFrame)
    setFrame(0);
  else if (!m_fids.empty())
    setFid(m_fids.front());
}

void TFrameHandle::lastFrame() {
  if (m_frameType == SceneFrame)
    setFrame(std::max(0, m_sceneFrameSize - 1));
  else if (!m_fids.empty())
    setFid(m_fids.back());
}

void TFrameHandle::prevFrame() {
  if (m_frameType == SceneFrame) {
    if (m_frame > 0) setFrame(m_frame - 1);
    return;
  }
  // The list is in level order, so the current id need not be in it.
  auto it = std::lower_bound(m_fids.begin(), m_fids.end(), m_fid);
  if (it != m_fids.begin()) setFid(*(it - 1));
}

void TFrameHandle::nextFrame(const TFrameId &afterLast) {
  if (m_frameType == SceneFrame) {
    setFrame(m_frame + 1);
    return;
  }
  if (m_fids.empty()) return;
  auto it = std::upper_bound(m_fids.begin(), m_fids.end(), m_fid);
  if (it != m_fids.end())
    setFid(*it);
  else if (afterLast.getNumber() > 0)
    setFid(afterLast);
}

void TFrameHandle::setPlaying(bool playing) {
  if (m_isPlaying == playing) return;
  m_isPlaying = playing;
  emit isPlayingStatusChanged();
}

void TFrameHandle::scrubXsheet(int r0, int r1, TXsheet *xsheet, double framesPerSecond) {
  startScrub(r0, r1, framesPerSecond);
  if (!xsheet || !isScrubbing()) return;
  // Through the sheet's own output, the stream its playback uses.
  try {
    TXsheet::SoundProperties properties;
    properties.m_fromFrame  = r0;
    properties.m_toFrame    = r1;
    properties.m_isPreview  = true;
    const TSoundTrackP mix = xsheet->makeSound(&properties);
    if (mix && mix->getSampleCount() > 0) xsheet->play(mix, 0, mix->getSampleCount() - 1, false);
  } catch (const TException &) {
    // No device, or it refuses the sound: the rows still walk.
  }
}

void TFrameHandle::scrubColumn(int r0, int r1, TXshSoundColumn *soundColumn,
                               double framesPerSecond) {
  startScrub(r0, r1, framesPerSecond);
  if (!soundColumn || !isScrubbing()) return;
  m_scrubColumn     = soundColumn;
  m_scrubColumnHold = soundColumn;
  m_scrubColumn->setPlaying(true);
  try {
    m_scrubTrack = soundColumn->getOverallSoundTrack(r0, r1);
  } catch (const TException &) {
    m_scrubTrack = TSoundTrackP();  // too large for memory: the scrub stays silent
  }
  if (!m_scrubTrack || !TSoundOutputDevice::installed()) return;
  try {
    if (!m_soundOutput) m_soundOutput = std::make_unique<TSoundOutputDevice>();
    m_soundOutput->setVolume(soundColumn->getVolume());
    m_soundOutput->play(m_scrubTrack, 0, m_scrubTrack->getSampleCount() - 1);
  } catch (const TException &) {
    // The device went away or refuses the format: the rows still walk.
  }
}

void TFrameHandle::startScrub(int r0, int r1, double framesPerSecond) {
  if (r0 > r1 || framesPerSecond <= 0) return;
  if (isScrubbing()) stopScrubbing();
  m_scrubFrom = r0;
  m_scrubTo   = r1;
  m_scrubRate = framesPerSecond;
  setFrame(r0);
  m_scrubClock.start();
  m_scrubTimer.start(int(std::max(1.0, 1000.0 / framesPerSecond)), this);
}

void TFrameHandle::releaseScrubColumn() {
  if (m_scrubColumn) m_scrubColumn->setPlaying(false);
  m_scrubColumn     = nullptr;
  m_scrubColumnHold = TSmartPointerT<TSmartObject>();
}

void TFrameHandle::stopScrubbing() {
  if (!isScrubbing()) return;
  m_scrubTimer.stop();
  if (m_soundOutput) m_soundOutput->stop();
  releaseScrubColumn();
  emit scrubStopped();
}

void TFrameHandle::timerEvent(QTimerEvent *event) {
  if (event->timerId() != m_scrubTimer.timerId()) {
    QObject::timerEvent(event);
    return;
  }
  int frame = m_scrubFrom + int(m_scrubRate * m_scrubClock.elapsed() / 1000.0);
  if (frame >= m_scrubTo) {
    setFrame(m_scrubTo);
    // The sound of the last row is still to be heard: only an interrupted
    // scrub cuts it short.
    m_scrubTimer.stop();
    releaseScrubColumn();
    emit scrubStopped();
  } else
    setFrame(frame);
}
