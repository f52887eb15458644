#pragma once

// A peg-hole field guide: where the centre hole sits and how the holes are
// spaced, used to align scanned drawings.

#include <string>

class FDG_INFO {
public:
  std::string m_name;
  int ctr_type                 = 0;
  double ctr_x                 = 0;
  double ctr_y                 = 0;
  double ctr_angle             = 0;
  double ctr_skew              = 0;
  double dist_ctr_to_ctr_hole  = 0;
  double dist_ctr_hole_to_edge = 0;
};
