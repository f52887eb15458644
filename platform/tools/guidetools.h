#pragma once

// The two tools whose guides the viewer draws even while another tool is
// current: the symmetry guide and the perspective grids. The viewer panels'
// title-bar toggles switch the guides; the tools read the switch when they
// draw.

#include "drawingtool.h"
#include "toolhandle.h"

class GuideTool : public DrawingTool {
public:
  explicit GuideTool(const std::string &name) : DrawingTool(name, ToolHandle::AllTargets, GenericTool) {}

  // Whether the guide is drawn when the tool is not the current one.
  void setGuideEnabled(bool enabled) { m_guideEnabled = enabled; }
  bool isGuideEnabled() const { return m_guideEnabled; }

private:
  bool m_guideEnabled = false;
};

class SymmetryTool final : public GuideTool {
public:
  SymmetryTool() : GuideTool("T_Symmetry") {}
};

class PerspectiveTool final : public GuideTool {
public:
  PerspectiveTool() : GuideTool("T_PerspectiveGrid") {}
};
