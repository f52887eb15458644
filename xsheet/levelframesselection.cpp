#include "levelframesselection.h"

void LevelFramesSelection::select(const TFrameId &fid, bool on) {
  if (on)
    m_selectedFids.insert(fid);
  else
    m_selectedFids.erase(fid);
}
