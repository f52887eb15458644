#include "tsoundtrack.h"

#include "texception.h"
#include "tsoundsample.h"

#include <algorithm>
#include <cstring>
#include <new>

TSoundTrack::TSoundTrack(const TSoundTrackFormat &format, TINT32 sampleCount)
    : m_format(format), m_sampleCount(sampleCount) {
  m_buffer.resize(size_t(sampleCount) * size_t(format.getSampleSize()));
  blank(0, sampleCount - 1);
}

TSoundTrack::~TSoundTrack() = default;

TSoundTrackP TSoundTrack::create(const TSoundTrackFormat &format, TINT32 sampleCount) {
  if (!format.isValid()) throw TException("Unsupported sound format");
  if (sampleCount < 0) throw TException("Negative sound track length");
  try {
    return TSoundTrackP(new TSoundTrack(format, sampleCount));
  } catch (const std::bad_alloc &) {
    throw TException("Not enough memory for a sound track of " + std::to_string(sampleCount) +
                     " samples");
  }
}

double TSoundTrack::getPressure(TINT32 s, int channel) const {
  if (s < 0 || s >= m_sampleCount || channel < 0 || channel >= m_format.m_channelCount) return 0.0;
  const int bytes = m_format.m_bitPerSample / 8;
  return TSoundSample::decode(
      m_buffer.data() + size_t(s) * size_t(getSampleSize()) + size_t(channel * bytes), m_format);
}

void TSoundTrack::setPressure(TINT32 s, int channel, double value) {
  if (s < 0 || s >= m_sampleCount || channel < 0 || channel >= m_format.m_channelCount) return;
  const int bytes = m_format.m_bitPerSample / 8;
  TSoundSample::encode(
      m_buffer.data() + size_t(s) * size_t(getSampleSize()) + size_t(channel * bytes), m_format,
      value);
}

void TSoundTrack::getMinMaxValue(TINT32 s0, TINT32 s1, double &min, double &max,
                                 int channel) const {
  min = max = 0.0;
  s0        = std::max<TINT32>(s0, 0);
  s1        = std::min<TINT32>(s1, m_sampleCount - 1);
  if (s1 < s0) return;
  channel = tcrop(channel, 0, m_format.m_channelCount - 1);
  min = max = getPressure(s0, channel);
  for (TINT32 s = s0 + 1; s <= s1; ++s) {
    const double v = getPressure(s, channel);
    if (v < min) min = v;
    if (v > max) max = v;
  }
}

TSoundTrackP TSoundTrack::extract(TINT32 s0, TINT32 s1) const {
  s0                  = std::max<TINT32>(s0, 0);
  s1                  = std::min<TINT32>(s1, m_sampleCount - 1);
  const TINT32 count  = s1 < s0 ? 0 : s1 - s0 + 1;
  TSoundTrackP result = create(m_format, count);
  if (count > 0)
    std::memcpy(result->getRawData(), m_buffer.data() + size_t(s0) * size_t(getSampleSize()),
                size_t(count) * size_t(getSampleSize()));
  return result;
}

void TSoundTrack::copy(const TSoundTrackP &src, TINT32 at) {
  if (!src) return;
  if (src->getFormat() != m_format) throw TException("Sound track format mismatch");
  // The overlap of src placed at `at` with this track, in 64 bits so that no
  // position overflows.
  const TINT64 first = std::max<TINT64>(at, 0);
  const TINT64 last  = std::min<TINT64>(TINT64(at) + src->getSampleCount(), m_sampleCount);
  if (last <= first) return;
  const size_t size = size_t(getSampleSize());
  std::memmove(m_buffer.data() + size_t(first) * size,
               src->getRawData() + size_t(first - at) * size, size_t(last - first) * size);
}

void TSoundTrack::blank(TINT32 s0, TINT32 s1) {
  s0 = std::max<TINT32>(s0, 0);
  s1 = std::min<TINT32>(s1, m_sampleCount - 1);
  if (s1 < s0) return;
  const size_t size = size_t(getSampleSize());
  // Unsigned 8-bit silence sits at the middle of the range.
  const UCHAR zero = (m_format.m_bitPerSample == 8 && !m_format.m_signedSample) ? 0x80 : 0;
  std::memset(m_buffer.data() + size_t(s0) * size, zero, size_t(s1 - s0 + 1) * size);
}
