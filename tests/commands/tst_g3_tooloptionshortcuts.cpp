#include "commandcatalogue.h"
#include "commandmanager.h"
#include "drawingtool.h"
#include "preferences.h"
#include "tapp.h"
#include "tenv.h"
#include "toolhandle.h"
#include "tooloptions.h"
#include "tooloptionsshortcutinvoker.h"
#include "tproperty.h"
#include "ttool.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

void run(const char *id) {
  QAction *action = CommandManager::instance()->getAction(id);
  QVERIFY2(action, id);
  action->activate(QAction::Trigger);
}

ToolHandle *toolHandle() { return TApp::instance()->getCurrentTool(); }

TProperty *currentOption(const std::string &id) {
  TTool *tool = toolHandle()->getTool();
  if (!tool) return nullptr;
  for (int g = 0; TPropertyGroup *group = tool->getProperties(g); ++g)
    for (int i = 0; i < group->getPropertyCount(); ++i)
      if (group->getProperty(i)->getId() == id) return group->getProperty(i);
  return nullptr;
}

QString enumValue(const std::string &id) {
  auto *p = dynamic_cast<TEnumProperty *>(currentOption(id));
  return p ? QString::fromStdWString(p->getValue()) : QString("<none>");
}

bool boolValue(const std::string &id) {
  auto *p = dynamic_cast<TBoolProperty *>(currentOption(id));
  return p && p->getValue();
}

void resetOption(const QString &tool, const std::string &id) {
  toolHandle()->setTool(tool);
  if (auto *p = dynamic_cast<TEnumProperty *>(currentOption(id))) p->setIndex(0);
  toolHandle()->setTool("T_Hand");
}

// A property set from its text form (getValueAsString's), as a test starts it.
void setFromText(TProperty *p, const QString &text) {
  const QStringList pair = text.split(',');
  if (auto *e = dynamic_cast<TEnumProperty *>(p))
    e->setValue(text.toStdWString());
  else if (auto *b = dynamic_cast<TBoolProperty *>(p))
    b->setValue(text == "1");
  else if (auto *i = dynamic_cast<TIntProperty *>(p))
    i->setValue(text.toInt());
  else if (auto *d = dynamic_cast<TDoubleProperty *>(p))
    d->setValue(text.toDouble());
  else if (auto *ip = dynamic_cast<TIntPairProperty *>(p))
    ip->setValue({pair.value(0).toInt(), pair.value(1).toInt()});
  else if (auto *dp = dynamic_cast<TDoublePairProperty *>(p))
    dp->setValue({pair.value(0).toDouble(), pair.value(1).toDouble()});
}

// What an option field shows, in the property's text form.
QString shownIn(QWidget *field) {
  if (auto *combo = qobject_cast<QComboBox *>(field)) return combo->currentText();
  if (auto *check = qobject_cast<QCheckBox *>(field)) return check->isChecked() ? "1" : "0";
  if (auto *spin = qobject_cast<QSpinBox *>(field)) return QString::number(spin->value());
  if (auto *spin = qobject_cast<QDoubleSpinBox *>(field)) return QString::number(spin->value());
  return QString("<no field>");
}

// What a user does to set an option field to the text.
void editField(QWidget *field, const QString &text) {
  if (auto *combo = qobject_cast<QComboBox *>(field)) {
    combo->setCurrentIndex(combo->findText(text));
  } else if (auto *check = qobject_cast<QCheckBox *>(field)) {
    if (check->isChecked() != (text == "1")) QTest::mouseClick(check, Qt::LeftButton);
  } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(field)) {
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Return);
  }
}

}  // namespace

class ToolOptionShortcutsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  std::unique_ptr<QWidget> m_owner;

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    Preferences::instance()->load();
    m_owner.reset(new QWidget);
    auto *tools = new QActionGroup(m_owner.get());
    CommandCatalogue::defineToolCommands(m_owner.get(), tools);
    toolHandle()->onImageChanged(TImage::VECTOR);
    ToolOptionsShortcutInvoker::instance()->initialize();
  }

  void cleanupTestCase() {
    m_owner.reset();
    TEnv::setProfileDir(QString());
  }

  void toolCommandsMakeTheirToolCurrent() {
    for (const std::string &id : DrawingTools::toolIds()) {
      QVERIFY2(ToolHandle::findTool(id, ToolHandle::NoTarget), id.c_str());
      run(id.c_str());
      QCOMPARE(toolHandle()->getToolName(), QString::fromStdString(id));
      // Tools that cannot work on vector images leave no tool current.
      TTool *tool = toolHandle()->getTool();
      QVERIFY(!tool || tool->getName() == id);
    }
  }

  void selectingTwice_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tool mode keeps the item")
        << "T_Fill" << QStringList{"MI_FillRectangular", "MI_FillRectangular"} << "Type"
        << "Rectangular";
    QTest::newRow("option item toggles back to Normal")
        << "T_Fill"
        << QStringList{"T_Fill", "A_ToolOption_Type:Rectangular", "A_ToolOption_Type:Rectangular"}
        << "Type"
        << "Normal";
    QTest::newRow("option item once")
        << "T_Fill" << QStringList{"T_Fill", "A_ToolOption_Type:Polyline"} << "Type"
        << "Polyline";
    QTest::newRow("eraser segment twice")
        << "T_Eraser" << QStringList{"MI_EraserSegment", "MI_EraserSegment"} << "Type"
        << "Segment";
    QTest::newRow("list without Normal keeps the item")
        << "T_Selection" << QStringList{"MI_SelectionFreehand", "A_ToolOption_Type:Freehand"}
        << "Type"
        << "Freehand";
    QTest::newRow("mode item") << "T_Fill" << QStringList{"MI_FillLinesAndAreas"} << "Mode"
                               << "Lines & Areas";
    QTest::newRow("geometric shape")
        << "T_Geometric" << QStringList{"MI_GeometricPolygon"} << "GeometricShape"
        << "Polygon";
    QTest::newRow("skeleton mode")
        << "T_Skeleton" << QStringList{"MI_SkeletonAnimate"} << "SkeletonMode"
        << "Animate";
  }

  void selectingTwice() {
    QFETCH(QString, tool);
    QFETCH(QStringList, presses);
    QFETCH(QString, option);
    QFETCH(QString, expected);
    // Each row starts from the list's first item, with another tool current.
    resetOption(tool, option.toStdString());
    for (const QString &id : presses) run(qPrintable(id));
    QCOMPARE(enumValue(option.toStdString()), expected);
  }

  void cyclingSwitchesToolFirst() {
    run("T_Hand");
    run("T_Selection");
    auto *type = dynamic_cast<TEnumProperty *>(currentOption("Type"));
    QVERIFY(type);
    type->setIndex(0);
    run("T_Hand");
    run("MI_SelectionNextType");
    QCOMPARE(toolHandle()->getTool()->getName(), std::string("T_Selection"));
    QCOMPARE(type->getIndex(), 0);
    run("MI_SelectionNextType");
    QCOMPARE(type->getIndex(), 1);
    run("MI_SelectionNextType");
    run("MI_SelectionNextType");
    QCOMPARE(type->getIndex(), 0);  // wrapped round
  }

  void optionOfAnotherToolChangesNothing() {
    resetOption("T_Fill", "Type");
    run("A_ToolOption_Type:Rectangular");
    run("T_Fill");
    QCOMPARE(enumValue("Type"), QString("Normal"));
  }

  void checkBoxFollowsCommand() {
    run("T_Fill");
    QAction *selective = CommandManager::instance()->getAction("A_ToolOption_Selective");
    QVERIFY(selective->isCheckable());
    bool before = boolValue("Selective");
    run("A_ToolOption_Selective");
    QCOMPARE(boolValue("Selective"), !before);
    QCOMPARE(selective->isChecked(), !before);
  }

  void checkMarksResyncOnReturn() {
    run("T_Fill");
    if (boolValue("Selective")) run("A_ToolOption_Selective");
    QVERIFY(!boolValue("Selective"));
    run("T_Eraser");
    run("A_ToolOption_Selective");  // the eraser's own option
    QVERIFY(boolValue("Selective"));
    run("T_Fill");
    QVERIFY(!boolValue("Selective"));
    QVERIFY(!CommandManager::instance()->getAction("A_ToolOption_Selective")->isChecked());
  }

  void autoFillOnAndOff() {
    toolHandle()->onImageChanged(TImage::VECTOR);
    run("T_Hand");
    run("MI_BrushAutoFillOn");
    QCOMPARE(toolHandle()->getTool()->getName(), std::string("T_Brush"));
    QVERIFY(boolValue("Autofill"));
    run("MI_BrushAutoFillOn");
    QVERIFY(boolValue("Autofill"));
    auto *autoClose = dynamic_cast<TBoolProperty *>(currentOption("AutoClose"));
    QVERIFY(autoClose);
    autoClose->setValue(true);
    run("MI_BrushAutoFillOff");
    QVERIFY(!boolValue("Autofill"));
    QVERIFY(autoClose->getValue());  // auto-close is not this command's
    run("MI_BrushAutoFillOff");
    QVERIFY(!boolValue("Autofill"));
  }

  void integerSizeSteps_data() {
    QTest::addColumn<bool>("pencil");
    QTest::addColumn<QList<int>>("steps");
    QTest::newRow("pencil skips 3") << true << QList<int>{2, 4, 2};
    QTest::newRow("plain") << false << QList<int>{2, 3, 2};
  }

  void integerSizeSteps() {
    QFETCH(bool, pencil);
    QFETCH(QList<int>, steps);
    toolHandle()->onImageChanged(TImage::RASTER);
    run("T_Brush");
    auto *size = dynamic_cast<TIntPairProperty *>(currentOption("Size"));
    QVERIFY(size);
    dynamic_cast<TBoolProperty *>(currentOption("PencilMode"))->setValue(pencil);
    size->setValue({1, steps[0]});
    run("A_IncreaseMaxBrushThickness");
    QCOMPARE(size->getValue().second, steps[1]);
    run("A_DecreaseMaxBrushThickness");
    QCOMPARE(size->getValue().second, steps[2]);
    toolHandle()->onImageChanged(TImage::VECTOR);
  }

  void pairEndsStayOrdered() {
    toolHandle()->onImageChanged(TImage::RASTER);
    run("T_Brush");
    auto *size = dynamic_cast<TIntPairProperty *>(currentOption("Size"));
    size->setValue({5, 5});
    run("A_IncreaseMinBrushThickness");
    QCOMPARE(size->getValue(), std::make_pair(5, 5));
    run("A_DecreaseMaxBrushThickness");
    QCOMPARE(size->getValue(), std::make_pair(5, 5));
    size->setValue({1, 1000});
    run("A_IncreaseMaxBrushThickness");
    QCOMPARE(size->getValue().second, 1000);
    toolHandle()->onImageChanged(TImage::VECTOR);
  }

  void hardnessAndToolNotified() {
    toolHandle()->onImageChanged(TImage::RASTER);
    run("T_Brush");
    auto *hardness = dynamic_cast<TDoubleProperty *>(currentOption("Hardness"));
    QVERIFY(hardness);
    hardness->setValue(50);
    QSignalSpy changed(toolHandle(), &ToolHandle::toolChanged);
    run("A_DecreaseBrushHardness");
    QCOMPARE(hardness->getValue(), 49.0);
    QCOMPARE(changed.count(), 1);
    auto *tool = dynamic_cast<DrawingTool *>(toolHandle()->getTool());
    QCOMPARE(tool->getLastChangedProperty(), std::string("Hardness:"));
    toolHandle()->onImageChanged(TImage::VECTOR);
  }

  // The tool options bar names the tool by its command's label and gives each
  // option a field bound to the property: the field follows the shortcuts,
  // editing it sets the property, and the shortcuts go on from there.
  void optionBarFieldsAreBoundToTheProperties_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("image");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("option");  // the property's id
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("start");  // the property's text
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("shown");  // after the shortcut
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken");  // the property's text after the edit
    QTest::addColumn<QString>("again");  // shown after the shortcut once more
    const int vector = TImage::VECTOR;
    QTest::newRow("fill type") << "T_Fill" << vector << "Fill Tool" << "Type" << "Type" << "Normal"
                               << "MI_FillRectangular" << "Rectangular" << "Freehand"
                               << "Freehand" << "Rectangular";
    QTest::newRow("auto fill check") << "T_Brush" << vector << "Brush Tool" << "Autofill"
                                     << "Autofill" << "0" << "MI_BrushAutoFillOn" << "1" << "0"
                                     << "0" << "1";
    QTest::newRow("eraser size") << "T_Eraser" << vector << "Eraser Tool" << "Size" << "Size"
                                 << "10" << "A_IncreaseMaxBrushThickness" << "11" << "25" << "25"
                                 << "26";
    QTest::newRow("vector brush least size")
        << "T_Brush" << vector << "Brush Tool" << "Size" << "Size:min" << "0,3"
        << "A_IncreaseMinBrushThickness" << "1" << "2" << "2,3" << "3";
    QTest::newRow("raster brush greatest size")
        << "T_Brush" << int(TImage::RASTER) << "Brush Tool" << "Size" << "Size:max" << "1,5"
        << "A_IncreaseMaxBrushThickness" << "6" << "9" << "1,9" << "10";
    QTest::newRow("smart raster paint size")
        << "T_PaintBrush" << int(TImage::KRAVO_RASTER) << "Smart Raster Paint Tool" << "Size"
        << "Size" << "10" << "A_DecreaseMaxBrushThickness" << "9" << "4" << "4" << "3";
  }
  void optionBarFieldsAreBoundToTheProperties() {
    QFETCH(QString, tool);
    QFETCH(int, image);
    QFETCH(QString, label);
    QFETCH(QString, option);
    QFETCH(QString, field);
    QFETCH(QString, start);
    QFETCH(QString, shortcut);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    QFETCH(QString, again);
    toolHandle()->onImageChanged(TImage::Type(image));
    run(tool.toLatin1().constData());
    TProperty *property = currentOption(option.toStdString());
    QVERIFY(property);
    setFromText(property, start);
    toolHandle()->notifyToolChanged();

    ToolOptions bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.toolLabelText(), label);
    QWidget *edit = bar.findChild<QWidget *>(field);
    QVERIFY(edit);
    if (!qobject_cast<QCheckBox *>(edit)) {
      auto *caption = bar.findChild<QLabel *>(option + ":caption");
      QVERIFY(caption && caption->x() < edit->x());
      QCOMPARE(caption->text(), property->getQStringName());
    }
    QCOMPARE(shownIn(edit), field.endsWith(":max") ? start.section(',', 1) : start.section(',', 0, 0));

    run(shortcut.toLatin1().constData());
    QCOMPARE(shownIn(edit), shown);
    editField(edit, typed);
    QCOMPARE(QString::fromStdString(property->getValueAsString()), taken);
    QCOMPARE(shownIn(edit), typed);
    auto *drawing = dynamic_cast<DrawingTool *>(toolHandle()->getTool());
    QVERIFY(drawing);
    QCOMPARE(drawing->getLastChangedProperty(), property->getName());
    run(shortcut.toLatin1().constData());
    QCOMPARE(shownIn(edit), again);
    toolHandle()->onImageChanged(TImage::VECTOR);
  }
};

QTEST_MAIN(ToolOptionShortcutsTest)
#include "tst_g3_tooloptionshortcuts.moc"
