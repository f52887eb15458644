#pragma once

// Follows one rectangular region of a frame sequence: colour-histogram mean
// shift with a small search over size and kernel bandwidth, then template
// matching at half-pixel steps, whose distance says whether the region is
// visible, in a warning band or lost. Positions are columns from the left and
// rows from the top.

#include "predict3d.h"
#include "traster.h"

#include <string>
#include <vector>

struct ValuePixel {
  unsigned char r = 0, g = 0, b = 0;
};

struct NEIGHBOUR {
  short X = 0, Y = 0;
  float dist2 = 0;
  short X_old = 0, Y_old = 0;
};

class CObjectTracker {
public:
  struct OBJECT_SPECS {
    bool Status           = false;
    bool assignedAnObject = false;
    short dim_temp = 0, var_dim = 0;
    float threshold_distance = 0, threshold_distance_B = 0;
    short X = 0, Y = 0, W = 0, H = 0;
    short half_pixelx = 0, half_pixely = 0;
    short X_old = 0, Y_old = 0, W_old = 0, H_old = 0;
    std::vector<float> initHistogram;
    std::vector<float> weights_background;
    short X_temp = 0, Y_temp = 0, W_temp = 0, H_temp = 0;
  };

  short objID = 0;
  bool track  = true;

  CObjectTracker(int imageWidth, int imageHeight, bool colorImage, bool attBackground,
                 bool manOcclusion);
  virtual ~CObjectTracker();

  void ObjectTrackerInitObjectParameters(short id, short x, short y, short width, short height,
                                         short dim, short var_dim, float dist, float distB);
  void ObjeckTrackerHandlerByUser(const TRaster32P &frame);
  void FindNextLocation(const TRaster32P &frame);
  float Matching(const TRaster32P &frame, const TRaster32P &templateFrame);
  void updateTemp();

  NEIGHBOUR GetPosition() const;
  void SetPosition(short x, short y);
  const std::string &GetVisibility() const { return m_visible; }
  void SetVisibility(const std::string &visibility) { m_visible = visibility; }
  void SetInitials(const NEIGHBOUR &position);
  Predict3D::Point GetInitials() const { return initial; }
  void SetInit(bool on) { m_initialized = on; }
  bool GetInit() const { return m_initialized; }
  int GetKDist() const { return m_K_dist; }

  const OBJECT_SPECS &specs() const { return m_sTrackingObject; }
  int imageWidth() const { return m_nImageWidth; }
  int imageHeight() const { return m_nImageHeight; }

  // Building blocks; frames must be locked by the caller and at least the
  // constructed size.
  ValuePixel GetPixelValues(const TRaster32P &frame, int x, int y) const;
  int CheckEdgeExistence(const TRaster32P &frame, int x, int y) const;
  void FindHistogram(const TRaster32P &frame, float *histogram, float h);
  void FindHistogramBackground(const TRaster32P &frame, float *background);
  void FindWeightsBackground(const TRaster32P &frame);
  void FindWightsAndCOM(const TRaster32P &frame, const float *histogram);
  void UpdateInitialHistogram(const float *histogram);

private:
  OBJECT_SPECS m_sTrackingObject;
  int m_nImageWidth, m_nImageHeight;
  bool colorimage, att_background;
  int HISTOGRAM_LENGTH;
  bool man_occlusion;
  Predict3D::Point initial;
  bool m_initialized = false;
  std::string m_visible;
  int m_K_dist = 0;
  // The smallest size the size search may reach.
  short m_minW = 1, m_minH = 1;

  int binOf(const TRaster32P &frame, int x, int y) const;
  int colorBinOf(const TRaster32P &frame, int x, int y) const;
  double bhattacharyya(const float *histogram) const;
  void window(int &x0, int &y0, int &x1, int &y1) const;
};
