#pragma once

// Exchange documents run to many megabytes: they are parsed where the file
// is mapped, not copied into memory first.

#include <QByteArray>
#include <QFile>

#include <climits>

// The whole content of an open file, valid while the file stays open; read
// the ordinary way when the file cannot be mapped.
inline QByteArray mappedBytes(QFile &file) {
  const qint64 size = file.size();
  if (uchar *mapped = size > 0 && size < INT_MAX ? file.map(0, size) : nullptr)
    return QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), int(size));
  return file.readAll();
}
