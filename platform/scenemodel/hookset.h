#pragma once

// Hooks: named points of a level that follow its drawings frame by frame
// (an "A" point and a "B" point per frame), used to place and track them.

#include "tfilepath.h"
#include "tgeometry.h"

#include <map>
#include <vector>

class Hook {
  struct Frame {
    TPointD m_aPos, m_bPos;
  };
  int m_id;
  std::map<TFrameId, Frame> m_frames;
  double m_trackerRegionWidth  = 0;
  double m_trackerRegionHeight = 0;
  int m_trackerObjectId        = -1;

  const Frame *frameFor(const TFrameId &fid) const;

public:
  explicit Hook(int id = 0) : m_id(id) {}

  int getId() const { return m_id; }
  bool isEmpty() const { return m_frames.empty(); }
  // Whether the frame has a position of its own.
  bool hasFrame(const TFrameId &fid) const { return m_frames.count(fid) != 0; }

  // At a frame without a position of its own the hook keeps the position of
  // the nearest frame before it (the first one for frames before all).
  TPointD getAPos(const TFrameId &fid) const;
  TPointD getBPos(const TFrameId &fid) const;
  TPointD getPos(const TFrameId &fid) const { return getAPos(fid); }
  void setAPos(const TFrameId &fid, const TPointD &pos);
  void setBPos(const TFrameId &fid, const TPointD &pos);
  void eraseFrame(const TFrameId &fid) { m_frames.erase(fid); }
  void renumber(const std::map<TFrameId, TFrameId> &renumberTable);

  double getTrackerRegionWidth() const { return m_trackerRegionWidth; }
  double getTrackerRegionHeight() const { return m_trackerRegionHeight; }
  void setTrackerRegionSize(double width, double height) {
    m_trackerRegionWidth  = width;
    m_trackerRegionHeight = height;
  }
  // The tracker object (group of regions tracked together) the hook is a
  // region of; -1 when it is no region.
  int getTrackerObjectId() const { return m_trackerObjectId; }
  void setTrackerObjectId(int id) { m_trackerObjectId = id; }
};

// The hooks of a set that are tracker regions, grouped by tracker object in
// the order of their ids, hooks in id order within each object.
class TrackerObject {
  int m_id;
  std::vector<Hook *> m_hooks;  // not owned

public:
  explicit TrackerObject(int id) : m_id(id) {}
  int getId() const { return m_id; }
  int getHooksCount() const { return int(m_hooks.size()); }
  Hook *getHook(int index) const {
    return index >= 0 && index < int(m_hooks.size()) ? m_hooks[size_t(index)] : nullptr;
  }
  void addHook(Hook *hook) { m_hooks.push_back(hook); }
};

class TrackerObjectsSet {
  std::map<int, TrackerObject> m_objects;

public:
  int getTrackerObjectsCount() const { return int(m_objects.size()); }
  // Null for an index or id out of range.
  TrackerObject *getObjectFromIndex(int index);
  TrackerObject *getObject(int id);
  void clearAll() { m_objects.clear(); }
  void addHook(int objectId, Hook *hook);
};

class HookSet {
  std::vector<Hook *> m_hooks;  // owned; index = hook id
  TrackerObjectsSet m_trackerObjects;

public:
  HookSet() = default;
  HookSet(const HookSet &other);
  HookSet &operator=(const HookSet &other);
  ~HookSet();

  int getHookCount() const { return int(m_hooks.size()); }
  // Null for an index out of range.
  Hook *getHook(int index) const;
  // A new empty hook with the next id.
  Hook *addHook();
  void clearHooks();
  void renumber(const std::map<TFrameId, TFrameId> &renumberTable);
  // The regions as they stand now, grouped by the hooks' tracker object ids;
  // valid until the next call or a change of the hooks.
  TrackerObjectsSet *getTrackerObjectsSet();
};
