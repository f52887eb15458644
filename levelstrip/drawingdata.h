#pragma once

#include "hookset.h"
#include "levelstripservices.h"
#include "tfilepath.h"
#include "tpalette.h"
#include "txshsimplelevel.h"

#include <map>
#include <set>

// Frames of one level on the clipboard, as the level strip copies them. The
// images wait in the image cache under ids of this record, with the level's
// palette and hooks as they were when copied.
class DrawingData final : public LevelFramesData {
  Q_OBJECT

public:
  DrawingData();
  ~DrawingData() override;

  DrawingData *clone() const override;

  // Forgets what the record held and keeps the full-size images of the
  // frames of sl, with its palette and hooks.
  void setLevelFrames(TXshSimpleLevel *sl, std::set<TFrameId> &frames) override;
  // Writes the stored images into sl, converted when one side is vector and
  // the other colour-mapped. INSERT puts them before the first of frames
  // (later frames move up), OVER_FRAMEID over their own ids, OVER_SELECTION
  // the k-th stored one over the k-th of frames. Unless isRedo or sl is the
  // copied level, asks whether the copied palette replaces sl's. False when
  // nothing was written.
  bool getLevelFrames(TXshSimpleLevel *sl, std::set<TFrameId> &frames, ImageSetType setType,
                      bool cloneImages, bool &keepOriginalPalette, bool isRedo = false) const override;
  void getFrames(std::set<TFrameId> &frames) const override;
  // The level the frames were copied from; may be null.
  TXshSimpleLevel *getLevel() const override { return m_level.getPointer(); }
  void setKeepVectorFills(bool keep) override { m_keepVectorFills = keep; }
  bool getKeepVectorFills() const { return m_keepVectorFills; }
  // Empties the record: its images leave the image cache.
  void clear();

private:
  QString imageId(const TFrameId &fid) const;
  // The stored image of fid in the kind of sl, fitted to target when a
  // conversion needs a size; null when the kinds do not fit.
  TImageP imageFor(const TFrameId &fid, const TXshSimpleLevel *sl, const TImageP &target,
                   bool cloneImage) const;

  const int m_number;
  TXshSimpleLevelP m_level;
  std::set<TFrameId> m_frames;
  TPaletteP m_palette;
  HookSet m_levelHooks;
  bool m_keepVectorFills = false;
};
