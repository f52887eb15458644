#pragma once

// A column of sound clips. This holds the cells only: each row of a clip is a
// cell of the sound level whose frame number is the row's offset in the
// sound. A clip is a run of rows of one level with consecutive offsets; a
// trimmed clip starts past offset 0 or ends before the sound's last frame.
// Playback, scrubbing and waveforms come with the sound library.

#include "tsoundtrack.h"
#include "txshcellcolumn.h"

#include <QString>

#include <functional>
#include <memory>

class TXshSoundColumn final : public TXshCellColumn {
  double m_volume  = 0.4;
  bool m_isPlaying = false;
  // The clip found last, while the cells stay as they were: painting asks
  // about every row of a long clip in turn.
  mutable quint64 m_clipRevision = ~quint64(0);
  mutable int m_clipR0 = 0, m_clipR1 = -1;
  // The column's own playback (the header's sound icon), made on first play.
  class Player;
  std::unique_ptr<Player> m_player;
  TSoundTrackP m_currentPlaySoundTrack;
  QString m_playError;
  std::function<void()> m_playEnded;

public:
  TXshSoundColumn();
  ~TXshSoundColumn() override;

  TXshSoundColumn *getSoundColumn() override { return this; }
  ColumnType getColumnType() const override { return eSoundType; }
  TXshColumn *clone() const override;
  bool canBeParent() const override { return false; }
  bool canSetCell(const TXshCell &cell) const override;

  // The stored cell of the row: a sound level and the row's offset in it.
  TXshCell getSoundCell(int row) const { return getCell(row, false, false); }

  // Makes the column's clips those of another sound column.
  void assignLevels(const TXshSoundColumn *other);

  // The rows of the clip at the row; false (r0 = r1 = row) when the row
  // holds no sound.
  bool getLevelRange(int row, int &r0, int &r1) const override;
  // The rows the clip at the row would cover untrimmed: from its offset 0 to
  // the sound's last frame (its last row when the sound has no track).
  bool getLevelRangeWithoutOffset(int row, int &r0, int &r1) const;
  // Moves the start (modifyStartValue) or the end of the clip at the row by
  // delta rows. The clip keeps at least one row and cannot grow past its
  // sound's own start or end, nor over a neighbouring clip. False, with
  // nothing changed, when the row holds no sound.
  bool modifyCellRange(int row, int delta, bool modifyStartValue);
  // Makes the rows hold only what their sounds have: a cell whose offset
  // lies outside its sound is emptied.
  void updateCells(int row, int rowCount);

  // The sound of rows r0..r1, one row after the other: each row plays its
  // frame of the clip it shows, a row without sound is silent. Null when no
  // row sounds. In the format given (an empty one: the column's own), every
  // sound brought to it by resampling; as long as the rows, however long.
  // Throws TException when that does not fit in memory.
  TSoundTrackP getOverallSoundTrack(int r0, int r1,
                                    const TSoundTrackFormat &format = TSoundTrackFormat()) const;
  // The format that holds every sound of the column: the highest rate, up
  // to two channels, the widest samples; empty when nothing sounds.
  TSoundTrackFormat getSoundFormat() const;

  // Whether the column's sound is being played (its own playback or a scrub
  // over its rows).
  bool isPlaying() const { return m_isPlaying; }
  void setPlaying(bool playing) { m_isPlaying = playing; }
  // Plays the column from the row to its last row at the column's volume.
  // Without an output device, or when the device refuses, nothing plays and
  // isPlaying() stays false and playError() says why.
  void play(int currentFrame = 0);
  // Why the last play() plays nothing: no device, or what the device
  // refused; empty when it plays or had nothing to play.
  QString playError() const { return m_playError; }
  // Called when the column's own playback ends by itself, its stream played
  // through (or broken off), not when stop() is called.
  void setPlayEndedHandler(std::function<void()> handler) { m_playEnded = std::move(handler); }
  void stop();
  // Seconds of the column's own playback played so far; 0 when it does not play.
  double getPlayedTime() const;
  // The track of the running (or last started) playback; null after stop().
  TSoundTrackP getCurrentPlaySoundTruck() const { return m_currentPlaySoundTrack; }

  double getVolume() const { return m_volume; }
  // Clamped to 0..1.
  void setVolume(double volume);
};

typedef TSmartPointerT<TXshSoundColumn> TXshSoundColumnP;
