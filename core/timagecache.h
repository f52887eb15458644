#pragma once

// The program's one image store, keyed by strings. Commands park images here
// to carry them across edits and undo records keep their copies here.
//
// Every entry stays in memory until it is removed: nothing is swapped to the
// root folder and no entry is ever evicted, so get() always returns the very
// image that was added. The cache is safe to use from any thread.

#include "tfilepath.h"
#include "timage.h"

#include <QMutex>
#include <QString>

#include <map>

class TImageCache {
public:
  static TImageCache *instance();

  // Keeps the image under id. An entry of that id is replaced only when
  // overwrite is true. A null image stores nothing.
  void add(const QString &id, const TImageP &image, bool overwrite = true);
  // The kept image itself (not a copy), or null. The flag says whether the
  // caller will change the image; with everything in memory it changes nothing.
  TImageP get(const QString &id, bool toBeModified) const;
  void remove(const QString &id);
  bool isCached(const QString &id) const;
  int getEntryCount() const;

  // The folder a swapping cache would use; kept for the callers' sake.
  void setRootDir(const TFilePath &path);
  TFilePath getRootDir() const;

  // Drops every entry. The flag asks to delete the swap folder as well;
  // no swap files are ever written, so nothing on disk is touched.
  void clear(bool deleteFolder = false);

private:
  TImageCache() = default;
  TImageCache(const TImageCache &)            = delete;
  TImageCache &operator=(const TImageCache &) = delete;

  mutable QMutex m_mutex;
  std::map<QString, TImageP> m_images;
  TFilePath m_rootDir;
};
