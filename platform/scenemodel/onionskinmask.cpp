#include "onionskinmask.h"

#include "preferences.h"
#include "txshcell.h"
#include "txsheet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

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
    list.insert(it, std::make_pair(frame, AutoFade));
  else if (!on && present)
    list.erase(it);
}

int OnionSkinMask::frameAt(const FrameList &list, int i) {
  return i >= 0 && i < int(list.size()) ? list[i].first : 0;
}

double OnionSkinMask::fadeOf(const FrameList &list, int frame) {
  int i = find(list, frame);
  return i >= 0 ? list[i].second : AutoFade;
}

void OnionSkinMask::setFadeOf(FrameList &list, int frame, double fade) {
  int i = find(list, frame);
  if (i >= 0) list[i].second = fade;
}

double OnionSkinMask::getOnionSkinFade(int distance) {
  double thickness =
      std::min(100, std::max(0, Preferences::instance()->getIntValue(onionPaperThickness)));
  double paper = thickness / 100.0 * 0.3;
  double fade  = 1.0 - std::pow(1.0 - paper, std::abs(distance) + 1);
  return std::min(0.9, fade);
}

void OnionSkinMask::getAll(int currentRow, std::vector<std::pair<int, double>> &rows,
                           const TXsheet *xsh, int currentCol) const {
  std::map<int, double> marked;
  for (const auto &fos : m_fos) marked.emplace(fos.first, fos.second);
  if (m_isRelativeFrameMode) {
    for (const auto &mos : m_mos) marked.emplace(currentRow + mos.first, mos.second);
  } else if (xsh && currentCol >= 0 && !m_dos.empty()) {
    // The first row of every exposure of the column, up to the end of the
    // scene or the current row.
    int lastRow = std::max(currentRow, xsh->getFrameCount() - 1);
    std::vector<int> starts;
    int current = -1;
    TXshCell previous;
    for (int r = 0; r <= lastRow; ++r) {
      TXshCell cell = xsh->getCell(r, currentCol);
      if (r == 0 || !(cell == previous)) {
        if (!cell.isEmpty()) starts.push_back(r);
        previous = cell;
      }
      if (r == currentRow) current = cell.isEmpty() ? -1 : int(starts.size()) - 1;
    }
    if (current >= 0)
      for (const auto &dos : m_dos) {
        int at = current + dos.first;
        if (at >= 0 && at < int(starts.size())) marked.emplace(starts[at], dos.second);
      }
  }

  // Earlier rows count -1, -2... outward from the current row, later ones
  // +1, +2...; outside every-frame mode every automatic fade is that of 0.
  std::vector<std::pair<int, double>> before, after;
  for (const auto &entry : marked) {
    if (entry.first < 0 || entry.first == currentRow) continue;
    (entry.first < currentRow ? before : after).push_back(entry);
  }
  int distance = 0;
  for (auto it = before.rbegin(); it != before.rend(); ++it) {
    --distance;
    if (it->second == AutoFade) it->second = getOnionSkinFade(m_everyFrame ? distance : 0);
  }
  distance = 0;
  for (auto &entry : after) {
    ++distance;
    if (entry.second == AutoFade) entry.second = getOnionSkinFade(m_everyFrame ? distance : 0);
  }
  rows.assign(before.begin(), before.end());
  rows.insert(rows.end(), after.begin(), after.end());
}
