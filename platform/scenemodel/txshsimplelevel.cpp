#include "txshsimplelevel.h"

#include <algorithm>

TXshSimpleLevel::TXshSimpleLevel(const std::wstring &name) : TXshLevel(name) {}

TXshSimpleLevel::~TXshSimpleLevel() = default;

bool TXshSimpleLevel::is16BitChannelLevel() const {
  return getType() == OVL_XSHLEVEL && m_properties.getBpp() == 64;
}

void TXshSimpleLevel::getFids(std::vector<TFrameId> &fids) const {
  fids.insert(fids.end(), m_frames.begin(), m_frames.end());
}

bool TXshSimpleLevel::isFid(const TFrameId &fid) const { return fid2index(fid) >= 0; }

int TXshSimpleLevel::fid2index(const TFrameId &fid) const {
  auto it = std::lower_bound(m_frames.begin(), m_frames.end(), fid);
  return it != m_frames.end() && *it == fid ? int(it - m_frames.begin()) : -1;
}

TFrameId TXshSimpleLevel::index2fid(int index) const {
  if (index < 0) return TFrameId(TFrameId::NO_FRAME);
  if (index < int(m_frames.size())) return m_frames[index];
  // Numbers continue past the end: one frame after the last per extra index.
  int last = m_frames.empty() ? 0 : m_frames.back().getNumber();
  return TFrameId(last + 1 + index - int(m_frames.size()));
}

TFrameId TXshSimpleLevel::getFirstFid() const {
  return m_frames.empty() ? TFrameId(TFrameId::NO_FRAME) : m_frames.front();
}

TFrameId TXshSimpleLevel::getLastFid() const {
  return m_frames.empty() ? TFrameId(TFrameId::NO_FRAME) : m_frames.back();
}

void TXshSimpleLevel::setFrame(const TFrameId &fid, const TImageP &image) {
  auto it = std::lower_bound(m_frames.begin(), m_frames.end(), fid);
  if (it == m_frames.end() || *it != fid) m_frames.insert(it, fid);
  if (image)
    m_images[fid] = image;
  else
    m_images.erase(fid);
}

TImageP TXshSimpleLevel::getFrame(const TFrameId &fid, bool toBeModified) const {
  auto it = m_images.find(fid);
  return it == m_images.end() ? TImageP() : it->second;
}

void TXshSimpleLevel::eraseFrame(const TFrameId &fid) {
  auto it = std::lower_bound(m_frames.begin(), m_frames.end(), fid);
  if (it != m_frames.end() && *it == fid) m_frames.erase(it);
  m_images.erase(fid);
}

void TXshSimpleLevel::clearFrames() {
  m_frames.clear();
  m_images.clear();
}
