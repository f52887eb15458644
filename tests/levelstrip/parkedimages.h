#pragma once

#include "timagecache.h"

// The image cache's entries that commands and records parked: the levels'
// own frames ("level<n>:<frame>") are not among them.
inline int parkedImageCount() {
  TImageCache *cache = TImageCache::instance();
  return cache->getEntryCount() - cache->getEntryCount(QStringLiteral("level"));
}
