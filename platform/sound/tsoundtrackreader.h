#pragma once

// Reading sound files. Each format registers a reader factory for its
// extensions (initSoundIo registers the built-in ones); load(path) picks the
// reader from the path's extension.

#include "tfilepath.h"
#include "tsmartpointer.h"
#include "tsoundtrack.h"

#include <functional>
#include <string>

class QByteArray;

class TSoundTrackReader : public TSmartObject {
  TFilePath m_path;

public:
  typedef std::function<TSoundTrackReader *(const TFilePath &path)> Factory;

  explicit TSoundTrackReader(const TFilePath &path) : m_path(path) {}
  ~TSoundTrackReader() override;

  const TFilePath &getPath() const { return m_path; }

  // The whole file as a track. Throws TException, naming the file, when it
  // can't be read or is not a sound of the format.
  virtual TSoundTrackP load() = 0;

  // Extensions are matched without the dot and without regard to case; an
  // empty factory removes the extension.
  static void define(const std::string &extension, Factory factory);
  // A new reader for the path's extension, or null.
  static TSoundTrackReader *create(const TFilePath &path);
  // Reads the file with the reader of its extension; throws TException when
  // there is none or reading fails.
  static TSoundTrackP load(const TFilePath &path);

protected:
  // The file's bytes; throws TException when it can't be opened or read.
  QByteArray readFile() const;
};
