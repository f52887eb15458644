#include "elidetext.h"

#include <QFontMetrics>
#include <QTextBoundaryFinder>

#include <vector>

QString elideText(const QString &text, const QFontMetrics &fontMetrics, int width,
                  const QString &marker) {
  if (fontMetrics.horizontalAdvance(text) <= width) return text;
  if (fontMetrics.horizontalAdvance(marker) > width) return QString();

  // Cut only where a character ends, so the kept part is always readable.
  std::vector<int> ends;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  for (int pos = finder.toNextBoundary(); pos > 0 && pos < text.size();
       pos = finder.toNextBoundary())
    ends.push_back(pos);

  // Widths grow with the kept length: the longest that fits by halving.
  int lo = 0, hi = int(ends.size());  // count of characters kept
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (fontMetrics.horizontalAdvance(text.left(ends[mid - 1]) + marker) <= width)
      lo = mid;
    else
      hi = mid - 1;
  }
  return (lo == 0 ? QString() : text.left(ends[lo - 1])) + marker;
}
