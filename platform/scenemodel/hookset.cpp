#include "hookset.h"

const Hook::Frame *Hook::frameFor(const TFrameId &fid) const {
  if (m_frames.empty()) return nullptr;
  auto it = m_frames.upper_bound(fid);
  if (it == m_frames.begin()) return &it->second;
  return &std::prev(it)->second;
}

TPointD Hook::getAPos(const TFrameId &fid) const {
  const Frame *frame = frameFor(fid);
  return frame ? frame->m_aPos : TPointD();
}

TPointD Hook::getBPos(const TFrameId &fid) const {
  const Frame *frame = frameFor(fid);
  return frame ? frame->m_bPos : TPointD();
}

void Hook::setAPos(const TFrameId &fid, const TPointD &pos) {
  auto it = m_frames.find(fid);
  if (it == m_frames.end()) {
    // A new frame starts with B on A, so the hook has no length yet.
    m_frames[fid] = Frame{pos, pos};
    return;
  }
  it->second.m_aPos = pos;
}

void Hook::setBPos(const TFrameId &fid, const TPointD &pos) {
  auto it = m_frames.find(fid);
  if (it == m_frames.end()) {
    TPointD a = getAPos(fid);
    m_frames[fid] = Frame{a, pos};
    return;
  }
  it->second.m_bPos = pos;
}

void Hook::renumber(const std::map<TFrameId, TFrameId> &renumberTable) {
  std::map<TFrameId, Frame> frames;
  for (const auto &entry : m_frames) {
    auto it = renumberTable.find(entry.first);
    frames[it == renumberTable.end() ? entry.first : it->second] = entry.second;
  }
  m_frames.swap(frames);
}

HookSet::HookSet(const HookSet &other) { *this = other; }

HookSet &HookSet::operator=(const HookSet &other) {
  if (this == &other) return *this;
  clearHooks();
  for (Hook *hook : other.m_hooks) m_hooks.push_back(hook ? new Hook(*hook) : nullptr);
  return *this;
}

HookSet::~HookSet() { clearHooks(); }

Hook *HookSet::getHook(int index) const {
  return index >= 0 && index < int(m_hooks.size()) ? m_hooks[size_t(index)] : nullptr;
}

Hook *HookSet::addHook() {
  Hook *hook = new Hook(int(m_hooks.size()));
  m_hooks.push_back(hook);
  return hook;
}

void HookSet::clearHooks() {
  for (Hook *hook : m_hooks) delete hook;
  m_hooks.clear();
}

void HookSet::renumber(const std::map<TFrameId, TFrameId> &renumberTable) {
  for (Hook *hook : m_hooks)
    if (hook) hook->renumber(renumberTable);
}

TrackerObject *TrackerObjectsSet::getObjectFromIndex(int index) {
  if (index < 0 || index >= int(m_objects.size())) return nullptr;
  return &std::next(m_objects.begin(), index)->second;
}

TrackerObject *TrackerObjectsSet::getObject(int id) {
  auto it = m_objects.find(id);
  return it == m_objects.end() ? nullptr : &it->second;
}

void TrackerObjectsSet::addHook(int objectId, Hook *hook) {
  m_objects.emplace(objectId, TrackerObject(objectId)).first->second.addHook(hook);
}

TrackerObjectsSet *HookSet::getTrackerObjectsSet() {
  m_trackerObjects.clearAll();
  for (Hook *hook : m_hooks)
    if (hook && hook->getTrackerObjectId() >= 0) m_trackerObjects.addHook(hook->getTrackerObjectId(), hook);
  return &m_trackerObjects;
}
