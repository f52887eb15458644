#pragma once

// What the file codecs share: errors that name the file, and checked writes.

#include "texception.h"
#include "tfilepath.h"

#include <QIODevice>
#include <QString>

namespace TSoundCodec {

[[noreturn]] inline void fail(const TFilePath &path, const QString &reason) {
  throw TException(path.getWideString() + L": " + reason.toStdWString());
}

inline void put(QIODevice &out, const void *data, qint64 size) {
  if (out.write(static_cast<const char *>(data), size) != size)
    throw TException(L"can't write the file (" + out.errorString().toStdWString() + L")");
}

inline bool isId(const UCHAR *p, const char *id) {
  return p[0] == UCHAR(id[0]) && p[1] == UCHAR(id[1]) && p[2] == UCHAR(id[2]) &&
         p[3] == UCHAR(id[3]);
}

// A chunk id fit for a message: bytes that are not printable ASCII show as '?'.
inline QString chunkName(const UCHAR *p) {
  QString name;
  for (int i = 0; i < 4; ++i) name += (p[i] >= 0x20 && p[i] < 0x7f) ? QChar(p[i]) : QChar('?');
  return name;
}

}  // namespace TSoundCodec
