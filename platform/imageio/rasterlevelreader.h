#pragma once

// Raster levels of the common picture formats: a single picture ("a.png",
// one frame with no frame number) or a numbered sequence given by its level
// name ("A..png" for A.0001.png, A.0002a.png, A_0003.png, ...: frame ids,
// separators and letters as TFilePath reads them). For "tga" the layout
// A0001.tga (four digits glued to the name) counts as well.

#include "tlevelio.h"

#include <QMutex>

#include <map>

class RasterLevelReader final : public TLevelReader {
  QMutex m_mutex;
  bool m_scanned = false;
  std::map<TFrameId, TFilePath> m_files;

public:
  explicit RasterLevelReader(const TFilePath &path);

  // The frame table without images; an empty level for a sequence without
  // frames. Throws TImageException for a single picture that does not exist.
  TLevelP loadInfo() override;
  // Posts, once for the load that calls it, what of the (first) file is not
  // read as it stands: the pages of a TIFF after its first, the layers of an
  // EXR. Not done by loadInfo(), which browsing calls as well.
  void tellWhatIsLoaded();
  // Null when the frame's file does not exist.
  TSmartPointerT<TImageReader> getFrameReader(const TFrameId &fid) override;

  // The frame files of a level name, by frame id; when two files give the same
  // id, the one with the dotted name (or first in name order) wins.
  static std::map<TFrameId, TFilePath> listFrames(const TFilePath &levelPath);

private:
  void scan();
};
