#include "trasterfx.h"

#include "trendersettings.h"

TRasterFx::TRasterFx() = default;

TRasterFx::~TRasterFx() = default;

void TRasterFx::compute(TTile &tile, double frame, const TRenderSettings &info) {
  if (info.m_isCanceled && *info.m_isCanceled) return;
  doCompute(tile, frame, info);
}

bool TRasterFx::getBBox(double frame, TRectD &bbox, const TRenderSettings &info) {
  return doGetBBox(frame, bbox, info);
}

void TRasterFx::doCompute(TTile &tile, double frame, const TRenderSettings &info) {
  if (getInputPortCount() == 0) return;
  TRasterFxP input(getInputPort(0)->getFx());
  if (input) input->compute(tile, frame, info);
}

bool TRasterFx::doGetBBox(double frame, TRectD &bbox, const TRenderSettings &info) {
  if (getInputPortCount() == 0) return false;
  TRasterFxP input(getInputPort(0)->getFx());
  return input && input->getBBox(frame, bbox, info);
}
