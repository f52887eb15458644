#pragma once

// The scene viewer's commands that live for the whole run: the view toggles
// whose state the viewer's drawing reads, and the settings shared with the
// viewer panels. The handlers act on what is current in the application
// (the active viewer, the current tool, xsheet, scene and onion-skin mask),
// never on one viewer of their own.

#include "commandmanager.h"
#include "tenv.h"
#include "viewersettings.h"

// A command handler that keeps an on/off state; each trigger flips it and
// asks every view to redraw (the scene-changed notice).
class ToggleCommandHandler final : public MenuItemHandler {
public:
  // afterToggle, when given, runs after each flip with the new state.
  ToggleCommandHandler(CommandId id, bool startStatus, void (*afterToggle)(bool on) = nullptr);

  bool getStatus() const { return m_status != 0; }
  void setStatus(bool status) { m_status = status ? 1 : 0; }

  void execute() override;

private:
  int m_status;
  void (*m_afterToggle)(bool on);
};

// The view toggles, all off at start; the command catalogue triggers the
// ones remembered as on while it creates them.
extern ToggleCommandHandler viewTableToggle;         // MI_ViewTable
extern ToggleCommandHandler editInPlaceToggle;       // MI_ToggleEditInPlace
extern ToggleCommandHandler fieldGuideToggle;        // MI_FieldGuide
extern ToggleCommandHandler safeAreaToggle;          // MI_SafeArea
extern ToggleCommandHandler rasterizePliToggle;      // MI_RasterizePli
extern ToggleCommandHandler symmetryGuideToggle;     // MI_ShowSymmetryGuide
extern ToggleCommandHandler perspectiveGridsToggle;  // MI_ShowPerspectiveGrids
extern ToggleCommandHandler viewClcToggle;           // MI_ViewColorcard
extern ToggleCommandHandler viewCameraToggle;        // MI_ViewCamera
extern ToggleCommandHandler viewBBoxToggle;          // MI_ViewBBox
extern ToggleCommandHandler viewGuideToggle;         // MI_ViewGuide
extern ToggleCommandHandler viewRulerToggle;         // MI_ViewRuler

// "ShowSceneOverlay" and "ViewerPreviewBehavior" are defined with the other
// viewer settings (viewersettings.h); the second is also known by this name.
extern TEnv::IntVar &EnvViewerPreviewBehavior;

namespace ViewerCommands {

// The guided-drawing type that switching MI_VectorGuidedDrawing to checked
// stores, given the stored one: a type already chosen (1 closest, 2
// farthest, 3 all) stays, anything else becomes 1. Unchecked stores 0.
int guidedDrawingTypeFor(bool checked, int storedType);

}  // namespace ViewerCommands
