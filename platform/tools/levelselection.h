#pragma once

// The vector selection tool's whole-level selection: which frames (the
// current one, the frames selected in the level strip, or all) and what of
// each drawing (everything, the strokes of some styles, or the outline).

#include "tselection.h"

#include <set>
#include <vector>

class TVectorImage;

class LevelSelection : public TSelection {
public:
  enum FramesMode { FRAMES_NONE, FRAMES_CURRENT, FRAMES_SELECTED, FRAMES_ALL };
  enum Filter { EMPTY, WHOLE, SELECTED_STYLES, BOUNDARY_STROKES };

  bool isEmpty() const override { return m_framesMode == FRAMES_NONE || m_filter == EMPTY; }
  void selectNone() override {
    m_framesMode = FRAMES_NONE;
    m_filter     = EMPTY;
    m_styles.clear();
  }

  FramesMode &framesMode() { return m_framesMode; }
  FramesMode framesMode() const { return m_framesMode; }
  Filter &filter() { return m_filter; }
  Filter filter() const { return m_filter; }
  // The style ids of SELECTED_STYLES.
  std::set<int> &styles() { return m_styles; }
  const std::set<int> &styles() const { return m_styles; }

private:
  FramesMode m_framesMode = FRAMES_NONE;
  Filter m_filter         = EMPTY;
  std::set<int> m_styles;
};

// The indexes, ascending, of the strokes on the drawing's outline: those whose
// bounds reach the bounds of the whole drawing.
std::vector<int> getBoundaryStrokes(TVectorImage &vi);
