#pragma once

// PSD paths read as levels (see tpsdparser.h for the path syntax): a layer
// gives one frame, "#frames" and "#group" paths one frame per layer, the
// plain document path its flattened picture. Frames are numbered from 1 and
// read as full-colour rasters the size of the document.

#include "tlevelio.h"

#include <QMutex>

#include <memory>
#include <vector>

class TPSDReader;

class TLevelReaderPsd final : public TLevelReader {
  QMutex m_mutex;
  std::shared_ptr<const TPSDReader> m_reader;
  // The layer each frame shows (0: the flattened document), frame 1 first.
  std::vector<int> m_frameLayers;

public:
  explicit TLevelReaderPsd(const TFilePath &path);
  ~TLevelReaderPsd() override;

  // Reads the document's layer records. Throws TImageException for a damaged
  // file or a layer the file does not have.
  TLevelP loadInfo() override;
  // Null for a frame the level does not have.
  TSmartPointerT<TImageReader> getFrameReader(const TFrameId &fid) override;
};

// Registers the reader for "psd" with the level registry; calling it again
// changes nothing. The program registers it at start-up by itself.
void definePsdLevelReader();
