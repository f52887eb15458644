#pragma once

// Writes "pli" vector levels. One file holds every frame, so the frames
// given to the frame writers are gathered and the file is written by
// flush(), or when the writer goes away. The palette is the one set here,
// else that of the first frame saved that has one.

#include "pliformat.h"
#include "tlevelio.h"

class PliLevelWriter final : public TLevelWriter {
  PliFormat::Frames m_frames;
  TPaletteP m_palette;
  bool m_pending = false;

public:
  explicit PliLevelWriter(const TFilePath &path, TPropertyGroup *properties = nullptr);
  // Writes what is pending; a failure can only be logged here, so callers
  // that must know call flush() first.
  ~PliLevelWriter() override;

  // Null for a reserved frame id (a negative number).
  TSmartPointerT<TImageWriter> getFrameWriter(const TFrameId &fid) override;

  void setPalette(TPalette *palette);
  // Keeps the frame until the file is written; throws TImageException for an
  // image that is not a vector image.
  void addFrame(const TFrameId &fid, const TImageP &image);

  // Writes the file aside (ReplacingFile), renamed over the level; throws
  // TException when it cannot, and the previous file stays as it was.
  void flush();

  // Exactly these frames, written at once; throws as flush() does.
  void saveLevel(const std::vector<std::pair<TFrameId, TImageP>> &frames) override;
  // Vector drawings are small: the level is gathered, then written whole.
  void saveLevelFrames(const std::vector<TFrameId> &fids, const FrameSource &source) override;
};
