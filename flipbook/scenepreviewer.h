#pragma once

// The scene previewers behind Previewer::instance(): frames of the current
// scene rendered on worker threads as the camera (or the sub-camera's
// interest rectangle) sees them, cached by frame and render settings.

#include "previewer.h"

// Makes the camera and sub-camera previewers and installs them; once.
void installScenePreviewers();
