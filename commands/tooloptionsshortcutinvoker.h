#pragma once

#include "tproperty.h"

#include <QObject>

#include <map>
#include <set>
#include <string>

class QAction;
class QSignalMapper;
class TTool;
class ToolHandle;

namespace ToolOptionsShortcutWorker {
class BoolWorker;
}

// Connects the option commands ("A_ToolOption_<id>[:<item>]" and the brush
// size and hardness steps) to the options of whichever tool is current, and
// runs the tool-mode commands ("MI_FillRectangular"...) that pick a tool and
// then one of its options.
class ToolOptionsShortcutInvoker final : public QObject {
  Q_OBJECT

public:
  static ToolOptionsShortcutInvoker *instance();

  // Once, after the catalogue is defined: follows the tool handle and binds
  // the tool-mode commands.
  void initialize();

  // The handle whose current tool the workers obey.
  ToolHandle *toolHandle() const { return m_toolHandle; }

  void notifyTool(TTool *tool, TProperty *property, bool addToUndo = false);
  void registerCheckProperty(TTool *tool, ToolOptionsShortcutWorker::BoolWorker *worker);

public slots:
  void onToolSwitched();
  // The check state of the current tool's option commands follows its
  // properties, whoever changed them (the tool options bar does too).
  void syncCheckActions();

public:
  void toggleEditNextMode();
  void toggleEditPosition();
  void toggleEditRotation();
  void toggleEditNextScale();
  void toggleEditNextShear();
  void toggleEditNextCenter();
  void toggleEditNextAll();
  void toggleSelectionNextType();
  void toggleSelectionRectangular();
  void toggleSelectionFreehand();
  void toggleSelectionPolyline();
  void toggleGeometricNextShape();
  void toggleGeometricRectangle();
  void toggleGeometricCircle();
  void toggleGeometricEllipse();
  void toggleGeometricLine();
  void toggleGeometricPolyline();
  void toggleGeometricArc();
  void toggleGeometricMultiArc();
  void toggleGeometricPolygon();
  void toggleTypeNextStyle();
  void toggleTypeOblique();
  void toggleTypeRegular();
  void toggleTypeBoldOblique();
  void toggleTypeBold();
  void togglePaintBrushNextMode();
  void togglePaintBrushAreas();
  void togglePaintBrushLines();
  void togglePaintBrushLinesAndAreas();
  void toggleFillNextType();
  void toggleFillNormal();
  void toggleFillRectangular();
  void toggleFillFreehand();
  void toggleFillPolyline();
  void toggleFillFreepick();
  void toggleFillNextMode();
  void toggleFillAreas();
  void toggleFillLines();
  void toggleFillLinesAndAreas();
  void toggleEraserNextType();
  void toggleEraserNormal();
  void toggleEraserRectangular();
  void toggleEraserFreehand();
  void toggleEraserPolyline();
  void toggleEraserSegment();
  void toggleTapeNextType();
  void toggleTapeNormal();
  void toggleTapeRectangular();
  void toggleTapeNextMode();
  void toggleTapeEndpointToEndpoint();
  void toggleTapeEndpointToLine();
  void toggleTapeLineToLine();
  void togglePickStyleNextMode();
  void togglePickStyleAreas();
  void togglePickStyleLines();
  void togglePickStyleLinesAndAreas();
  void toggleRGBPickerNextType();
  void toggleRGBPickerNormal();
  void toggleRGBPickerRectangular();
  void toggleRGBPickerFreehand();
  void toggleRGBPickerPolyline();
  void ToggleSkeletonNextMode();
  void ToggleSkeletonBuildSkeleton();
  void ToggleSkeletonAnimate();
  void ToggleSkeletonInverseKinematics();
  void TogglePlasticNextMode();
  void TogglePlasticEditMesh();
  void TogglePlasticPaintRigid();
  void TogglePlasticBuildSkeleton();
  void TogglePlasticAnimate();
  void ToggleBrushAutoFillOff();
  void ToggleBrushAutoFillOn();

private:
  ToolOptionsShortcutInvoker();
  void runToolMode(const char *modeId);

  ToolHandle *m_toolHandle = nullptr;
  std::set<TTool *> m_tools;
  std::multimap<TTool *, ToolOptionsShortcutWorker::BoolWorker *> m_checkProps;
};

namespace ToolOptionsShortcutWorker {

// A worker acts only while its tool is the current one, since the same
// option commands serve every tool.
class BaseWorker : public QObject {
  Q_OBJECT

public:
  BaseWorker(QObject *parent, TTool *tool, TProperty *property);

protected:
  bool isToolCurrent() const;
  void notify();

  TTool *m_tool;
  TProperty *m_property;
};

class BoolWorker final : public BaseWorker {
  Q_OBJECT

public:
  BoolWorker(QObject *parent, TTool *tool, TBoolProperty *property, QAction *action);
  // Shows the option's value as the command's check mark without running it.
  void syncActionState();

public slots:
  void doCheck(bool checked);

private:
  QAction *m_action;
};

class IntWorker final : public BaseWorker {
  Q_OBJECT

public:
  IntWorker(QObject *parent, TTool *tool, TIntProperty *property);

public slots:
  void increase();
  void decrease();
};

class DoubleWorker final : public BaseWorker {
  Q_OBJECT

public:
  DoubleWorker(QObject *parent, TTool *tool, TDoubleProperty *property);

public slots:
  void increase(double step = 1.0);
  void decrease(double step = 1.0);
  void increaseFractional() { increase(0.06); }
  void decreaseFractional() { decrease(0.06); }
};

class IntPairWorker final : public BaseWorker {
  Q_OBJECT

public:
  IntPairWorker(QObject *parent, TTool *tool, TIntPairProperty *property);

public slots:
  void increaseMaxValue();
  void decreaseMaxValue();
  void increaseMinValue();
  void decreaseMinValue();
};

class DoublePairWorker final : public BaseWorker {
  Q_OBJECT

public:
  DoublePairWorker(QObject *parent, TTool *tool, TDoublePairProperty *property);

public slots:
  void increaseMaxValue();
  void decreaseMaxValue();
  void increaseMinValue();
  void decreaseMinValue();
};

class EnumWorker final : public BaseWorker {
  Q_OBJECT

public:
  EnumWorker(QObject *parent, TTool *tool, TEnumProperty *property);
  QSignalMapper *mapper();

public slots:
  void cycleOptions();
  void doOnActivated(int index);

private:
  QSignalMapper *m_mapper = nullptr;
};

}  // namespace ToolOptionsShortcutWorker

// Walks a tool's options and makes the workers that drive them.
class ToolOptionShortcutConnector final : public TProperty::Visitor {
public:
  explicit ToolOptionShortcutConnector(TTool *tool) : m_tool(tool) {}

  void visit(TDoubleProperty *p) override;
  void visit(TIntProperty *p) override;
  void visit(TBoolProperty *p) override;
  void visit(TStringProperty *) override {}
  void visit(TEnumProperty *p) override;
  void visit(TDoublePairProperty *p) override;
  void visit(TIntPairProperty *p) override;
  void visit(TStyleIndexProperty *) override {}
  void visit(TPointerProperty *) override {}
  void visit(TColorChipProperty *) override {}
  void visit(TStylusProperty *) override {}
  void visit(TBrushTipProperty *) override {}

private:
  TTool *m_tool;
};
