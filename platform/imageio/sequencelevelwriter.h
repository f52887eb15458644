#pragma once

// Writes a level as one file per frame: frame fid of the level path goes to
// path.withFrame(fid) ("A..png" and frame 12a give A.0012a.png; a path that
// is not a level name, given the no-frame id, is written as it is).

#include "tlevelio.h"

class SequenceLevelWriter final : public TLevelWriter {
  Tiio::ImageWriterFactory m_makeWriter;

public:
  SequenceLevelWriter(const TFilePath &path, TPropertyGroup *properties,
                      Tiio::ImageWriterFactory makeWriter);

  // Null for the empty and stop frame ids; the frame writer gets this
  // writer's properties.
  TSmartPointerT<TImageWriter> getFrameWriter(const TFrameId &fid) override;
  // Writes every frame, then removes the level's other frame files, so that
  // frames erased or renumbered in the level do not come back from disk.
  void saveLevelFrames(const std::vector<TFrameId> &fids, const FrameSource &source) override;
};
