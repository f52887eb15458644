#pragma once

// Reads "pli" vector levels. The frame table and the palette are read once
// and kept; each frame is read from the file when its reader loads it, so
// frame readers may work on several threads at once.

#include "pliformat.h"
#include "tlevelio.h"

#include <QMutex>

class PliLevelReader final : public TLevelReader {
  QMutex m_mutex;
  bool m_indexRead = false;
  PliFormat::Index m_index;
  TPaletteP m_palette;

public:
  explicit PliLevelReader(const TFilePath &path);

  // The frame ids and the palette, without strokes. Throws TImageException
  // for a missing or damaged file.
  TLevelP loadInfo() override;
  // Null for a frame the level does not have.
  TSmartPointerT<TImageReader> getFrameReader(const TFrameId &fid) override;
  TPalette *getPalette() override;

  // Reads the header only.
  static int readFrameCount(const TFilePath &path);

  // Reads one frame; for the frame readers.
  TVectorImageP loadFrame(const PliFormat::FrameEntry &entry);

private:
  void ensureIndex();
};
