#pragma once

// The "hst" companion of a level: who saved which frames, when and where.
//
// A UTF-8 text file: the line "hst 1", then one line per save, oldest first:
//   <date, ISO 8601 UTC>\t<user>\t<host>\t<frame ids separated by blanks>
// Frame ids are written as number + letter ("12", "12a"). User, host and
// letters are percent-encoded, so a tab, a line break or a digit in them can
// never be taken for a separator.

#include "tfilepath.h"

#include <QDateTime>
#include <QString>

#include <vector>

class QByteArray;

namespace HstIo {

struct Entry {
  QDateTime date;
  QString user, host;
  std::vector<TFrameId> fids;

  bool operator==(const Entry &e) const {
    return date == e.date && user == e.user && host == e.host && fids == e.fids;
  }
};

typedef std::vector<Entry> History;

// Beyond this a history is taken as damaged.
const qint64 kMaxFileSize = 64 << 20;

// Throws TException naming the file when it cannot be read or is damaged.
History load(const TFilePath &path);
History parse(const QByteArray &bytes, const TFilePath &name);

// Written aside (ReplacingFile) and renamed over the file once complete.
void save(const TFilePath &path, const History &history);
QByteArray format(const History &history);

// Adds one entry at the end; a missing file is an empty history.
void append(const TFilePath &path, const Entry &entry);
// An entry for the current user and host, dated now.
Entry makeEntry(const std::vector<TFrameId> &fids);

}  // namespace HstIo
