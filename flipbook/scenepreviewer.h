#pragma once

// The scene previewers behind Previewer::instance(): frames of the current
// scene rendered on worker threads as the camera (or the sub-camera's
// interest rectangle) sees them, cached by frame and render settings.

#include "previewer.h"
#include "tfx.h"

#include <functional>

class KravoScene;
class TXsheet;

// Makes the camera and sub-camera previewers and installs them; once. They
// live as long as the application object.
void installScenePreviewers();

// What the previewers render for a row of the xsheet: the scene's frame fx
// (buildSceneFx) unless replaced; an empty builder restores it.
typedef std::function<TFxP(KravoScene *scene, TXsheet *xsh, int row, int shrink)>
    ScenePreviewFxBuilder;
void setScenePreviewFxBuilder(const ScenePreviewFxBuilder &builder);

// How long the previewers wait after the last edit before they render again
// what their viewers showed.
extern const int kScenePreviewRefreshDelayMs;
