#pragma once

// Where and how a scene is rendered: frame range and step, frame rate, output
// path, per-format options, render settings and the clapperboard.

#include "boarditem.h"
#include "tfilepath.h"

#include <QList>
#include <QString>
#include <map>
#include <memory>
#include <string>

class TPropertyGroup;
class TRenderSettings;

// The clapperboard drawn before the first rendered frame.
struct BoardSettings {
  bool m_active = false;
  int m_duration = 0;  // frames
  QList<BoardItem> m_items;
};

class TOutputProperties {
public:
  TOutputProperties();
  TOutputProperties(const TOutputProperties &src);
  TOutputProperties &operator=(const TOutputProperties &src);
  ~TOutputProperties();

  // The output path, usually in alias form ("+outputs/<name>.png").
  TFilePath getPath() const { return m_path; }
  void setPath(const TFilePath &fp) { m_path = fp; }

  // True when a range is set; rows are 0-based and inclusive. The values are
  // given back as stored; (0, -1) is the usual "no range" (the whole scene).
  bool getRange(int &r0, int &r1, int &step) const;
  // r1 < r0 means no range. A step below 1 is stored as 1: frame loops
  // advance by it.
  void setRange(int r0, int r1, int step);

  double getFrameRate() const { return m_frameRate; }
  // Non-positive rates are refused.
  void setFrameRate(double fps);

  // The options of a file format, one group per extension (without the dot,
  // any case), created empty on first request and kept with these properties.
  TPropertyGroup *getFileFormatProperties(const std::string &ext);
  // Replaces the group kept for the extension; takes ownership.
  void setFileFormatProperties(const std::string &ext, TPropertyGroup *props);
  // The extensions that have a group, in order.
  std::vector<std::string> getFileFormatExtensions() const;

  const TRenderSettings &getRenderSettings() const { return *m_renderSettings; }
  void setRenderSettings(const TRenderSettings &rs);

  // Pixel shrink of the rendered frames (1 = full size).
  int getShrink() const;
  void setShrink(int shrink);

  // Multiple rendering: 0 none, 1 fx schematic flows, 2 fx schematic terminal nodes.
  int getMultimediaRendering() const { return m_multimediaRendering; }
  void setMultimediaRendering(int mode) { m_multimediaRendering = mode; }

  int getMaxTileSizeIndex() const { return m_maxTileSizeIndex; }
  void setMaxTileSizeIndex(int index) { m_maxTileSizeIndex = index; }
  int getThreadIndex() const { return m_threadIndex; }
  void setThreadIndex(int index) { m_threadIndex = index; }

  // The preview draws only the sub-camera rectangle.
  bool isSubcameraPreview() const { return m_subcameraPreview; }
  bool getSubcameraPreview() const { return m_subcameraPreview; }
  void setSubcameraPreview(bool on) { m_subcameraPreview = on; }

  // Renders in linear colour space with this many bits per pixel (32, 64, 128).
  bool isLinearColorSpace() const;
  void setLinearColorSpace(bool on);
  double getColorSpaceGamma() const;
  void setColorSpaceGamma(double gamma);
  bool getNonlinearBpp() const { return m_nonlinearBpp; }
  void setNonlinearBpp(bool on) { m_nonlinearBpp = on; }

  BoardSettings *getBoardSettings() { return &m_boardSettings; }
  const BoardSettings *getBoardSettings() const { return &m_boardSettings; }

  // How output frame numbers are written: padding and separator.
  TFrameId &formatTemplateFId() { return m_formatTemplateFId; }
  const TFrameId &formatTemplateFId() const { return m_formatTemplateFId; }

private:
  TFilePath m_path;
  std::map<std::string, std::unique_ptr<TPropertyGroup>> m_formatProperties;
  std::unique_ptr<TRenderSettings> m_renderSettings;
  double m_frameRate = 24;
  int m_from = 0, m_to = -1, m_step = 1;
  int m_multimediaRendering = 0;
  int m_maxTileSizeIndex = 0;
  int m_threadIndex = 2;
  bool m_subcameraPreview = false;
  bool m_nonlinearBpp = true;
  BoardSettings m_boardSettings;
  TFrameId m_formatTemplateFId;
};
