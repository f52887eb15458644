#pragma once

// The image cache's budget while a scene renders: the frames in flight need
// memory of their own beside the cache, and together they stay within what
// the process may use (TMemory::usableBytes), so that a render in a memory
// cgroup is not killed for going over it.

#include <QtGlobal>

class TXsheet;

// The memory the frames in flight of a render of xsh's camera at shrink,
// bpp bits a pixel, on threadCount threads take beside the cache.
qint64 renderFramesInFlightBytes(TXsheet *xsh, int shrink, int bpp, int threadCount);

// The budget of that render in a process that may use usableBytes.
qint64 renderCacheBudget(TXsheet *xsh, int shrink, int bpp, int threadCount, qint64 usableBytes);
