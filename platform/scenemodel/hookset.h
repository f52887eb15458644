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

  const Frame *frameFor(const TFrameId &fid) const;

public:
  explicit Hook(int id = 0) : m_id(id) {}

  int getId() const { return m_id; }
  bool isEmpty() const { return m_frames.empty(); }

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
};

class HookSet {
  std::vector<Hook *> m_hooks;  // owned; index = hook id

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
};
