#pragma once

// The viewer settings kept from one run to the next, shared by the panel title
// bars (which write them) and the viewers (which read them on every draw).
// Each is defined once, here in rooms/, so that the viewer, the flipbook and
// the title bars all see the same object.

#include "tenv.h"

// "SafeAreaName" (default "PR_safe"): the safe-area set of "safearea.ini".
extern TEnv::StringVar EnvSafeAreaName;
// "CameraViewTransparency" (default 100): the camera mask's opacity, percent.
extern TEnv::IntVar CameraViewTransparency;
// "ShowRuleOfThirds" (1), "ShowGoldenRatio" (0): the composition lines.
extern TEnv::IntVar ShowRuleOfThirds;
extern TEnv::IntVar ShowGoldenRatio;
// "ShowFieldGuide" (0): the field guide is drawn when it is 1.
extern TEnv::IntVar ShowFieldGuide;
// "GuideOpacity" (70): the composition lines' opacity, percent.
extern TEnv::IntVar GuideOpacity;
// "ShowSceneOverlay" (1): the scene overlay image is shown.
extern TEnv::IntVar ShowSceneOverlay;
// "ViewerPreviewBehavior" (0): which frames the viewer's preview renders.
extern TEnv::IntVar ViewerPreviewBehavior;
// "ShowSymmetryGuide" (0), "ShowPerspectiveGrids" (0): the drawing guides.
extern TEnv::IntVar ShowSymmetryGuide;
extern TEnv::IntVar ShowPerspectiveGrids;
