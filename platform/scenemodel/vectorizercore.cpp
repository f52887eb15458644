#include "vectorizercore.h"

#include "tpalette.h"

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
    TVectorImageP result(new TVectorImage);
    result->setPalette(palette);
    return result;
  }
  return engineState().engine.load()(image, configuration, palette, m_canceled,
                                     [this](int done, int total) { emit partialDone(done, total); });
}
