#pragma once

// Automatic inbetweens between two vector drawings: the k-th stroke of the
// first drawing moves to the k-th stroke of the second.

#include "timage.h"

class TInbetween {
public:
  enum TweenAlgorithm {
    LinearInterpolation    = 0,
    EaseInInterpolation    = 1,
    EaseOutInterpolation   = 2,
    EaseInOutInterpolation = 3
  };

  // Keeps copies of the two drawings: later edits of them change no tween.
  TInbetween(const TVectorImageP &firstImage, const TVectorImageP &lastImage);
  ~TInbetween();

  // A new drawing at t, from 0 (the first drawing) to 1 (the last one), with
  // the first drawing's palette. Paired strokes move point by point (a
  // stroke with fewer points is resampled along its length first); a stroke
  // without a partner shows while its own drawing is the nearer one.
  TVectorImageP tween(double t) const;

  // The eased position of a linear position t in [0, 1] (clamped): ease in
  // starts slowly, ease out ends slowly, ease in-out does both; all keep 0
  // and 1 in place.
  static double interpolation(double t, TweenAlgorithm algorithm);

private:
  TVectorImageP m_firstImage, m_lastImage;

  TInbetween(const TInbetween &)            = delete;
  TInbetween &operator=(const TInbetween &) = delete;
};
