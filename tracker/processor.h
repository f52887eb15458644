#pragma once

// A per-frame raster processor run on every frame the tracker loads. The
// tracker keeps its one processor inactive.

#include "traster.h"

#include <vector>

class Processor {
  bool m_active = true;

public:
  virtual ~Processor() = default;
  virtual void process(TRaster32P raster) = 0;
  virtual void draw() = 0;

  bool isActive() const { return m_active; }
  void setActive(bool active) { m_active = active; }
};

// Finds, row by row, the first column where the hue jumps.
class DummyProcessor final : public Processor {
  std::vector<int> m_dummyData;

public:
  void process(TRaster32P raster) override;
  void draw() override;
  const std::vector<int> &data() const { return m_dummyData; }
};
