// The status bar: the current tool's hint and its modifier keys, the frame
// text and the notices relayed by the application object.

#include "statusbar.h"
#include "commandmanager.h"
#include "tapp.h"

#include "kravoscene.h"
#include "tobjecthandle.h"
#include "tscenehandle.h"
#include "txshleveltypes.h"
#include "txshlevelhandle.h"

#include "toolhandle.h"
#include "ttool.h"

#include "tenv.h"
#include "tproperty.h"

#include <QAction>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class HintTool final : public TTool {
public:
  explicit HintTool(const std::string &name) : TTool(name) {
    if (name != "T_Geometric") return;
    m_shape = new TEnumProperty("Shape:");
    for (const wchar_t *shape : {L"Rectangle", L"Ellipse", L"Polyline", L"Polygon"})
      m_shape->addValue(shape);
    m_properties.add(m_shape);
  }
  ToolType getToolType() const override { return GenericTool; }
  TPropertyGroup *getProperties(int) override { return m_shape ? &m_properties : nullptr; }
  void leftButtonDown(const TPointD &, const TMouseEvent &) override {}
  void leftButtonDrag(const TPointD &, const TMouseEvent &) override {}

  TEnumProperty *m_shape = nullptr;
  TPropertyGroup m_properties;
};

TApp *app() { return TApp::instance(); }

const QString spacer = QString(14, ' ');

}  // namespace

class AppStatusBarTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  StatusBar *m_bar    = nullptr;
  HintTool *m_geometric = nullptr;

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    for (const char *name : {"T_Brush", "T_Hand", "T_Nothing"})
      ToolHandle::registerTool(new HintTool(name));
    m_geometric = new HintTool("T_Geometric");
    ToolHandle::registerTool(m_geometric);
    app()->init();
    m_bar = new StatusBar();
    app()->setStatusBar(m_bar);
  }

  void cleanupTestCase() {
    app()->setStatusBar(nullptr);
    delete m_bar;
    TEnv::setProfileDir(QString());
  }

  void namesAndFirstFrameText() {
    QCOMPARE(m_bar->objectName(), QString("StatusBar"));
    QCOMPARE(m_bar->frameText(), QString("Level: 1   Frame: 1"));
    const QList<StatusLabel *> labels = m_bar->findChildren<StatusLabel *>();
    QCOMPARE(labels.size(), 2);
    for (StatusLabel *label : labels)
      QCOMPARE(label->objectName(), QString("MainWindowPlainLabel"));
  }

  void toolHint_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("levelType");  // 0: no current level
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");

    const QString brushLevel = "Brush Tool : Draws in the work area freehand";
    QTest::newRow("brush on a vector level")
        << "T_Brush" << int(PLI_XSHLEVEL) << ""
        << brushLevel + spacer + "Shift - Straight Lines" + spacer +
               "Ctrl - Straight Lines Snapped to Angles" + spacer +
               "Alt - Snap to Perspective Grid" + spacer +
               "Ctrl+Shift - Allow or Disallow Snapping" + spacer +
               "Ctrl+Alt+Shift - Intermediate Stroke in Range"
        << brushLevel + "\n    Shift\t\t- Straight Lines\n    Ctrl\t\t- Straight Lines Snapped "
                        "to Angles\n    Alt\t\t- Snap to Perspective Grid\n    Ctrl+Shift\t- "
                        "Allow or Disallow Snapping\n    Ctrl+Alt+Shift\t- Intermediate Stroke "
                        "in Range";
    const QString brush = "Brush Tool: Draws in the work area freehand";
    QTest::newRow("brush without a level") << "T_Brush" << 0 << "" << brush << brush;
    QTest::newRow("brush on a sub-xsheet") << "T_Brush" << int(CHILD_XSHLEVEL) << "" << brush
                                           << brush;
    QTest::newRow("brush on a Smart Raster level")
        << "T_Brush" << int(KVX_XSHLEVEL) << ""
        << brushLevel + spacer + "Shift - Straight Lines" + spacer +
               "Ctrl - Straight Lines Snapped to Angles" + spacer + "Alt - Snap to Perspective Grid"
        << brushLevel + "\n    Shift\t\t- Straight Lines\n    Ctrl\t\t- Straight Lines Snapped "
                        "to Angles\n    Alt\t\t- Snap to Perspective Grid";

    const QString geometry = "Geometry Tool: Draws geometric shapes";
    QTest::newRow("rectangle on a raster level: the shape's row")
        << "T_Geometric" << int(OVL_XSHLEVEL) << "Rectangle"
        << geometry + spacer + "Shift - Proportion Lock" + spacer + "Alt - Create From Center"
        << geometry + "\n    Shift\t- Proportion Lock\n    Alt\t- Create From Center";
    QTest::newRow("rectangle on a vector level")
        << "T_Geometric" << int(PLI_XSHLEVEL) << "Rectangle"
        << geometry + spacer + "Shift - Proportion Lock" + spacer + "Alt - Create From Center" +
               spacer + "Ctrl+Shift - Allow or Disallow Snapping"
        << geometry + "\n    Shift\t\t- Proportion Lock\n    Alt\t\t- Create From Center\n    "
                      "Ctrl+Shift\t- Allow or Disallow Snapping";
    QTest::newRow("polyline on a vector level")
        << "T_Geometric" << int(PLI_XSHLEVEL) << "Polyline"
        << geometry + spacer + "Click+Drag - Create Curve" + spacer +
               "Ctrl - Return to Straight Line" + spacer + "Shift - Snap to Angle" + spacer +
               "Ctrl+Shift - Allow or Disallow Snapping"
        << geometry + "\n    Click+Drag\t- Create Curve\n    Ctrl\t\t- Return to Straight "
                      "Line\n    Shift\t\t- Snap to Angle\n    Ctrl+Shift\t- Allow or Disallow "
                      "Snapping";
    QTest::newRow("shape without a row, vector level: the kind's row")
        << "T_Geometric" << int(PLI_XSHLEVEL) << "Polygon"
        << geometry + spacer + "Ctrl+Shift - Allow or Disallow Snapping"
        << geometry + "\n    Ctrl+Shift\t- Allow or Disallow Snapping";
    QTest::newRow("shape without a row, raster level: the tool's row")
        << "T_Geometric" << int(OVL_XSHLEVEL) << "Polygon" << geometry << geometry;
    QTest::newRow("hand") << "T_Hand" << int(PLI_XSHLEVEL) << ""
                          << "Hand Tool: Pans the workspace" << "Hand Tool: Pans the workspace";
    QTest::newRow("a tool without a row") << "T_Nothing" << int(PLI_XSHLEVEL) << "" << ""
                                          << "";
  }

  void toolHint() {
    QFETCH(QString, tool);
    QFETCH(int, levelType);
    QFETCH(QString, shape);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    KravoScene *scene = app()->getCurrentScene()->getScene();
    TXshLevel *level  = levelType ? scene->createNewLevel(levelType) : nullptr;
    app()->getCurrentLevel()->setLevel(level);
    if (!shape.isEmpty()) m_geometric->m_shape->setValue(shape.toStdWString());
    app()->getCurrentTool()->setTool(tool);
    app()->refreshStatusBar();
    QCOMPARE(m_bar->infoText(), text);
    QCOMPARE(m_bar->infoToolTip(), toolTip);
  }

  // While a motion path is edited every update keeps the motion-path message.
  void motionPathMessageStays() {
    app()->getCurrentLevel()->setLevel(nullptr);
    app()->getCurrentTool()->setTool("T_Hand");
    app()->refreshStatusBar();
    const QString toolTip = m_bar->infoToolTip();
    app()->getCurrentObject()->setIsSpline(true);
    const QString message =
        "Motion Path Selected: Click on a level or frame to leave motion path editing.";
    QCOMPARE(m_bar->infoText(), message);
    app()->getCurrentTool()->setTool("T_Brush");
    QCOMPARE(m_bar->infoText(), message);
    QCOMPARE(m_bar->infoToolTip(), toolTip);
    app()->getCurrentObject()->setIsSpline(false);
    QCOMPARE(m_bar->infoText(), QString("Brush Tool: Draws in the work area freehand"));
  }

  // A command that nothing can run now says in the status bar what it
  // needs, from its kind; toggles and tool options, which act through their
  // own connections, say nothing.
  void commandNeeds_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<QString>("said");
    const QString cells = " needs a cell selection: select cells in the Xsheet or Timeline first.";
    QTest::newRow("cells") << "MI_Reverse" << int(MenuCellsCommandType) << false
                           << "Reverse" + cells;
    QTest::newRow("level") << "MI_Renumber" << int(MenuLevelCommandType) << false
                           << "Renumber needs a level: select its frames in the Level Strip or "
                              "its cells in the Xsheet first.";
    QTest::newRow("columns") << "MI_Collapse" << int(MenuXsheetCommandType) << false
                             << "Collapse needs a column selection: select columns in the "
                                "Xsheet or Timeline first.";
    QTest::newRow("edit") << "MI_Copy" << int(MenuEditCommandType) << false
                          << "Copy needs a selection: select cells, columns, frames or drawing "
                             "parts first.";
    QTest::newRow("drawing parts") << "MI_Group" << int(MenuEditCommandType) << false
                                   << "Group needs a selection of drawing parts: select them "
                                      "with the Selection Tool in a viewer first.";
    QTest::newRow("keys of cells") << "MI_SetKeyframes" << int(RightClickMenuCommandType) << false
                                   << "Set Key" + cells;
    QTest::newRow("styles") << "MI_PasteColors" << int(RightClickMenuCommandType) << false
                            << "Paste Color needs a palette selection: select styles in the "
                               "Palette or a palette in the Studio Palette first.";
    QTest::newRow("files") << "MI_ShowFolderContents" << int(RightClickMenuCommandType) << false
                           << "Show Folder Contents needs files: select them in the File "
                              "Browser first.";
    QTest::newRow("preview") << "MI_RegeneratePreview" << int(RightClickMenuCommandType) << false
                             << "Regenerate Preview needs a preview: turn on the preview of a "
                                "viewer first.";
    QTest::newRow("viewer") << "T_ZoomFit" << int(ZoomCommandType) << false
                            << "Fit to Window works in a viewer: click in a viewer first.";
    QTest::newRow("anything else") << "MI_NoSuchThing" << int(MiscCommandType) << false
                                   << "No Such Thing needs a selection: select what it works on "
                                      "first.";
    QTest::newRow("tool option the tool lacks")
        << "A_IncreaseMaxBrushThickness" << int(ToolModifierCommandType) << false << "";
    QTest::newRow("toggle") << "MI_NoSuchToggle" << int(MiscCommandType) << true << "";
  }
  void commandNeeds() {
    QFETCH(QString, id);
    QFETCH(int, type);
    QFETCH(bool, checkable);
    QFETCH(QString, said);
    static const QMap<QString, QString> labels = {
        {"MI_Reverse", "&Reverse"},         {"MI_Renumber", "&Renumber..."},
        {"MI_Collapse", "Collapse"},        {"MI_Copy", "&Copy"},
        {"MI_Group", "&Group"},             {"MI_SetKeyframes", "&Set Key"},
        {"MI_PasteColors", "Paste Color"},  {"MI_ShowFolderContents", "Show Folder Contents"},
        {"MI_RegeneratePreview", "&Regenerate Preview"}, {"T_ZoomFit", "Fit to Window"},
        {"MI_NoSuchThing", "No Such Thing"}, {"A_IncreaseMaxBrushThickness", "Brush size - Increase max"},
        {"MI_NoSuchToggle", "No Such Toggle"}};
    QObject owner;
    QAction *action = new QAction(labels.value(id), &owner);
    action->setCheckable(checkable);
    const QByteArray key = id.toLatin1();
    CommandManager::instance()->define(key.constData(), CommandType(type), "", action);
    QVERIFY(!CommandManager::instance()->hasHandler(key.constData()));
    m_bar->clearMessage();
    action->trigger();
    QCOMPARE(m_bar->currentMessage(), said);
  }

  void relaysOfTheApplicationObject() {
    app()->setStatusBarFrameInfo("sc001*  A  1-4");
    QCOMPARE(m_bar->frameText(), QString("sc001*  A  1-4"));
    app()->showMessage("Saved", 0);
    QCOMPARE(m_bar->currentMessage(), QString("Saved"));
    m_bar->clearMessage();

    // Without a status bar the relays do nothing.
    app()->setStatusBar(nullptr);
    app()->showMessage("Lost", 0);
    app()->setStatusBarFrameInfo("Lost");
    app()->refreshStatusBar();
    app()->setStatusBar(m_bar);
    QVERIFY(m_bar->currentMessage().isEmpty());
    QCOMPARE(m_bar->frameText(), QString("sc001*  A  1-4"));
  }
};

QTEST_MAIN(AppStatusBarTest)
#include "tst_app_statusbar.moc"
