#pragma once

// Cleans up the scanned levels of a scene without a window, as the Cleanup
// dialog's Cleanup All does: the same engine, the same cleaned level files,
// palettes and unpainted copies. Nobody is there to answer questions, so an
// existing cleaned level is overwritten frame by frame keeping its palette
// (the overwrite question's first answer), and whatever the dialog would ask
// about first (drawings written over their own scans, an existing level that
// cannot be read or has another size) fails the run before anything is written.

#include "cleanupparameters.h"

#include "tfilepath.h"
#include "tlevelio.h"
#include "txshsimplelevel.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class KravoScene;
class LevelUpdater;
struct CleanedFrame;

class SceneCleanupper {
public:
  enum Result { Done, Failed, Cancelled };

  struct CleanupLevel {
    TXshSimpleLevelP m_sl;
    TFilePath m_outputPath;  // coded as the scene codes it
    std::vector<TFrameId> m_frames;
    bool m_outputExists = false;
  };

  // maxThreads 0: as many as the processor has.
  explicit SceneCleanupper(KravoScene *scene, int maxThreads = 0);
  ~SceneCleanupper();

  // The levels exposed in rows r0..r1 (0-based; r1 < 0: to the last row) of
  // every column of the top sheet, in the order first met, each with its
  // distinct frames in frame order. Levels that cannot be cleaned up
  // (vector levels, drawn Kravo raster levels) are left out.
  void buildList(int r0 = 0, int r1 = -1);
  const std::vector<CleanupLevel> &levels() const { return m_levels; }
  int frameCount() const;

  // Checks the existing outputs; false with the reason in *error when the
  // run cannot go on without a person's answer. Frames are not yet touched.
  bool analyze(QString *error);

  // Cleans every listed frame; progress(done, total) after each one. cancel
  // is read between frames: the level under way is then not written (its
  // previous file stays), the levels finished before are. The reason of a
  // failure in *error.
  using Progress = std::function<void(int done, int total)>;
  Result run(const Progress &progress, const std::atomic<bool> *cancel, QString *error);
  // Notes of a run that did not stop it (a failed autocentre, a missing
  // default cleanup palette).
  QStringList warnings() const { return m_warnings; }

  // The rules the dialog follows as well.
  // The scans of a level: its scanned path once cleaned, else its path.
  static TFilePath inputPath(const TXshSimpleLevel *sl);
  // Where the cleaned level goes: the settings' output folder, or beside the
  // scans without one; a "wbn" level, or the scans' name in the colour
  // format when lines are not processed.
  static TFilePath outputPath(const TXshSimpleLevel *sl, const CleanupParameters *params,
                              KravoScene *scene);
  // The level's own cleanup settings file, beside its scans.
  static TFilePath clnPath(const TXshSimpleLevel *sl, KravoScene *scene);
  // Reads a cleanup settings file into params. False, params untouched,
  // for an empty path, a missing file, or one that cannot be parsed (the
  // reason in *error).
  static bool loadSettings(CleanupParameters *params, const TFilePath &clnPath,
                           QString *error = nullptr);
  // The scan of frame fid: a frame not cleaned yet holds it (in memory or in
  // the file the level was read from), a cleaned one finds it at the scanned
  // path (decoded by scene). reader, when given, keeps the scans' reader
  // between calls. Null when there is no scan to read.
  static TImageP scanOf(TXshSimpleLevel *sl, const TFrameId &fid, KravoScene *scene,
                        TLevelReaderP *reader = nullptr);
  // Full-colour levels, and Kravo raster levels that keep their scans.
  static bool supportsCleanup(const TXshSimpleLevel *sl);
  // The palette file of a cleaned level.
  static TFilePath cleanedPaletteOf(const TFilePath &out);
  // Where the unpainted copy of a cleaned level goes: "nopaint/<name>_np".
  static TFilePath unpaintedPathOf(const TFilePath &out);
  // Makes a folder that is missing; false when it cannot be made.
  static bool makeCleanupFolder(const TFilePath &folder);
  // The frame table and the size of the first frame of an existing level.
  static bool readCleanedLevel(const TFilePath &path, std::vector<TFrameId> &fids,
                               TDimension &size);
  // Puts a cleaned frame into its level and into the level's file. With lines
  // processed, the level's first frame brings in the default cleanup styles
  // (notes in warnings) and gives the level its resolution, size and 32 bits;
  // a colour frame replaces the scan in the level only when it is 32 bits.
  // The updater gets what cleaned brings for the file besides its image
  // (the frame encoded, why it could not be, or a copy that nobody else
  // holds), which spares it a copy; the image itself when nothing.
  static void storeCleanedFrame(TXshSimpleLevel *sl, const TFrameId &fid,
                                const CleanedFrame &cleaned, bool lineProcessing, bool first,
                                LevelUpdater &updater, QStringList &warnings);
  // The studio's default cleanup styles join the level's palette; a missing
  // or broken file is a note in warnings, not a failure.
  static void mergeCleanupDefaultPalette(TXshSimpleLevel *sl, QStringList &warnings);
  // Writes or updates the unpainted copy of the cleaned level at out; what
  // went wrong, for the user, or an empty text.
  static QString saveUnpaintedCopy(const TFilePath &out, TXshSimpleLevel *sl,
                                   const std::vector<TFrameId> &frames, bool keepPalette);
  // The same in two halves: the frames and the palette of sl are copied
  // here, on the thread that owns the level, and the returned job writes the
  // copy on any thread (after the cleaned level at out is whole). The job
  // throws nothing: the cleaned level is written whatever becomes of the
  // copy; it returns what went wrong, or an empty text. With framesFromOut
  // only the palette is copied here: the job reads the frames from the
  // cleaned level at out, as just written, when it needs them.
  static std::function<QString()> unpaintedCopyJob(const TFilePath &out, TXshSimpleLevel *sl,
                                                   const std::vector<TFrameId> &frames,
                                                   bool keepPalette, bool framesFromOut = false);

private:
  class Imp;
  std::unique_ptr<Imp> m_imp;
  std::vector<CleanupLevel> m_levels;
  QStringList m_warnings;
};
