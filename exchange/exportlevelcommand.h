#pragma once

// Writes every frame of one level: one image file per frame, or one "wbn"
// level file. Raster frames get an optional background, colour-mapped frames
// go through their palette, vector frames are drawn at the export camera's
// resolution after an optional thickness change from the first frame to the
// last.

#include "tcamera.h"

#include "timage.h"
#include "tfilepath.h"
#include "tpixel.h"

#include <QString>

#include <string>

class TPropertyGroup;
class TXshSimpleLevel;

namespace IoCmd {

struct ExportLevelOptions {
  TPropertyGroup *m_props = nullptr;  // not owned; null: the scene's output settings
  TPixel32 m_bgColor      = TPixel32::Transparent;  // premultiplied
  TCamera m_camera;
  // Row 0 applies at the first frame, row 1 at the last: an added constant
  // in stage units, then a factor.
  double m_thicknessTransform[2][2] = {{0, 1}, {0, 1}};
  bool m_forRetas    = false;
  bool m_noAntialias = false;
  // Only its padding and separator count: how frame numbers appear in names.
  TFrameId m_formatTemplateFId;
};

class OverwriteCallbacks {
public:
  virtual ~OverwriteCallbacks() = default;
  // True: overwrite and go on; false: stop.
  virtual bool overwriteRequest(const TFilePath &fp) = 0;
};

class ProgressCallbacks {
public:
  virtual ~ProgressCallbacks() = default;
  virtual void setProcessedName(const QString &name) = 0;
  virtual void setRange(int min, int max)             = 0;
  virtual void setValue(int value)                    = 0;
  virtual bool canceled() const                       = 0;
};

// The file of frame fid of an export to path: the frame number with the
// template's padding and separator, or, for Retas, "<name><0012a>.<type>" in
// path's folder.
TFilePath exportedFramePath(const TFilePath &path, const TFrameId &fid,
                            const ExportLevelOptions &opts);

// True when every frame was written. A null level is the current one; null
// callbacks are the default question box and progress dialog. A failure is
// shown with its reason.
bool exportLevel(const TFilePath &path, TXshSimpleLevel *sl = nullptr,
                 ExportLevelOptions opts = ExportLevelOptions(),
                 OverwriteCallbacks *overwriteCB = nullptr, ProgressCallbacks *progressCB = nullptr);

// Frame fid as an export to type ext would write it; empty when the frame
// cannot be read or the level's kind is not exported.
TImageP exportedImage(const std::string &ext, const TXshSimpleLevel &sl, const TFrameId &fid,
                      const ExportLevelOptions &opts);

}  // namespace IoCmd
