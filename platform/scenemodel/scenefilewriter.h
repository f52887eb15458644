#pragma once

// Writes a scene file (the format is described in scenefile.h).

#include "scenefile.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class KravoScene;
class TFx;
class TXsheet;
class TXshLevel;

class ReplacingFile;
class SceneFileWriter {
public:
  SceneFileWriter(const KravoScene &scene, TXsheet *top, const SceneFile::PathCoder &coder,
                  VersionNumber version);
  ~SceneFileWriter();

  SceneFileWriter(const SceneFileWriter &)            = delete;
  SceneFileWriter &operator=(const SceneFileWriter &) = delete;

  // The whole file, aside first (ReplacingFile); throws on failure.
  void write(const TFilePath &path);

  static void setHook(SceneFile::WriteHook hook);

  // The XML text being written (defined in the .cpp).
  class Out;

private:
  void writeAll(const TFilePath &path, ReplacingFile &file);
  void collectLevels();
  void writeProperties();
  void writeCast();
  void writeLevel(TXshLevel *level, int id, bool inCast);
  void writeXsheet(TXsheet *xsh, int childLevelId);
  void writeColumns(TXsheet *xsh);
  void writeStage(TXsheet *xsh);
  void writeFx(TXsheet *xsh);
  void writeExtras(TXsheet *xsh);
  void hook(const char *part);
  // Rows the columns of the sheets written store, counted as the reader does.
  qint64 storedRows() const;
  // What in the collected levels and their sheets the reader would refuse;
  // empty when nothing is.
  std::wstring beyondTheReader() const;

  const KravoScene &m_scene;
  TXsheet *m_top;
  SceneFile::PathCoder m_coder;
  VersionNumber m_version;
  std::unique_ptr<Out> m_out;
  std::vector<TXshLevel *> m_levels;  // in id order
  std::map<const TXshLevel *, int> m_levelIds;
  std::vector<bool> m_inCast;
  // Each sheet's effect nodes in the order writeFx writes them, checked
  // before the file is made.
  std::map<const TXsheet *, std::vector<TFx *>> m_fxNodes;
};
