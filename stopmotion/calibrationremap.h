#pragma once

// The camera back-ends correct lens distortion with undistortion maps made
// for one image size; an image of another size stays as it is, since maps of
// the wrong size would move its pixels to the wrong places.

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

// Undistorts image in place (its pixels stay where they are) when the maps
// are made for its size; true when it did.
inline bool remapWithCalibration(cv::Mat &image, const cv::Mat &mapX, const cv::Mat &mapY) {
  if (image.empty() || mapX.size() != image.size() || mapY.size() != image.size()) return false;
  cv::remap(image.clone(), image, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
            cv::Scalar::all(0));
  return true;
}
