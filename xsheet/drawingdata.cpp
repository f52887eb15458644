#include "drawingdata.h"

DrawingData::DrawingData() {}
DrawingData::~DrawingData() {}
DrawingData *DrawingData::clone() const { return new DrawingData(); }
void DrawingData::setLevelFrames(TXshSimpleLevel *, std::set<TFrameId> &) {}
bool DrawingData::getLevelFrames(TXshSimpleLevel *, std::set<TFrameId> &, ImageSetType, bool,
                                 bool &, bool) const {
  return false;
}
void DrawingData::getFrames(std::set<TFrameId> &) const {}
TXshSimpleLevel *DrawingData::getLevel() const { return nullptr; }
