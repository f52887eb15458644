#include "tsoundtrackformat.h"

bool TSoundTrackFormat::isValid() const {
  if (m_sampleRate == 0 || m_sampleRate > MaxSampleRate) return false;
  if (m_channelCount != 1 && m_channelCount != 2) return false;
  switch (m_bitPerSample) {
  case 8:
    return !m_floatSample;
  case 16:
  case 24:
    return m_signedSample && !m_floatSample;
  case 32:
    return m_signedSample;
  default:
    return false;
  }
}
