#pragma once

// A selection of frames of the current level, as the cells see it: the drop
// onto cells and the selected-frame gathering read it. The level strip's
// selection is one; it checks the frames it takes against the current level
// and adds the strip's commands.

#include "tfilepath.h"
#include "tselection.h"

#include <set>

class LevelFramesSelection : public TSelection {
public:
  LevelFramesSelection() = default;

  bool isEmpty() const override { return m_selectedFrames.empty(); }
  void selectNone() override { m_selectedFrames.clear(); }

  // Adds (on) or removes one frame id.
  virtual void select(const TFrameId &fid, bool on = true);
  bool isSelected(const TFrameId &fid) const { return m_selectedFrames.count(fid) > 0; }
  // The selected frame ids of the current level, ascending.
  const std::set<TFrameId> &getSelectedFids() const { return m_selectedFrames; }

protected:
  std::set<TFrameId> m_selectedFrames;
};
