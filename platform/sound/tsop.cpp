#include "tsop.h"

#include "texception.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

TSoundTrackP TSop::insertBlank(const TSoundTrackP &src, TINT32 at, TINT32 n) {
  if (!src) return TSoundTrackP();
  const TINT32 count = src->getSampleCount();
  at                 = tcrop(at, 0, count);
  n                  = std::max<TINT32>(n, 0);
  if (TINT64(count) + n > INT_MAX) throw TException("Sound track too long");
  TSoundTrackP result = TSoundTrack::create(src->getFormat(), count + n);
  const size_t size   = size_t(src->getSampleSize());
  // An empty track has no buffer at all: copy only what exists.
  if (at > 0) std::memcpy(result->getRawData(), src->getRawData(), size_t(at) * size);
  if (count > at)
    std::memcpy(result->getRawData() + size_t(at + n) * size, src->getRawData() + size_t(at) * size,
                size_t(count - at) * size);
  return result;
}

TSoundTrackP TSop::convert(const TSoundTrackP &src, const TSoundTrackFormat &format) {
  if (!src) return TSoundTrackP();
  if (!format.isValid()) throw TException("Unsupported sound format");
  if (src->getFormat() == format) return src->extract(0, src->getSampleCount() - 1);

  const TINT32 srcCount = src->getSampleCount();
  const double ratio    = double(src->getSampleRate()) / double(format.m_sampleRate);
  const double length   = std::round(double(srcCount) / ratio);
  if (length > double(INT_MAX)) throw TException("Sound track too long");
  const TINT32 dstCount = TINT32(length);

  TSoundTrackP result   = TSoundTrack::create(format, dstCount);
  const int srcChannels = src->getChannelCount();
  const int dstChannels = format.m_channelCount;
  auto sourceValue      = [&](TINT32 s, int channel) {
    if (srcChannels == dstChannels) return src->getPressure(s, channel);
    if (srcChannels == 1) return src->getPressure(s, 0);
    return (src->getPressure(s, 0) + src->getPressure(s, 1)) * 0.5;
  };
  const bool sameRate = src->getSampleRate() == format.m_sampleRate;
  for (TINT32 i = 0; i < dstCount; ++i) {
    TINT32 s0   = i;
    double frac = 0.0;
    if (!sameRate) {
      const double pos = double(i) * ratio;
      s0               = std::min<TINT32>(TINT32(pos), srcCount - 1);
      frac             = pos - double(s0);
    }
    const TINT32 s1 = std::min<TINT32>(s0 + 1, srcCount - 1);
    for (int c = 0; c < dstChannels; ++c) {
      double v = sourceValue(s0, c);
      if (frac > 0.0) v += (sourceValue(s1, c) - v) * frac;
      result->setPressure(i, c, v);
    }
  }
  return result;
}

TSoundTrackP TSop::mix(const TSoundTrackP &st1, const TSoundTrackP &st2, double w1, double w2) {
  if (!st1) return st2 ? st2->extract(0, st2->getSampleCount() - 1) : TSoundTrackP();
  if (!st2) return st1->extract(0, st1->getSampleCount() - 1);
  const TSoundTrackFormat &format = st1->getFormat();
  const TSoundTrackP other        = st2->getFormat() == format ? st2 : convert(st2, format);
  const TINT32 count              = std::max(st1->getSampleCount(), other->getSampleCount());
  TSoundTrackP result             = TSoundTrack::create(format, count);
  for (TINT32 s = 0; s < count; ++s)
    for (int c = 0; c < format.m_channelCount; ++c)
      result->setPressure(s, c, w1 * st1->getPressure(s, c) + w2 * other->getPressure(s, c));
  return result;
}
