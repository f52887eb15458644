#include "stringindexes.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace {

// One number of a piece, in the C locale: blanks around it and a leading
// plus sign are accepted.
bool readIndexNumber(const QString &text, int &value) {
  bool ok = false;
  value   = QLocale::c().toInt(text.trimmed(), &ok);
  return ok;
}

}  // namespace

std::vector<int> string2Indexes(const QString &values) {
  std::vector<int> result;
  const QStringList pieces = values.split(',', Qt::SkipEmptyParts);
  for (const QString &piece : pieces) {
    if (!piece.contains('-')) {
      int value = 0;
      if (!readIndexNumber(piece, value)) return {};
      if (int(result.size()) >= kMaxStringIndexes) return {};
      result.push_back(value);
      continue;
    }
    const QStringList ends = piece.split('-', Qt::SkipEmptyParts);
    if (ends.size() != 2) return {};
    int a = 0, b = 0;
    if (!readIndexNumber(ends[0], a) || !readIndexNumber(ends[1], b)) return {};
    if (a > b) std::swap(a, b);
    // In 64 bits: a range may span the whole int domain.
    const qint64 count = qint64(b) - qint64(a) + 1;
    if (count > qint64(kMaxStringIndexes) - qint64(result.size())) return {};
    for (qint64 v = a; v <= b; ++v) result.push_back(int(v));
  }
  std::sort(result.begin(), result.end());
  return result;
}
