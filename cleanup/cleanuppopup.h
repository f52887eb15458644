#pragma once

// The Cleanup dialog: the levels and frames of the xsheet selection cleaned
// one at a time or all at once, written into their cleaned levels, with the
// progress in the main window's title.

#include "cleanupparameters.h"
#include "cleanupframequeue.h"

#include "validatedchoicedialog.h"

#include "tfilepath.h"
#include "timage.h"
#include "tlevelio.h"
#include "txshsimplelevel.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class ImageViewer;
class LevelUpdater;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TPalette;

namespace RkGui {
class LineEdit;
}

class CleanupPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  enum Resolution { NO_RESOLUTION, CANCEL, OVERWRITE, WRITE_NEW, REPLACE, ADD_SUFFIX, NOPAINT_ONLY };

  struct CleanupLevel {
    // Counted: the user may remove the level from the cast while the run waits.
    TXshSimpleLevelP m_sl;
    TFilePath m_outputPath;
    std::vector<TFrameId> m_frames;
    Resolution m_resolution = NO_RESOLUTION;

    CleanupLevel(TXshSimpleLevel *sl, const CleanupParameters &params);
    bool empty() const { return m_frames.empty(); }
  };

  class OverwriteDialog;

  CleanupPopup();
  ~CleanupPopup() override;

  void execute();
  void reset();

  QString currentString() const;
  void updateTitleString();

  const std::vector<CleanupLevel> &cleanupLevels() const { return m_cleanupLevels; }
  std::pair<int, int> position() const { return m_idx; }
  std::pair<int, int> completion() const { return m_completion; }
  // The threads that clean frames ahead while Cleanup All runs.
  QThreadPool *threadPool() { return m_queue.pool(); }

  // Run steps, in the order the dialog calls them.
  void buildCleanupList();
  bool analyzeCleanupList();
  bool isValidPosition(const std::pair<int, int> &pos) const;
  TImageP currentImage() const;
  QString setupLevel();
  QString resetLevel();
  void cleanupFrame();
  void advanceFrame();
  // Finishes the level under way; the reason when its file could not be written.
  QString closeLevel();

signals:
  // The run was reset: waits inside a step give up.
  void runEnded();

protected:
  void closeEvent(QCloseEvent *event) override;

protected slots:
  void onCleanupFrame();
  void onSkipFrame();
  void onCleanupAllFrame();
  void onCancelCleanup();
  void onImgViewBoxToggled(bool on);
  void onValueChanged(int value);
  void onSceneSwitched();
  void onCastChanged();

private:
  void showImage(const TImageP &image, bool fit);
  void enableButtons(bool on);
  // Queues the frames ahead of the current one that the pool may clean.
  void fillQueue();
  // What reads frame fid's scan for the pool (see SceneCleanupper::scanOf).
  std::function<TRasterImageP()> scanLoader(TXshSimpleLevel *sl, const TFrameId &fid) const;
  // The result of the current frame; false when the run ended meanwhile.
  bool takeResult(CleanedFrame &result);
  // A level of the run that left the scene ends the run.
  bool levelsStillInScene() const;
  // Ends the run after a level could not be written; never a completion.
  void failRun(const QString &error);

  QProgressBar *m_progressBar;
  QLabel *m_progressLabel;
  QLabel *m_cleanupQuestionLabel;
  ImageViewer *m_imageViewer;
  QGroupBox *m_imgViewBox;
  QPushButton *m_cleanupAllButton, *m_cleanupButton, *m_skipButton;

  std::unique_ptr<LevelUpdater> m_updater;
  std::vector<CleanupLevel> m_cleanupLevels;
  std::pair<int, int> m_idx        = {-1, -1};
  std::pair<int, int> m_completion = {-1, -1};
  bool m_firstLevelFrame           = true;
  std::vector<TFrameId> m_cleanuppedLevelFrames;
  std::unique_ptr<CleanupParameters> m_params;
  OverwriteDialog *m_overwriteDialog = nullptr;
  // Keys only compared; the list holds the levels.
  std::map<TXshSimpleLevel *, bool> m_levelAlreadyExists;
  TFilePath m_originalLevelPath;
  bool m_keepOriginalPalette  = false;
  TPalette *m_originalPalette = nullptr;

  mutable TLevelReaderP m_scanReader;
  // The scan last read on this thread (shown, or giving the level's
  // resolution), handed to the pool instead of being read there again.
  struct HeldScan {
    const TXshSimpleLevel *m_sl = nullptr;
    TFrameId m_fid;
    TImageP m_image;
  };
  mutable HeldScan m_heldScan;
  // The levels whose scans the pool reads from these files (saved, unchanged).
  std::map<const TXshSimpleLevel *, TFilePath> m_scanFiles;
  CleanupFrameQueue m_queue;
  int m_queueLevel    = -1;
  TPointD m_sourceDpi;
  bool m_cleaningAll  = false;
  // Changes whenever the run is reset, so a step resumed after events knows.
  int m_runId         = 0;
  bool m_resetting    = false;
};

class CleanupPopup::OverwriteDialog final : public RkGui::ValidatedChoiceDialog {
  Q_OBJECT

public:
  explicit OverwriteDialog(QWidget *parent);

  void reset() override;
  void enableOptions(bool writingOnSource);

protected:
  QString acceptResolution(void *obj, int resolution, bool applyToAll) override;
  void initializeUserInteraction(const void *obj) override;

private slots:
  void onButtonClicked(int id);

private:
  RkGui::LineEdit *m_suffix;
  QString m_suffixText;
};
