#pragma once

// Icons of level frames and of files, made off the GUI thread and kept.

#include "tfilepath.h"
#include "tgeometry.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QThreadPool>

#include <functional>

class TXshLevel;

// Asking for an icon that is not ready answers a null pixmap (or the icon
// from before an invalidate) and starts making it on a worker thread;
// iconGenerated() follows on the GUI thread once it is kept, and asking again
// answers it. Level icons are keyed by the level's unique id, so a later level
// never shows an earlier one's; remove them when a level leaves the scene to
// free their memory.
class IconGenerator final : public QObject {
  Q_OBJECT

public:
  // The one generator; it lives as long as the application object.
  static IconGenerator *instance();

  // The size of level-strip icons: the preference "iconSize".
  TDimension getIconSize() const;
  // The size of the other level icons (xsheet, cast).
  static TDimension getSceneIconSize() { return TDimension(80, 60); }

  // The icon of a frame of a drawing level; null for other levels and for
  // frames without an image. filmStrip picks the level-strip size. With
  // onDemand nothing is made: only an icon already kept is answered.
  QPixmap getIcon(TXshLevel *level, const TFrameId &fid, bool filmStrip = false,
                  bool onDemand = false);
  // The icon of a file: a scene's saved icon, or a picture file Qt reads
  // (the frame's file for a frame of a sequence).
  QPixmap getIcon(const TFilePath &path, const TFrameId &fid = TFrameId(TFrameId::NO_FRAME));

  // The drawing changed: a kept icon is made again (the old one is answered
  // meanwhile). Without onlyFilmStrip the level's other icon too.
  void invalidate(TXshLevel *level, const TFrameId &fid, bool onlyFilmStrip = false);
  void invalidate(const TFilePath &path, const TFrameId &fid = TFrameId(TFrameId::NO_FRAME));
  // Forgets the icons; work in progress for them is dropped.
  void remove(TXshLevel *level, const TFrameId &fid, bool onlyFilmStrip = false);
  void remove(const TFilePath &path, const TFrameId &fid = TFrameId(TFrameId::NO_FRAME));

  // Drops the icons not started yet and ignores those being made.
  void clearRequests();
  // Forgets every file icon.
  void clearSceneIcons();
  // The icons of scene files are made again when next asked for: the scene
  // written or loaded last may have a new one.
  void invalidateSceneIcon();
  // Icons asked for and not kept yet.
  int getPendingCount() const { return m_pending; }
  // Frames read from level files to make icons since the program started;
  // any thread.
  static int getFramesReadCount();

signals:
  void iconGenerated();

private:
  struct Entry {
    QPixmap pixmap;
    int generation = 0;  // of the request whose result is awaited
    bool pending   = false;
  };

  explicit IconGenerator(QObject *parent);
  ~IconGenerator() override;

  QString levelKey(TXshLevel *level, const TFrameId &fid, bool filmStrip) const;
  QString fileKey(const TFilePath &path, const TFrameId &fid) const;
  void requestLevelIcon(const QString &key, TXshLevel *level, const TFrameId &fid,
                        bool filmStrip);
  void requestFileIcon(const QString &key, const TFilePath &path, const TFrameId &fid);
  void start(const QString &key, std::function<QImage()> work);
  void onIconReady(const QString &key, int generation, const QImage &image);
  void forget(const QString &key);

  QHash<QString, Entry> m_icons;
  int m_pending        = 0;
  int m_lastGeneration = 0;
  QThreadPool m_pool;
};
