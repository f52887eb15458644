#pragma once

// How the readers and writers of this folder give up on a file: an image
// error that names the file, whichever string type the message is built in.

#include "texception.h"
#include "tfilepath.h"

#include <QFile>
#include <QString>

#include <string>

[[noreturn]] inline void fail(const TFilePath &path, const char *message) {
  throw TImageException(path, std::string(message));
}
[[noreturn]] inline void fail(const TFilePath &path, const std::string &message) {
  throw TImageException(path, message);
}
[[noreturn]] inline void fail(const TFilePath &path, const QString &message) {
  throw TImageException(path, message.toStdWString());
}

inline void openForReading(QFile &file, const TFilePath &path) {
  if (!file.open(QIODevice::ReadOnly))
    throw TSystemException(path, file.errorString().toStdWString());
}

// The largest side, in pixels, the raster codecs accept from a file.
const int MaxPictureSide = 32768;
