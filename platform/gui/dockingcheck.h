#pragma once

// The room lock of the docking engine. While it is enabled the user cannot
// rearrange panels: dragging a docked panel does not undock it and a floating
// panel dropped over a room does not dock. Separators still resize panels, and
// code may still dock and restore arrangements.
class DockingCheck {
public:
  static DockingCheck *instance();

  void setIsEnabled(bool on) { m_enabled = on; }
  bool isEnabled() const { return m_enabled; }

private:
  DockingCheck() = default;

  bool m_enabled = false;
};
