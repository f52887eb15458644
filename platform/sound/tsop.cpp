#include "tsop.h"

#include "texception.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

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

namespace {

// The source's value for one channel of the target: mono is repeated,
// stereo averaged down to mono.
inline float channelValue(const TSoundTrack &src, TINT32 s, int channel, int dstChannels) {
  const int srcChannels = src.getChannelCount();
  if (srcChannels == dstChannels) return float(src.getPressure(s, channel));
  if (srcChannels == 1) return float(src.getPressure(s, 0));
  return float((src.getPressure(s, 0) + src.getPressure(s, 1)) * 0.5);
}

struct SwrFree {
  void operator()(SwrContext *context) const { swr_free(&context); }
};

}  // namespace

TSoundTrackP TSop::convert(const TSoundTrackP &src, const TSoundTrackFormat &format) {
  if (!src) return TSoundTrackP();
  if (!format.isValid()) throw TException("Unsupported sound format");
  if (src->getFormat() == format) return src->extract(0, src->getSampleCount() - 1);

  const TINT32 srcCount  = src->getSampleCount();
  const int dstChannels  = format.m_channelCount;
  const TUINT32 srcRate  = src->getSampleRate();
  const TUINT32 dstRate  = format.m_sampleRate;
  const double length    = std::round(double(srcCount) * double(dstRate) / double(srcRate));
  if (length > double(INT_MAX)) throw TException("Sound track too long");
  const TINT32 dstCount  = TINT32(length);
  TSoundTrackP result    = TSoundTrack::create(format, dstCount);

  if (srcRate == dstRate) {
    for (TINT32 s = 0; s < dstCount; ++s)
      for (int c = 0; c < dstChannels; ++c)
        result->setPressure(s, c, channelValue(*src, s, c, dstChannels));
    return result;
  }

  // A windowed-sinc resampler: its output starts aligned with the input
  // (no lead of filter delay) and the flush at the end gives the tail.
  AVChannelLayout layout;
  av_channel_layout_default(&layout, dstChannels);
  SwrContext *raw = nullptr;
  if (swr_alloc_set_opts2(&raw, &layout, AV_SAMPLE_FMT_FLT, int(dstRate), &layout,
                          AV_SAMPLE_FMT_FLT, int(srcRate), 0, nullptr) < 0 ||
      !raw)
    throw TException("Cannot convert the sound's rate");
  std::unique_ptr<SwrContext, SwrFree> swr(raw);
  if (swr_init(swr.get()) < 0) throw TException("Cannot convert the sound's rate");

  // In blocks, so that a long track costs a block of floats, not a copy.
  const TINT32 block = 1 << 15;
  std::vector<float> in(size_t(block) * dstChannels);
  const int outRoom = int(std::ceil(double(block) * dstRate / srcRate)) + 256;
  std::vector<float> out(size_t(outRoom) * dstChannels);
  TINT32 written = 0;
  auto store     = [&](int got) {
    for (int i = 0; i < got && written < dstCount; ++i, ++written)
      for (int c = 0; c < dstChannels; ++c)
        result->setPressure(written, c, out[size_t(i) * dstChannels + c]);
  };
  for (TINT32 s0 = 0; s0 < srcCount; s0 += block) {
    const TINT32 n = std::min(block, srcCount - s0);
    for (TINT32 i = 0; i < n; ++i)
      for (int c = 0; c < dstChannels; ++c)
        in[size_t(i) * dstChannels + c] = channelValue(*src, s0 + i, c, dstChannels);
    const uint8_t *inPlane = reinterpret_cast<const uint8_t *>(in.data());
    uint8_t *outPlane      = reinterpret_cast<uint8_t *>(out.data());
    const int got          = swr_convert(swr.get(), &outPlane, outRoom, &inPlane, int(n));
    if (got < 0) throw TException("Cannot convert the sound's rate");
    store(got);
  }
  for (;;) {
    uint8_t *outPlane = reinterpret_cast<uint8_t *>(out.data());
    const int got     = swr_convert(swr.get(), &outPlane, outRoom, nullptr, 0);
    if (got < 0) throw TException("Cannot convert the sound's rate");
    if (got == 0) break;
    store(got);
  }
  return result;
}

TSoundTrackFormat TSop::commonFormat(const TSoundTrackFormat &a, const TSoundTrackFormat &b) {
  if (!a.isValid()) return b;
  if (!b.isValid()) return a;
  TSoundTrackFormat result = a;
  result.m_sampleRate      = std::max(a.m_sampleRate, b.m_sampleRate);
  result.m_channelCount    = std::min(2, std::max(a.m_channelCount, b.m_channelCount));
  result.m_bitPerSample    = std::max(a.m_bitPerSample, b.m_bitPerSample);
  // The widest samples decide their kind; only 8-bit samples stay unsigned.
  result.m_floatSample = result.m_bitPerSample == 32 &&
                         ((a.m_bitPerSample == 32 && a.m_floatSample) ||
                          (b.m_bitPerSample == 32 && b.m_floatSample));
  result.m_signedSample = result.m_bitPerSample > 8 || (a.m_signedSample && b.m_signedSample);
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
