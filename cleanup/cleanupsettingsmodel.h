#pragma once

// The one place where the interface edits the current scene's cleanup
// settings: which level is being cleaned up, its ".cln" file, how much a
// change requires, and the preview and camera-test images of the frame.

#include "cleanupparameters.h"

#include "tfilepath.h"
#include "tgeometry.h"
#include "timage.h"

#include <QObject>

class TXshSimpleLevel;
class TFrameId;

class CleanupSettingsModel final : public QObject {
  Q_OBJECT

public:
  enum { LISTENER = 1, PREVIEWER = 2, CAMERATEST = 4 };
  enum CommitMask { NONE = 0, INTERFACE = 1, POSTPROCESS = 2, FULLPROCESS = 3 };

  static CleanupSettingsModel *instance();

  // Null without a current scene.
  static CleanupParameters *getCurrentParameters();
  static void getCleanupFrame(TXshSimpleLevel *&sl, TFrameId &fid);

  TFilePath clnPath() const { return m_clnPath; }
  // Grows at every scene switch: what was made for one scene's parameters
  // tells by it that they are gone, even when new ones take their address.
  int sceneSerial() const { return m_sceneSerial; }

  void attach(int objectFlag, bool doPreview = true);
  void detach(int objectFlag);

  void getPreviewData(TRasterImageP &source, TRasterImageP &preview, TAffine &transform) const;
  void getCameraTestData(TRasterImageP &source, TRasterImageP &cameraTest) const;

  void setCommitMask(CommitMask allowedProcessing);

  static TFilePath getInputPath(TXshSimpleLevel *sl);
  static TFilePath getOutputPath(TXshSimpleLevel *sl, const CleanupParameters *params);
  static TFilePath getClnPath(TXshSimpleLevel *sl);

  // Writes params as a cleanup settings file through the safe-save path;
  // nothing for an empty path or no params. False, with the reason in
  // *error, when the file could not be written.
  static bool saveSettings(CleanupParameters *params, const TFilePath &clnPath,
                           QString *error = nullptr);
  // Writes the current parameters and attaches the file; a failed write is
  // shown and attaches nothing.
  bool saveSettings(const TFilePath &clnPath);
  // Reads a cleanup settings file into params. False, params untouched,
  // for an empty path, a missing file, or one that cannot be parsed (the
  // reason in *error).
  static bool loadSettings(CleanupParameters *params, const TFilePath &clnPath,
                           QString *error = nullptr);
  // Reads the file into the current parameters and brings the model up to
  // date; an unreadable file is reported and changes nothing.
  bool loadSettings(const TFilePath &clnPath, bool isCalledFromLoadSettingsPopup);
  // False only when the user cancels (or closes the question).
  bool saveSettingsIfNeeded();

signals:
  void modelChanged(bool needsPostProcess);
  void imageSwitched();
  void previewDataChanged();
  void clnLoaded();

public slots:
  void commitChanges();
  void promptSave();
  void promptLoad();
  void restoreGlobalSettings();

private slots:
  void onSceneSwitched();
  void onCellChanged();
  void onPaletteChanged();

private:
  CleanupSettingsModel();
  ~CleanupSettingsModel() override;

  // The first level of drawings in the column the model follows.
  TXshSimpleLevel *currentCleanupLevel() const;
  void connectSignals();
  void disconnectSignals();
  void commitChanges(int action);
  void rebuildPreview();
  void processFrame(TXshSimpleLevel *sl, const TFrameId &fid);

  int m_listenersCount   = 0;
  int m_previewersCount  = 0;
  int m_cameraTestsCount = 0;
  CleanupParameters m_backupParams;
  int m_allowedActions = FULLPROCESS;
  int m_action         = NONE;
  int m_c              = -1;
  int m_sceneSerial    = 0;
  // Only compared, never dereferenced.
  TXshSimpleLevel *m_sl = nullptr;
  TFilePath m_clnPath;
  TRasterImageP m_original;
  TRasterImageP m_previewTransformed;
  TRasterImageP m_cameraTestTransformed;
  TAffine m_transform;
};
