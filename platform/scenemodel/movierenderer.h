#pragma once

// Renders frames of a scene to image files or a movie: frames are computed
// in parallel on the renderer's threads, pictures encoded in parallel too,
// and written in order, the clapperboard first. Nothing half-written is ever left under the output's
// name: the pictures of a sequence are written aside and moved in as one
// set once all are complete, a movie under a temporary name, so a
// cancelled or failed render leaves an earlier output as it was. Pictures
// of the folder that the render does not write (other frames of a range
// render) stay.
//
// Lives on the GUI thread: the frames are built from the scene there (the
// scene is read nowhere else) and the listeners are told there. An event
// loop must run for it to make progress.

#include "tfilepath.h"
#include "tfxpair.h"

#include <QObject>
#include <QString>

#include <memory>

class KravoScene;
class TOutputProperties;
class TRenderSettings;

class MovieRenderer final : public QObject {
  Q_OBJECT

public:
  class Listener {
  public:
    virtual ~Listener() = default;
    // After the frame (its scene row; -1 for a clapperboard frame) is
    // written, in order; false cancels.
    virtual bool onFrameCompleted(int frame) { return true; }
    // A frame that could not be computed or written; the render stops.
    virtual void onFrameFailed(int frame, const QString &error) {}
    // Once, at the end, from the event loop: ok when every frame was written
    // and the output is in place; otherwise error says why (empty when
    // cancelled). The renderer may be deleted here.
    virtual void onSequenceCompleted(const TFilePath &path, bool ok, const QString &error) {}
  };

  // outputPath: absolute and decoded (getSceneOutputPath); its extension
  // picks the writer: a level path ("shot..png") writes numbered pictures, a
  // movie file ("shot.mp4") one movie. threadCount: frames computed at once,
  // and pictures encoded at once.
  // Pictures are numbered after their rows, row r as frame r + 1 (padding and
  // separator from the output's frame number template), so rows 0-5 write
  // shot.0001.png to shot.0006.png. An active clapperboard of d frames takes
  // the d numbers from the first row's, and the rows follow shifted by d.
  // The output's folder is made when missing.
  MovieRenderer(KravoScene *scene, const TFilePath &outputPath, int threadCount);
  // The frames a render on threadCount threads has started and not yet
  // written at any time: each thread's, and as many again waiting their turn
  // to be written in order.
  static int framesInFlight(int threadCount);
  // Cancels what is still running and waits for its threads.
  ~MovieRenderer() override;

  // Copied; shrink, bits per pixel and resampling are taken from it, the
  // camera affine and box are set per frame.
  void setRenderSettings(const TRenderSettings &rs);
  // Copied: the options of the output's format, the frame rate, the frame
  // number template and the clapperboard (drawn first when active).
  void setOutputProperties(const TOutputProperties &op);
  // Movies only: the scene's sound, mixed over the rendered rows, goes in.
  void enableSound(bool on);

  // One output frame: the fxs to compute for scene row `row` (0-based).
  void addFrame(double row, const TFxPair &fxs);
  // Rows r0..r1 (0-based, inclusive) by step of the scene's current xsheet,
  // as its output sees them (buildSceneFx), or as root does (an fx of its
  // graph: a column rendered on its own). Each frame is built when its turn
  // comes.
  void addSceneFrames(int r0, int r1, int step, const TFxP &root = TFxP());
  // The frames the output gets: the clapperboard's and the rows'.
  int getFrameCount() const;

  void addListener(Listener *listener);
  void removeListener(Listener *listener);

  void start();
  // Frames under way stop at their next column, nothing more is written and
  // the temporary files go; the listeners hear onSequenceCompleted(false).
  // Once the output is being put in place a cancel is too late: they hear
  // onSequenceCompleted(true).
  void cancel();
  bool isRunning() const;

  // From now on every sequence render keeps a note in folder while it runs.
  // A render killed while its pictures were written aside or moved in left
  // its note: its pictures are moved in as one set, or thrown away when
  // they were not all written, here, by the next start of the program or of
  // quilbo-render, which call this first. Empty: nothing is noted (tests).
  static void openJournal(const TFilePath &folder);
  // The "renders" folder of the user's profile.
  static TFilePath defaultJournalFolder();

private:
  class Imp;
  std::unique_ptr<Imp> m_imp;
};

// Where a scene renders to with these properties: the output path decoded
// against the scene's project, named after the scene when the path gives no
// name, and for picture formats in level form ("shot..png").
TFilePath getSceneOutputPath(KravoScene *scene, const TOutputProperties &op);
