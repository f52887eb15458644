#include "statusbar.h"

#include "tapp.h"

#include "dialogs.h"

#include "tframehandle.h"
#include "tobjecthandle.h"
#include "txshlevel.h"
#include "txshleveltypes.h"
#include "txshlevelhandle.h"

#include "toolhandle.h"
#include "ttool.h"

#include "tproperty.h"

namespace {

// One modifier line of a hint: the modifier keys, which of the two separators
// follows them (1 or 2), and what they do.
struct ModifierLine {
  const char *modifier;
  int separator;
  const char *text;
};

struct HintRow {
  const char *key;
  const char *description;
  std::vector<ModifierLine> lines;
};

const std::vector<HintRow> &hintRows() {
  static const std::vector<HintRow> rows = {
      {"T_Hand", QT_TRANSLATE_NOOP("StatusBar", "Hand Tool: Pans the workspace"), {}},
      {"T_Selection",
       QT_TRANSLATE_NOOP("StatusBar", "Selection Tool: Select parts of your image to transform it"),
       {{"Shift", 2, QT_TRANSLATE_NOOP("StatusBar", "Scale / Directional scale")},
        {"Ctrl", 2, QT_TRANSLATE_NOOP("StatusBar", "Distort / Shear")},
        {"Alt", 2, QT_TRANSLATE_NOOP("StatusBar", "Scale Symmetrically from Center")},
        {"Shift+Alt", 1,
         QT_TRANSLATE_NOOP("StatusBar", "Scale Symmetrically from Center w/ Proportion Lock")}}},
      {"T_Edit",
       QT_TRANSLATE_NOOP("StatusBar",
                         "Animate Tool: Modifies the position, rotation and size of the current "
                         "column"),
       {}},
      {"T_Brush", QT_TRANSLATE_NOOP("StatusBar", "Brush Tool: Draws in the work area freehand"), {}},
      {"T_BrushVector",
       QT_TRANSLATE_NOOP("StatusBar", "Brush Tool : Draws in the work area freehand"),
       {{"Shift", 2, QT_TRANSLATE_NOOP("StatusBar", "Straight Lines")},
        {"Ctrl", 2, QT_TRANSLATE_NOOP("StatusBar", "Straight Lines Snapped to Angles")},
        {"Alt", 2, QT_TRANSLATE_NOOP("StatusBar", "Snap to Perspective Grid")},
        {"Ctrl+Shift", 1, QT_TRANSLATE_NOOP("StatusBar", "Allow or Disallow Snapping")},
        {"Ctrl+Alt+Shift", 1, QT_TRANSLATE_NOOP("StatusBar", "Intermediate Stroke in Range")}}},
      {"T_BrushSmartRaster",
       QT_TRANSLATE_NOOP("StatusBar", "Brush Tool : Draws in the work area freehand"),
       {{"Shift", 2, QT_TRANSLATE_NOOP("StatusBar", "Straight Lines")},
        {"Ctrl", 2, QT_TRANSLATE_NOOP("StatusBar", "Straight Lines Snapped to Angles")},
        {"Alt", 2, QT_TRANSLATE_NOOP("StatusBar", "Snap to Perspective Grid")}}},
      {"T_BrushRaster",
       QT_TRANSLATE_NOOP("StatusBar", "Brush Tool : Draws in the work area freehand"),
       {{"Shift", 2, QT_TRANSLATE_NOOP("StatusBar", "Straight Lines")},
        {"Ctrl", 2, QT_TRANSLATE_NOOP("StatusBar", "Straight Lines Snapped to Angles")},
        {"Alt", 2, QT_TRANSLATE_NOOP("StatusBar", "Snap to Perspective Grid")}}},
      {"T_Geometric", QT_TRANSLATE_NOOP("StatusBar", "Geometry Tool: Draws geometric shapes"), {}},
      {"T_GeometricRectangle",
       QT_TRANSLATE_NOOP("StatusBar", "Geometry Tool: Draws geometric shapes"),
       {{"Shift", 1, QT_TRANSLATE_NOOP("StatusBar", "Proportion Lock")},
        {"Alt", 1, QT_TRANSLATE_NOOP("StatusBar", "Create From Center")}}},
      {"T_GeometricEllipse",
       QT_TRANSLATE_NOOP("StatusBar", "Geometry Tool: Draws geometric shapes"),
       {{"Shift", 1, QT_TRANSLATE_NOOP("StatusBar", "Proportion Lock")},
        {"Alt", 1, QT_TRANSLATE_NOOP("StatusBar", "Create From Center")}}},
      {"T_GeometricPolyline",
       QT_TRANSLATE_NOOP("StatusBar", "Geometry Tool: Draws geometric shapes"),
       {{"Click+Drag", 1, QT_TRANSLATE_NOOP("StatusBar", "Create Curve")},
        {"Ctrl", 2, QT_TRANSLATE_NOOP("StatusBar", "Return to Straight Line")},
        {"Shift", 2, QT_TRANSLATE_NOOP("StatusBar", "Snap to Angle")},
        {"Alt", 2, QT_TRANSLATE_NOOP("StatusBar", "Change Curve Handle Angle")}}},
      {"T_GeometricVector",
       QT_TRANSLATE_NOOP("StatusBar", "Geometry Tool: Draws geometric shapes"),
       {{"Ctrl+Shift", 1, QT_TRANSLATE_NOOP("StatusBar", "Allow or Disallow Snapping")}}},
      {"T_GeometricVectorRectangle",
       QT_TRANSLATE_NOOP("StatusBar", "Geometry Tool: Draws geometric shapes"),
       {{"Shift", 2, QT_TRANSLATE_NOOP("StatusBar", "Proportion Lock")},
        {"Alt", 2, QT_TRANSLATE_NOOP("StatusBar", "Create From Center")},
        {"Ctrl+Shift", 1, QT_TRANSLATE_NOOP("StatusBar", "Allow or Disallow Snapping")}}},
      {"T_GeometricVectorEllipse",
       QT_TRANSLATE_NOOP("StatusBar", "Geometry Tool: Draws geometric shapes"),
       {{"Shift", 2, QT_TRANSLATE_NOOP("StatusBar", "Proportion Lock")},
        {"Alt", 2, QT_TRANSLATE_NOOP("StatusBar", "Create From Center")},
        {"Ctrl+Shift", 1, QT_TRANSLATE_NOOP("StatusBar", "Allow or Disallow Snapping")}}},
      {"T_GeometricVectorPolyline",
       QT_TRANSLATE_NOOP("StatusBar", "Geometry Tool: Draws geometric shapes"),
       {{"Click+Drag", 1, QT_TRANSLATE_NOOP("StatusBar", "Create Curve")},
        {"Ctrl", 2, QT_TRANSLATE_NOOP("StatusBar", "Return to Straight Line")},
        {"Shift", 2, QT_TRANSLATE_NOOP("StatusBar", "Snap to Angle")},
        {"Ctrl+Shift", 1, QT_TRANSLATE_NOOP("StatusBar", "Allow or Disallow Snapping")}}},
      {"T_Type", QT_TRANSLATE_NOOP("StatusBar", "Type Tool: Adds text"), {}},
      {"T_PaintBrush",
       QT_TRANSLATE_NOOP("StatusBar", "Smart Raster Painter: Paints areas in Smart Raster levels"),
       {{"Ctrl", 1, QT_TRANSLATE_NOOP("StatusBar", "Fix small fill gaps with click+dragged style")},
        {"Shift", 1, QT_TRANSLATE_NOOP("StatusBar", "Selects style on current drawing")}}},
      {"T_Fill",
       QT_TRANSLATE_NOOP("StatusBar", "Fill Tool: Fills drawing areas with the current style"),
       {}},
      {"T_Eraser", QT_TRANSLATE_NOOP("StatusBar", "Eraser: Erases lines and areas"), {}},
      {"T_Tape",
       QT_TRANSLATE_NOOP("StatusBar", "Tape Tool: Closes gaps in raster, joins edges in vector"),
       {}},
      {"T_StylePicker",
       QT_TRANSLATE_NOOP("StatusBar", "Style Picker: Selects style on current drawing"), {}},
      {"T_RGBPicker",
       QT_TRANSLATE_NOOP("StatusBar",
                         "RGB Picker: Picks color on screen and applies to current style"),
       {}},
      {"T_ControlPointEditor",
       QT_TRANSLATE_NOOP("StatusBar",
                         "Control Point Editor: Modifies vector lines by editing its control "
                         "points"),
       {}},
      {"T_Pinch", QT_TRANSLATE_NOOP("StatusBar", "Pinch Tool: Pulls vector drawings"), {}},
      {"T_Pump", QT_TRANSLATE_NOOP("StatusBar", "Pump Tool: Changes vector thickness"), {}},
      {"T_Magnet", QT_TRANSLATE_NOOP("StatusBar", "Magnet Tool: Deforms vector lines"), {}},
      {"T_Bender",
       QT_TRANSLATE_NOOP("StatusBar", "Bend Tool: Bends vector shapes around the first click"),
       {}},
      {"T_Iron", QT_TRANSLATE_NOOP("StatusBar", "Iron Tool: Smooths vector lines"), {}},
      {"T_Cutter", QT_TRANSLATE_NOOP("StatusBar", "Cutter Tool: Splits vector lines"), {}},
      {"T_Hook",
       QT_TRANSLATE_NOOP("StatusBar",
                         "Hook Tool: Create reference points to aid in movement or to link other "
                         "objects by them"),
       {}},
      {"T_Skeleton",
       QT_TRANSLATE_NOOP("StatusBar",
                         "Skeleton Tool: Allows to build a skeleton and animate in a cut-out "
                         "workflow"),
       {}},
      {"T_Tracker",
       QT_TRANSLATE_NOOP("StatusBar", "Tracker: Tracks specific regions in a sequence of images"),
       {}},
      {"T_Plastic",
       QT_TRANSLATE_NOOP("StatusBar",
                         "Plastic Tool: Builds a mesh that allows to deform and animate a level"),
       {}},
      {"T_Zoom", QT_TRANSLATE_NOOP("StatusBar", "Zoom Tool: Zooms viewer"), {}},
      {"T_Rotate", QT_TRANSLATE_NOOP("StatusBar", "Rotate Tool: Rotate the workspace"), {}},
      {"T_Ruler", QT_TRANSLATE_NOOP("StatusBar", "Ruler Tool: Measures distances on the canvas"),
       {}},
      {"T_PerspectiveGrid",
       QT_TRANSLATE_NOOP("StatusBar", "Perspective Grid Tool: Set up perspective grids"),
       {{"Shift", 1, QT_TRANSLATE_NOOP("StatusBar", "Move entire object")},
        {"Ctrl", 1, QT_TRANSLATE_NOOP("StatusBar", "Select/Deselect multiple")},
        {"Alt", 1, QT_TRANSLATE_NOOP("StatusBar", "Snap rotation/spacing")},
        {"Shift+Alt", 1, QT_TRANSLATE_NOOP("StatusBar", "Move object along horizon")}}},
      {"T_Symmetry", QT_TRANSLATE_NOOP("StatusBar", "Symmetry Tool: Set up symmetrical guide"),
       {{"Shift", 1, QT_TRANSLATE_NOOP("StatusBar", "Move entire object")},
        {"Alt", 1, QT_TRANSLATE_NOOP("StatusBar", "Snap rotation")}}},
      {"T_Finger",
       QT_TRANSLATE_NOOP("StatusBar", "Finger Tool: Smudges small areas to cover with line"), {}},
      {"T_Dummy", QT_TRANSLATE_NOOP("StatusBar", "This tool doesn't work on this layer type."),
       {}},
  };
  return rows;
}

QString findIn(const std::unordered_map<std::string, QString> &map,
               const std::vector<std::string> &keys) {
  for (const std::string &key : keys) {
    auto it = map.find(key);
    if (it != map.end()) return it->second;
  }
  return QString();
}

}  // namespace

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent) {
  setObjectName("StatusBar");

  m_currentFrameLabel = new StatusLabel(tr("Level: 1   Frame: 1"), this);
  m_infoLabel         = new StatusLabel(tr("Info goes here."), this);
  m_currentFrameLabel->setObjectName("MainWindowPlainLabel");
  m_infoLabel->setObjectName("MainWindowPlainLabel");
  // Lets the hint shrink below its text's width.
  m_infoLabel->setMinimumWidth(1);

  addWidget(m_infoLabel, 1);
  addPermanentWidget(m_currentFrameLabel, 0);

  TApp *app = TApp::instance();
  connect(app->getCurrentFrame(), &TFrameHandle::frameTypeChanged, this,
          &StatusBar::updateInfoText);
  connect(app->getCurrentTool(), &ToolHandle::toolSwitched, this, &StatusBar::updateInfoText);
  connect(app->getCurrentLevel(), &TXshLevelHandle::xshLevelChanged, this,
          &StatusBar::updateInfoText);
  connect(app->getCurrentObject(), &TObjectHandle::objectSwitched, this,
          &StatusBar::updateInfoText);

  m_infoMap = makeMap(tr("              "), tr(" - "), tr(" - "));
  m_hintMap = makeMap(tr("\n    "), tr("\t- "), tr("\t\t- "));

  updateInfoText();
}

StatusBar::~StatusBar() {}

void StatusBar::updateFrameText(QString text) { m_currentFrameLabel->setText(text); }

std::unordered_map<std::string, QString> StatusBar::makeMap(QString spacer,
                                                            QString cmdTextSeparator,
                                                            QString cmd2TextSeparator) const {
  std::unordered_map<std::string, QString> map;
  for (const HintRow &row : hintRows()) {
    QString value = tr(row.description);
    for (const ModifierLine &line : row.lines) {
      const QString modifier = QString(line.modifier) == "Click+Drag"
                                   ? tr("Click+Drag")
                                   : RkGui::trModKey(line.modifier);
      const QString &separator = line.separator == 1 ? cmdTextSeparator : cmd2TextSeparator;
      value += spacer + tr("%1%2").arg(modifier, separator) + tr(line.text);
    }
    map[row.key] = value;
  }
  return map;
}

void StatusBar::updateInfoText() {
  TApp *app = TApp::instance();
  if (app->getCurrentObject()->isSpline()) {
    m_infoLabel->setText(
        tr("Motion Path Selected: Click on a level or frame to leave motion path editing."));
    return;
  }

  ToolHandle *toolHandle = app->getCurrentTool();
  TTool *tool            = toolHandle->getTool();
  // Without a tool for the current image kind the handle still knows the name.
  const std::string name = tool ? tool->getName() : toolHandle->getToolName().toStdString();

  std::string kind;
  if (TXshLevel *level = app->getCurrentLevel()->getLevel()) {
    switch (level->getType()) {
    case PLI_XSHLEVEL:
      kind = "Vector";
      break;
    case KVX_XSHLEVEL:
      kind = "SmartRaster";
      break;
    case OVL_XSHLEVEL:
      kind = "Raster";
      break;
    default:
      break;
    }
  }

  std::string shape;
  if (tool && name == "T_Geometric") {
    if (TPropertyGroup *properties = tool->getProperties(0)) {
      if (TEnumProperty *shapeProperty =
              dynamic_cast<TEnumProperty *>(properties->getProperty("Shape:")))
        shape = shapeProperty->getValueAsString();
    }
  }

  const std::vector<std::string> keys = {name + kind + shape, name + kind, name + shape, name};
  const QString text                  = findIn(m_infoMap, keys);
  const QString toolTip               = findIn(m_hintMap, keys);
  m_infoLabel->setToolTip(toolTip);
  m_infoLabel->setText(text);
}
