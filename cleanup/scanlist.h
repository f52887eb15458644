#pragma once

// The drawings a scan is to fill: the frames of the selected cells that
// belong to levels that can hold scans, grouped by level, and the storing of
// a scanned image into its frame.

#include "timage.h"
#include "tfilepath.h"

#include <string>
#include <vector>

class TXshSimpleLevel;

class ScanListFrame {
public:
  ScanListFrame();
  ScanListFrame(TXshSimpleLevel *xl, const TFrameId &fid);
  ScanListFrame(const ScanListFrame &src);
  ScanListFrame &operator=(ScanListFrame src);
  ~ScanListFrame();

  TXshSimpleLevel *getLevel() const { return m_xl; }
  TFrameId getFrameId() const { return m_fid; }
  std::wstring getLevelName() const;
  std::wstring getName() const;

  // Writes the scan to the level's scanned path (else its own path) and puts
  // it into the level; isBW marks a one-bit scan.
  void setRasterImage(const TRasterImageP &ras, bool isBW) const;

private:
  // Counted by hand: the entry keeps its level alive.
  TXshSimpleLevel *m_xl = nullptr;
  TFrameId m_fid;
};

class ScanList {
public:
  ScanList() = default;

  // Rebuilt from the current cell selection.
  void update(bool includeScannedFrames);
  bool areScannedFramesSelected();

  int getFrameCount() const { return int(m_frames.size()); }
  const ScanListFrame &getFrame(int index) const { return m_frames[size_t(index)]; }
  void addFrame(const ScanListFrame &frame) { m_frames.push_back(frame); }

private:
  std::vector<ScanListFrame> m_frames;
};
