#include "drawingtool.h"
#include "commandmanager.h"
#include "tmouseevent.h"
#include "toolsapp.h"
#include "toolhandle.h"
#include "tproperty.h"
#include "ttool.h"

#include <QAction>
#include <QtTest>

namespace {

TEnumProperty *findEnum(TTool *tool, const std::string &id) {
  for (int g = 0; TPropertyGroup *group = tool->getProperties(g); ++g)
    for (int i = 0; i < group->getPropertyCount(); ++i)
      if (group->getProperty(i)->getId() == id)
        return dynamic_cast<TEnumProperty *>(group->getProperty(i));
  return nullptr;
}

QStringList items(const TEnumProperty *p) {
  QStringList list;
  for (const std::wstring &item : p->getRange()) list << QString::fromStdWString(item);
  return list;
}

class DisabledTool final : public DrawingTool {
public:
  DisabledTool() : DrawingTool("T_Disabled", ToolHandle::VectorImage) {}
  QString disableString() override { return m_reason; }
  QString m_reason;
};

}  // namespace

class DrawingToolsTest : public QObject {
  Q_OBJECT

  QObject m_commandOwner;

private slots:
  void initTestCase() {
    DrawingTools::initialize();
    DrawingTools::initialize();  // a second call adds nothing
  }

  void everyToolIsRegistered() {
    QCOMPARE(int(DrawingTools::toolIds().size()), 29);
    for (const std::string &id : DrawingTools::toolIds()) {
      TTool *tool = TTool::getTool(id, ToolHandle::NoTarget);
      QVERIFY2(tool, id.c_str());
      QCOMPARE(tool->getName(), id);
      QVERIFY(tool->getTargetType() != 0);
    }
  }

  void targets_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("found");
    QTest::newRow("brush on vectors") << "T_Brush" << int(ToolHandle::VectorImage) << true;
    QTest::newRow("brush on raster") << "T_Brush" << int(ToolHandle::RasterImage) << true;
    QTest::newRow("smart paint on kravo") << "T_PaintBrush" << int(ToolHandle::KravoImage) << true;
    QTest::newRow("smart paint on vectors")
        << "T_PaintBrush" << int(ToolHandle::VectorImage) << false;
    QTest::newRow("pinch on raster") << "T_Pinch" << int(ToolHandle::RasterImage) << false;
    QTest::newRow("plastic on mesh") << "T_Plastic" << int(ToolHandle::MeshImage) << true;
    QTest::newRow("hand anywhere") << "T_Hand" << int(ToolHandle::MeshImage) << true;
  }

  void targets() {
    QFETCH(QString, tool);
    QFETCH(int, target);
    QFETCH(bool, found);
    QCOMPARE(TTool::getTool(tool.toStdString(), target) != nullptr, found);
  }

  // The brush has one tool per image family, each with its own size kind.
  void brushVariantsDiffer() {
    TTool *vector = TTool::getTool("T_Brush", ToolHandle::VectorImage);
    TTool *raster = TTool::getTool("T_Brush", ToolHandle::RasterImage);
    QVERIFY(vector != raster);
    QVERIFY(vector->getTargetType() & TTool::Vectors);
    QVERIFY(!(raster->getTargetType() & TTool::Vectors));
    QVERIFY(dynamic_cast<TDoublePairProperty *>(vector->getProperties(0)->getProperty("Size:")));
    QVERIFY(dynamic_cast<TIntPairProperty *>(raster->getProperties(0)->getProperty("Size:")));
  }

  void choiceLists_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("fill type") << "T_Fill"
                               << "Type"
                               << QStringList{"Normal", "Rectangular", "Freehand", "Polyline",
                                              "Freepick"};
    QTest::newRow("fill mode") << "T_Fill"
                               << "Mode" << QStringList{"Areas", "Lines", "Lines & Areas"};
    QTest::newRow("eraser type") << "T_Eraser"
                                 << "Type"
                                 << QStringList{"Normal", "Rectangular", "Freehand", "Polyline",
                                                "Segment"};
    QTest::newRow("tape mode") << "T_Tape"
                               << "Mode"
                               << QStringList{"Endpoint to Endpoint", "Endpoint to Line",
                                              "Line to Line"};
    QTest::newRow("selection type") << "T_Selection"
                                    << "Type" << QStringList{"Rectangular", "Freehand", "Polyline"};
    QTest::newRow("geometric shape")
        << "T_Geometric"
        << "GeometricShape" << QStringList{"Rectangle", "Circle", "Ellipse",  "Line",
                                           "Polyline",  "Arc",    "MultiArc", "Polygon"};
    QTest::newRow("type style") << "T_Type"
                                << "TypeStyle"
                                << QStringList{"Oblique", "Regular", "Bold Oblique", "Bold"};
    QTest::newRow("active axis") << "T_Edit"
                                 << "EditToolActiveAxis"
                                 << QStringList{"Position", "Rotation", "Scale",
                                                "Shear",    "Center",   "All"};
    QTest::newRow("frame range") << "T_Fill"
                                 << "FrameRange"
                                 << QStringList{"Off", "Linear", "Ease In", "Ease Out",
                                                "Ease In/Out"};
    QTest::newRow("plastic mode") << "T_Plastic"
                                  << "SkeletonMode"
                                  << QStringList{"Edit Mesh", "Paint Rigid", "Build Skeleton",
                                                 "Animate"};
  }

  void choiceLists() {
    QFETCH(QString, tool);
    QFETCH(QString, id);
    QFETCH(QStringList, expected);
    TEnumProperty *p =
        findEnum(TTool::getTool(tool.toStdString(), ToolHandle::NoTarget), id.toStdString());
    QVERIFY(p);
    QCOMPARE(items(p), expected);
    QCOMPARE(p->getIndex(), 0);
  }

  void plasticHasFiveGroups() {
    auto *plastic = dynamic_cast<DrawingTool *>(TTool::getTool("T_Plastic", ToolHandle::NoTarget));
    QVERIFY(plastic);
    QCOMPARE(plastic->getPropertyGroupCount(), 5);
    for (int i = 0; i < 5; ++i) QVERIFY(plastic->getProperties(i));
    QVERIFY(!plastic->getProperties(5));
    QVERIFY(!plastic->getProperties(-1));
  }

  void pencilModeFollowsItsOption() {
    TTool *brush = TTool::getTool("T_Brush", ToolHandle::RasterImage);
    auto *pencil =
        dynamic_cast<TBoolProperty *>(brush->getProperties(0)->getProperty("Pencil Mode"));
    QVERIFY(pencil);
    QVERIFY(!brush->isPencilModeActive());
    pencil->setValue(true);
    QVERIFY(brush->isPencilModeActive());
    pencil->setValue(false);
    QVERIFY(!TTool::getTool("T_Hand", ToolHandle::NoTarget)->isPencilModeActive());
  }

  // A tool that does not draw yet says so in the status bar when used, by
  // the name its command shows; nothing else happens.
  void pressSaysDrawingIsNotAvailable_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("message");
    QTest::newRow("brush, by its command's text")
        << "T_Brush" << int(ToolHandle::VectorImage) << "Brush Tool: drawing is not available yet";
    QTest::newRow("eraser on raster")
        << "T_Eraser" << int(ToolHandle::RasterImage) << "Eraser Tool: drawing is not available yet";
    QTest::newRow("a tool without a command") << "T_Iron" << int(ToolHandle::VectorImage)
                                              << "T_Iron: drawing is not available yet";
  }
  void pressSaysDrawingIsNotAvailable() {
    QFETCH(QString, tool);
    QFETCH(int, target);
    QFETCH(QString, message);
    CommandManager *commands = CommandManager::instance();
    if (!commands->getAction("T_Brush"))
      commands->define("T_Brush", ToolCommandType, "", new QAction("&Brush Tool", &m_commandOwner));
    if (!commands->getAction("T_Eraser"))
      commands->define("T_Eraser", ToolCommandType, "",
                       new QAction("&Eraser Tool", &m_commandOwner));
    ToolsApp app;
    TTool *t = TTool::getTool(tool.toStdString(), target);
    QVERIFY(t);
    t->leftButtonDown(TPointD(10, 10), TMouseEvent());
    t->leftButtonDrag(TPointD(20, 10), TMouseEvent());
    t->leftButtonUp(TPointD(20, 10), TMouseEvent());
    QCOMPARE(app.messages, QStringList{message});
  }

  void enabledFollowsDisableString() {
    DisabledTool tool;
    QVERIFY(tool.isEnabled());
    tool.m_reason = "The current column is locked.";
    QCOMPARE(tool.updateEnabled(0, 0), tool.m_reason);
    QVERIFY(!tool.isEnabled());
    tool.m_reason.clear();
    QVERIFY(tool.updateEnabled(3, 1).isEmpty());
    QVERIFY(tool.isEnabled());
  }
};

QTEST_MAIN(DrawingToolsTest)
#include "tst_g3_drawingtools.moc"
