#include "previewfxmanager.h"

PreviewFxManager::PreviewFxManager() = default;
PreviewFxManager::~PreviewFxManager() = default;
PreviewFxManager *PreviewFxManager::instance() {
  static PreviewFxManager manager;
  return &manager;
}
FlipBook *PreviewFxManager::showNewPreview(TFxP, bool) { return nullptr; }
void PreviewFxManager::refreshView(TFxP) {}
void PreviewFxManager::reset(bool) {}
void PreviewFxManager::reset(TFxP) {}
void PreviewFxManager::suspendRendering(bool) {}
bool PreviewFxManager::isRenderingSuspended() { return false; }
void PreviewFxManager::addPreviewCommands(FlipBook *, QMenu *) {}
