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

#include <map>
#include <vector>

class FlipConsole;
class ImageViewer;
class QVBoxLayout;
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
  // manager fills it and calls showFrame); xsh is the previewed xsheet.
  void setLevel(TFx *previewedFx, TXsheet *xsh, TLevel *level, TPalette *palette, int from, int to,
                int step, int currentFrame, TSoundTrack *snd);
  // Empties the flipbook: no level, no title, no cache.
  void reset();
  // Drops the cached images of its levels.
  void clearCache();
  // The image at a 1-based frame of the played range; none without levels.
  TImageP getCurrentImage(int frame);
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

  // ---- FlipConsoleOwner ----
  void onDrawFrame(int frame, const ImagePainter::VisualSettings &settings,
                   QElapsedTimer *timer = nullptr, qint64 targetInstant = 0) override;

  // The flipbook's place in the pool; kept in room files under "index".
  int m_poolIndex = -1;

signals:
  // A file was loaded; with its name.
  void imageLoaded(QString &name);
  // The title the panel shows changed.
  void titleChanged(const QString &title);

public slots:
  // The panel's close button: reset, back to the pool.
  void onCloseButtonPressed();
  void onButtonPressed(int button);

protected:
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

public:
  // Set directly by the colour model viewer.
  std::vector<Level> m_levels;
  std::map<std::string, TRect> m_loadboxes;
  std::vector<std::string> m_levelNames;
  int m_framesCount = 0;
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
  int m_shrink = 1;
  bool m_isColorModel = false;
  TFx *m_previewedFx = nullptr;
  TXsheet *m_previewXsh = nullptr;
};
