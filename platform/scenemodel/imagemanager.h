#pragma once

// Options of reading a level's frame (TXshSimpleLevel::getFullsampledFrame).
class ImageManager {
public:
  enum {
    none = 0x0,
    // Read for the caller alone: the level does not keep an image it did not
    // hold already.
    dontPutInCache = 0x1,
  };
};
