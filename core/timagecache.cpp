#include "timagecache.h"

#include <QMutexLocker>

#include <utility>

TImageCache *TImageCache::instance() {
  static TImageCache *cache = new TImageCache;
  return cache;
}

void TImageCache::add(const QString &id, const TImageP &image, bool overwrite) {
  if (!image) return;
  TImageP old;  // released after the lock: freeing an image may take a while
  QMutexLocker lock(&m_mutex);
  auto it = m_images.find(id);
  if (it == m_images.end())
    m_images.emplace(id, image);
  else if (overwrite) {
    old        = it->second;
    it->second = image;
  }
}

TImageP TImageCache::get(const QString &id, bool toBeModified) const {
  Q_UNUSED(toBeModified);
  QMutexLocker lock(&m_mutex);
  auto it = m_images.find(id);
  return it == m_images.end() ? TImageP() : it->second;
}

void TImageCache::remove(const QString &id) {
  TImageP old;
  QMutexLocker lock(&m_mutex);
  auto it = m_images.find(id);
  if (it == m_images.end()) return;
  old = it->second;
  m_images.erase(it);
}

bool TImageCache::isCached(const QString &id) const {
  QMutexLocker lock(&m_mutex);
  return m_images.count(id) > 0;
}

int TImageCache::getEntryCount() const {
  QMutexLocker lock(&m_mutex);
  return int(m_images.size());
}

void TImageCache::setRootDir(const TFilePath &path) {
  QMutexLocker lock(&m_mutex);
  m_rootDir = path;
}

TFilePath TImageCache::getRootDir() const {
  QMutexLocker lock(&m_mutex);
  return m_rootDir;
}

void TImageCache::clear(bool deleteFolder) {
  Q_UNUSED(deleteFolder);
  std::map<QString, TImageP> old;
  QMutexLocker lock(&m_mutex);
  old.swap(m_images);
}
