#pragma once

// The level strip's selection of frames of the current level, as the cells
// see it: the drop onto cells and the selected-frame gathering read it. The
// strip panel fills it; it binds no commands of its own yet.

#include "tfilepath.h"
#include "tselection.h"

#include <set>

class TFilmstripSelection final : public TSelection {
public:
  TFilmstripSelection() = default;

  bool isEmpty() const override { return m_selectedFids.empty(); }
  void selectNone() override { m_selectedFids.clear(); }

  void select(const TFrameId &fid, bool on = true);
  bool isSelected(const TFrameId &fid) const { return m_selectedFids.count(fid) > 0; }
  // The selected frame ids of the current level, ascending.
  const std::set<TFrameId> &getSelectedFids() const { return m_selectedFids; }

private:
  std::set<TFrameId> m_selectedFids;
};
