#pragma once

// What a level keeps of a frame's image without holding the image: its size,
// resolution, pixel depth and the box of its drawn pixels.

#include "tgeometry.h"

class TImage;

struct ImageInfo {
  int m_lx = 0, m_ly = 0;          // pixels; 0 for an image without a raster
  double m_dpix = 0, m_dpiy = 0;   // 0 when the image has none
  int m_bpp = 0;                   // bits per pixel; 0 for a vector image
  TRect m_savebox;                 // drawn pixels, in raster coordinates
  TRectD m_bbox;                   // the image's own bounding box
  bool m_valid = false;            // filled from an image
};

class ImageBuilder {
public:
  // Fills info from image (nothing for a null image, which leaves info
  // invalid). A raster kind gives its size, dpi, depth and save box; a vector
  // or mesh image only its bounding box.
  static void setImageInfo(ImageInfo &info, const TImage *image);
};
