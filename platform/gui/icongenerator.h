#pragma once

// Icons of level frames and of files, made off the GUI thread and kept.

#include "tfilepath.h"
#include "tgeometry.h"
#include "timage.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QObject>
#include <QPixmap>
#include <QThreadPool>

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <vector>

class TXshChildLevel;
class TXshLevel;
class TXshSimpleLevel;

// Asking for an icon that is not ready answers a null pixmap (or the icon
// from before an invalidate) and queues its making; iconGenerated() follows on
// the GUI thread once it is kept, and asking again answers it. Level icons are
// keyed by the level's unique id, so a later level never shows an earlier
// one's; remove them when a level leaves the scene to free their memory.
//
// A frame the level holds as it is in its file is read on the worker by a
// reader of the generator's own; a frame set or edited in memory is copied on
// the GUI thread just before its turn. Requests wait for the GUI thread's
// event loop and the newest are made first, so views that scroll quickly
// tell which cells they still show (setWantedFrames) and the rest is dropped
// unread. Kept icons are bounded in memory: the least recently asked for go
// first.
class IconGenerator final : public QObject {
  Q_OBJECT

public:
  // The one generator; it lives as long as the application object.
  static IconGenerator *instance();

  // The size of level-strip icons: the preference "iconSize".
  TDimension getIconSize() const;
  // The size of the other level icons (xsheet, cast).
  static TDimension getSceneIconSize() { return TDimension(80, 60); }

  // The icon of a frame of a drawing level, or of a sub-xsheet level (its
  // frame rendered through its camera, as the renderer makes it); null for
  // other levels and for frames without an image. filmStrip picks the
  // level-strip size. With onDemand nothing is made: only an icon already
  // kept is answered (a sub-xsheet icon out of date is made again).
  QPixmap getIcon(TXshLevel *level, const TFrameId &fid, bool filmStrip = false,
                  bool onDemand = false);
  // The icon of a file at the scene icon size, keeping its aspect ratio: a
  // scene's saved icon; a picture file decoded at that size; a numbered
  // sequence ("run..png") from its first frame alone, or from the frame fid;
  // a drawing level's frame through the level readers. Null until made; a
  // file that gives no picture stays null and is not read again until it is
  // invalidated or removed.
  QPixmap getIcon(const TFilePath &path, const TFrameId &fid = TFrameId(TFrameId::NO_FRAME));
  // The icon of a frame of a drawing level at a size of the caller's, kept
  // apart from the level's other icons under the suffix (a dialog's
  // thumbnails); made, kept, invalidated and removed with them. Null while
  // not ready, and for other levels (sub-xsheets) and empty sizes.
  QPixmap getSizedIcon(TXshLevel *level, const TFrameId &fid, const std::string &suffix,
                       const TDimension &size);

  // The drawing changed. A kept level-strip icon is marked out of date and
  // made again when next asked for; the level's other icon (without
  // onlyFilmStrip) is made again now. The old ones are answered meanwhile.
  void invalidate(TXshLevel *level, const TFrameId &fid, bool onlyFilmStrip = false);
  void invalidate(const TFilePath &path, const TFrameId &fid = TFrameId(TFrameId::NO_FRAME));
  // A sub-xsheet changed: the icons of that sub-xsheet level (of every one
  // for null) are made again when next asked for; the old ones are answered
  // meanwhile. Invalidating a drawing does this for every sub-xsheet, which
  // may show it.
  void invalidateSubXsheetIcons(TXshLevel *level);
  // Forgets the icons; work in progress for them is dropped.
  void remove(TXshLevel *level, const TFrameId &fid, bool onlyFilmStrip = false);
  void remove(const TFilePath &path, const TFrameId &fid = TFrameId(TFrameId::NO_FRAME));

  // The frames whose level-strip icons the view shows now: all the cells in
  // its visible part, not only those being repainted. Queued level-strip
  // icons that no view wants any more are dropped before anything is read for
  // them (asking again queues them anew). A null level or no frames: the view
  // shows none (hidden). A view that is destroyed stops wanting by itself.
  void setWantedFrames(QObject *view, TXshLevel *level, const std::vector<TFrameId> &fids);

  // Makes the level's icons of the frame from its image now, on the GUI
  // thread, and keeps them: for loads that read every frame anyway.
  void makeIconsNow(TXshSimpleLevel *level, const TFrameId &fid, const TImageP &image);

  // Drops the icons not started yet and ignores those being made.
  void clearRequests();
  // Forgets every file icon.
  void clearSceneIcons();
  // The icons of scene files are made again when next asked for: the scene
  // written or loaded last may have a new one.
  void invalidateSceneIcon();
  // Icons asked for and not kept yet.
  int getPendingCount() const { return m_pending; }
  // The memory of the kept icons, in bytes, and its bound; lowering the
  // bound drops the least recently asked for at once.
  qint64 getCacheBytes() const { return m_cacheBytes; }
  qint64 getCacheLimit() const { return m_cacheLimit; }
  void setCacheLimit(qint64 bytes);
  // Frames read from level files to make icons since the program started;
  // any thread.
  static int getFramesReadCount();

signals:
  void iconGenerated();

private:
  typedef std::function<QImage()> Work;
  typedef std::list<QString> UseOrder;

  struct Entry {
    QPixmap pixmap;
    int generation = 0;      // of the request whose result is awaited
    bool pending   = false;
    bool stale     = false;  // made again when next asked for
    bool failed    = false;  // the frame could not be read: not asked again
    bool inUseOrder = false;
    UseOrder::iterator use;
  };

  // A request waiting for a worker. prepare runs on the GUI thread when the
  // request's turn comes and gives the work the worker does.
  struct Job {
    QString key;
    int generation = 0;
    std::uint64_t batch = 0;
    // For dropping unwanted level-strip icons; levelId 0 for file icons.
    std::uint64_t levelId = 0;
    TFrameId fid;
    bool filmStrip = false;
    std::function<Work()> prepare;
  };

  struct Wanted {
    std::uint64_t levelId = 0;
    std::set<TFrameId> fids;
  };

  explicit IconGenerator(QObject *parent);
  ~IconGenerator() override;

  QString levelKey(TXshLevel *level, const TFrameId &fid, bool filmStrip) const;
  QString fileKey(const TFilePath &path, const TFrameId &fid) const;
  void requestLevelIcon(const QString &key, TXshLevel *level, const TFrameId &fid,
                        bool filmStrip);
  void requestDrawingIcon(const QString &key, TXshSimpleLevel *sl, const TFrameId &fid,
                          bool filmStrip, const TDimension &size);
  void requestSubXsheetIcon(const QString &key, TXshChildLevel *cl, const TFrameId &fid,
                            bool filmStrip);
  void requestFileIcon(const QString &key, const TFilePath &path, const TFrameId &fid);
  void enqueue(Job job);
  void scheduleDispatch();
  void dispatch();
  bool isWanted(const Job &job) const;
  void dropUnwanted();
  void onIconReady(const QString &key, int generation, const QImage &image, bool failed);
  void keep(Entry &entry, const QString &key, const QPixmap &pixmap);
  void touch(Entry &entry, const QString &key);
  void releasePixmap(Entry &entry);
  void trimCache();
  void forget(const QString &key);
  // Drops the result on its way; an entry without a picture is forgotten
  // (false), one with a picture is kept and marked out of date.
  bool markOutOfDate(QHash<QString, Entry>::iterator it);

  QHash<QString, Entry> m_icons;
  QSet<QString> m_subXsheetKeys;  // level keys of sub-xsheet icons
  // The keys of the sized icons of a frame, by the frame's scene icon key.
  QHash<QString, QSet<QString>> m_sizedKeys;
  std::deque<Job> m_queue;  // oldest first; GUI thread only
  QHash<QObject *, Wanted> m_wanted;
  UseOrder m_useOrder;      // least recently asked for first
  int m_pending        = 0;
  int m_lastGeneration = 0;
  int m_running        = 0;  // jobs handed to the pool and not answered
  int m_maxRunning     = 2;
  std::uint64_t m_batch = 1;
  bool m_batchOpen       = false;
  bool m_dispatchPosted  = false;
  qint64 m_cacheBytes    = 0;
  qint64 m_cacheLimit    = qint64(128) << 20;
  QThreadPool m_pool;
};
