#include "strokesdata.h"

StrokesData::StrokesData(TVectorImage *image) : m_image(image) {}

StrokesData::~StrokesData() {}

StrokesData *StrokesData::clone() const {
  if (!m_image) return new StrokesData();
  TVectorImageP copy(m_image->cloneImage());
  return new StrokesData(copy.getPointer());
}
