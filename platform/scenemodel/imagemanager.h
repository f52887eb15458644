#pragma once

#include "timage.h"

#include <mutex>
#include <string>

// Options of reading a level's frame (TXshSimpleLevel::getFullsampledFrame),
// and the images kept apart from the levels' own drawings under an id (a
// frame's cleanup preview, TXshSimpleLevel::getImageId).
class ImageManager {
public:
  enum {
    none = 0x0,
    // Read for the caller alone: the level does not keep an image it did not
    // hold already.
    dontPutInCache = 0x1,
  };

  static ImageManager *instance();

  // Keeps the image under the id (a null image drops it).
  void bind(const std::string &id, const TImageP &image);
  // Null when nothing is kept under the id.
  TImageP getImage(const std::string &id) const;
  bool isBound(const std::string &id) const;
  // Drops what is kept under the id; false when nothing was.
  bool unbind(const std::string &id);

private:
  ImageManager() = default;

  // The images themselves are in the image cache.
  mutable std::mutex m_mutex;
};
