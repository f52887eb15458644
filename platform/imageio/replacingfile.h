#pragma once

// Writes a file aside, as "<path>.tmp", and puts it in place of the target
// only when everything was written: a failed or interrupted save leaves the
// previous file as it was.

#include "tfilepath.h"

#include <QFile>

class ReplacingFile {
  TFilePath m_path;
  QFile m_file;
  bool m_committed = false;

public:
  // Throws TSystemException naming the path when "<path>.tmp" cannot be
  // created.
  explicit ReplacingFile(const TFilePath &path);
  // Without a commit the ".tmp" is removed and the target stays untouched.
  ~ReplacingFile();

  ReplacingFile(const ReplacingFile &)            = delete;
  ReplacingFile &operator=(const ReplacingFile &) = delete;

  QIODevice *device() { return &m_file; }
  void write(const QByteArray &bytes);
  // Flushes to the disk and renames over the target; throws TSystemException
  // on failure.
  void commit();

  // The whole content at once.
  static void writeFile(const TFilePath &path, const QByteArray &bytes);
};
