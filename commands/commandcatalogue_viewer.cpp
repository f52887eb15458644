#include "commandcatalogue.h"

#include "commanddefinition.h"

#include <QAction>
#include <QWidget>

using namespace CommandCatalogue;

namespace {

// From the viewer commands to the held scrub key, in definition order.
const Command kViewerCommands[] = {
    {"T_Zoomin", ZoomCommandType, "Zoom In", "+", "", {}},
    {"T_Zoomout", ZoomCommandType, "Zoom Out", "-", "", {}},
    {"T_ViewReset", ZoomCommandType, "Reset View", "Alt+0", "", {}},
    {"T_ZoomFit", ZoomCommandType, "Fit to Window", "Alt+9", "", {}},
    {"T_ZoomReset", ZoomCommandType, "Reset Zoom", "", "", {}},
    {"T_RotateReset", ZoomCommandType, "Reset Rotation", "", "", {}},
    {"T_PositionReset", ZoomCommandType, "Reset Position", "", "", {}},
    {"T_ActualPixelSize", ZoomCommandType, "Actual Pixel Size", "N", "", {}},
    {"T_FlipX", ZoomCommandType, "Flip Viewer Horizontally", "", "", {}},
    {"T_FlipY", ZoomCommandType, "Flip Viewer Vertically", "", "", {}},
    {"T_ShowHideFullScreen", ZoomCommandType, "Show//Hide Full Screen", "Alt+F", "", {}},
    {"MI_CompareToSnapshot", ZoomCommandType, "Compare to Snapshot", "", "", {}},
    {"MI_ZoomInAndFitPanel", ZoomCommandType, "Zoom In And Fit Floating Panel", "Ctrl+Alt++", "",
     {}},
    {"MI_ZoomOutAndFitPanel", ZoomCommandType, "Zoom Out And Fit Floating Panel", "Ctrl+Alt+-", "",
     {}},
    {"MI_ShowStatusBar", MenuViewCommandType, "&Show Status Bar", "", "",
     {}, Make::Toggle, Start::Variable, "ShowStatusBarAction", 1},
    {"MI_ToggleTransparent", MenuViewCommandType, "&Toggle Transparency", "", "", {}, Make::Toggle},
    {"VB_ViewReset", VisualizationButtonCommandType, "Reset View", "", "reset", {}},
    {"VB_ZoomFit", VisualizationButtonCommandType, "Fit to Window", "", "fit_to_window", {}},
    {"VB_ZoomReset", VisualizationButtonCommandType, "Reset Zoom", "", "zoom_reset", {}},
    {"VB_RotateReset", VisualizationButtonCommandType, "Reset Rotation", "", "rotate_reset", {}},
    {"VB_PositionReset", VisualizationButtonCommandType, "Reset Position", "", "", {}},
    {"VB_ActualPixelSize", VisualizationButtonCommandType,
     "Actual Pixel Size", "", "actual_pixel_size",
     {}},
    {"VB_FlipX", VisualizationButtonCommandType, "Flip Viewer Horizontally", "", "fliphoriz", {}},
    {"VB_FlipY", VisualizationButtonCommandType, "Flip Viewer Vertically", "", "flipvert", {}},
    {"MI_TouchGestureControl", MiscCommandType, "&Touch Gesture Control", "", "touch",
     {}, Make::Toggle, Start::Variable, "TouchGestureControl", 0},
    {"MI_CameraStage", MiscCommandType, "&Camera Settings...", "", "", {}, Make::Misc},
    {"MI_RefreshTree", MiscCommandType, "Refresh Folder Tree", "", "", {}, Make::Misc},
    {"A_FxSchematicToggle", MiscCommandType, "Toggle FX/Stage schematic", "", "", {}, Make::Misc},
    {"MI_RedChannel", RGBACommandType, "Red Channel", "", "", {}},
    {"MI_GreenChannel", RGBACommandType, "Green Channel", "", "", {}},
    {"MI_BlueChannel", RGBACommandType, "Blue Channel", "", "", {}},
    {"MI_MatteChannel", RGBACommandType, "Alpha Channel", "", "", {}},
    {"MI_RedChannelGreyscale", RGBACommandType, "Red Channel Greyscale", "", "", {}},
    {"MI_GreenChannelGreyscale", RGBACommandType, "Green Channel Greyscale", "", "", {}},
    {"MI_BlueChannelGreyscale", RGBACommandType, "Blue Channel Greyscale", "", "", {}},
    {"MI_StopMotionExportImageSequence", StopMotionCommandType,
     "&Export Stop Motion Image Sequence", "", "export_smimages",
     {"Exports the full resolution stop motion image sequence.",
      "This is especially useful if using a DSLR camera."}},
    {"MI_StopMotionCapture", StopMotionCommandType, "Capture Stop Motion Frame", "", "", {}},
    {"MI_StopMotionRaiseOpacity", StopMotionCommandType, "Raise Stop Motion Opacity", "", "", {}},
    {"MI_StopMotionLowerOpacity", StopMotionCommandType, "Lower Stop Motion Opacity", "", "", {}},
    {"MI_StopMotionToggleLiveView", StopMotionCommandType, "Toggle Stop Motion Live View", "", "",
     {}},
    {"MI_StopMotionToggleZoom", StopMotionCommandType, "Toggle Stop Motion Zoom", "", "", {}},
    {"MI_StopMotionPickFocusCheck", StopMotionCommandType, "Pick Focus Check Location", "", "", {}},
    {"MI_StopMotionLowerSubsampling", StopMotionCommandType,
     "Lower Stop Motion Level Subsampling", "", "",
     {}},
    {"MI_StopMotionRaiseSubsampling", StopMotionCommandType,
     "Raise Stop Motion Level Subsampling", "", "",
     {}},
    {"MI_StopMotionJumpToCamera", StopMotionCommandType, "Go to Stop Motion Insert Frame", "", "",
     {}},
    {"MI_StopMotionRemoveFrame", StopMotionCommandType,
     "Remove frame before Stop Motion Camera", "", "",
     {}},
    {"MI_StopMotionNextFrame", StopMotionCommandType,
     "Next Frame including Stop Motion Camera", "", "",
     {}},
    {"MI_StopMotionToggleUseLiveViewImages", StopMotionCommandType,
     "Show original live view images.", "", "",
     {}},
    {"T_Scrub", SpecialModifierKeyType, "Viewer Scrub", "#", "", {}},
};

}  // namespace

void CommandCatalogue::defineViewerCommands(QWidget *owner) {
  defineTable(owner, kViewerCommands);

  CommandManager *manager = CommandManager::instance();
  manager->setToggleTexts("T_ShowHideFullScreen", mainWindowTr("Full Screen Mode"),
                          mainWindowTr("Exit Full Screen Mode"));
  // After the start trigger, so a toggle that starts checked does not call them.
  if (QAction *action = manager->getAction("MI_ShowStatusBar"))
    connectToOwner(action, SIGNAL(triggered(bool)), owner, SLOT(toggleStatusBar(bool)));
  if (QAction *action = manager->getAction("MI_ToggleTransparent"))
    connectToOwner(action, SIGNAL(triggered(bool)), owner, SLOT(toggleTransparency(bool)));
  if (QAction *action = manager->getAction("MI_TouchGestureControl")) action->setEnabled(true);
  if (QAction *action = manager->getAction("MI_RefreshTree"))
    action->setIconText(mainWindowTr("Refresh"));
}
