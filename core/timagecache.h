#pragma once

// The program's one image store, keyed by strings, with a memory budget.
// Levels keep their decoded frames here, commands park images here to carry
// them across edits and undo records keep their copies here.
//
// Two kinds of entry:
// - kept (add): nothing else can give the image back. Over the budget an
//   entry that only the cache holds is written, compressed, to a file of the
//   root folder and read back, exactly, by the next get(); it is never lost.
// - readable (addReadable): a picture its file gives back. Over the budget the
//   least recently used of them are simply forgotten; the owner reads the
//   file again when get() says there is nothing. One changed in place after
//   it was added is spilled like a kept entry instead.
// Entries held outside the cache (a viewer, an edit in progress) stay in
// memory. The cache is safe to use from any thread.
//
// The spill folder belongs to this cache alone: made fresh (mode 0700) in
// the root under a name with the host, the pid and a random part; its files
// are made exclusively (0600) and checked when read back. A folder that
// cannot take them is said once (through TMessageRepository) and not asked
// again: the entries then stay in memory, over the budget.

#include "tfilepath.h"
#include "timage.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <list>
#include <map>
#include <set>

class TImageCache {
public:
  static TImageCache *instance();
  // The program's cache is instance(); one of its own is for a test or a tool.
  TImageCache();
  ~TImageCache();

  // Keeps the image under id. An entry of that id is replaced only when
  // overwrite is true (a readable entry then becomes kept). A null image
  // stores nothing.
  void add(const QString &id, const TImageP &image, bool overwrite = true);
  // Keeps a picture that can be read again from its file under id, replacing
  // a readable entry of that id; a kept entry of that id stays as it is, in
  // one step whatever the threads (unless image is the kept one itself, just
  // saved: it becomes readable). Returns the image id holds then: image, or
  // the kept one. toBeModified keeps image as a kept entry instead, as
  // get() with the flag does.
  TImageP addReadable(const QString &id, const TImageP &image, bool toBeModified = false);
  // As addReadable for a reader that never changes the picture (a render's
  // worker), and never over an entry of that id. Until get() hands it out,
  // nothing can have changed it: it is let go without a look at its pixels.
  void addReadableUnseen(const QString &id, const TImageP &image);
  // Lets go of id's entry if it still is image as addReadableUnseen kept it,
  // handed out by no get() since: its reader is done with it. True if it went.
  bool removeUnseen(const QString &id, const TImage *image);
  // The kept image itself (not a copy), or null. An image written to disk is
  // read back first. The flag says whether the caller will change the image;
  // a readable entry asked for so becomes kept.
  TImageP get(const QString &id, bool toBeModified) const;
  void remove(const QString &id);
  // True once after a kept entry of id could not be read back from its file
  // (the user has been told); remove() and a new add() forget it too.
  bool takeLoss(const QString &id);
  bool isCached(const QString &id) const;
  int getEntryCount() const;
  // The entries whose id begins with idPrefix.
  int getEntryCount(const QString &idPrefix) const;

  // The folder that spill folders are made in. Setting it removes there the
  // folders of this user's instances on this host that died, as clear(true)
  // does, and lets a folder that failed be tried again.
  void setRootDir(const TFilePath &path);
  TFilePath getRootDir() const;
  // The folder spilled entries go to, made at the first spill (empty before).
  TFilePath getSpillDir() const;
  // Why spilling stopped (the system's reason), empty while it works.
  QString getSpillError() const;
  // The names tried for the spill folder, for a test; null for the usual ones.
  void setSpillNames(const std::function<QString()> &next);
  // Moves the entry of from, spilled or not, to the id to (replacing what
  // to held); nothing happens when from has no entry.
  void rename(const QString &from, const QString &to);

  // The bytes of decoded images the cache may keep in memory, and those it
  // keeps now (entries written to disk excluded).
  void setBudget(qint64 bytes);
  qint64 getBudget() const;
  qint64 getMemoryUsage() const;
  // Entries now on disk and the compressed bytes they take there.
  int getSpilledCount() const;
  qint64 getSpilledBytes() const;
  // A quarter of the memory this process may use (TMemory::usableBytes: the
  // machine's, no more than its cgroup's limit), within 256 MB (or half of
  // that memory, when less) and 16 GB.
  static qint64 defaultBudget();
  // The bytes an image takes in memory, as the budget counts them.
  static qint64 imageBytes(const TImage *image);

  // Drops every entry with its spill files. The flag deletes the cache's
  // spill folder as well (the next spill makes a new one).
  void clear(bool deleteFolder = false);

private:
  struct Entry;
  class Lock;
  typedef std::map<QString, Entry> Entries;

  TImageCache(const TImageCache &)            = delete;
  TImageCache &operator=(const TImageCache &) = delete;

  void store(const QString &id, const TImageP &image, bool readable, TImageP &old,
             bool unseen = false);
  void touch(Entries::iterator it) const;
  // Frees memory, oldest first, until the use is within the budget; spare
  // is never dropped or spilled. Caller holds the lock.
  void shrink(Entries::iterator spare) const;
  bool openSpillDir() const;
  void closeSpillDir() const;
  void removeSpillFile(const QString &name) const;
  void spillFailed(const QString &where, int error) const;
  bool spill(Entry &entry) const;
  bool restore(Entries::iterator it) const;
  void forget(Entries::iterator it, TImageP &old) const;
  // Forgets an entry whose file could not give it back, and says so.
  void lose(Entries::iterator it, TImageP &old) const;

  mutable QMutex m_mutex;
  mutable Entries m_entries;
  mutable std::list<QString> m_order;  // least recently used first
  mutable qint64 m_usage        = 0;
  mutable qint64 m_spilledBytes = 0;
  mutable int m_spilledCount    = 0;
  mutable unsigned long long m_nextFile = 0;
  qint64 m_budget;
  TFilePath m_rootDir;
  mutable TFilePath m_spillDir;
  mutable int m_spillFd = -1;  // the spill folder, open and locked while in use
  mutable QString m_spillError;
  mutable std::set<QString> m_lost;
  mutable QStringList m_news;  // for the user, posted once the lock is let go
  std::function<QString()> m_spillNames;
};
