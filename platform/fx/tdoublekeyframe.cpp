#include "tdoublekeyframe.h"

#include "tstream.h"

#include <cmath>

TDoubleKeyframe::TDoubleKeyframe(double frame, double value)
    : m_type(Linear)
    , m_prevType(None)
    , m_frame(frame)
    , m_value(value)
    , m_isKeyframe(false)
    , m_step(1)
    , m_linkedHandles(true)
    , m_similarShapeOffset(0) {}

bool TDoubleKeyframe::isKeyframeBased(int type) {
  return type >= Constant && type <= Exponential;
}

void TDoubleKeyframe::saveData(TOStream &os) const {
  os.child("type") << int(m_type);
  os.child("prevType") << int(m_prevType);
  os.child("frame") << m_frame;
  os.child("value") << m_value;
  os.child("isKeyframe") << int(m_isKeyframe);
  os.child("step") << m_step;
  os.child("speedIn") << m_speedIn.x << m_speedIn.y;
  os.child("speedOut") << m_speedOut.x << m_speedOut.y;
  os.child("linkedHandles") << int(m_linkedHandles);
  os.child("expression") << m_expressionText;
  os.child("file") << m_fileParams.m_path << m_fileParams.m_fieldIndex;
  os.child("unit") << m_unitName;
  os.child("similarShapeOffset") << m_similarShapeOffset;
}

void TDoubleKeyframe::loadData(TIStream &is) {
  TDoubleKeyframe k;
  auto readType = [&is](Type &type) {
    int v;
    is >> v;
    if (v < None || v > SimilarShape) is.throwError("unknown keyframe type " + std::to_string(v));
    type = Type(v);
  };
  std::string tag;
  int flag;
  while (is.matchTag(tag)) {
    if (tag == "type") {
      readType(k.m_type);
    } else if (tag == "prevType") {
      readType(k.m_prevType);
    } else if (tag == "frame") {
      is >> k.m_frame;
      // frames order the keyframes: NaN or infinity would break that order
      if (!std::isfinite(k.m_frame)) is.throwError("a keyframe needs a finite frame");
    } else if (tag == "value") {
      is >> k.m_value;
      if (std::isnan(k.m_value)) is.throwError("a keyframe value is not a number");
    } else if (tag == "isKeyframe") {
      is >> flag;
      k.m_isKeyframe = flag != 0;
    } else if (tag == "step") {
      is >> k.m_step;
      if (k.m_step < 1) is.throwError("a keyframe step must be at least 1");
    } else if (tag == "speedIn") {
      is >> k.m_speedIn.x >> k.m_speedIn.y;
    } else if (tag == "speedOut") {
      is >> k.m_speedOut.x >> k.m_speedOut.y;
    } else if (tag == "linkedHandles") {
      is >> flag;
      k.m_linkedHandles = flag != 0;
    } else if (tag == "expression") {
      is >> k.m_expressionText;
    } else if (tag == "file") {
      is >> k.m_fileParams.m_path >> k.m_fileParams.m_fieldIndex;
    } else if (tag == "unit") {
      is >> k.m_unitName;
    } else if (tag == "similarShapeOffset") {
      is >> k.m_similarShapeOffset;
    }
    is.closeChild();
  }
  *this = k;
}
