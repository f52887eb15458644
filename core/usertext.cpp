#include "usertext.h"

#include <algorithm>

QString toUserText(const TFilePath &path, const std::vector<TFrameId> &frames) {
  if (!path.isLevelName()) return path.getQString();
  QString text = path.withNoFrame().getQString() + " (image sequence";
  if (!frames.empty()) {
    const auto range    = std::minmax_element(frames.begin(), frames.end());
    const QString first = QString::fromStdString(range.first->expand(TFrameId::NO_PAD));
    const QString last  = QString::fromStdString(range.second->expand(TFrameId::NO_PAD));
    text += first == last ? ", frame " + first : ", frames " + first + " - " + last;
  }
  return text + ")";
}
