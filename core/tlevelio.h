#pragma once

// Format-neutral reading and writing of levels and single images. The image
// libraries register a reader and a writer factory per file extension with
// Tiio; TLevelReaderP and TLevelWriterP ask that registry.

#include "tfilepath.h"
#include "timage.h"
#include "tsmartpointer.h"

#include <QStringList>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TPalette;
class TPropertyGroup;

class TImageReader : public TSmartObject {
  TFilePath m_path;

public:
  explicit TImageReader(const TFilePath &path) : m_path(path) {}
  ~TImageReader() override;

  const TFilePath &getFilePath() const { return m_path; }
  virtual TImageP load() = 0;
};

class TImageWriter : public TSmartObject {
  TFilePath m_path;
  TPropertyGroup *m_properties = nullptr;

public:
  explicit TImageWriter(const TFilePath &path) : m_path(path) {}
  ~TImageWriter() override;

  const TFilePath &getFilePath() const { return m_path; }
  void setFilePath(const TFilePath &path) { m_path = path; }
  // The format options; not owned.
  TPropertyGroup *getProperties() const { return m_properties; }
  void setProperties(TPropertyGroup *properties) { m_properties = properties; }

  virtual void save(const TImageP &image) = 0;

  // Appends the extensions of the registered image writers that list
  // themselves (Tiio::defineImageWriter); with onlyRenderFormats, only those
  // of raster types.
  static void getSupportedFormats(QStringList &formats, bool onlyRenderFormats);
};

class TLevelReader : public TSmartObject {
  TFilePath m_path;

public:
  explicit TLevelReader(const TFilePath &path) : m_path(path) {}
  ~TLevelReader() override;

  const TFilePath &getFilePath() const { return m_path; }

  // The level's frame table, without images. The base knows no frames.
  virtual TLevelP loadInfo();
  // Null when the reader has no such frame.
  virtual TSmartPointerT<TImageReader> getFrameReader(const TFrameId &fid);
  virtual TPalette *getPalette() { return nullptr; }
  virtual void enableRandomAccessRead(bool) {}
};

class TLevelWriter : public TSmartObject {
  TFilePath m_path;
  TPropertyGroup *m_properties;
  double m_frameRate = 24;

public:
  // The format options are not owned.
  explicit TLevelWriter(const TFilePath &path, TPropertyGroup *properties = nullptr)
      : m_path(path), m_properties(properties) {}
  ~TLevelWriter() override;

  const TFilePath &getFilePath() const { return m_path; }
  TPropertyGroup *getProperties() const { return m_properties; }

  virtual void setFrameRate(double fps) { m_frameRate = fps; }
  double getFrameRate() const { return m_frameRate; }

  // Null when the writer cannot write that frame.
  virtual TSmartPointerT<TImageWriter> getFrameWriter(const TFrameId &fid);
  TSmartPointerT<TImageWriter> getFrameWriter(int f) { return getFrameWriter(TFrameId(f)); }
  virtual void setOverwritePaletteFlag(bool) {}

  // Writes a whole level: formats that keep every frame in one file write it
  // once, holding exactly these frames, and replace the old file only when
  // complete. The base saves each frame through its frame writer. Throws
  // TException naming the file and the reason.
  virtual void saveLevel(const std::vector<std::pair<TFrameId, TImageP>> &frames);

  // The image of a frame to save (null when there is none to save).
  typedef std::function<TImageP(const TFrameId &fid)> FrameSource;
  // Writes a whole level as saveLevel does, asking source for each frame
  // once, in the order of fids, and letting it go once written: memory holds
  // a few frames, whatever the level's length. The base saves each frame
  // through its frame writer; formats of one file stream the frames into
  // their temporary file.
  virtual void saveLevelFrames(const std::vector<TFrameId> &fids, const FrameSource &source);

  // Appends the extensions of the registered level writers that have no
  // image writer (levels kept in one file, movies); with onlyRenderFormats,
  // only those of raster types.
  static void getSupportedFormats(QStringList &formats, bool onlyRenderFormats);
};

class TLevelReaderP final : public TSmartPointerT<TLevelReader> {
public:
  TLevelReaderP() = default;
  TLevelReaderP(TLevelReader *reader) : TSmartPointerT<TLevelReader>(reader) {}
  // A reader for the path's format; empty when no format of that extension is
  // registered.
  explicit TLevelReaderP(const TFilePath &path, int = 0);
};

class TLevelWriterP final : public TSmartPointerT<TLevelWriter> {
public:
  TLevelWriterP() = default;
  TLevelWriterP(TLevelWriter *writer) : TSmartPointerT<TLevelWriter>(writer) {}
  // A writer for the path's format; empty when no format of that extension is
  // registered. The properties are not owned.
  explicit TLevelWriterP(const TFilePath &path, TPropertyGroup *properties = nullptr);
};

class TImageWriterP final : public TSmartPointerT<TImageWriter> {
public:
  TImageWriterP() = default;
  TImageWriterP(TImageWriter *writer) : TSmartPointerT<TImageWriter>(writer) {}
  // A writer for the path's format; empty when no image writer of that
  // extension is registered.
  explicit TImageWriterP(const TFilePath &path);
};

namespace Tiio {

typedef std::function<TLevelReader *(const TFilePath &path)> LevelReaderFactory;
typedef std::function<TLevelWriter *(const TFilePath &path, TPropertyGroup *properties)>
    LevelWriterFactory;

// Extensions are matched without the dot and without regard to case. A later
// definition for the same extension replaces the earlier one; an empty factory
// removes it.
void defineLevelReader(const std::string &extension, LevelReaderFactory factory);
void defineLevelWriter(const std::string &extension, LevelWriterFactory factory);

typedef std::function<TImageWriter *(const TFilePath &path)> ImageWriterFactory;
// An image writer of a single picture. A writer that is not listed is made
// for its extension but left out of TImageWriter::getSupportedFormats (the
// image library lists its raster codecs elsewhere).
void defineImageWriter(const std::string &extension, ImageWriterFactory factory,
                       bool listed = true);

// A new reader or writer for the path's extension, or null.
TLevelReader *makeLevelReader(const TFilePath &path);
TLevelWriter *makeLevelWriter(const TFilePath &path, TPropertyGroup *properties);
TImageWriter *makeImageWriter(const TFilePath &path);

// Appends the registered extensions, in alphabetical order.
void getLevelReaderFormats(std::vector<std::string> &extensions);
void getLevelWriterFormats(std::vector<std::string> &extensions);
void getImageWriterFormats(std::vector<std::string> &extensions);

}  // namespace Tiio
