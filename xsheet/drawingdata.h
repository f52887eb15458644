#pragma once

#include "rkmimedata.h"
#include "tfilepath.h"

#include <set>

class TXshSimpleLevel;

// Frames of one level on the clipboard, as the level strip copies them.
class DrawingData final : public RkMimeData {
  Q_OBJECT

public:
  enum ImageSetType { INSERT = 0, OVER_FRAMEID = 1, OVER_SELECTION = 2 };

  DrawingData();
  ~DrawingData() override;

  DrawingData *clone() const override;

  // Keeps the full-size images of the frames of sl and its hooks there.
  void setLevelFrames(TXshSimpleLevel *sl, std::set<TFrameId> &frames);
  // Writes the stored images into sl; false when nothing was written.
  bool getLevelFrames(TXshSimpleLevel *sl, std::set<TFrameId> &frames, ImageSetType setType,
                      bool cloneImages, bool &keepOriginalPalette, bool isRedo = false) const;
  void getFrames(std::set<TFrameId> &frames) const;
  // The level the frames were copied from; may be null.
  TXshSimpleLevel *getLevel() const;
  void setKeepVectorFills(bool keep) { m_keepVectorFills = keep; }

private:
  bool m_keepVectorFills = false;
};
