#pragma once

// How the samples of a sound track are laid out: rate, sample width, channel
// count and sample kind. A default-constructed format is empty (not valid).

#include "tcommon.h"

class TSoundTrackFormat {
public:
  // Rates beyond this are taken for a corrupt header rather than for sound.
  static constexpr TUINT32 MaxSampleRate = 768000;

  TUINT32 m_sampleRate = 0;
  int m_bitPerSample   = 0;  // 8, 16, 24 or 32
  int m_channelCount   = 0;  // 1 or 2
  bool m_signedSample  = true;
  bool m_floatSample   = false;  // 32-bit IEEE float

  TSoundTrackFormat() = default;
  TSoundTrackFormat(TUINT32 sampleRate, int bitPerSample, int channelCount,
                    bool signedSample = true, bool floatSample = false)
      : m_sampleRate(sampleRate)
      , m_bitPerSample(bitPerSample)
      , m_channelCount(channelCount)
      , m_signedSample(signedSample)
      , m_floatSample(floatSample) {}

  // Only 8-bit samples may be unsigned; float samples are 32 bits wide.
  bool isValid() const;
  // Bytes of one sample frame (all channels).
  int getSampleSize() const { return (m_bitPerSample / 8) * m_channelCount; }

  bool operator==(const TSoundTrackFormat &rhs) const {
    return m_sampleRate == rhs.m_sampleRate && m_bitPerSample == rhs.m_bitPerSample &&
           m_channelCount == rhs.m_channelCount && m_signedSample == rhs.m_signedSample &&
           m_floatSample == rhs.m_floatSample;
  }
  bool operator!=(const TSoundTrackFormat &rhs) const { return !(*this == rhs); }
};
