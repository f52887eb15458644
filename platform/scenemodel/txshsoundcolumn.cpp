#include "txshsoundcolumn.h"

#include "texception.h"
#include "tsop.h"
#include "tsoundoutputdevice.h"
#include "txshsoundlevel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace {

// Whether the cell at row + 1 continues the clip of the cell at row.
bool soundColumnContinues(const TXshCell &cell, const TXshCell &next) {
  return !cell.isEmpty() && !next.isEmpty() && cell.m_level == next.m_level &&
         next.m_frameId.getNumber() == cell.m_frameId.getNumber() + 1;
}

bool soundColumnHasSound(const TXshCell &cell) {
  return cell.getSoundLevel() && cell.m_frameId.getNumber() >= 0;
}

}  // namespace

// The output device of one column; its end of playback clears the column's
// playing flag.
class TXshSoundColumn::Player final : public TSoundOutputDeviceListener {
public:
  TXshSoundColumn *m_column;
  TSoundOutputDevice m_device;

  explicit Player(TXshSoundColumn *column) : m_column(column) { m_device.attach(this); }
  ~Player() override { m_device.detach(this); }
  void onPlayStopped() override {
    const bool playing    = m_column->m_isPlaying;  // false when stop() ends it
    m_column->m_isPlaying = false;
    if (playing && m_column->m_playEnded) m_column->m_playEnded();
  }
};

TXshSoundColumn::TXshSoundColumn() = default;

TXshSoundColumn::~TXshSoundColumn() = default;

TXshColumn *TXshSoundColumn::clone() const {
  TXshSoundColumn *column = new TXshSoundColumn;
  copyCellsTo(column);
  column->m_volume = m_volume;
  return column;
}

bool TXshSoundColumn::canSetCell(const TXshCell &cell) const {
  return cell.isEmpty() || cell.getSoundLevel();
}

void TXshSoundColumn::assignLevels(const TXshSoundColumn *other) {
  if (!other || other == this) return;
  clearCells(getFirstRow(), getCellCount());
  int r0, r1;
  if (other->getRange(r0, r1) <= 0) return;
  for (int r = r0; r <= r1; ++r) setCell(r, other->getStoredCell(r));
}

void TXshSoundColumn::setVolume(double volume) { m_volume = std::min(1.0, std::max(0.0, volume)); }

bool TXshSoundColumn::getLevelRange(int row, int &r0, int &r1) const {
  r0 = r1 = row;
  const TXshCell &cell = getStoredCell(row);
  if (!soundColumnHasSound(cell)) return false;
  if (m_clipRevision == getCellsRevision() && m_clipR0 <= row && row <= m_clipR1) {
    r0 = m_clipR0;
    r1 = m_clipR1;
    return true;
  }
  while (r0 > 0 && soundColumnContinues(getStoredCell(r0 - 1), getStoredCell(r0))) --r0;
  while (soundColumnContinues(getStoredCell(r1), getStoredCell(r1 + 1))) ++r1;
  m_clipRevision = getCellsRevision();
  m_clipR0       = r0;
  m_clipR1       = r1;
  return true;
}

bool TXshSoundColumn::getLevelRangeWithoutOffset(int row, int &r0, int &r1) const {
  int c0, c1;
  if (!getLevelRange(row, c0, c1)) {
    r0 = r1 = row;
    return false;
  }
  const TXshCell &first = getStoredCell(c0);
  r0                    = c0 - first.m_frameId.getNumber();
  const int frames      = first.getSoundLevel()->getFrameCount();
  r1                    = std::max(c1, r0 + frames - 1);
  return true;
}

bool TXshSoundColumn::modifyCellRange(int row, int delta, bool modifyStartValue) {
  int c0, c1, u0, u1;
  if (!getLevelRangeWithoutOffset(row, u0, u1)) return false;
  getLevelRange(row, c0, c1);
  const TXshLevelP level = getStoredCell(c0).m_level;
  const int origin       = u0;  // the row where the sound's offset 0 lies
  if (modifyStartValue) {
    // Not before the sound's start, row 0 or the clip above; one row at least.
    int lowest = std::max(u0, 0);
    for (int r = c0 - 1; r >= lowest; --r)
      if (!getStoredCell(r).isEmpty()) {
        lowest = r + 1;
        break;
      }
    const int start = std::min(c1, std::max(lowest, c0 + delta));
    if (start > c0) clearCells(c0, start - c0);
    for (int r = start; r < c0; ++r) setCell(r, TXshCell(level, TFrameId(r - origin)));
  } else {
    int highest = u1;
    for (int r = c1 + 1; r <= highest; ++r)
      if (!getStoredCell(r).isEmpty()) {
        highest = r - 1;
        break;
      }
    const int end = std::max(c0, std::min(highest, c1 + delta));
    if (end < c1) clearCells(end + 1, c1 - end);
    for (int r = c1 + 1; r <= end; ++r) setCell(r, TXshCell(level, TFrameId(r - origin)));
  }
  return true;
}

void TXshSoundColumn::updateCells(int row, int rowCount) {
  for (int r = std::max(0, row); r < row + rowCount; ++r) {
    const TXshCell &cell = getStoredCell(r);
    if (cell.isEmpty()) continue;
    TXshSoundLevel *level = cell.getSoundLevel();
    const int offset      = cell.m_frameId.getNumber();
    const int frames      = level ? level->getFrameCount() : 0;
    if (!level || offset < 0 || (level->getSoundTrack() && offset >= frames)) clearCells(r, 1);
  }
}

TSoundTrackFormat TXshSoundColumn::getSoundFormat() const {
  TSoundTrackFormat result;
  int r0, r1;
  if (getRange(r0, r1) <= 0) return result;
  const TXshSoundLevel *last = nullptr;
  for (int row = r0; row <= r1; ++row) {
    const TXshCell cell   = getSoundCell(row);
    TXshSoundLevel *level = cell.getSoundLevel();
    if (!level || level == last || cell.getFrameId().getNumber() < 0) continue;
    last                     = level;
    const TSoundTrackP track = level->getSoundTrack();
    if (!track || level->getFrameRate() <= 0) continue;
    result = TSop::commonFormat(result, track->getFormat());
  }
  return result;
}

TSoundTrackP TXshSoundColumn::getOverallSoundTrack(int r0, int r1,
                                                   const TSoundTrackFormat &wanted) const {
  const TSoundTrackFormat format = wanted.isValid() ? wanted : getSoundFormat();
  if (!format.isValid() || r1 < r0) return TSoundTrackP();
  TSoundTrackP result;
  double rowSamples = 0;
  // Each level in the mix's format once, whole: resampling row by row would
  // start the filter afresh at every row.
  std::map<const TXshSoundLevel *, TSoundTrackP> converted;
  for (int row = r0; row <= r1; ++row) {
    const TXshCell cell   = getSoundCell(row);
    TXshSoundLevel *level = cell.getSoundLevel();
    const int offset      = cell.getFrameId().getNumber();
    if (!level || offset < 0) continue;
    TSoundTrackP track = level->getSoundTrack();
    if (!track || level->getFrameRate() <= 0) continue;
    if (track->getFormat() != format) {
      auto it = converted.find(level);
      if (it == converted.end())
        it = converted.emplace(level, TSop::convert(track, format)).first;
      track = it->second;
    }
    if (!result) {
      rowSamples         = format.m_sampleRate / level->getFrameRate();
      const qint64 count = qint64(std::ceil(rowSamples * (qint64(r1) - r0 + 1)));
      if (count > INT_MAX) throw TException("Sound track too long");
      result = TSoundTrack::create(format, TINT32(count));
    }
    const TINT32 at = TINT32(std::floor((row - r0) * rowSamples));
    if (at >= result->getSampleCount()) break;
    const TINT32 s0    = TINT32(std::floor(offset * rowSamples));
    const TINT32 s1    = TINT32(std::floor((offset + 1) * rowSamples)) - 1;
    TSoundTrackP piece = track->extract(s0, s1);
    if (piece && piece->getSampleCount() > 0) result->copy(piece, at);
  }
  return result;
}

void TXshSoundColumn::play(int currentFrame) {
  stop();
  m_playError.clear();
  int r0, r1;
  if (getRange(r0, r1) <= 0 || currentFrame > r1) return;
  TSoundTrackP track;
  try {
    track = getOverallSoundTrack(std::max(0, currentFrame), r1);
  } catch (const TException &) {
    return;  // too large for memory: nothing to play
  }
  if (!track || track->getSampleCount() <= 0) return;
  if (!TSoundOutputDevice::installed()) {
    m_playError = TSoundOutputDevice::unavailableMessage();
    return;
  }
  try {
    if (!m_player) m_player.reset(new Player(this));
    m_player->m_device.setVolume(m_volume);
    m_player->m_device.play(track, 0, track->getSampleCount() - 1);
  } catch (const TException &e) {
    // The device went away or refuses the format: the column stays silent.
    m_playError = QString::fromStdWString(e.getMessage());
    return;
  }
  if (!m_player->m_device.isPlaying()) return;
  m_currentPlaySoundTrack = track;
  m_isPlaying             = true;
}

double TXshSoundColumn::getPlayedTime() const {
  return m_player ? m_player->m_device.playedTime() : 0.0;
}

void TXshSoundColumn::stop() {
  m_isPlaying = false;
  if (m_player) m_player->m_device.stop();
  m_currentPlaySoundTrack = TSoundTrackP();
}
