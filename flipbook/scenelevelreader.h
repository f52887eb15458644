#pragma once

// A scene file read as a level of pictures, so that a flipbook plays it: its
// frames are the rows of its top sheet (frame 1 the first row), each drawn
// through the camera at the camera's resolution when asked for. The scene
// is read once, by the first loadInfo, into a scene of the reader's own.

#include "tlevelio.h"

#include <memory>

class KravoScene;

class SceneLevelReader final : public TLevelReader {
public:
  explicit SceneLevelReader(const TFilePath &path);
  ~SceneLevelReader() override;

  // Throws TException when the file cannot be read as a scene.
  TLevelP loadInfo() override;
  TSmartPointerT<TImageReader> getFrameReader(const TFrameId &fid) override;

  static bool isScene(const TFilePath &path) { return path.getUndottedType() == "zmr"; }
  // A reader for path: this one for a scene file, else the format's own.
  static TLevelReaderP readerOf(const TFilePath &path);

private:
  std::shared_ptr<KravoScene> m_scene;
  int m_frameCount = 0;
};
