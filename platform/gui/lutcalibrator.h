#pragma once

// Colour calibration of a GL viewer through a 3D lookup table. No monitor
// profile is ever loaded here, so the calibrator is never valid: viewers
// that hold one draw as without it.

class QOpenGLFramebufferObject;

class LutCalibrator {
public:
  LutCalibrator() {}

  // Sets up in the current GL context; stays invalid.
  void initialize() { m_isInitialized = true; }
  bool isInitialized() const { return m_isInitialized; }
  bool isValid() const { return false; }
  // Frees what initialize made in the context: nothing.
  void cleanup() { m_isInitialized = false; }
  // Would draw the frame buffer through the table onto the screen: nothing.
  void onEndDraw(QOpenGLFramebufferObject *) {}

private:
  bool m_isInitialized = false;
};
