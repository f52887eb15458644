#include "drawingtool.h"
#include "guidetools.h"

#include "commandmanager.h"
#include "rasterselection.h"
#include "strokeselection.h"
#include "tapplication.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "toolhandle.h"
#include "tproperty.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QAction>
#include <QObject>

#include <utility>

DrawingTool::DrawingTool(const std::string &name, int targetTypes, ToolType toolType)
    : TTool(name), m_toolType(toolType) {
  m_targetType = targetTypes;
}

DrawingTool::~DrawingTool() {}

TPropertyGroup *DrawingTool::getProperties(int index) {
  if (index < 0 || index >= int(m_groups.size())) return nullptr;
  return m_groups[size_t(index)].get();
}

bool DrawingTool::onPropertyChanged(std::string propertyName) {
  m_lastChanged = std::move(propertyName);
  return true;
}

bool DrawingTool::isPencilModeActive() { return m_pencilMode && m_pencilMode->getValue(); }

TPropertyGroup &DrawingTool::group(int index) {
  while (int(m_groups.size()) <= index) m_groups.emplace_back(new TPropertyGroup);
  return *m_groups[size_t(index)];
}

TEnumProperty *DrawingTool::addEnum(int groupIndex, const std::string &name, const std::string &id,
                                    const std::vector<std::wstring> &items) {
  auto *p = new TEnumProperty(name);
  for (const std::wstring &item : items) p->addValue(item);
  p->setId(id);
  group(groupIndex).add(p);
  return p;
}

TBoolProperty *DrawingTool::addBool(int groupIndex, const std::string &name, const std::string &id,
                                    bool value) {
  auto *p = new TBoolProperty(name, value);
  p->setId(id);
  group(groupIndex).add(p);
  return p;
}

namespace {

enum : int {
  Vector  = ToolHandle::VectorImage,
  Kravo   = ToolHandle::KravoImage,
  Raster  = ToolHandle::RasterImage,
  Mesh    = ToolHandle::MeshImage,
  Levels  = Vector | Kravo | Raster,
  Anybody = ToolHandle::AllTargets
};

const std::vector<std::wstring> kFrameRange      = {L"Off", L"Linear", L"Ease In", L"Ease Out",
                                                    L"Ease In/Out"};
const std::vector<std::wstring> kPaintModes      = {L"Areas", L"Lines", L"Lines & Areas"};
const std::vector<std::wstring> kSnapSensitivity = {L"Low", L"Med", L"High"};

template <class P>
P *added(TPropertyGroup &g, P *p, const std::string &id = std::string()) {
  p->setId(id);
  g.add(p);
  return p;
}

class EditTool final : public DrawingTool {
public:
  EditTool() : DrawingTool("T_Edit", Anybody, TTool::GenericTool) {
    addEnum(0, "Active Axis", "EditToolActiveAxis",
            {L"Position", L"Rotation", L"Scale", L"Shear", L"Center", L"All"});
    addEnum(0, "Auto Select Column", "AutoSelect", {L"None", L"Column", L"Pegbar"});
    addBool(0, "Global Key", "GlobalKey");
    addBool(0, "Lock Center", "LockCenter");
  }
};

// The drawing level of the current cell, or the current level while a level
// is edited.
TXshSimpleLevel *currentDrawingLevel() {
  TApplication *app = TTool::getApplication();
  if (!app) return nullptr;
  if (app->getCurrentFrame()->isEditingLevel()) return app->getCurrentLevel()->getSimpleLevel();
  TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
  return xsh ? xsh->getCell(app->getCurrentFrame()->getFrame(),
                            app->getCurrentColumn()->getColumnIndex())
                   .getSimpleLevel()
             : nullptr;
}

class SelectionTool final : public DrawingTool {
public:
  SelectionTool() : DrawingTool("T_Selection", Levels) {
    addEnum(0, "Type:", "Type", {L"Rectangular", L"Freehand", L"Polyline"});
    addBool(0, "Modify Savebox", "ModifySavebox");
    addBool(0, "No Antialiasing", "NoAntialiasing");
    // The vector options only show on vector levels.
    addEnum(1, "Mode:", "SelectionMode", {L"Standard", L"Selected Frames", L"Whole Level"});
    addBool(1, "Preserve Thickness", "PreserveThickness");
  }

  // The selection of the kind of drawing under the current cell.
  TSelection *getSelection() override {
    const TImageP image = getImage(false);
    if (TVectorImageP(image)) return &m_strokeSelection;
    if (TKravoImageP(image) || TRasterImageP(image)) return &m_rasterSelection;
    return nullptr;
  }

  // The selections follow the drawing under the current cell.
  void onActivate() override {
    const TImageP image    = getImage(true);
    TXshSimpleLevel *level = currentDrawingLevel();
    const TFrameId fid     = getCurrentFid();
    m_strokeSelection.setImage(TVectorImageP(image), level, fid);
    m_rasterSelection.setCurrentImage(TVectorImageP(image) ? TImageP() : image, level, fid);
  }

private:
  StrokeSelection m_strokeSelection;
  RasterSelection m_rasterSelection;
};

class VectorBrushTool final : public DrawingTool {
public:
  VectorBrushTool() : DrawingTool("T_Brush", Vector) {
    added(group(0), new TDoublePairProperty("Size:", 0.0, 100.0, 0.0, 3.0), "Size");
    added(group(0), new TIntProperty("Accuracy:", 0, 100, 20), "Accuracy");
    added(group(0), new TIntProperty("Smooth:", 0, 50, 0), "Smooth");
    addBool(0, "Pressure", "PressureSensitivity", true);
    addBool(0, "Break", "BreakSharpAngles");
    addBool(0, "Auto Group", "AutoGroup");
    addBool(0, "Auto Fill", "Autofill");
    addBool(0, "Auto Close", "AutoClose");
    addBool(0, "Snap", "Snap");
    addEnum(0, "Sensitivity:", "SnapSensitivity", kSnapSensitivity);
    addEnum(0, "Range:", "FrameRange", kFrameRange);
    addEnum(0, "Draw Order:", "DrawOrder", {L"Over All", L"Under All", L"Palette Order"});
    addEnum(1, "Preset:", "BrushPreset", {L"<custom>"});
  }
};

class LevelBrushTool final : public DrawingTool {
public:
  LevelBrushTool() : DrawingTool("T_Brush", Kravo | Raster) {
    added(group(0), new TIntPairProperty("Size:", 1, 1000, 1, 5), "Size");
    added(group(0), new TDoubleProperty("Hardness:", 0.0, 100.0, 100.0), "Hardness");
    added(group(0), new TIntProperty("Smooth:", 0, 50, 0), "Smooth");
    addBool(0, "Pressure", "PressureSensitivity", true);
    m_pencilMode = addBool(0, "Pencil Mode", "PencilMode");
    addBool(0, "Lock Alpha", "LockAlpha");
    addBool(0, "Eraser", "RasterEraser");
    addBool(0, "Draw Under", "DrawUnder");
    addEnum(0, "Range:", "FrameRange", kFrameRange);
    addEnum(0, "Preset:", "BrushPreset", {L"<custom>"});
  }
};

class GeometricTool final : public DrawingTool {
public:
  GeometricTool() : DrawingTool("T_Geometric", Levels) {
    added(group(0), new TDoubleProperty("Size:", 0.0, 100.0, 1.0), "Size");
    addEnum(0, "Shape:", "GeometricShape",
            {L"Rectangle", L"Circle", L"Ellipse", L"Line", L"Polyline", L"Arc", L"MultiArc",
             L"Polygon"});
    added(group(0), new TIntProperty("Polygon Sides:", 3, 15, 3), "GeometricEdge");
    addBool(0, "Auto Group", "AutoGroup");
    addBool(0, "Auto Fill", "Autofill");
    addBool(0, "Snap", "Snap");
    addEnum(0, "Sensitivity:", "SnapSensitivity", kSnapSensitivity);
    m_pencilMode = addBool(0, "Pencil Mode", "PencilMode");
    addBool(1, "Lock Alpha", "LockAlpha");
    addBool(1, "Draw Under", "DrawUnder");
  }
};

class TypeTool final : public DrawingTool {
public:
  TypeTool() : DrawingTool("T_Type", Levels) {
    addEnum(0, "Font:", "TypeFont", {L"Sans Serif", L"Serif", L"Monospace"});
    addEnum(0, "Style:", "TypeStyle", {L"Oblique", L"Regular", L"Bold Oblique", L"Bold"});
    addEnum(1, "Size:", "TypeSize", {L"36", L"58", L"70", L"86", L"100", L"120", L"146"});
    addBool(1, "Vertical Orientation", "Orientation");
  }
};

class FillTool final : public DrawingTool {
public:
  FillTool() : DrawingTool("T_Fill", Vector | Kravo) {
    addEnum(0, "Type:", "Type", {L"Normal", L"Rectangular", L"Freehand", L"Polyline", L"Freepick"});
    addEnum(0, "Mode:", "Mode", kPaintModes);
    addBool(0, "Selective", "Selective");
    addBool(0, "Onion Skin", "OnionSkin");
    addEnum(0, "Range:", "FrameRange", kFrameRange);
    addBool(0, "Segment", "SegmentInk");
    addBool(0, "Autopaint Lines", "AutopaintLines", true);
    added(group(0), new TDoubleProperty("Maximum Gap", 0.0, 1.0, 1.15 / 10.0), "MaxGapDistance");
  }
};

class PaintBrushTool final : public DrawingTool {
public:
  PaintBrushTool() : DrawingTool("T_PaintBrush", Kravo) {
    added(group(0), new TIntProperty("Size:", 1, 1000, 10), "Size");
    addEnum(0, "Mode:", "Mode", kPaintModes);
    addBool(0, "Selective", "Selective");
    addBool(0, "Pressure", "PressureSensitivity", true);
    addBool(0, "Lock Alpha", "LockAlpha");
    addBool(0, "Paint Behind", "PaintBehind");
  }
};

class EraserTool final : public DrawingTool {
public:
  EraserTool() : DrawingTool("T_Eraser", Levels) {
    added(group(0), new TDoubleProperty("Size:", 1.0, 1000.0, 10.0), "Size");
    added(group(0), new TDoubleProperty("Hardness:", 0.0, 100.0, 100.0), "Hardness");
    addEnum(0, "Type:", "Type", {L"Normal", L"Rectangular", L"Freehand", L"Polyline", L"Segment"});
    addEnum(0, "Mode:", "Mode", kPaintModes);
    addBool(0, "Selective", "Selective");
    addBool(0, "Invert", "Invert");
    addEnum(0, "Range:", "FrameRange", kFrameRange);
    m_pencilMode = addBool(0, "Pencil Mode", "PencilMode");
  }
};

class TapeTool final : public DrawingTool {
public:
  TapeTool() : DrawingTool("T_Tape", Vector | Kravo) {
    addEnum(0, "Type:", "Type", {L"Normal", L"Rectangular"});
    addEnum(0, "Mode:", "Mode", {L"Endpoint to Endpoint", L"Endpoint to Line", L"Line to Line"});
    addBool(0, "Smooth", "Smooth");
    addBool(0, "Join Vectors", "JoinVectors");
    added(group(0), new TDoubleProperty("Distance:", 0.0, 100.0, 10.0), "Distance");
    added(group(0), new TDoubleProperty("Auto Close Gap", 0.0, 1.0, 0.115), "AutoCloseGap");
  }
};

class StylePickerTool final : public DrawingTool {
public:
  StylePickerTool() : DrawingTool("T_StylePicker", Vector | Kravo, TTool::LevelReadTool) {
    addEnum(0, "Mode:", "Mode", kPaintModes);
    addBool(0, "Organize Palette", "OrganizePalette");
  }
};

class RGBPickerTool final : public DrawingTool {
public:
  RGBPickerTool() : DrawingTool("T_RGBPicker", Levels, TTool::LevelReadTool) {
    addEnum(0, "Type:", "Type", {L"Normal", L"Rectangular", L"Freehand", L"Polyline"});
    addBool(0, "Passive Pick", "PassivePick");
    addBool(0, "Pick Screen", "PickScreen");
  }
};

class ControlPointEditorTool final : public DrawingTool {
public:
  ControlPointEditorTool() : DrawingTool("T_ControlPointEditor", Vector) {
    addBool(0, "Auto Select Drawing", "AutoSelectDrawing", true);
    addBool(0, "Snap", "Snap");
    addEnum(0, "Sensitivity:", "SnapSensitivity", kSnapSensitivity);
  }
};

class SizedVectorTool final : public DrawingTool {
public:
  explicit SizedVectorTool(const std::string &name, bool manual = false)
      : DrawingTool(name, Vector) {
    added(group(0), new TDoubleProperty("Size:", 1.0, 1000.0, 20.0), "Size");
    if (manual) addBool(0, "Manual", "Manual");
  }
};

class PlainTool final : public DrawingTool {
public:
  PlainTool(const std::string &name, int targets, ToolType type = TTool::GenericTool)
      : DrawingTool(name, targets, type) {}
};

class SkeletonTool final : public DrawingTool {
public:
  SkeletonTool() : DrawingTool("T_Skeleton", Anybody, TTool::GenericTool) {
    addEnum(0, "Mode:", "SkeletonMode", {L"Build Skeleton", L"Animate", L"Inverse Kinematics"});
    addBool(0, "Global Key", "GlobalKey");
    addBool(0, "Show Only Active Skeleton", "ShowOnlyActiveSkeleton");
  }
};

class HookTool final : public DrawingTool {
public:
  HookTool() : DrawingTool("T_Hook", Anybody, TTool::GenericTool) {
    addBool(0, "Snap", "Snap", true);
  }
};

// Its groups are those of its modes: mesh editing, rigidity, building, animation
// and the options every mode shares.
class PlasticTool final : public DrawingTool {
public:
  PlasticTool() : DrawingTool("T_Plastic", Mesh, TTool::GenericTool) {
    addEnum(0, "Mode:", "SkeletonMode",
            {L"Edit Mesh", L"Paint Rigid", L"Build Skeleton", L"Animate"});
    added(group(1), new TIntProperty("Thickness", 1, 100, 10), "Thickness");
    addBool(2, "Snap To Mesh", "SnapToMesh");
    addBool(3, "Global Key", "GlobalKey");
    addBool(3, "Keep Distance", "KeepDistance", true);
    addBool(4, "Show Only Active Skeleton", "ShowOnlyActiveSkeleton");
  }
};

class FingerTool final : public DrawingTool {
public:
  FingerTool() : DrawingTool("T_Finger", Kravo) {
    added(group(0), new TIntProperty("Size:", 1, 1000, 10), "Size");
    addBool(0, "Invert", "Invert");
  }
};

class ToolSelector final : public CommandHandlerInterface {
public:
  explicit ToolSelector(const std::string &id) : m_id(QString::fromStdString(id)) {}
  void execute() override {
    TApplication *app = TTool::getApplication();
    if (app && app->getCurrentTool()) app->getCurrentTool()->setTool(m_id);
  }

private:
  QString m_id;
};

}  // namespace

void DrawingTool::leftButtonDown(const TPointD &, const TMouseEvent &) {
  TApplication *app = getApplication();
  if (!app) return;
  // The name the tool's command shows, without its mnemonic.
  QString name = QString::fromStdString(getName());
  if (QAction *action = CommandManager::instance()->getAction(getName().c_str()))
    if (!action->text().isEmpty()) name = action->text().remove('&');
  app->showMessage(QObject::tr("%1: drawing is not available yet").arg(name), 5000);
}

namespace DrawingTools {

const std::vector<std::string> &toolIds() {
  static const std::vector<std::string> ids = {
      "T_Edit",    "T_Selection",   "T_Brush",           "T_Geometric",
      "T_Type",    "T_Fill",        "T_PaintBrush",      "T_Eraser",
      "T_Tape",    "T_StylePicker", "T_RGBPicker",       "T_ControlPointEditor",
      "T_Pinch",   "T_Pump",        "T_Magnet",          "T_Bender",
      "T_Iron",    "T_Cutter",      "T_Skeleton",        "T_Tracker",
      "T_Hook",    "T_Zoom",        "T_Rotate",          "T_Hand",
      "T_Plastic", "T_Ruler",       "T_PerspectiveGrid", "T_Symmetry",
      "T_Finger"};
  return ids;
}

void initialize() {
  static bool done = false;
  if (done) return;
  done = true;

  // Tools live for the whole run.
  std::vector<DrawingTool *> tools = {new EditTool,
                                      new SelectionTool,
                                      new VectorBrushTool,
                                      new LevelBrushTool,
                                      new GeometricTool,
                                      new TypeTool,
                                      new FillTool,
                                      new PaintBrushTool,
                                      new EraserTool,
                                      new TapeTool,
                                      new StylePickerTool,
                                      new RGBPickerTool,
                                      new ControlPointEditorTool,
                                      new SizedVectorTool("T_Pinch", true),
                                      new SizedVectorTool("T_Pump"),
                                      new SizedVectorTool("T_Magnet"),
                                      new PlainTool("T_Bender", Vector, TTool::LevelWriteTool),
                                      new PlainTool("T_Iron", Vector, TTool::LevelWriteTool),
                                      new PlainTool("T_Cutter", Vector, TTool::LevelWriteTool),
                                      new SkeletonTool,
                                      new PlainTool("T_Tracker", Levels, TTool::LevelReadTool),
                                      new HookTool,
                                      new PlainTool("T_Zoom", Anybody),
                                      new PlainTool("T_Rotate", Anybody),
                                      new PlainTool("T_Hand", Anybody),
                                      new PlasticTool,
                                      new PlainTool("T_Ruler", Anybody),
                                      new PerspectiveTool,
                                      new SymmetryTool,
                                      new FingerTool};
  for (DrawingTool *tool : tools) ToolHandle::registerTool(tool, tool->getTargetType());

  CommandManager *manager = CommandManager::instance();
  for (const std::string &id : toolIds()) manager->setHandler(id.c_str(), new ToolSelector(id));
}

}  // namespace DrawingTools
