#pragma once

// Level conversions run on worker threads, and the notifier through which
// such a job reports to the GUI thread and is told to stop.

#include "tfilepath.h"
#include "timage.h"
#include "tpixel.h"

#include <QObject>
#include <QString>

#include <atomic>

class TPalette;
class TPropertyGroup;

namespace ImageUtils {

// Lives on the GUI thread; a worker calls the notify functions, whose signals
// reach GUI-thread receivers queued. The abort flag and the error count are
// atomic: the GUI thread raises the flag while a worker reads it, and a worker
// counts errors that the GUI thread reads once the worker has ended.
class FrameTaskNotifier final : public QObject {
  Q_OBJECT

public:
  explicit FrameTaskNotifier(QObject *parent = nullptr);

  bool abortTask() const { return m_abort.load(); }
  int getErrorCount() const { return m_errorCount.load(); }

  // Before a new run: the flag lowered and no errors counted.
  void reset();
  void resetAbortFlag() { m_abort.store(false); }
  void resetErrorCount() { m_errorCount.store(0); }

  void notifyFrameCompleted(int percent) { emit frameCompleted(percent); }
  void notifyLevelCompleted(const TFilePath &path) { emit levelCompleted(path); }
  // Counts one error and says so.
  void notifyError();

public slots:
  // Raises the abort flag; the job stops at its next check.
  void onCancelTask() { m_abort.store(true); }

signals:
  // Progress of the level under way, 0 to 100.
  void frameCompleted(int percent);
  void levelCompleted(const TFilePath &path);
  void error();

private:
  std::atomic<bool> m_abort{false};
  std::atomic<int> m_errorCount{0};
};

// Converts the old raster level source ("kvx", "kvu") into the wbn level
// destination, frames from..to (an empty frame id sets no limit). Progress of
// the level goes out as frameCompleted, 0 to 100. A level once begun is
// converted whole: the caller reads the abort flag between levels, so a cancel
// never leaves a destination half written. A failure counts one error on the
// notifier, leaves the destination as it was and puts the reader's message in
// *errorText. True when the level was written. Any thread; notifier may be null.
bool convertOldLevel2Wbn(const TFilePath &source, const TFilePath &destination,
                         const TFrameId &from, const TFrameId &to, FrameTaskNotifier *notifier,
                         QString *errorText = nullptr);

// Converts the frames from..to of source (empty frame ids set no limit) into
// destination's format. A level name destination ("a..tif") is written as
// one picture a frame, numbered with frameTemplate's padding and separator
// (none with removeDotBeforeFrameNumber); any other destination is written
// whole at once through its level writer with the format's properties and
// frameRate. Full-colour frames are laid over bgColor. Every file goes
// through the format's writer, which replaces a file only once complete.
// Progress of the level goes out as frameCompleted, 0 to 100; the abort
// flag is read between frames, and a level writer then writes nothing. A
// frame that cannot be read is left out, the others are still written; each
// such frame counts one error on the notifier and one line of *errorText.
// Any other failure counts one error on the notifier and puts the reason in
// *errorText. True when every frame was written. Any thread.
bool convert(const TFilePath &source, const TFilePath &destination, const TFrameId &from,
             const TFrameId &to, double frameRate, TPropertyGroup *properties,
             FrameTaskNotifier *notifier, const TPixel32 &bgColor,
             bool removeDotBeforeFrameNumber, const TFrameId &frameTemplate,
             QString *errorText = nullptr);

// The file convert writes for frame fid of a level name destination ("a..tif").
TFilePath convertedFramePath(const TFilePath &destination, const TFrameId &fid,
                             const TFrameId &frameTemplate, bool removeDotBeforeFrameNumber);

// Builds the painted wbn level destination from the hard-edged full-colour
// frames from..to of source (empty frame ids set no limit): thin patches of
// one colour become inks, the other colours paints (see WbnBuild::naaRaster),
// white stays paper. Colours take the style of palette with exactly that
// colour, or a new style appended to it; without a palette a new one is made.
// The caller's palette is never changed: the level's palette
// "<destination>.qsd" is a copy, and with removeUnusedStyles its styles that
// no frame uses are taken off their pages. dpi above 0 replaces the frames'
// dpi. Progress goes out as frameCompleted, 0 to 100; the abort flag is read
// between frames and then nothing is written. A failure counts one error on
// the notifier, leaves the destination as it was and puts the reason in
// *errorText. True when the level was written. Any thread.
bool convertNaa2Wbn(const TFilePath &source, const TFilePath &destination, const TFrameId &from,
                    const TFrameId &to, FrameTaskNotifier *notifier, TPalette *palette,
                    bool removeUnusedStyles, double dpi, QString *errorText = nullptr);

// The zoom ladder of the viewers: the next rung above zf (forward) or below
// it. Rungs above 1 are 1.5, 2, 3, 4, 6, 8, ... up to 1024, those below are
// their inverses, so a step in and a step out come back to the same rung. A
// factor within a millionth of a rung counts as that rung. Past the last rung
// zf stays; a factor that is not a positive number gives 1.
double getQuantizedZoomFactor(double zf, bool forward);

// Copying files and levels under free names.

// The first path with dst's folder, type and frame form whose name a
// NameBuilder proposes from dst's name (the name itself first) and where
// neither a file or level nor one of a level's companion files (palette,
// history, hooks) exists.
TFilePath freeLevelPath(const TFilePath &dst);

// Copies the file or level src to dst, which must be free: every frame and
// the level's companion files, all or none. Throws TException (naming the
// file that failed) and then leaves nothing at dst.
void copyLevelFiles(const TFilePath &dst, const TFilePath &src);

// A copy of the file or level path next to it, under the first free name
// (freeLevelPath: "bg.png" gives "bg_2.png"), with its companion files.
// Returns the copy's path. Throws TException when nothing exists at path or
// the copy fails; nothing of the copy is left then.
TFilePath duplicate(const TFilePath &path);

}  // namespace ImageUtils

namespace TRasterImageUtils {

// Stamps a band along the bottom of a rendered frame: the scene's name and
// the frame within it on the left, the frame's number in the whole output
// on the right. Nothing for an image without a 32-bit raster.
void addSceneNumbering(const TRasterImageP &image, int globalIndex, const std::wstring &sceneName,
                       int sceneIndex);

}  // namespace TRasterImageUtils
