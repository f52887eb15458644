#include "sceneviewer.h"

TRectD SceneViewer::getPreviewRect() const { return TRectD(); }
void SceneViewer::onRenderStarted(int frame) {}
void SceneViewer::onRenderCompleted(int frame) {}
void SceneViewer::onPreviewUpdate() {}
void SceneViewer::setVisual(const ImagePainter::VisualSettings &settings) {}
void SceneViewer::enablePreview(int previewMode) {}
void SceneViewer::freeze(bool on) {}
void SceneViewer::regeneratePreviewFrame() {}
void SceneViewer::regeneratePreview() {}
void SceneViewer::drawPreview() {}
