#include "onionskinmask.h"

#include <algorithm>

namespace {
bool isGhost(int ghost) { return ghost == 0 || ghost == 1; }
}  // namespace

OnionSkinMask::OnionSkinMask()
    : m_enabled(false)
    , m_wholeScene(false)
    , m_everyFrame(true)
    , m_shiftTraceStatus(DISABLED)
    , m_showShiftOrigin(false)
    , m_ghostFrame{-1, 1}
    , m_LightTableStatus(false)
    , m_isRelativeFrameMode(true) {}

bool OnionSkinMask::isEmpty() const {
  return m_fos.empty() && getRosCount() == 0;
}

TAffine OnionSkinMask::getShiftTraceGhostAff(int ghost) const {
  return isGhost(ghost) ? m_ghostAff[ghost] : TAffine();
}

void OnionSkinMask::setShiftTraceGhostAff(int ghost, const TAffine &aff) {
  if (isGhost(ghost)) m_ghostAff[ghost] = aff;
}

TPointD OnionSkinMask::getShiftTraceGhostCenter(int ghost) const {
  return isGhost(ghost) ? m_ghostCenter[ghost] : TPointD();
}

void OnionSkinMask::setShiftTraceGhostCenter(int ghost, const TPointD &center) {
  if (isGhost(ghost)) m_ghostCenter[ghost] = center;
}

int OnionSkinMask::getShiftTraceGhostFrameOffset(int ghost) const {
  return isGhost(ghost) ? m_ghostFrame[ghost] : 0;
}

void OnionSkinMask::setShiftTraceGhostFrameOffset(int ghost, int offset) {
  if (isGhost(ghost)) m_ghostFrame[ghost] = offset;
}

void OnionSkinMask::appendGhostFlipKey(int key) {
  m_ghostFlipKeys.removeAll(key);
  m_ghostFlipKeys.append(key);
}

int OnionSkinMask::find(const FrameList &list, int frame) {
  auto it = std::lower_bound(
      list.begin(), list.end(), frame,
      [](const std::pair<int, double> &entry, int f) { return entry.first < f; });
  return it != list.end() && it->first == frame ? int(it - list.begin()) : -1;
}

void OnionSkinMask::set(FrameList &list, int frame, bool on) {
  auto it = std::lower_bound(
      list.begin(), list.end(), frame,
      [](const std::pair<int, double> &entry, int f) { return entry.first < f; });
  bool present = it != list.end() && it->first == frame;
  if (on && !present)
    list.insert(it, std::make_pair(frame, 1.0));
  else if (!on && present)
    list.erase(it);
}

int OnionSkinMask::frameAt(const FrameList &list, int i) {
  return i >= 0 && i < int(list.size()) ? list[i].first : 0;
}

double OnionSkinMask::opacityAt(const FrameList &list, int i) {
  return i >= 0 && i < int(list.size()) ? list[i].second : 0.0;
}

void OnionSkinMask::setOpacityAt(FrameList &list, int i, double opacity) {
  if (i >= 0 && i < int(list.size())) list[i].second = opacity;
}
