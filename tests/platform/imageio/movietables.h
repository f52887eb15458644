#pragma once

// What the movie tests and benchmarks share: a byte patch of an ffmpeg-made
// 3GP (or MP4) whose boxes are of version 0.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <algorithm>

// Makes the tables of an ffmpeg-made 3GP declare a million frames it does not
// hold: the one time-to-sample entry and the durations, and with constantSize
// also one sample size for a million samples in its one chunk.
inline bool declareMillionFrames(const QString &path, bool constantSize) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return false;
  QByteArray d    = file.readAll();
  const quint32 n = 1000000;
  const auto get  = [&](int at) { return qFromBigEndian<quint32>(d.constData() + at); };
  const auto put  = [&](int at, quint32 v) { qToBigEndian(v, d.data() + at); };
  // The tables are looked up in the top-level "moov" box, never in the
  // picture data, whose bytes may spell anything.
  int moov = 0;
  while (moov + 8 <= d.size() && d.mid(moov + 4, 4) != "moov" && get(moov) >= 8)
    moov += int(get(moov));
  if (moov + 8 > d.size()) return false;
  const auto box = [&](const char *name) { return d.indexOf(name, moov); };
  const int stts = box("stts"), mdhd = box("mdhd"), mvhd = box("mvhd");
  const int tkhd = box("tkhd"), stsz = box("stsz"), stsc = box("stsc");
  if (std::min({stts, mdhd, mvhd, tkhd, stsz, stsc}) < 0 || get(stts + 8) != 1 ||
      get(stsc + 8) != 1 || d[mdhd + 4] != 0 || d[mvhd + 4] != 0 || d[tkhd + 4] != 0)
    return false;
  const quint64 ticks = quint64(n) * get(stts + 16);
  const quint64 movie = ticks * get(mvhd + 16) / get(mdhd + 16);
  put(stts + 12, n);
  put(mdhd + 20, quint32(ticks));
  put(mvhd + 20, quint32(movie));
  put(tkhd + 24, quint32(movie));
  if (constantSize) {
    put(stsz + 8, 1);
    put(stsz + 12, n);
    put(stsc + 16, n);
  }
  return file.seek(0) && file.write(d) == d.size();
}

