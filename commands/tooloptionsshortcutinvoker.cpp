#include "tooloptionsshortcutinvoker.h"

#include "commandmanager.h"
#include "drawingtool.h"
#include "menuitemhandlers.h"
#include "tapp.h"
#include "toolhandle.h"
#include "ttool.h"

#include <QAction>
#include <QSignalMapper>

#include <algorithm>
#include <initializer_list>
#include <vector>

using namespace ToolOptionsShortcutWorker;

namespace {

QAction *actionOf(const std::string &id) {
  return CommandManager::instance()->getAction(id.c_str(), false);
}

void trigger(const char *id) {
  if (QAction *action = CommandManager::instance()->getAction(id, false))
    action->activate(QAction::Trigger);
}

enum class Mode { Cycle, Select, WhenUnchecked, WhenChecked };

struct ToolModeCommand {
  const char *id;
  const char *toolId;
  Mode mode;
  std::vector<const char *> options;
  void (ToolOptionsShortcutInvoker::*operation)();
};

typedef ToolOptionsShortcutInvoker Invoker;

// The "Normal" item goes first in the type lists so that the wanted item is
// always selected, never toggled back to "Normal". Auto-fill off acts on the
// auto-fill option (only when it is on), as its name says.
const std::vector<ToolModeCommand> &toolModeCommands() {
  static const std::vector<ToolModeCommand> table = {
      // clang-format off
      {"MI_EditNextMode", "T_Edit", Mode::Cycle, {"A_ToolOption_EditToolActiveAxis"},
       &Invoker::toggleEditNextMode},
      {"MI_EditPosition", "T_Edit", Mode::Select, {"A_ToolOption_EditToolActiveAxis:Position"},
       &Invoker::toggleEditPosition},
      {"MI_EditRotation", "T_Edit", Mode::Select, {"A_ToolOption_EditToolActiveAxis:Rotation"},
       &Invoker::toggleEditRotation},
      {"MI_EditScale", "T_Edit", Mode::Select, {"A_ToolOption_EditToolActiveAxis:Scale"},
       &Invoker::toggleEditNextScale},
      {"MI_EditShear", "T_Edit", Mode::Select, {"A_ToolOption_EditToolActiveAxis:Shear"},
       &Invoker::toggleEditNextShear},
      {"MI_EditCenter", "T_Edit", Mode::Select, {"A_ToolOption_EditToolActiveAxis:Center"},
       &Invoker::toggleEditNextCenter},
      {"MI_EditAll", "T_Edit", Mode::Select, {"A_ToolOption_EditToolActiveAxis:All"},
       &Invoker::toggleEditNextAll},
      {"MI_SelectionNextType", "T_Selection", Mode::Cycle, {"A_ToolOption_Type"},
       &Invoker::toggleSelectionNextType},
      {"MI_SelectionRectangular", "T_Selection", Mode::Select, {"A_ToolOption_Type:Rectangular"},
       &Invoker::toggleSelectionRectangular},
      {"MI_SelectionFreehand", "T_Selection", Mode::Select, {"A_ToolOption_Type:Freehand"},
       &Invoker::toggleSelectionFreehand},
      {"MI_SelectionPolyline", "T_Selection", Mode::Select, {"A_ToolOption_Type:Polyline"},
       &Invoker::toggleSelectionPolyline},
      {"MI_GeometricNextShape", "T_Geometric", Mode::Cycle, {"A_ToolOption_GeometricShape"},
       &Invoker::toggleGeometricNextShape},
      {"MI_GeometricRectangle", "T_Geometric", Mode::Select,
       {"A_ToolOption_GeometricShape:Rectangle"},
       &Invoker::toggleGeometricRectangle},
      {"MI_GeometricCircle", "T_Geometric", Mode::Select, {"A_ToolOption_GeometricShape:Circle"},
       &Invoker::toggleGeometricCircle},
      {"MI_GeometricEllipse", "T_Geometric", Mode::Select, {"A_ToolOption_GeometricShape:Ellipse"},
       &Invoker::toggleGeometricEllipse},
      {"MI_GeometricLine", "T_Geometric", Mode::Select, {"A_ToolOption_GeometricShape:Line"},
       &Invoker::toggleGeometricLine},
      {"MI_GeometricPolyline", "T_Geometric", Mode::Select,
       {"A_ToolOption_GeometricShape:Polyline"},
       &Invoker::toggleGeometricPolyline},
      {"MI_GeometricArc", "T_Geometric", Mode::Select, {"A_ToolOption_GeometricShape:Arc"},
       &Invoker::toggleGeometricArc},
      {"MI_GeometricMultiArc", "T_Geometric", Mode::Select,
       {"A_ToolOption_GeometricShape:MultiArc"},
       &Invoker::toggleGeometricMultiArc},
      {"MI_GeometricPolygon", "T_Geometric", Mode::Select, {"A_ToolOption_GeometricShape:Polygon"},
       &Invoker::toggleGeometricPolygon},
      {"MI_TypeNextStyle", "T_Type", Mode::Cycle, {"A_ToolOption_TypeStyle"},
       &Invoker::toggleTypeNextStyle},
      {"MI_TypeOblique", "T_Type", Mode::Select, {"A_ToolOption_TypeStyle:Oblique"},
       &Invoker::toggleTypeOblique},
      {"MI_TypeRegular", "T_Type", Mode::Select, {"A_ToolOption_TypeStyle:Regular"},
       &Invoker::toggleTypeRegular},
      {"MI_TypeBoldOblique", "T_Type", Mode::Select, {"A_ToolOption_TypeStyle:Bold Oblique"},
       &Invoker::toggleTypeBoldOblique},
      {"MI_TypeBold", "T_Type", Mode::Select, {"A_ToolOption_TypeStyle:Bold"},
       &Invoker::toggleTypeBold},
      {"MI_PaintBrushNextMode", "T_PaintBrush", Mode::Cycle, {"A_ToolOption_Mode"},
       &Invoker::togglePaintBrushNextMode},
      {"MI_PaintBrushAreas", "T_PaintBrush", Mode::Select, {"A_ToolOption_Mode:Areas"},
       &Invoker::togglePaintBrushAreas},
      {"MI_PaintBrushLines", "T_PaintBrush", Mode::Select, {"A_ToolOption_Mode:Lines"},
       &Invoker::togglePaintBrushLines},
      {"MI_PaintBrushLinesAndAreas", "T_PaintBrush", Mode::Select,
       {"A_ToolOption_Mode:Lines & Areas"},
       &Invoker::togglePaintBrushLinesAndAreas},
      {"MI_FillNextType", "T_Fill", Mode::Cycle, {"A_ToolOption_Type"},
       &Invoker::toggleFillNextType},
      {"MI_FillNormal", "T_Fill", Mode::Select, {"A_ToolOption_Type:Normal"},
       &Invoker::toggleFillNormal},
      {"MI_FillRectangular", "T_Fill", Mode::Select,
       {"A_ToolOption_Type:Normal", "A_ToolOption_Type:Rectangular"},
       &Invoker::toggleFillRectangular},
      {"MI_FillFreehand", "T_Fill", Mode::Select,
       {"A_ToolOption_Type:Normal", "A_ToolOption_Type:Freehand"},
       &Invoker::toggleFillFreehand},
      {"MI_FillPolyline", "T_Fill", Mode::Select,
       {"A_ToolOption_Type:Normal", "A_ToolOption_Type:Polyline"},
       &Invoker::toggleFillPolyline},
      {"MI_FillFreepick", "T_Fill", Mode::Select,
       {"A_ToolOption_Type:Normal", "A_ToolOption_Type:Freepick"},
       &Invoker::toggleFillFreepick},
      {"MI_FillNextMode", "T_Fill", Mode::Cycle, {"A_ToolOption_Mode"},
       &Invoker::toggleFillNextMode},
      {"MI_FillAreas", "T_Fill", Mode::Select, {"A_ToolOption_Mode:Areas"},
       &Invoker::toggleFillAreas},
      {"MI_FillLines", "T_Fill", Mode::Select, {"A_ToolOption_Mode:Lines"},
       &Invoker::toggleFillLines},
      {"MI_FillLinesAndAreas", "T_Fill", Mode::Select, {"A_ToolOption_Mode:Lines & Areas"},
       &Invoker::toggleFillLinesAndAreas},
      {"MI_EraserNextType", "T_Eraser", Mode::Cycle, {"A_ToolOption_Type"},
       &Invoker::toggleEraserNextType},
      {"MI_EraserNormal", "T_Eraser", Mode::Select, {"A_ToolOption_Type:Normal"},
       &Invoker::toggleEraserNormal},
      {"MI_EraserRectangular", "T_Eraser", Mode::Select,
       {"A_ToolOption_Type:Normal", "A_ToolOption_Type:Rectangular"},
       &Invoker::toggleEraserRectangular},
      {"MI_EraserFreehand", "T_Eraser", Mode::Select,
       {"A_ToolOption_Type:Normal", "A_ToolOption_Type:Freehand"},
       &Invoker::toggleEraserFreehand},
      {"MI_EraserPolyline", "T_Eraser", Mode::Select,
       {"A_ToolOption_Type:Normal", "A_ToolOption_Type:Polyline"},
       &Invoker::toggleEraserPolyline},
      {"MI_EraserSegment", "T_Eraser", Mode::Select,
       {"A_ToolOption_Type:Normal", "A_ToolOption_Type:Segment"},
       &Invoker::toggleEraserSegment},
      {"MI_TapeNextType", "T_Tape", Mode::Cycle, {"A_ToolOption_Type"},
       &Invoker::toggleTapeNextType},
      {"MI_TapeNormal", "T_Tape", Mode::Select, {"A_ToolOption_Type:Normal"},
       &Invoker::toggleTapeNormal},
      {"MI_TapeRectangular", "T_Tape", Mode::Select,
       {"A_ToolOption_Type:Normal", "A_ToolOption_Type:Rectangular"},
       &Invoker::toggleTapeRectangular},
      {"MI_TapeNextMode", "T_Tape", Mode::Cycle, {"A_ToolOption_Mode"},
       &Invoker::toggleTapeNextMode},
      {"MI_TapeEndpointToEndpoint", "T_Tape", Mode::Select,
       {"A_ToolOption_Mode:Endpoint to Endpoint"},
       &Invoker::toggleTapeEndpointToEndpoint},
      {"MI_TapeEndpointToLine", "T_Tape", Mode::Select, {"A_ToolOption_Mode:Endpoint to Line"},
       &Invoker::toggleTapeEndpointToLine},
      {"MI_TapeLineToLine", "T_Tape", Mode::Select, {"A_ToolOption_Mode:Line to Line"},
       &Invoker::toggleTapeLineToLine},
      {"MI_PickStyleNextMode", "T_StylePicker", Mode::Cycle, {"A_ToolOption_Mode"},
       &Invoker::togglePickStyleNextMode},
      {"MI_PickStyleAreas", "T_StylePicker", Mode::Select, {"A_ToolOption_Mode:Areas"},
       &Invoker::togglePickStyleAreas},
      {"MI_PickStyleLines", "T_StylePicker", Mode::Select, {"A_ToolOption_Mode:Lines"},
       &Invoker::togglePickStyleLines},
      {"MI_PickStyleLinesAndAreas", "T_StylePicker", Mode::Select,
       {"A_ToolOption_Mode:Lines & Areas"},
       &Invoker::togglePickStyleLinesAndAreas},
      {"MI_RGBPickerNextType", "T_RGBPicker", Mode::Cycle, {"A_ToolOption_Type"},
       &Invoker::toggleRGBPickerNextType},
      {"MI_RGBPickerNormal", "T_RGBPicker", Mode::Select, {"A_ToolOption_Type:Normal"},
       &Invoker::toggleRGBPickerNormal},
      {"MI_RGBPickerRectangular", "T_RGBPicker", Mode::Select,
       {"A_ToolOption_Type:Normal", "A_ToolOption_Type:Rectangular"},
       &Invoker::toggleRGBPickerRectangular},
      {"MI_RGBPickerFreehand", "T_RGBPicker", Mode::Select,
       {"A_ToolOption_Type:Normal", "A_ToolOption_Type:Freehand"},
       &Invoker::toggleRGBPickerFreehand},
      {"MI_RGBPickerPolyline", "T_RGBPicker", Mode::Select,
       {"A_ToolOption_Type:Normal", "A_ToolOption_Type:Polyline"},
       &Invoker::toggleRGBPickerPolyline},
      {"MI_SkeletonNextMode", "T_Skeleton", Mode::Cycle, {"A_ToolOption_SkeletonMode"},
       &Invoker::ToggleSkeletonNextMode},
      {"MI_SkeletonBuildSkeleton", "T_Skeleton", Mode::Select,
       {"A_ToolOption_SkeletonMode:Build Skeleton"},
       &Invoker::ToggleSkeletonBuildSkeleton},
      {"MI_SkeletonAnimate", "T_Skeleton", Mode::Select, {"A_ToolOption_SkeletonMode:Animate"},
       &Invoker::ToggleSkeletonAnimate},
      {"MI_SkeletonInverseKinematics", "T_Skeleton", Mode::Select,
       {"A_ToolOption_SkeletonMode:Inverse Kinematics"},
       &Invoker::ToggleSkeletonInverseKinematics},
      {"MI_PlasticNextMode", "T_Plastic", Mode::Cycle, {"A_ToolOption_SkeletonMode"},
       &Invoker::TogglePlasticNextMode},
      {"MI_PlasticEditMesh", "T_Plastic", Mode::Select, {"A_ToolOption_SkeletonMode:Edit Mesh"},
       &Invoker::TogglePlasticEditMesh},
      {"MI_PlasticPaintRigid", "T_Plastic", Mode::Select, {"A_ToolOption_SkeletonMode:Paint Rigid"},
       &Invoker::TogglePlasticPaintRigid},
      {"MI_PlasticBuildSkeleton", "T_Plastic", Mode::Select,
       {"A_ToolOption_SkeletonMode:Build Skeleton"},
       &Invoker::TogglePlasticBuildSkeleton},
      {"MI_PlasticAnimate", "T_Plastic", Mode::Select, {"A_ToolOption_SkeletonMode:Animate"},
       &Invoker::TogglePlasticAnimate},
      {"MI_BrushAutoFillOff", "T_Brush", Mode::WhenChecked, {"A_ToolOption_Autofill"},
       &Invoker::ToggleBrushAutoFillOff},
      {"MI_BrushAutoFillOn", "T_Brush", Mode::WhenUnchecked, {"A_ToolOption_Autofill"},
       &Invoker::ToggleBrushAutoFillOn},
      // clang-format on
  };
  return table;
}

}  // namespace

ToolOptionsShortcutInvoker *ToolOptionsShortcutInvoker::instance() {
  static ToolOptionsShortcutInvoker *invoker = new ToolOptionsShortcutInvoker;
  return invoker;
}

ToolOptionsShortcutInvoker::ToolOptionsShortcutInvoker() {}

void ToolOptionsShortcutInvoker::initialize() {
  DrawingTools::initialize();
  if (!TTool::getApplication()) TTool::setApplication(TApp::instance());
  m_toolHandle = TTool::getApplication()->getCurrentTool();
  connect(m_toolHandle, &ToolHandle::toolSwitched, this,
          &ToolOptionsShortcutInvoker::onToolSwitched, Qt::UniqueConnection);
  connect(m_toolHandle, &ToolHandle::toolChanged, this,
          &ToolOptionsShortcutInvoker::syncCheckActions, Qt::UniqueConnection);
  onToolSwitched();
  for (const ToolModeCommand &command : toolModeCommands())
    CommandManager::instance()->setHandler(
        command.id, new CommandHandlerHelper<ToolOptionsShortcutInvoker>(this, command.operation));
}

void ToolOptionsShortcutInvoker::runToolMode(const char *modeId) {
  const auto &table = toolModeCommands();
  auto it           = std::find_if(table.begin(), table.end(), [modeId](const ToolModeCommand &c) {
    return qstrcmp(c.id, modeId) == 0;
  });
  if (it == table.end()) return;
  TTool *current = m_toolHandle ? m_toolHandle->getTool() : nullptr;
  switch (it->mode) {
    case Mode::Cycle:
      // The first press only switches tools.
      if (!current || current->getName() != it->toolId)
        trigger(it->toolId);
      else
        trigger(it->options.front());
      return;
    case Mode::Select:
      trigger(it->toolId);
      for (const char *option : it->options) trigger(option);
      return;
    case Mode::WhenUnchecked:
    case Mode::WhenChecked: {
      trigger(it->toolId);
      QAction *action = actionOf(it->options.front());
      if (!action) return;
      bool wanted = it->mode == Mode::WhenChecked;
      if (action->isChecked() == wanted) action->activate(QAction::Trigger);
      return;
    }
  }
}

void ToolOptionsShortcutInvoker::onToolSwitched() {
  TTool *tool = m_toolHandle ? m_toolHandle->getTool() : nullptr;
  if (!tool) return;
  if (m_tools.count(tool)) {
    auto range = m_checkProps.equal_range(tool);
    for (auto it = range.first; it != range.second; ++it) it->second->syncActionState();
    return;
  }
  const std::string &name = tool->getName();
  int groupCount          = 1;
  if (name == "T_Plastic")
    groupCount = 5;
  else if (name == "T_Geometric" || name == "T_Type")
    groupCount = 2;
  else if ((name == "T_Selection" || name == "T_Brush") && (tool->getTargetType() & TTool::Vectors))
    groupCount = 2;
  for (int i = 0; i < groupCount; ++i) {
    if (TPropertyGroup *group = tool->getProperties(i)) {
      ToolOptionShortcutConnector connector(tool);
      group->accept(connector);
    }
  }
  m_tools.insert(tool);
}

void ToolOptionsShortcutInvoker::syncCheckActions() {
  TTool *tool = m_toolHandle ? m_toolHandle->getTool() : nullptr;
  auto range  = m_checkProps.equal_range(tool);
  for (auto it = range.first; it != range.second; ++it) it->second->syncActionState();
}

void ToolOptionsShortcutInvoker::notifyTool(TTool *tool, TProperty *property, bool addToUndo) {
  std::string name = property->getName();
  if (addToUndo && name == "Auto Close Gap") name += "withUndo";
  tool->onPropertyChanged(name);
}

void ToolOptionsShortcutInvoker::registerCheckProperty(TTool *tool, BoolWorker *worker) {
  m_checkProps.emplace(tool, worker);
}

void ToolOptionsShortcutInvoker::toggleEditNextMode() { runToolMode("MI_EditNextMode"); }
void ToolOptionsShortcutInvoker::toggleEditPosition() { runToolMode("MI_EditPosition"); }
void ToolOptionsShortcutInvoker::toggleEditRotation() { runToolMode("MI_EditRotation"); }
void ToolOptionsShortcutInvoker::toggleEditNextScale() { runToolMode("MI_EditScale"); }
void ToolOptionsShortcutInvoker::toggleEditNextShear() { runToolMode("MI_EditShear"); }
void ToolOptionsShortcutInvoker::toggleEditNextCenter() { runToolMode("MI_EditCenter"); }
void ToolOptionsShortcutInvoker::toggleEditNextAll() { runToolMode("MI_EditAll"); }
void ToolOptionsShortcutInvoker::toggleSelectionNextType() { runToolMode("MI_SelectionNextType"); }
void ToolOptionsShortcutInvoker::toggleSelectionRectangular() {
  runToolMode("MI_SelectionRectangular");
}
void ToolOptionsShortcutInvoker::toggleSelectionFreehand() { runToolMode("MI_SelectionFreehand"); }
void ToolOptionsShortcutInvoker::toggleSelectionPolyline() { runToolMode("MI_SelectionPolyline"); }
void ToolOptionsShortcutInvoker::toggleGeometricNextShape() {
  runToolMode("MI_GeometricNextShape");
}
void ToolOptionsShortcutInvoker::toggleGeometricRectangle() {
  runToolMode("MI_GeometricRectangle");
}
void ToolOptionsShortcutInvoker::toggleGeometricCircle() { runToolMode("MI_GeometricCircle"); }
void ToolOptionsShortcutInvoker::toggleGeometricEllipse() { runToolMode("MI_GeometricEllipse"); }
void ToolOptionsShortcutInvoker::toggleGeometricLine() { runToolMode("MI_GeometricLine"); }
void ToolOptionsShortcutInvoker::toggleGeometricPolyline() { runToolMode("MI_GeometricPolyline"); }
void ToolOptionsShortcutInvoker::toggleGeometricArc() { runToolMode("MI_GeometricArc"); }
void ToolOptionsShortcutInvoker::toggleGeometricMultiArc() { runToolMode("MI_GeometricMultiArc"); }
void ToolOptionsShortcutInvoker::toggleGeometricPolygon() { runToolMode("MI_GeometricPolygon"); }
void ToolOptionsShortcutInvoker::toggleTypeNextStyle() { runToolMode("MI_TypeNextStyle"); }
void ToolOptionsShortcutInvoker::toggleTypeOblique() { runToolMode("MI_TypeOblique"); }
void ToolOptionsShortcutInvoker::toggleTypeRegular() { runToolMode("MI_TypeRegular"); }
void ToolOptionsShortcutInvoker::toggleTypeBoldOblique() { runToolMode("MI_TypeBoldOblique"); }
void ToolOptionsShortcutInvoker::toggleTypeBold() { runToolMode("MI_TypeBold"); }
void ToolOptionsShortcutInvoker::togglePaintBrushNextMode() {
  runToolMode("MI_PaintBrushNextMode");
}
void ToolOptionsShortcutInvoker::togglePaintBrushAreas() { runToolMode("MI_PaintBrushAreas"); }
void ToolOptionsShortcutInvoker::togglePaintBrushLines() { runToolMode("MI_PaintBrushLines"); }
void ToolOptionsShortcutInvoker::togglePaintBrushLinesAndAreas() {
  runToolMode("MI_PaintBrushLinesAndAreas");
}
void ToolOptionsShortcutInvoker::toggleFillNextType() { runToolMode("MI_FillNextType"); }
void ToolOptionsShortcutInvoker::toggleFillNormal() { runToolMode("MI_FillNormal"); }
void ToolOptionsShortcutInvoker::toggleFillRectangular() { runToolMode("MI_FillRectangular"); }
void ToolOptionsShortcutInvoker::toggleFillFreehand() { runToolMode("MI_FillFreehand"); }
void ToolOptionsShortcutInvoker::toggleFillPolyline() { runToolMode("MI_FillPolyline"); }
void ToolOptionsShortcutInvoker::toggleFillFreepick() { runToolMode("MI_FillFreepick"); }
void ToolOptionsShortcutInvoker::toggleFillNextMode() { runToolMode("MI_FillNextMode"); }
void ToolOptionsShortcutInvoker::toggleFillAreas() { runToolMode("MI_FillAreas"); }
void ToolOptionsShortcutInvoker::toggleFillLines() { runToolMode("MI_FillLines"); }
void ToolOptionsShortcutInvoker::toggleFillLinesAndAreas() { runToolMode("MI_FillLinesAndAreas"); }
void ToolOptionsShortcutInvoker::toggleEraserNextType() { runToolMode("MI_EraserNextType"); }
void ToolOptionsShortcutInvoker::toggleEraserNormal() { runToolMode("MI_EraserNormal"); }
void ToolOptionsShortcutInvoker::toggleEraserRectangular() { runToolMode("MI_EraserRectangular"); }
void ToolOptionsShortcutInvoker::toggleEraserFreehand() { runToolMode("MI_EraserFreehand"); }
void ToolOptionsShortcutInvoker::toggleEraserPolyline() { runToolMode("MI_EraserPolyline"); }
void ToolOptionsShortcutInvoker::toggleEraserSegment() { runToolMode("MI_EraserSegment"); }
void ToolOptionsShortcutInvoker::toggleTapeNextType() { runToolMode("MI_TapeNextType"); }
void ToolOptionsShortcutInvoker::toggleTapeNormal() { runToolMode("MI_TapeNormal"); }
void ToolOptionsShortcutInvoker::toggleTapeRectangular() { runToolMode("MI_TapeRectangular"); }
void ToolOptionsShortcutInvoker::toggleTapeNextMode() { runToolMode("MI_TapeNextMode"); }
void ToolOptionsShortcutInvoker::toggleTapeEndpointToEndpoint() {
  runToolMode("MI_TapeEndpointToEndpoint");
}
void ToolOptionsShortcutInvoker::toggleTapeEndpointToLine() {
  runToolMode("MI_TapeEndpointToLine");
}
void ToolOptionsShortcutInvoker::toggleTapeLineToLine() { runToolMode("MI_TapeLineToLine"); }
void ToolOptionsShortcutInvoker::togglePickStyleNextMode() { runToolMode("MI_PickStyleNextMode"); }
void ToolOptionsShortcutInvoker::togglePickStyleAreas() { runToolMode("MI_PickStyleAreas"); }
void ToolOptionsShortcutInvoker::togglePickStyleLines() { runToolMode("MI_PickStyleLines"); }
void ToolOptionsShortcutInvoker::togglePickStyleLinesAndAreas() {
  runToolMode("MI_PickStyleLinesAndAreas");
}
void ToolOptionsShortcutInvoker::toggleRGBPickerNextType() { runToolMode("MI_RGBPickerNextType"); }
void ToolOptionsShortcutInvoker::toggleRGBPickerNormal() { runToolMode("MI_RGBPickerNormal"); }
void ToolOptionsShortcutInvoker::toggleRGBPickerRectangular() {
  runToolMode("MI_RGBPickerRectangular");
}
void ToolOptionsShortcutInvoker::toggleRGBPickerFreehand() { runToolMode("MI_RGBPickerFreehand"); }
void ToolOptionsShortcutInvoker::toggleRGBPickerPolyline() { runToolMode("MI_RGBPickerPolyline"); }
void ToolOptionsShortcutInvoker::ToggleSkeletonNextMode() { runToolMode("MI_SkeletonNextMode"); }
void ToolOptionsShortcutInvoker::ToggleSkeletonBuildSkeleton() {
  runToolMode("MI_SkeletonBuildSkeleton");
}
void ToolOptionsShortcutInvoker::ToggleSkeletonAnimate() { runToolMode("MI_SkeletonAnimate"); }
void ToolOptionsShortcutInvoker::ToggleSkeletonInverseKinematics() {
  runToolMode("MI_SkeletonInverseKinematics");
}
void ToolOptionsShortcutInvoker::TogglePlasticNextMode() { runToolMode("MI_PlasticNextMode"); }
void ToolOptionsShortcutInvoker::TogglePlasticEditMesh() { runToolMode("MI_PlasticEditMesh"); }
void ToolOptionsShortcutInvoker::TogglePlasticPaintRigid() { runToolMode("MI_PlasticPaintRigid"); }
void ToolOptionsShortcutInvoker::TogglePlasticBuildSkeleton() {
  runToolMode("MI_PlasticBuildSkeleton");
}
void ToolOptionsShortcutInvoker::TogglePlasticAnimate() { runToolMode("MI_PlasticAnimate"); }
void ToolOptionsShortcutInvoker::ToggleBrushAutoFillOff() { runToolMode("MI_BrushAutoFillOff"); }
void ToolOptionsShortcutInvoker::ToggleBrushAutoFillOn() { runToolMode("MI_BrushAutoFillOn"); }

// Workers

BaseWorker::BaseWorker(QObject *parent, TTool *tool, TProperty *property)
    : QObject(parent), m_tool(tool), m_property(property) {}

bool BaseWorker::isToolCurrent() const {
  ToolHandle *handle = ToolOptionsShortcutInvoker::instance()->toolHandle();
  return handle && handle->getTool() == m_tool;
}

void BaseWorker::notify() {
  ToolOptionsShortcutInvoker *invoker = ToolOptionsShortcutInvoker::instance();
  invoker->notifyTool(m_tool, m_property, false);
  if (invoker->toolHandle()) invoker->toolHandle()->notifyToolChanged();
}

BoolWorker::BoolWorker(QObject *parent, TTool *tool, TBoolProperty *property, QAction *action)
    : BaseWorker(parent, tool, property), m_action(action) {}

void BoolWorker::doCheck(bool checked) {
  if (!isToolCurrent()) return;
  auto *p = static_cast<TBoolProperty *>(m_property);
  if (p->getValue() == checked) return;
  p->setValue(checked);
  notify();
}

void BoolWorker::syncActionState() {
  auto *p = static_cast<TBoolProperty *>(m_property);
  if (m_action && m_action->isCheckable() && m_action->isChecked() != p->getValue())
    m_action->setChecked(p->getValue());
}

IntWorker::IntWorker(QObject *parent, TTool *tool, TIntProperty *property)
    : BaseWorker(parent, tool, property) {}

// In pencil mode a size of 3 has no centre pixel worth having; the steps skip it.
void IntWorker::increase() {
  if (!isToolCurrent()) return;
  auto *p   = static_cast<TIntProperty *>(m_property);
  int value = p->getValue();
  int next  = value == 2 ? (m_tool->isPencilModeActive() ? 4 : 3) : value + 1;
  next      = std::min(next, p->getRange().second);
  if (next == value) return;
  try {
    p->setValue(next);
  } catch (const RangeError &) {
    return;
  }
  notify();
}

void IntWorker::decrease() {
  if (!isToolCurrent()) return;
  auto *p   = static_cast<TIntProperty *>(m_property);
  int value = p->getValue();
  int next  = (value == 4 && m_tool->isPencilModeActive()) ? 2 : value - 1;
  next      = std::max(next, p->getRange().first);
  if (next == value) return;
  try {
    p->setValue(next);
  } catch (const RangeError &) {
    return;
  }
  notify();
}

DoubleWorker::DoubleWorker(QObject *parent, TTool *tool, TDoubleProperty *property)
    : BaseWorker(parent, tool, property) {}

void DoubleWorker::increase(double step) {
  if (!isToolCurrent()) return;
  auto *p = static_cast<TDoubleProperty *>(m_property);
  try {
    p->setValue(std::min(p->getValue() + step, p->getRange().second));
  } catch (const RangeError &) {
    return;
  }
  notify();
}

void DoubleWorker::decrease(double step) {
  if (!isToolCurrent()) return;
  auto *p = static_cast<TDoubleProperty *>(m_property);
  try {
    p->setValue(std::max(p->getValue() - step, p->getRange().first));
  } catch (const RangeError &) {
    return;
  }
  notify();
}

namespace {

template <class P>
bool setPair(P *p, typename P::Value value) {
  try {
    p->setValue(value);
  } catch (const RangeError &) {
    return false;
  }
  return true;
}

}  // namespace

IntPairWorker::IntPairWorker(QObject *parent, TTool *tool, TIntPairProperty *property)
    : BaseWorker(parent, tool, property) {}

void IntPairWorker::increaseMaxValue() {
  if (!isToolCurrent()) return;
  auto *p  = static_cast<TIntPairProperty *>(m_property);
  auto v   = p->getValue();
  int max  = v.second == 2 ? (m_tool->isPencilModeActive() ? 4 : 3) : v.second + 1;
  v.second = std::min(max, p->getRange().second);
  if (setPair(p, v)) notify();
}

void IntPairWorker::decreaseMaxValue() {
  if (!isToolCurrent()) return;
  auto *p  = static_cast<TIntPairProperty *>(m_property);
  auto v   = p->getValue();
  int max  = (v.second == 4 && m_tool->isPencilModeActive()) ? 2 : v.second - 1;
  v.second = std::max(max, v.first);
  if (setPair(p, v)) notify();
}

void IntPairWorker::increaseMinValue() {
  if (!isToolCurrent()) return;
  auto *p = static_cast<TIntPairProperty *>(m_property);
  auto v  = p->getValue();
  v.first = std::min(v.first + 1, v.second);
  if (setPair(p, v)) notify();
}

void IntPairWorker::decreaseMinValue() {
  if (!isToolCurrent()) return;
  auto *p = static_cast<TIntPairProperty *>(m_property);
  auto v  = p->getValue();
  v.first = std::max(v.first - 1, p->getRange().first);
  if (setPair(p, v)) notify();
}

DoublePairWorker::DoublePairWorker(QObject *parent, TTool *tool, TDoublePairProperty *property)
    : BaseWorker(parent, tool, property) {}

void DoublePairWorker::increaseMaxValue() {
  if (!isToolCurrent()) return;
  auto *p  = static_cast<TDoublePairProperty *>(m_property);
  auto v   = p->getValue();
  v.second = std::min(v.second + 1.0, p->getRange().second);
  if (setPair(p, v)) notify();
}

void DoublePairWorker::decreaseMaxValue() {
  if (!isToolCurrent()) return;
  auto *p  = static_cast<TDoublePairProperty *>(m_property);
  auto v   = p->getValue();
  v.second = std::max(v.second - 1.0, v.first);
  if (setPair(p, v)) notify();
}

void DoublePairWorker::increaseMinValue() {
  if (!isToolCurrent()) return;
  auto *p = static_cast<TDoublePairProperty *>(m_property);
  auto v  = p->getValue();
  v.first = std::min(v.first + 1.0, v.second);
  if (setPair(p, v)) notify();
}

void DoublePairWorker::decreaseMinValue() {
  if (!isToolCurrent()) return;
  auto *p = static_cast<TDoublePairProperty *>(m_property);
  auto v  = p->getValue();
  v.first = std::max(v.first - 1.0, p->getRange().first);
  if (setPair(p, v)) notify();
}

EnumWorker::EnumWorker(QObject *parent, TTool *tool, TEnumProperty *property)
    : BaseWorker(parent, tool, property) {}

QSignalMapper *EnumWorker::mapper() {
  if (!m_mapper) {
    m_mapper = new QSignalMapper(this);
    connect(m_mapper, &QSignalMapper::mappedInt, this, &EnumWorker::doOnActivated);
  }
  return m_mapper;
}

void EnumWorker::cycleOptions() {
  auto *p  = static_cast<TEnumProperty *>(m_property);
  int next = p->getIndex() + 1;
  doOnActivated(next >= p->getCount() ? 0 : next);
}

// Choosing the current item again of a list that starts with "Normal" goes
// back to "Normal", so one key turns a mode on and off.
void EnumWorker::doOnActivated(int index) {
  if (!isToolCurrent()) return;
  auto *p = static_cast<TEnumProperty *>(m_property);
  if (index < 0 || index >= p->getCount()) return;
  if (p->getRange().front() == L"Normal" && index == p->getIndex()) index = 0;
  p->setIndex(index);
  notify();
}

// Connector

namespace {

QObject *workerParent() { return ToolOptionsShortcutInvoker::instance(); }

template <class W>
void connectAll(QObject *worker,
                std::initializer_list<std::pair<const char *, void (W::*)()>> links) {
  for (const auto &link : links)
    if (QAction *action = actionOf(link.first))
      QObject::connect(action, &QAction::triggered, static_cast<W *>(worker), link.second);
}

}  // namespace

void ToolOptionShortcutConnector::visit(TDoubleProperty *p) {
  const std::string &name = p->getName();
  if (name == "Size:") {
    auto *w = new DoubleWorker(workerParent(), m_tool, p);
    if (QAction *a = actionOf("A_IncreaseMaxBrushThickness"))
      QObject::connect(a, &QAction::triggered, w, [w] { w->increase(); });
    if (QAction *a = actionOf("A_DecreaseMaxBrushThickness"))
      QObject::connect(a, &QAction::triggered, w, [w] { w->decrease(); });
  } else if (name == "ModifierSize") {
    auto *w = new DoubleWorker(workerParent(), m_tool, p);
    connectAll<DoubleWorker>(w,
                             {{"A_IncreaseMaxBrushThickness", &DoubleWorker::increaseFractional},
                              {"A_DecreaseMaxBrushThickness", &DoubleWorker::decreaseFractional}});
  } else if (name == "Hardness:") {
    auto *w = new DoubleWorker(workerParent(), m_tool, p);
    if (QAction *a = actionOf("A_IncreaseBrushHardness"))
      QObject::connect(a, &QAction::triggered, w, [w] { w->increase(); });
    if (QAction *a = actionOf("A_DecreaseBrushHardness"))
      QObject::connect(a, &QAction::triggered, w, [w] { w->decrease(); });
  }
}

void ToolOptionShortcutConnector::visit(TIntProperty *p) {
  if (p->getName() != "Size:") return;
  auto *w = new IntWorker(workerParent(), m_tool, p);
  connectAll<IntWorker>(w, {{"A_IncreaseMaxBrushThickness", &IntWorker::increase},
                            {"A_DecreaseMaxBrushThickness", &IntWorker::decrease}});
}

void ToolOptionShortcutConnector::visit(TBoolProperty *p) {
  if (p->getId().empty()) return;
  QAction *action = actionOf("A_ToolOption_" + p->getId());
  if (!action) return;
  auto *w = new BoolWorker(workerParent(), m_tool, p, action);
  action->setCheckable(true);
  action->setChecked(p->getValue());
  QObject::connect(action, &QAction::triggered, w, &BoolWorker::doCheck);
  ToolOptionsShortcutInvoker::instance()->registerCheckProperty(m_tool, w);
}

void ToolOptionShortcutConnector::visit(TEnumProperty *p) {
  if (p->getId().empty()) return;
  const std::string base = "A_ToolOption_" + p->getId();
  auto *w                = new EnumWorker(workerParent(), m_tool, p);
  bool connected         = false;
  if (QAction *a = actionOf(base)) {
    QObject::connect(a, &QAction::triggered, w, &EnumWorker::cycleOptions);
    connected = true;
  }
  const TEnumProperty::Range &items = p->getRange();
  for (int i = 0; i < int(items.size()); ++i) {
    QAction *a = actionOf(base + ":" + QString::fromStdWString(items[size_t(i)]).toStdString());
    if (!a) continue;
    QSignalMapper *mapper = w->mapper();
    QObject::connect(a, &QAction::triggered, mapper, qOverload<>(&QSignalMapper::map));
    mapper->setMapping(a, i);
    connected = true;
  }
  if (!connected) delete w;
}

void ToolOptionShortcutConnector::visit(TDoublePairProperty *p) {
  const std::string &name = p->getName();
  if (name != "Size:" && name != "Size") return;
  auto *w = new DoublePairWorker(workerParent(), m_tool, p);
  connectAll<DoublePairWorker>(
      w, {{"A_IncreaseMaxBrushThickness", &DoublePairWorker::increaseMaxValue},
          {"A_DecreaseMaxBrushThickness", &DoublePairWorker::decreaseMaxValue},
          {"A_IncreaseMinBrushThickness", &DoublePairWorker::increaseMinValue},
          {"A_DecreaseMinBrushThickness", &DoublePairWorker::decreaseMinValue}});
}

void ToolOptionShortcutConnector::visit(TIntPairProperty *p) {
  const std::string &name = p->getName();
  if (name != "Size:" && name != "Thickness" && name != "Size") return;
  auto *w = new IntPairWorker(workerParent(), m_tool, p);
  connectAll<IntPairWorker>(w, {{"A_IncreaseMaxBrushThickness", &IntPairWorker::increaseMaxValue},
                                {"A_DecreaseMaxBrushThickness", &IntPairWorker::decreaseMaxValue},
                                {"A_IncreaseMinBrushThickness", &IntPairWorker::increaseMinValue},
                                {"A_DecreaseMinBrushThickness", &IntPairWorker::decreaseMinValue}});
}
