#pragma once

// A listener of a render: receives its results. Every notification that a
// port does not override does nothing.

class TRenderPort {
public:
  TRenderPort() = default;
  virtual ~TRenderPort() = default;

  virtual void onRenderFinished(bool isCanceled = false) {}
};
