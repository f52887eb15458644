#include "vectorizercore.h"

#include "tpalette.h"

#include <QtGlobal>

#include <mutex>

namespace {

struct EngineState {
  std::mutex mutex;  // loads one at a time
  std::atomic<VectorizerCore::Engine> engine{nullptr};
  bool (*load)() = nullptr;
};

EngineState &engineState() {
  static EngineState s;
  return s;
}

}  // namespace

void VectorizerCore::installEngine(Engine engine) { engineState().engine = engine; }

bool VectorizerCore::hasEngine() { return engineState().engine != nullptr; }

void VectorizerCore::setEngineLoader(bool (*load)()) {
  std::lock_guard<std::mutex> lock(engineState().mutex);
  engineState().load = load;
}

bool VectorizerCore::engineAvailable() {
  EngineState &s = engineState();
  if (s.engine) return true;
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.engine && s.load) s.load();
  return s.engine != nullptr;
}

TVectorImageP VectorizerCore::vectorize(const TImageP &image,
                                        const VectorizerConfiguration &configuration,
                                        TPalette *palette) {
  const TKravoImageP cm  = image;
  const TRasterImageP ri = image;
  if (!cm && !ri) return TVectorImageP();
  if (!engineAvailable()) {
    // No picture rather than an empty one: callers must not take a drawing
    // that was never traced for one with nothing in it. The loader has told
    // the user why; without a loader nobody has.
    bool (*load)() = nullptr;
    {
      std::lock_guard<std::mutex> lock(engineState().mutex);
      load = engineState().load;
    }
    if (!load)
      qCritical("VectorizerCore: no tracing engine: link quilbo_platform_vectorizer or load "
                "its module before tracing");
    return TVectorImageP();
  }
  return engineState().engine.load()(image, configuration, palette, m_canceled,
                                     [this](int done, int total) { emit partialDone(done, total); });
}
