#include "scenepreviewer.h"

void installScenePreviewers() {}
