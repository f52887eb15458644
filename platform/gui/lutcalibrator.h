#pragma once

// Colour calibration of a GL viewer through a 3D look-up table read from a
// .3dl file: the viewer draws into a framebuffer of its own, and the
// calibrator draws that through the table onto the screen (a 3D texture
// looked up by a fragment shader).

#include <QString>

#include <memory>
#include <vector>

class QOpenGLFramebufferObject;
class QOpenGLShaderProgram;

class LutCalibrator {
public:
  // A table of size x size x size entries, red fastest, then green, then
  // blue, each three values of 0..1.
  struct Table {
    int m_size = 0;
    std::vector<float> m_rgb;
  };

  // Reads a .3dl file: optional "#" comments, "3DMESH" and "Mesh <in>
  // <out>" lines, a line of the input levels (its count is the table's
  // size), then size^3 lines of three output levels, blue changing fastest.
  // The output range comes from the "Mesh" line, else from the largest
  // value (10, 12 or 16 bits). False, with the reason in error, for a file
  // that cannot be read or holds no such table.
  static bool readTable(const QString &path, Table &table, QString &error);

  LutCalibrator();
  ~LutCalibrator();
  LutCalibrator(const LutCalibrator &)            = delete;
  LutCalibrator &operator=(const LutCalibrator &) = delete;

  // Reads the table the preferences set for this monitor and, when it is
  // good, makes the texture and the shader in the current GL context.
  void initialize();
  bool isInitialized() const { return m_isInitialized; }
  // Initialized with a table and the GL objects to draw through it.
  bool isValid() const { return m_isValid; }
  // Why the calibrator is not valid once initialized; empty when it is, or
  // when calibration is off.
  const QString &getError() const { return m_error; }
  // Frees what initialize made; the context must be current.
  void cleanup();
  // Draws the framebuffer's picture through the table into the framebuffer
  // target (0 for the context's default), over its whole viewport.
  void onEndDraw(QOpenGLFramebufferObject *fbo, unsigned target = 0);

private:
  bool m_isInitialized = false;
  bool m_isValid       = false;
  QString m_error;
  std::unique_ptr<QOpenGLShaderProgram> m_program;
  unsigned m_lutTexture = 0;
  int m_lutSize         = 0;
};
