#include "viewfile.h"

#include "flipbook.h"
#include "flipbookpool.h"

#include "dialogs.h"
#include "preferences.h"
#include "recentfiles.h"

#include <QObject>

#include <algorithm>

namespace {

// Movies are single files: a numbered name of one can only be a typing slip.
bool isMovieType(const std::string &type) {
  for (const char *movie : {"mov", "avi", "3gp", "mp4", "webm", "gif"})
    if (type == movie) return true;
  return false;
}

}  // namespace

// Never hands the file to the desktop's player: callers that want it decide
// with "defaultViewerEnabled" before calling.
FlipBook *viewFile(const TFilePath &path, int from, int to, int step, int shrink,
                   TSoundTrack *snd, FlipBook *flipbook, bool append, bool isOutput) {
  const std::string type = path.getType();
  if (path.isLevelName() && isMovieType(type)) {
    RkGui::warning(QObject::tr("%1  has an invalid extension format.")
                       .arg(QString::fromStdString(path.getLevelName())));
    return nullptr;
  }
  if (type == "scr") return nullptr;

  Preferences *prefs = Preferences::instance();
  if (step == -1) step = prefs->getIntValue(viewStep);
  if (shrink == -1) shrink = prefs->getIntValue(viewShrink);
  step   = std::max(1, step);
  shrink = std::max(1, shrink);

  if (!path.isEmpty()) RecentFiles::instance()->addFilePath(path.getQString(), RecentFiles::Flip);

  // The program's output shown again goes to the flipbook already showing it.
  if (!flipbook && isOutput) flipbook = FlipBookPool::instance()->popShowing(path);
  if (!flipbook)
    flipbook = FlipBookPool::instance()->pop();
  else if (!append)
    flipbook->reset();
  flipbook->setLevel(path, nullptr, from, to, step, shrink, snd, append, isOutput);
  return flipbook;
}
