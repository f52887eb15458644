#pragma once

#include <QString>

class QFontMetrics;

// text cut to fit width pixels: as many leading characters as fit followed
// by marker ("~" in the sheet's cells). A text that fits comes back whole;
// when not even the marker fits, the result is empty. Characters are never
// split (a surrogate pair or an accented letter stays whole).
QString elideText(const QString &text, const QFontMetrics &fontMetrics, int width,
                  const QString &marker);
