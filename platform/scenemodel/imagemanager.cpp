#include "imagemanager.h"

#include "timagecache.h"

namespace {

// Bound images live in the image cache, under its budget: nothing else can
// give them back, so it keeps them or writes them to its folder.
QString cacheId(const std::string &id) { return "bound:" + QString::fromStdString(id); }

}  // namespace

ImageManager *ImageManager::instance() {
  // Never deleted: levels unbind their images while static objects go.
  static ImageManager *manager = new ImageManager();
  return manager;
}

void ImageManager::bind(const std::string &id, const TImageP &image) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (image)
    TImageCache::instance()->add(cacheId(id), image, true);
  else
    TImageCache::instance()->remove(cacheId(id));
}

TImageP ImageManager::getImage(const std::string &id) const {
  return TImageCache::instance()->get(cacheId(id), false);
}

bool ImageManager::isBound(const std::string &id) const {
  return TImageCache::instance()->isCached(cacheId(id));
}

bool ImageManager::unbind(const std::string &id) {
  // The lock makes the look and the removal one step for other binders.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!TImageCache::instance()->isCached(cacheId(id))) return false;
  TImageCache::instance()->remove(cacheId(id));
  return true;
}
