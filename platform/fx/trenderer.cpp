#include "trenderer.h"

// Until the threaded renderer lands: nothing is rendered.

class TRenderer::Imp {};

TRenderer::TRenderer(int) : m_imp(new Imp) {}
TRenderer::~TRenderer() = default;
void TRenderer::addPort(TRenderPort *) {}
void TRenderer::removePort(TRenderPort *) {}
void TRenderer::setThreadsCount(int) {}
int TRenderer::getThreadsCount() const { return 1; }
unsigned long TRenderer::startRendering(const RenderDataVector &) { return 0; }
void TRenderer::abortRendering(unsigned long) {}
bool TRenderer::isAborted(unsigned long) const { return false; }
void TRenderer::stopRendering(bool) {}
bool TRenderer::isRendering() const { return false; }
TRasterP TRenderer::renderFrame(const TFxP &, double, const TRenderSettings &) { return TRasterP(); }
