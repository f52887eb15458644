#include "viewersettings.h"

TEnv::StringVar EnvSafeAreaName("SafeAreaName", "PR_safe");
TEnv::IntVar CameraViewTransparency("CameraViewTransparency", 100);
TEnv::IntVar ShowRuleOfThirds("ShowRuleOfThirds", 1);
TEnv::IntVar ShowGoldenRatio("ShowGoldenRatio", 0);
TEnv::IntVar ShowFieldGuide("ShowFieldGuide", 0);
TEnv::IntVar GuideOpacity("GuideOpacity", 70);
TEnv::IntVar ShowSceneOverlay("ShowSceneOverlay", 1);
TEnv::IntVar ViewerPreviewBehavior("ViewerPreviewBehavior", 0);
TEnv::IntVar ShowSymmetryGuide("ShowSymmetryGuide", 0);
TEnv::IntVar ShowPerspectiveGrids("ShowPerspectiveGrids", 0);
