#pragma once
// A previewer whose rendered frames the test gives: a frame is ready once it
// is in m_frames.

#include "previewer.h"
#include "traster.h"

#include <map>

namespace {

class ReadyFramesPreviewer final : public Previewer {
public:
  std::map<int, TRaster32P> m_frames;
  bool isFrameReady(int frame) const override { return m_frames.count(frame) > 0; }
  TRaster32P getRaster(int frame, bool) const override {
    auto it = m_frames.find(frame);
    return it == m_frames.end() ? TRaster32P() : it->second;
  }
};

}  // namespace
