#pragma once

// A run-length coded Targa picture of lx x ly in two flat halves: a file of
// a few ten kilobytes that decodes to a full frame. The level tests and the
// memory benchmarks make long levels of it at no cost.

#include <QByteArray>

#include <algorithm>

inline QByteArray flatTarga(int shade, int lx = 1920, int ly = 1080) {
  QByteArray file(18, '\0');
  file[2]  = 10;  // run-length coded true colour
  file[12] = char(lx & 255);
  file[13] = char(lx >> 8);
  file[14] = char(ly & 255);
  file[15] = char(ly >> 8);
  file[16] = 32;
  file[17] = 0x28;  // 8 bits of alpha, top row first
  for (int y = 0; y < ly; ++y) {
    const int value = y < ly / 2 ? shade : 255 - shade;
    for (int x = 0; x < lx; x += 128) {
      const int run = std::min(128, lx - x);
      file.append(char(0x80 | (run - 1)));
      file.append(char(value)).append(char(value / 2)).append(char(value / 3)).append(char(255));
    }
  }
  return file;
}
