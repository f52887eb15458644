#pragma once

// The flipbook: a floating panel's content that plays image files, levels,
// movies and fx previews in an image view over a playback console, with a
// load box, snapshots to compare and the images saved back to disk.

#include "flipconsoleowner.h"
#include "tfilepath.h"
#include "tgeometry.h"
#include "timage.h"
#include "tlevelio.h"

#include <QWidget>

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

class FlipConsole;
class QAction;
class ImageViewer;
class QContextMenuEvent;
class QVBoxLayout;
class TSoundOutputDevice;
class TFx;
class TPalette;
class TSoundTrack;
class TXsheet;
class TXshSimpleLevel;

class FlipBook : public QWidget, public FlipConsoleOwner {
  Q_OBJECT

public:
  // Flag of the constructor: the level reader is released after each read
  // instead of keeping the file open.
  enum { eDontKeepFilesOpened = 1 };

  // One item played: a file (with its frames in the played range) or a level
  // of the scene.
  struct Level {
    TLevelP m_level;
    TFilePath m_fp;
    TFilePath m_origFp;
    int m_fromIndex = 0, m_toIndex = -1, m_step = 1;
    int m_randomAccessRead = 0;
    int m_incrementalIndexing = 0;
    bool m_isFullColor = true;
    // A scene's reader, kept with its level: the scene is read only once.
    TLevelReaderP m_sceneReader;
  };

  // Builds the view (without a histogram when the mask holds eHisto) and the
  // console without the gadgets of the mask (FlipConsole::EGadget values).
  // An empty title names the console "FlipConsole".
  FlipBook(QWidget *parent = nullptr, QString viewerTitle = QString(),
           std::vector<int> flipConsoleButtonMask = std::vector<int>(), unsigned char flags = 0,
           bool isColorModel = false);
  ~FlipBook() override;

  // ---- what is played ----
  // Replaces (or, with append, extends) what is shown by the frames of a
  // file: from and to -1 for all frames, a null palette for the level's own.
  // isOutput marks the program's own render output.
  void setLevel(const TFilePath &path, TPalette *palette = nullptr, int from = -1, int to = -1,
                int step = 1, int shrink = 1, TSoundTrack *snd = nullptr, bool append = false,
                bool isOutput = false);
  // Plays a level of the scene from memory, titled with its name; the cache
  // is emptied first.
  void setLevel(TXshSimpleLevel *level);
  // Plays an fx preview: the frames arrive one by one in level (the preview
  // manager fills it on the GUI thread and calls showFrame); xsh is the
  // previewed xsheet. Frame f of the console (1-based) shows the level's
  // frame TFrameId(from + (f - 1) * step), from and to being 1-based frame
  // numbers; a frame not in the level yet shows blank and playback goes on.
  // The flipbook holds a reference on level, so detaching keeps it alive.
  void setLevel(TFx *previewedFx, TXsheet *xsh, TLevel *level, TPalette *palette, int from, int to,
                int step, int currentFrame, TSoundTrack *snd);
  // Empties the flipbook: no level, no title, no cache; playback and sound
  // stop and a running save is cancelled.
  void reset();
  // Drops the cached images of its levels.
  void clearCache();
  // The image at a 1-based frame of the played range (0 gives the first),
  // shrunk and as a full-colour raster; none without levels or past the
  // end. Read images are cached by level, frame and shrink.
  TImageP getCurrentImage(int frame);
  // The level name and frame id behind a 1-based frame; false past the end.
  bool getFrameInfo(int frame, std::string &levelName, TFrameId &fid) const;
  void showFrame(int frame);
  int getCurrentFrame() const;
  bool isSavable() const;

  // ---- fx previews ----
  TFx *getPreviewedFx() const { return m_previewedFx; }
  TXsheet *getPreviewXsheet() const { return m_previewXsh; }
  // The preview's per-frame status, drawn along the console's slider.
  void setProgressBarStatus(const std::vector<unsigned char> *status);
  const std::vector<unsigned char> *getProgressBarStatus() const;
  // Forgets the fx preview it showed: keeps the frames it has, never asks
  // the preview manager again.
  void detachPreview();

  // ---- parts ----
  ImageViewer *getImageViewer() const { return m_imageViewer; }
  FlipConsole *getFlipConsole() const { return m_flipConsole; }
  // Hides (true) or shows the image view and the console.
  void minimize(bool doMinimize);
  // Zooms the view one step in (true) or out and fits the window to it.
  void zoomAndAdaptGeometry(bool forward);
  QString getTitle() const { return m_title; }
  void setTitle(const QString &title);

  // ---- load box and snapshot ----
  // The load box of the level shown now (image pixels, origin at the bottom
  // left), kept per level name; an empty rectangle drops it. Drawn frames
  // of that level show only the box while the console uses load boxes.
  void setLoadbox(const TRect &box);
  TRect getLoadbox() const { return m_loadbox; }
  // The picture taken by the snapshot button, compared with the shown one.
  TImageP getSnapshot() const { return m_snapshot; }

  // ---- saving the played frames ----
  // Writes the played frames to path (a level name or a file of a format
  // with a level writer) on a worker thread; the files appear only once
  // every frame is written. False when a save runs or nothing is shown.
  bool saveImages(const TFilePath &path);
  bool isSaving() const { return m_saveThread.joinable(); }
  void cancelSave();
  // Blocks until the running save ends (for callers that must know).
  void waitForSave();

  // ---- FlipConsoleOwner ----
  void onDrawFrame(int frame, const ImagePainter::VisualSettings &settings,
                   QElapsedTimer *timer = nullptr, qint64 targetInstant = 0) override;
  void onPlaySound(int first, int last, int fps, bool loop) override;
  void onStopSound() override;

  // The flipbook's place in the pool; kept in room files under "index".
  int m_poolIndex = -1;

signals:
  // A file was loaded; with its name.
  void imageLoaded(QString &name);
  // The title the panel shows changed.
  void titleChanged(const QString &title);
  // A save of the played frames ended: ok, or the reason it did not.
  void imagesSaved(bool ok, const QString &message);
  void saveProgress(int done, int total);

public slots:
  // The panel's close button: reset, back to the pool.
  void onCloseButtonPressed();
  // Asks for a file and shows it here: the context menu's "Load Images...",
  // the way to fill an empty flipbook besides dropping files on it.
  void loadImages();
  void onButtonPressed(int button);

protected:
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private slots:
  void onSaveFinished(bool ok, const QString &message);

public:
  // Set directly by the colour model viewer.
  std::vector<Level> m_levels;
  std::map<std::string, TRect> m_loadboxes;
  std::vector<std::string> m_levelNames;
  int m_framesCount = 0;
  // Holds one reference (addRef when setting it, release when dropping it).
  TPalette *m_palette = nullptr;
  TLevelReaderP m_lr;
  TRect m_loadbox;
  TDimension m_dim;
  QString m_viewerTitle;
  QString m_title;
  QString m_title1;

protected:
  ImageViewer *m_imageViewer = nullptr;
  FlipConsole *m_flipConsole = nullptr;
  unsigned char m_flags = 0;
  QAction *m_loadAction = nullptr;
  int m_shrink = 1;
  bool m_isColorModel = false;
  TFx *m_previewedFx = nullptr;
  TXsheet *m_previewXsh = nullptr;

private:
  // Where a played frame comes from.
  struct FrameRef {
    int m_levelIndex = -1;
    TFrameId m_fid;
  };
  bool locateFrame(int frame, FrameRef &ref) const;
  int playedCount(const Level &level) const;
  std::vector<TFrameId> levelFids(const Level &level) const;
  TImageP readImage(int levelIndex, const TFrameId &fid);
  // A full-colour copy of image, shrunk; thread-safe for images no one edits.
  static TImageP toDisplayImage(const TImageP &image, TPalette *palette, int shrink);
  void cacheImage(const std::string &key, const TImageP &image);
  void updateFrameRange(int current);
  void updateTitle();
  void stopSound();
  void askAndSaveImages();

  // The scene level shown from memory (setLevel(TXshSimpleLevel*)).
  TSmartPointerT<TXshSimpleLevel> m_xl;
  // The fx preview's frames; kept after the preview is detached.
  TSmartPointerT<TLevel> m_previewLevel;
  int m_previewFrom = 1;
  int m_previewStep = 1;
  const std::vector<unsigned char> *m_progressStatus = nullptr;
  TFilePath m_lrPath;

  // Names this flipbook's shown images in the image cache; never reused.
  static QString newCachePrefix();
  // Shown images are kept in the image cache under the prefix and
  // "level|frame|shrink"; the keys this flipbook put there.
  const QString m_cachePrefix = newCachePrefix();
  std::set<std::string> m_cacheKeys;

  TImageP m_shownImage;
  TImageP m_snapshot;
  TSmartPointerT<TSoundTrack> m_snd;
  std::unique_ptr<TSoundOutputDevice> m_soundDevice;

  std::thread m_saveThread;
  std::shared_ptr<std::atomic<bool>> m_saveCancel;
};
