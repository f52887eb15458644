#pragma once

#include <QPointF>
#include <Qt>

#include "tgeometry.h"

// A mouse or tablet event as the viewer hands it to the current tool.
class TMouseEvent {
public:
  enum ModifierMask { NO_KEY = 0x0, SHIFT_KEY = 0x1, ALT_KEY = 0x2, CTRL_KEY = 0x4 };

  TPointD m_pos;       // in the GL window
  QPointF m_mousePos;  // in the widget, as Qt reports it
  double m_pressure = 1.0;
  // Pen tilt in degrees from upright along x and y, and barrel rotation in
  // degrees; 0 for a mouse.
  double m_tiltX    = 0.0;
  double m_tiltY    = 0.0;
  double m_rotation = 0.0;
  int m_modifiersMask = NO_KEY;
  Qt::MouseButtons m_buttons = Qt::NoButton;
  Qt::MouseButton m_button   = Qt::NoButton;
  bool m_isTablet            = false;
  // A pen move that came soon after the last handled one: tools may skip it.
  bool m_isHighFrequent = false;

  bool isShiftPressed() const { return m_modifiersMask & SHIFT_KEY; }
  bool isAltPressed() const { return m_modifiersMask & ALT_KEY; }
  bool isCtrlPressed() const { return m_modifiersMask & CTRL_KEY; }
  bool isLeftButtonPressed() const { return m_buttons & Qt::LeftButton; }

  void setModifiers(bool shiftDown, bool altDown, bool ctrlDown) {
    m_modifiersMask = (shiftDown ? SHIFT_KEY : 0) | (altDown ? ALT_KEY : 0) |
                      (ctrlDown ? CTRL_KEY : 0);
  }
  void setModifiers(Qt::KeyboardModifiers modifiers) {
    setModifiers(modifiers & Qt::ShiftModifier, modifiers & Qt::AltModifier,
                 modifiers & Qt::ControlModifier);
  }
};
