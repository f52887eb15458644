#include "viewercommands.h"

#include "childstack.h"
#include "kravocheck.h"
#include "kravoscene.h"
#include "onionskinmask.h"
#include "onionskinmaskgui.h"
#include "preferences.h"
#include "previewer.h"
#include "sceneviewer.h"
#include "tapp.h"
#include "timage.h"
#include "tonionskinmaskhandle.h"
#include "toolhandle.h"
#include "tscenehandle.h"
#include "ttool.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QAction>
#include <QApplication>

#include <functional>

#include <string>

ToggleCommandHandler::ToggleCommandHandler(CommandId id, bool startStatus,
                                           void (*afterToggle)(bool on))
    : MenuItemHandler(id), m_status(startStatus ? 1 : 0), m_afterToggle(afterToggle) {}

// Only the views change: every viewer redraws and reads the new state; the
// scene itself is not modified.
void ToggleCommandHandler::execute() {
  m_status = m_status ? 0 : 1;
  TApp::instance()->getCurrentScene()->notifySceneChanged(false);
  if (m_afterToggle) m_afterToggle(m_status != 0);
}

namespace {

// Outside a sub-scene the views show no difference: the status bar tells
// what the toggle changed.
void tellEditInPlace(bool on) {
  TApp *app         = TApp::instance();
  KravoScene *scene = app->getCurrentScene()->getScene();
  if (scene && scene->getChildStack() && scene->getChildStack()->getAncestorCount() > 0) return;
  app->showMessage(on ? QObject::tr("Edit In Place is on: the rest of the scene shows while you "
                                    "edit inside a sub-scene.")
                      : QObject::tr("Edit In Place is off: only the sub-scene shows while you "
                                    "edit inside it."),
                   5000);
}

}  // namespace

ToggleCommandHandler viewTableToggle("MI_ViewTable", false);
ToggleCommandHandler editInPlaceToggle("MI_ToggleEditInPlace", false, &tellEditInPlace);
ToggleCommandHandler fieldGuideToggle("MI_FieldGuide", false);
ToggleCommandHandler safeAreaToggle("MI_SafeArea", false);
ToggleCommandHandler rasterizePliToggle("MI_RasterizePli", false);
// The drawing reads "ShowSymmetryGuide" and "ShowPerspectiveGrids", which the
// main window keeps; these two only make the views redraw.
ToggleCommandHandler symmetryGuideToggle("MI_ShowSymmetryGuide", false);
ToggleCommandHandler perspectiveGridsToggle("MI_ShowPerspectiveGrids", false);
ToggleCommandHandler viewClcToggle("MI_ViewColorcard", false);
ToggleCommandHandler viewCameraToggle("MI_ViewCamera", false);
ToggleCommandHandler viewBBoxToggle("MI_ViewBBox", false);
ToggleCommandHandler viewGuideToggle("MI_ViewGuide", false);
ToggleCommandHandler viewRulerToggle("MI_ViewRuler", false);

TEnv::IntVar &EnvViewerPreviewBehavior = ViewerPreviewBehavior;

int ViewerCommands::guidedDrawingTypeFor(bool checked, int storedType) {
  if (!checked) return 0;
  return storedType >= 1 && storedType <= 3 ? storedType : 1;
}

namespace {

// A command that does not exist counts as unchecked.
bool viewerCommandChecked(CommandId id) {
  QAction *action = CommandManager::instance()->getAction(id);
  return action && action->isChecked();
}

SceneViewer *viewerCommandsActiveViewer() {
  return dynamic_cast<SceneViewer *>(TApp::instance()->getActiveViewer());
}

// Display checks: bits of the program's check mask, then fresh icons.

class DisplayCheckCommand : public MenuItemHandler {
public:
  DisplayCheckCommand(CommandId id, int toggled, int cleared = 0)
      : MenuItemHandler(id), m_toggled(toggled), m_cleared(cleared) {}

  void execute() override {
    KravoCheck *checks = KravoCheck::instance();
    checks->toggle(m_toggled);
    checks->setChecks(checks->getChecks() & ~m_cleared);
    invalidateIcons();
  }

private:
  int m_toggled, m_cleared;
};

class TCheckToggleCommand final : public DisplayCheckCommand {
public:
  TCheckToggleCommand() : DisplayCheckCommand("MI_TCheck", KravoCheck::eTransparency) {}
} tCheckToggleCommand;

// The two ink checks exclude each other.
class ICheckToggleCommand final : public DisplayCheckCommand {
public:
  ICheckToggleCommand() : DisplayCheckCommand("MI_ICheck", KravoCheck::eInk, KravoCheck::eInk1) {}
} iCheckToggleCommand;

class Ink1CheckToggleCommand final : public DisplayCheckCommand {
public:
  Ink1CheckToggleCommand()
      : DisplayCheckCommand("MI_Ink1Check", KravoCheck::eInk1, KravoCheck::eInk) {}
} ink1CheckToggleCommand;

class PCheckToggleCommand final : public DisplayCheckCommand {
public:
  PCheckToggleCommand() : DisplayCheckCommand("MI_PCheck", KravoCheck::ePaint) {}
} pCheckToggleCommand;

class BCheckToggleCommand final : public DisplayCheckCommand {
public:
  BCheckToggleCommand() : DisplayCheckCommand("MI_BCheck", KravoCheck::eBlackBg) {}
} bCheckToggleCommand;

class TAutocloseToggleCommand final : public DisplayCheckCommand {
public:
  TAutocloseToggleCommand() : DisplayCheckCommand("MI_ACheck", KravoCheck::eAutoclose) {}
} autocloseToggleCommand;

class TGapToggleCommand final : public DisplayCheckCommand {
public:
  TGapToggleCommand() : DisplayCheckCommand("MI_GCheck", KravoCheck::eGap) {}
} gapToggleCommand;

class TInksOnlyToggleCommand final : public DisplayCheckCommand {
public:
  TInksOnlyToggleCommand() : DisplayCheckCommand("MI_IOnly", KravoCheck::eInksOnly) {}
} inksOnlyToggleCommand;

// View commands: one operation of the active viewer, nothing without one.

class ViewerOperationCommand : public MenuItemHandler {
public:
  typedef void (SceneViewer::*Operation)();
  ViewerOperationCommand(CommandId id, Operation operation)
      : MenuItemHandler(id), m_operation(operation) {}

  void execute() override {
    if (SceneViewer *viewer = viewerCommandsActiveViewer()) (viewer->*m_operation)();
  }

private:
  Operation m_operation;
};

class TViewResetCommand final : public ViewerOperationCommand {
public:
  TViewResetCommand() : ViewerOperationCommand("VB_ViewReset", &SceneViewer::resetSceneViewer) {}
} viewResetCommand;

class TZoomResetCommand final : public ViewerOperationCommand {
public:
  TZoomResetCommand() : ViewerOperationCommand("VB_ZoomReset", &SceneViewer::resetZoom) {}
} zoomResetCommand;

class TZoomFitCommand final : public ViewerOperationCommand {
public:
  TZoomFitCommand() : ViewerOperationCommand("VB_ZoomFit", &SceneViewer::fitToCamera) {}
} zoomFitCommand;

class TActualPixelSizeCommand final : public ViewerOperationCommand {
public:
  TActualPixelSizeCommand()
      : ViewerOperationCommand("VB_ActualPixelSize", &SceneViewer::setActualPixelSize) {}
} actualPixelSizeCommand;

class TFlipViewerXCommand final : public ViewerOperationCommand {
public:
  TFlipViewerXCommand() : ViewerOperationCommand("VB_FlipX", &SceneViewer::flipX) {}
} flipViewerXCommand;

class TFlipViewerYCommand final : public ViewerOperationCommand {
public:
  TFlipViewerYCommand() : ViewerOperationCommand("VB_FlipY", &SceneViewer::flipY) {}
} flipViewerYCommand;

class TRotateResetCommand final : public ViewerOperationCommand {
public:
  TRotateResetCommand() : ViewerOperationCommand("VB_RotateReset", &SceneViewer::resetRotation) {}
} rotateResetCommand;

class TPositionResetCommand final : public ViewerOperationCommand {
public:
  TPositionResetCommand()
      : ViewerOperationCommand("VB_PositionReset", &SceneViewer::resetPosition) {}
} positionResetCommand;

// Switching the command on keeps a guided type already chosen in the
// guided-drawing panel (farthest or all frames); the command is triggered
// at every start while the type is above 0, so writing 1 there would lose
// the user's choice each time the program starts.
class TVectorGuidedDrawingToggleCommand final : public MenuItemHandler {
public:
  TVectorGuidedDrawingToggleCommand() : MenuItemHandler("MI_VectorGuidedDrawing") {}

  void execute() override {
    Preferences *preferences = Preferences::instance();
    const int type           = ViewerCommands::guidedDrawingTypeFor(
        viewerCommandChecked("MI_VectorGuidedDrawing"),
        preferences->getIntValue(guidedDrawingType));
    preferences->setValue(guidedDrawingType, type, true);
    TApp *app = TApp::instance();
    app->getCurrentXsheet()->notifyXsheetChanged();
    app->getCurrentScene()->notifyPreferenceChanged("GuidedDrawingFrame");
  }
} vectorGuidedDrawingToggleCommand;

// The current tool when guide strokes can be picked: a vector image is
// current and the tool has a viewer; unless anyGuidedType, onion skin must
// be on with the closest or the farthest guide frames (not all of them).
TTool *viewerCommandsGuideStrokeTool(bool anyGuidedType) {
  TTool *tool = TApp::instance()->getCurrentTool()->getTool();
  if (!tool) return nullptr;
  const TImageP image = tool->getImage(false, 0);
  if (!image || image->getType() != TImage::VECTOR) return nullptr;
  if (!anyGuidedType) {
    const Preferences *preferences = Preferences::instance();
    const int type                 = preferences->getIntValue(guidedDrawingType);
    if (!preferences->getBoolValue(onionSkinEnabled) || (type != 1 && type != 2)) return nullptr;
  }
  return tool->getViewer() ? tool : nullptr;
}

class GuideStrokePickerCommand : public MenuItemHandler {
public:
  GuideStrokePickerCommand(CommandId id, int mode) : MenuItemHandler(id), m_mode(mode) {}

  void execute() override {
    if (TTool *tool = viewerCommandsGuideStrokeTool(false))
      tool->getViewer()->setGuidedStrokePickerMode(m_mode);
  }

private:
  int m_mode;
};

class TSelectGuideStrokeNextCommand final : public GuideStrokePickerCommand {
public:
  TSelectGuideStrokeNextCommand() : GuideStrokePickerCommand("MI_SelectNextGuideStroke", 1) {}
} selectGuideStrokeNextCommand;

class TSelectGuideStrokePrevCommand final : public GuideStrokePickerCommand {
public:
  TSelectGuideStrokePrevCommand() : GuideStrokePickerCommand("MI_SelectPrevGuideStroke", -1) {}
} selectGuideStrokePrevCommand;

class TSelectBothGuideStrokesCommand final : public GuideStrokePickerCommand {
public:
  TSelectBothGuideStrokesCommand() : GuideStrokePickerCommand("MI_SelectBothGuideStrokes", -2) {}
} selectBothGuideStrokesCommand;

class TSelectGuidesAndTweenCommand final : public GuideStrokePickerCommand {
public:
  TSelectGuidesAndTweenCommand() : GuideStrokePickerCommand("MI_SelectGuidesAndTweenMode", -3) {}
} selectGuidesAndTweenCommand;

// Works whatever the guided type, as long as a vector image and a tool are current.
class TSelectGuideStrokeResetCommand final : public MenuItemHandler {
public:
  TSelectGuideStrokeResetCommand() : MenuItemHandler("MI_SelectGuideStrokeReset") {}

  void execute() override {
    TTool *tool = viewerCommandsGuideStrokeTool(true);
    if (!tool) return;
    TTool::Viewer *viewer = tool->getViewer();
    viewer->setGuidedStrokePickerMode(0);
    viewer->setGuidedBackStroke(-1);
    viewer->setGuidedFrontStroke(-1);
    viewer->invalidateAll();
  }
} selectGuideStrokeResetCommand;

// A guided-drawing operation of the current tool, when guide strokes can be
// picked.
class GuideStrokeToolCommand final : public MenuItemHandler {
public:
  GuideStrokeToolCommand(CommandId id, std::function<void(TTool *)> operation)
      : MenuItemHandler(id), m_operation(std::move(operation)) {}

  void execute() override {
    if (TTool *tool = viewerCommandsGuideStrokeTool(false)) m_operation(tool);
  }

private:
  std::function<void(TTool *)> m_operation;
};

GuideStrokeToolCommand tweenGuideStrokesCommand("MI_TweenGuideStrokes", [](TTool *tool) {
  tool->tweenSelectedGuideStrokes();
});
GuideStrokeToolCommand tweenGuideStrokeToSelectedCommand("MI_TweenGuideStrokeToSelected",
                                                         [](TTool *tool) {
                                                           tool->tweenGuideStrokeToSelected();
                                                         });
GuideStrokeToolCommand flipNextGuideStrokeCommand("MI_FlipNextGuideStroke", [](TTool *tool) {
  tool->flipGuideStrokeDirection(1);
});
GuideStrokeToolCommand flipPrevGuideStrokeCommand("MI_FlipPrevGuideStroke", [](TTool *tool) {
  tool->flipGuideStrokeDirection(-1);
});

void updateShiftTraceStatus() {
  OnionSkinMask::ShiftTraceStatus status = OnionSkinMask::DISABLED;
  if (viewerCommandChecked("MI_ShiftTrace")) {
    if (viewerCommandChecked("MI_EditShift"))
      status = OnionSkinMask::EDITING_GHOST;
    else if (viewerCommandChecked("MI_NoShift"))
      status = OnionSkinMask::ENABLED_WITHOUT_GHOST_MOVEMENTS;
    else
      status = OnionSkinMask::ENABLED;
  }
  TApp *app          = TApp::instance();
  OnionSkinMask mask = app->getCurrentOnionSkin()->getOnionSkinMask();
  mask.setShiftTraceStatus(status);
  mask.clearGhostFlipKey();
  mask.setShowShiftOrigin(viewerCommandChecked("MI_ShowShiftOrigin"));
  app->getCurrentXsheet()->notifyXsheetChanged();
  app->getCurrentOnionSkin()->setOnionSkinMask(mask);
}

// One class for the four shift-and-trace switches.
class TShiftTraceToggleCommand final : public MenuItemHandler {
public:
  explicit TShiftTraceToggleCommand(CommandId id) : MenuItemHandler(id), m_cmdId(id) {}

  void execute() override {
    CommandManager *commands = CommandManager::instance();
    ToolHandle *tools        = TApp::instance()->getCurrentTool();
    const bool checked       = viewerCommandChecked(m_cmdId.c_str());
    if (m_cmdId == "MI_ShiftTrace") {
      for (CommandId id : {"MI_EditShift", "MI_NoShift", "MI_ShowShiftOrigin"})
        commands->enable(id, checked);
      if (checked) {
        OnioniSkinMaskGUI::resetShiftTraceFrameOffset();
        if (viewerCommandChecked("MI_EditShift")) tools->setPseudoTool("T_ShiftTrace");
      } else if (viewerCommandChecked("MI_EditShift")) {
        tools->unsetPseudoTool();
      }
      TApp::instance()->getCurrentOnionSkin()->notifyOnionSkinMaskChanged();
    } else if (m_cmdId == "MI_EditShift") {
      if (checked) {
        commands->setChecked("MI_NoShift", false);
        tools->setPseudoTool("T_ShiftTrace");
      } else {
        tools->unsetPseudoTool();
      }
      commands->enable("MI_NoShift", !checked);
    }
    updateShiftTraceStatus();
  }

private:
  std::string m_cmdId;
};

TShiftTraceToggleCommand shiftTraceToggleCommand("MI_ShiftTrace");
TShiftTraceToggleCommand editShiftToggleCommand("MI_EditShift");
TShiftTraceToggleCommand noShiftToggleCommand("MI_NoShift");
TShiftTraceToggleCommand showShiftOriginToggleCommand("MI_ShowShiftOrigin");

class TResetShiftTraceCommand final : public MenuItemHandler {
public:
  TResetShiftTraceCommand() : MenuItemHandler("MI_ResetShift") {}

  void execute() override {
    TApp *app          = TApp::instance();
    OnionSkinMask mask = app->getCurrentOnionSkin()->getOnionSkinMask();
    for (int ghost : {0, 1}) {
      mask.setShiftTraceGhostCenter(ghost, TPointD(0, 0));
      mask.setShiftTraceGhostAff(ghost, TAffine());
    }
    app->getCurrentOnionSkin()->setOnionSkinMask(mask);
    app->getCurrentXsheet()->notifyXsheetChanged();
    if (TTool *tool = app->getCurrentTool()->getTool()) tool->reset();
  }
} resetShiftTraceCommand;

class TLightTableToggleCommand final : public MenuItemHandler {
public:
  TLightTableToggleCommand() : MenuItemHandler("MI_ToggleLightTable") {}

  void execute() override {
    TApp *app          = TApp::instance();
    OnionSkinMask mask = app->getCurrentOnionSkin()->getOnionSkinMask();
    mask.setLightTableStatus(viewerCommandChecked("MI_ToggleLightTable"));
    app->getCurrentXsheet()->notifyXsheetChanged();
    app->getCurrentOnionSkin()->setOnionSkinMask(mask);
  }
} lightTableToggleCommand;

class TCurrentDrawingOnTopCommand final : public MenuItemHandler {
public:
  TCurrentDrawingOnTopCommand() : MenuItemHandler("MI_CurrentDrawingOnTop") {}

  void execute() override {
    TXsheetHandle *xsheets = TApp::instance()->getCurrentXsheet();
    TXsheet *xsh           = xsheets->getXsheet();
    if (!xsh) return;
    xsh->setCurrentDrawingOnTop(viewerCommandChecked("MI_CurrentDrawingOnTop"));
    xsheets->notifyXsheetChanged();
  }
} currentDrawingOnTopCommand;

// The menu's Save Previewed Frames saves what the current viewer previews, as
// the viewer's own menu does; without a previewing viewer it says so.
class SavePreviewedFramesCommand final : public MenuItemHandler {
public:
  SavePreviewedFramesCommand() : MenuItemHandler("MI_SavePreviewedFrames") {}

  void execute() override {
    SceneViewer *viewer = viewerCommandsActiveViewer();
    if (!viewer || !viewer->isPreviewEnabled()) {
      viewer = nullptr;
      for (QWidget *widget : QApplication::allWidgets()) {
        auto *candidate = dynamic_cast<SceneViewer *>(widget);
        if (candidate && candidate->isVisible() && candidate->isPreviewEnabled()) {
          viewer = candidate;
          break;
        }
      }
    }
    if (!viewer) {
      TApp::instance()->showCommandNeeds("MI_SavePreviewedFrames",
                                         QObject::tr("Save Previewed Frames"));
      return;
    }
    const bool subcamera = viewer->getPreviewMode() == SceneViewer::SUBCAMERA_PREVIEW;
    if (Previewer *previewer = Previewer::instance(subcamera)) previewer->saveRenderedFrames();
  }
} savePreviewedFramesCommand;

}  // namespace
