#include "levelframesselection.h"

void LevelFramesSelection::select(const TFrameId &fid, bool on) {
  if (on)
    m_selectedFrames.insert(fid);
  else
    m_selectedFrames.erase(fid);
}
