#pragma once

// One keyframe of an animatable double parameter, with the segment that
// starts at it.

#include "tfilepath.h"
#include "tgeometry.h"

#include <string>

class TIStream;
class TOStream;

class TDoubleKeyframe {
public:
  enum Type {
    None                = 0,
    Constant            = 1,
    Linear              = 2,
    SpeedInOut          = 3,
    EaseInOut           = 4,
    EaseInOutPercentage = 5,
    Exponential         = 6,
    Expression          = 7,
    File                = 8,
    SimilarShape        = 9
  };

  class FileParams {
  public:
    TFilePath m_path;
    int m_fieldIndex = 0;
  };

  Type m_type;
  Type m_prevType;
  double m_frame;
  double m_value;
  bool m_isKeyframe;
  int m_step;
  TPointD m_speedIn;
  TPointD m_speedOut;
  bool m_linkedHandles;
  std::string m_expressionText;
  FileParams m_fileParams;
  std::string m_unitName;
  double m_similarShapeOffset;

  TDoubleKeyframe(double frame = 0, double value = 0);

  bool operator<(const TDoubleKeyframe &k) const { return m_frame < k.m_frame; }

  // True for the segment types whose values come from the keyframes at their
  // ends; expression, file and similar-shape segments compute their own.
  static bool isKeyframeBased(int type);

  // Every field as a child element of the element the caller opened.
  void saveData(TOStream &os) const;
  // Reads the fields up to the end of the current element; fields not found
  // keep the defaults. Throws TException for a type or step it cannot hold,
  // leaving the keyframe as it was.
  void loadData(TIStream &is);
};
