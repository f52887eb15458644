#include "imagemanager.h"

ImageManager *ImageManager::instance() {
  // Never deleted: levels unbind their images while static objects go.
  static ImageManager *manager = new ImageManager();
  return manager;
}

void ImageManager::bind(const std::string &id, const TImageP &image) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (image)
    m_images[id] = image;
  else
    m_images.erase(id);
}

TImageP ImageManager::getImage(const std::string &id) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_images.find(id);
  return it == m_images.end() ? TImageP() : it->second;
}

bool ImageManager::isBound(const std::string &id) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_images.count(id) != 0;
}

bool ImageManager::unbind(const std::string &id) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_images.erase(id) != 0;
}
