#include "movierenderer.h"

#include "kravoscene.h"
#include "toutputproperties.h"
#include "trendersettings.h"

class MovieRenderer::Imp {};

MovieRenderer::MovieRenderer(KravoScene *, const TFilePath &, int) : m_imp(new Imp) {}
MovieRenderer::~MovieRenderer() = default;
void MovieRenderer::setRenderSettings(const TRenderSettings &) {}
void MovieRenderer::setOutputProperties(const TOutputProperties &) {}
void MovieRenderer::enableSound(bool) {}
void MovieRenderer::addFrame(double, const TFxPair &) {}
void MovieRenderer::addSceneFrames(int, int, int) {}
int MovieRenderer::getFrameCount() const { return 0; }
void MovieRenderer::addListener(Listener *) {}
void MovieRenderer::removeListener(Listener *) {}
void MovieRenderer::start() {}
void MovieRenderer::cancel() {}
bool MovieRenderer::isRunning() const { return false; }

TFilePath getSceneOutputPath(KravoScene *, const TOutputProperties &op) { return op.getPath(); }
