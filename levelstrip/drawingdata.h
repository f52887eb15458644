#pragma once

#include "hookset.h"
#include "levelstripservices.h"
#include "tfilepath.h"
#include "timage.h"
#include "txshsimplelevel.h"

#include <QString>

#include <map>
#include <set>

// Whole frames of one level on the clipboard or inside an undo record: for
// each frame id the image-cache entry holding a copy of its image, the source
// level and its hooks at those frames. Lives in this process only: readers
// recognise it by casting the clipboard's data.
//
// The cache entries a record names are shared with its clones and with any
// record given the same ids; they leave the image cache when the last record
// naming them is destroyed or forgets them.
class DrawingData final : public LevelFramesData {
  Q_OBJECT

public:
  DrawingData();
  // src's frames, hooks and level; keep-vector-fills starts false.
  explicit DrawingData(const DrawingData *src);
  ~DrawingData() override;

  // A record naming the same cache entries; the caller owns it.
  DrawingData *clone() const override;
  void releaseData() override {}

  // Keeps copies of the full-size images of frames of sl (frames without an
  // image are left out) and the level's hooks at them.
  void setLevelFrames(TXshSimpleLevel *sl, std::set<TFrameId> &frames) override;
  // Takes the caller's cache entries (frame id -> cache id), the level (may
  // be null) and a copy of its hooks.
  void setFrames(const std::map<TFrameId, QString> &imageSet, TXshSimpleLevel *level,
                 const HookSet &levelHooks);
  // Writes the held frames into sl: INSERT at the target frames (the level's
  // frames in the way move up), OVER_FRAMEID each over its own id,
  // OVER_SELECTION the k-th over the k-th target. Unless isRedo or sl is the
  // source level, asks whether the copied palette replaces sl's. frames
  // holds the ids written on return. False when nothing was written.
  bool getLevelFrames(TXshSimpleLevel *sl, std::set<TFrameId> &frames, ImageSetType setType,
                      bool cloneImages, bool &keepOriginalPalette,
                      bool isRedo = false) const override;
  // Adds the held frame ids to frames.
  void getFrames(std::set<TFrameId> &frames) const override;
  // The level the frames came from; may be null.
  TXshSimpleLevel *getLevel() const override { return m_level.getPointer(); }
  void setKeepVectorFills(bool keep) override { m_keepVectorFills = keep; }
  bool getKeepVectorFills() const { return m_keepVectorFills; }

  // The image to write into sl for one held frame, converted between vector
  // and colour-mapped kinds; null when the cache holds nothing under imageId.
  TImageP getImage(QString imageId, TXshSimpleLevel *sl, const std::map<int, int> &styleTable,
                   bool keepVectorFills) const;

  const std::map<TFrameId, QString> &getImageSet() const { return m_imageSet; }

private:
  // Takes a share of the entries of imageSet, drops the share of the old map.
  void setImageSet(const std::map<TFrameId, QString> &imageSet);

  std::map<TFrameId, QString> m_imageSet;
  HookSet m_levelHooks;
  TXshSimpleLevelP m_level;
  bool m_keepVectorFills = false;
  // Numbers the cache ids of setLevelFrames; never reused.
  const int m_number;
};
