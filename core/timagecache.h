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

#include "tfilepath.h"
#include "timage.h"

#include <QMutex>
#include <QString>

#include <list>
#include <map>

class TImageCache {
public:
  static TImageCache *instance();

  // Keeps the image under id. An entry of that id is replaced only when
  // overwrite is true (a readable entry then becomes kept). A null image
  // stores nothing.
  void add(const QString &id, const TImageP &image, bool overwrite = true);
  // Keeps a picture that can be read again from its file under id, replacing
  // a readable entry of that id; a kept entry of that id stays as it is.
  void addReadable(const QString &id, const TImageP &image);
  // As addReadable for a reader that never changes the picture (a render's
  // worker), and never over an entry of that id. Until get() hands it out,
  // nothing can have changed it: it is let go without a look at its pixels.
  void addReadableUnseen(const QString &id, const TImageP &image);
  // The kept image itself (not a copy), or null. An image written to disk is
  // read back first. The flag says whether the caller will change the image;
  // a readable entry asked for so becomes kept.
  TImageP get(const QString &id, bool toBeModified) const;
  void remove(const QString &id);
  bool isCached(const QString &id) const;
  int getEntryCount() const;
  // The entries whose id begins with idPrefix.
  int getEntryCount(const QString &idPrefix) const;

  // The folder that spilled entries go to is the one named by the process
  // id inside the root, so that programs sharing the root keep apart.
  void setRootDir(const TFilePath &path);
  TFilePath getRootDir() const;
  TFilePath getSpillDir() const;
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
  // A quarter of the machine's memory, within 256 MB and 16 GB.
  static qint64 defaultBudget();
  // The bytes an image takes in memory, as the budget counts them.
  static qint64 imageBytes(const TImage *image);

  // Drops every entry with its spill files. The flag deletes the process's
  // spill folder as well.
  void clear(bool deleteFolder = false);

private:
  struct Entry;
  typedef std::map<QString, Entry> Entries;

  TImageCache();
  TImageCache(const TImageCache &)            = delete;
  TImageCache &operator=(const TImageCache &) = delete;

  void store(const QString &id, const TImageP &image, bool readable, TImageP &old,
             bool unseen = false);
  void touch(Entries::iterator it) const;
  // Frees memory, oldest first, until the use is within the budget; spare
  // is never dropped or spilled. Caller holds the lock.
  void shrink(Entries::iterator spare) const;
  TFilePath spillDir() const;
  bool spill(Entry &entry) const;
  bool restore(Entries::iterator it) const;
  void forget(Entries::iterator it, TImageP &old) const;

  mutable QMutex m_mutex;
  mutable Entries m_entries;
  mutable std::list<QString> m_order;  // least recently used first
  mutable qint64 m_usage        = 0;
  mutable qint64 m_spilledBytes = 0;
  mutable int m_spilledCount    = 0;
  mutable unsigned long long m_nextFile = 0;
  qint64 m_budget;
  TFilePath m_rootDir;
};
