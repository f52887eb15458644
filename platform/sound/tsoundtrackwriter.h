#pragma once

// Writing sound files. Each format registers a writer factory for its
// extensions; save(path, track) picks the writer from the path's extension.
// A file is written aside (ReplacingFile) and renamed over the path only once
// it is complete, so a failed save leaves the previous file.

#include "tfilepath.h"
#include "tsmartpointer.h"
#include "tsoundtrack.h"

#include <functional>
#include <string>

class QIODevice;

class TSoundTrackWriter : public TSmartObject {
  TFilePath m_path;

public:
  typedef std::function<TSoundTrackWriter *(const TFilePath &path)> Factory;

  explicit TSoundTrackWriter(const TFilePath &path) : m_path(path) {}
  ~TSoundTrackWriter() override;

  const TFilePath &getPath() const { return m_path; }

  // Writes the track to the path. Throws TException, naming the file, on failure.
  void save(const TSoundTrackP &track);

  // Extensions are matched without the dot and without regard to case; an
  // empty factory removes the extension.
  static void define(const std::string &extension, Factory factory);
  // A new writer for the path's extension, or null.
  static TSoundTrackWriter *create(const TFilePath &path);
  // Writes with the writer of the path's extension; throws TException when
  // there is none or writing fails.
  static void save(const TFilePath &path, const TSoundTrackP &track);

protected:
  // Encodes the whole file into the device; throws TException on failure.
  virtual void write(QIODevice &out, const TSoundTrack &track) = 0;
};
