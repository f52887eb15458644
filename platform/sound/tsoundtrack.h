#pragma once

// A block of sound samples in memory. Tracks are counted objects held through
// TSoundTrackP; the operations that make a track of another length return a
// new track and leave their source untouched.

#include "tcommon.h"
#include "tsmartpointer.h"
#include "tsoundtrackformat.h"

#include <vector>

class TSoundTrack;
typedef TSmartPointerT<TSoundTrack> TSoundTrackP;

class TSoundTrack final : public TSmartObject {
  TSoundTrackFormat m_format;
  TINT32 m_sampleCount = 0;
  std::vector<UCHAR> m_buffer;

  TSoundTrack(const TSoundTrackFormat &format, TINT32 sampleCount);

public:
  ~TSoundTrack() override;

  // A silent track. Throws TException for an invalid format, a negative
  // count or a size that does not fit in memory.
  static TSoundTrackP create(const TSoundTrackFormat &format, TINT32 sampleCount);

  const TSoundTrackFormat &getFormat() const { return m_format; }
  TUINT32 getSampleRate() const { return m_format.m_sampleRate; }
  int getBitPerSample() const { return m_format.m_bitPerSample; }
  int getChannelCount() const { return m_format.m_channelCount; }
  bool isSampleSigned() const { return m_format.m_signedSample; }
  bool isSampleFloat() const { return m_format.m_floatSample; }
  // Bytes of one sample frame (all channels).
  int getSampleSize() const { return m_format.getSampleSize(); }
  TINT32 getSampleCount() const { return m_sampleCount; }
  double getDuration() const { return double(m_sampleCount) / double(m_format.m_sampleRate); }

  // The interleaved little-endian samples, getSampleCount() * getSampleSize() bytes.
  const UCHAR *getRawData() const { return m_buffer.data(); }
  UCHAR *getRawData() { return m_buffer.data(); }
  TINT64 getRawSize() const { return TINT64(m_buffer.size()); }

  // The value of one channel of sample s in [-1, 1]; 0 outside the track.
  double getPressure(TINT32 s, int channel) const;
  // Writes a value (clipped to [-1, 1]); ignored outside the track.
  void setPressure(TINT32 s, int channel, double value);

  // The lowest and highest value of the channel over samples s0..s1, both
  // included and clamped to the track; 0 and 0 for an empty range. A channel
  // beyond the track's is read as its last one.
  void getMinMaxValue(TINT32 s0, TINT32 s1, double &min, double &max, int channel = 0) const;

  // A new track holding samples s0..s1 (both included, clamped to the track);
  // empty when nothing is left.
  TSoundTrackP extract(TINT32 s0, TINT32 s1) const;
  // Writes the samples of src from sample `at` on; what falls outside this
  // track is dropped. Throws TException when the formats differ.
  void copy(const TSoundTrackP &src, TINT32 at);
  // Silences samples s0..s1 (both included, clamped).
  void blank(TINT32 s0, TINT32 s1);
};
