#include "motionpathfixture.h"

#include "graphwidget.h"
#include "intfield.h"
#include "stylesheet.h"
#include "tmouseevent.h"
#include "toolhandle.h"
#include "tproperty.h"
#include "tstageobjectcmd.h"
#include "ttool.h"
#include "tundo.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolBar>
#include <QtTest>

#include <cmath>

namespace {

// A geometric tool with the two options the panel edits.
class MotionPathGeometricProbe final : public TTool {
public:
  TEnumProperty shape{"GeometricShape"};
  TIntProperty edge{"GeometricEdge", 3, 100, 3};
  TPropertyGroup group;
  QStringList changed;

  MotionPathGeometricProbe() : TTool("T_Geometric") {
    for (const wchar_t *name : {L"Rectangle", L"Circle", L"Ellipse", L"Line", L"Polyline", L"Arc",
                                L"MultiArc", L"Polygon"})
      shape.addValue(name);
    group.bind(shape);
    group.bind(edge);
  }
  ToolType getToolType() const override { return LevelWriteTool; }
  void leftButtonDown(const TPointD &, const TMouseEvent &) override {}
  void leftButtonDrag(const TPointD &, const TMouseEvent &) override {}
  TPropertyGroup *getProperties(int) override { return &group; }
  bool onPropertyChanged(std::string name) override {
    changed << QString::fromStdString(name);
    return true;
  }
};

}  // namespace

// The table of motion paths and the current path.
class TestMotionPathPanel : public QObject {
  Q_OBJECT

  MotionPathFixture m;
  std::unique_ptr<MotionPathPanel> m_panel;

  static void release(QWidget *label, Qt::MouseButton button) {
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(2, 2), button, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(label, &event);
  }
  QWidget *cell(int row, int column) {
    QLayoutItem *item = m_panel->getPathsLayout()->itemAtPosition(row, column);
    return item ? item->widget() : nullptr;
  }
  static bool highlighted(QWidget *label) {
    return label->styleSheet().startsWith("background: rgb(");
  }

private slots:
  void initTestCase() { m.f.initProgram(); }
  void init() {
    m.newScene();
    m_panel = m.makePanel();
    m_panel->setSelectedColor(QColor(10, 20, 30));
    m_panel->setHoverColor(QColor(40, 50, 60));
  }
  void cleanup() { m_panel.reset(); }
  void cleanupTestCase() {
    SceneViewerFixture::app()->getCurrentTool()->setTool("");
    m.f.cleanupProgram();
  }

  // The shape options follow the geometric tool; "Polygon" shows the sides.
  void geometricOptions() {
    static MotionPathGeometricProbe tool;
    ToolHandle::registerTool(&tool);
    ToolHandle *tools = SceneViewerFixture::app()->getCurrentTool();
    tools->setTool("T_Geometric");
    m_panel = m.makePanel();  // built while the tool is current: no options yet
    QComboBox *shapes         = m_panel->getGeometryOptionsBox();
    RkGui::IntField *sides    = m_panel->getGeometrySidesField();
    QVERIFY(shapes->isHidden());
    tools->notifyToolChanged();
    QVERIFY(!shapes->isHidden());
    QVERIFY(sides->isHidden());
    QCOMPARE(sides->getMinValue(), 3);
    QCOMPARE(sides->getMaxValue(), 15);

    shapes->setCurrentIndex(7);
    QCOMPARE(tool.shape.getIndex(), 7);
    QCOMPARE(tool.changed, QStringList({"GeometricShape"}));
    QVERIFY(!sides->isHidden());
    sides->setValue(6);
    emit sides->valueChanged(false);
    QCOMPARE(tool.edge.getValue(), 6);
    shapes->setCurrentIndex(1);
    QVERIFY(sides->isHidden());

    tools->setTool("T_Selection");  // no such tool here
    QVERIFY(shapes->isHidden());
    QVERIFY(sides->isHidden());
  }

  // Any button released over a name makes that path current; paths bearing
  // its name are highlighted together, with the graph and the play bar.
  void nameMakesCurrent_data() {
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
  }
  void nameMakesCurrent() {
    QFETCH(int, button);
    TStageObjectSpline *a = m.addPath("Walk");
    m.addPath("Run");
    m.addPath("Walk");
    m_panel->show();
    QCOMPARE(int(m_panel->getPathLabels().size()), 3);
    QVERIFY(m_panel->getGraphFrame()->isHidden());
    release(m_panel->getPathLabels()[0], Qt::MouseButton(button));
    QCOMPARE(m_panel->getCurrentSpline(), a);
    QCOMPARE(MotionPathFixture::tree()->getMotionPathViewer()->getSpline(), a);
    const auto &labels = m_panel->getPathLabels();
    QVERIFY(highlighted(labels[0]));
    QVERIFY(!highlighted(labels[1]));
    QVERIFY(highlighted(labels[2]));
    QCOMPARE(labels[0]->styleSheet(),
             QString("background: rgb(10, 20, 30);border-radius: 2;padding-left: 2px;"
                     "padding-right: 2px;"));
    QVERIFY(labels[1]->styleSheet().contains("QLabel:hover{ background: rgb(40, 50, 60);"));
    QVERIFY(!m_panel->getGraphFrame()->isHidden());
    QVERIFY(!m_panel->getPlayToolbar()->isHidden());
  }

  // Under the program's own style sheet the current path's name stays
  // readable: its background is a colour the sheet sets, far from the text's.
  void currentNameReadableUnderBuiltInSheet() {
    qApp->setStyleSheet(RkGui::builtInStyleSheet());
    m_panel = m.makePanel();
    m.addPath("Walk");
    m_panel->show();
    release(m_panel->getPathLabels()[0], Qt::LeftButton);
    QWidget *label = m_panel->getPathLabels()[0];
    QVERIFY(highlighted(label));
    const QColor background = m_panel->getSelectedColor();
    qApp->setStyleSheet(QString());
    QVERIFY(background.isValid());
    const QColor text = label->palette().color(QPalette::WindowText);
    // Relative luminance contrast, as accessibility guidelines measure it.
    auto luminance = [](const QColor &c) {
      auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
      };
      return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
             0.0722 * channel(c.blueF());
    };
    const double a = luminance(background), b = luminance(text);
    const double contrast = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
    QVERIFY2(contrast >= 4.5, qPrintable(QString("%1 on %2: %3")
                                             .arg(text.name(), background.name())
                                             .arg(contrast)));
  }

  // Removing the last path empties the table, header included.
  void removeLastPath() {
    m.addPath("Only");
    m_panel->show();
    QVERIFY(cell(0, 1));
    release(cell(1, 5), Qt::LeftButton);
    QCOMPARE(MotionPathFixture::tree()->getSplineCount(), 0);
    QCOMPARE(m_panel->getPathLabels().size(), size_t(0));
    QCOMPARE(m_panel->getPathsLayout()->count(), 0);
    // Undo puts it back in the table.
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(MotionPathFixture::tree()->getSplineCount(), 1);
    QCOMPARE(m_panel->getPathLabels().size(), size_t(1));
  }

  // A removed current path is never used again: not played, not given the
  // speed curve.
  void removedCurrentPathIsDropped() {
    TStageObjectSpline *a = m.addPath("A", 5);
    m.addPath("B");
    m_panel->show();
    release(m_panel->getPathLabels()[0], Qt::LeftButton);
    QCOMPARE(m_panel->getCurrentSpline(), a);
    TStageObjectSplineP keep(a);  // the undo record keeps it alive too
    release(cell(1, 5), Qt::LeftButton);
    QVERIFY(!MotionPathFixture::tree()->containsSpline(a));
    QCOMPARE(m_panel->getCurrentSpline(), static_cast<TStageObjectSpline *>(nullptr));
    QVERIFY(m_panel->getGraphFrame()->isHidden());
    m_panel->play();
    QVERIFY(!a->getIsPlaying());
    QVERIFY(!m_panel->getPlaybackExecutor().isRunning());
    m_panel->getGraphArea()->setPoints({TPointD(0, 0), TPointD(1000, 1000)});
    emit m_panel->getGraphArea()->controlPointChanged(false);
    QVERIFY(a->getInterpolationStroke().empty());
  }

  // Double-click opens the name editor; an empty name keeps the old one.
  void rename_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("new name") << "Jump" << "Jump";
    QTest::newRow("empty") << "" << "Walk";
  }
  void rename() {
    QFETCH(QString, typed);
    QFETCH(QString, name);
    TStageObjectSpline *a = m.addPath("Walk");
    m_panel->show();
    QLabel *label = m_panel->getPathLabels()[0];
    QTest::mouseDClick(label, Qt::LeftButton);
    QVERIFY(label->isHidden());
    QLineEdit *editor = nullptr;
    for (QLineEdit *edit : label->parentWidget()->findChildren<QLineEdit *>())
      if (!edit->inherits("RkGui::IntLineEdit") && !edit->isHidden()) editor = edit;
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("Walk"));
    editor->setText(typed);
    emit editor->editingFinished();
    QVERIFY(!label->isHidden());
    QCOMPARE(label->text(), name);
    QCOMPARE(QString::fromStdString(a->getName()), name);
    QCOMPARE(SceneViewerFixture::app()->getCurrentScene()->getDirtyFlag(), typed == "Jump");
  }

  // Row controls write their own path.
  void rowControls() {
    m.addPath("A");
    TStageObjectSpline *b = m.addPath("B");
    b->setColor(3);
    m_panel->show();
    auto *colour = qobject_cast<QComboBox *>(cell(2, 3));
    QVERIFY(colour);
    QCOMPARE(colour->count(), 11);
    QCOMPARE(colour->currentIndex(), 3);
    QImage swatch = colour->itemIcon(3).pixmap(15, 15).toImage();
    QCOMPARE(QColor(swatch.pixel(7, 7)), QColor(Qt::red));
    colour->setCurrentIndex(5);
    QCOMPARE(b->getColor(), 5);
    auto *steps = qobject_cast<QLineEdit *>(cell(2, 4));
    steps->setText("12");
    QCOMPARE(b->getSteps(), 12);
    QVERIFY(SceneViewerFixture::app()->getCurrentScene()->getDirtyFlag());
  }

  // The curve goes into the current path.
  void graphStoresCurve() {
    TStageObjectSpline *a = m.addPath("A");
    a->setInterpolationStroke({TPointD(0, 0), TPointD(500, 200), TPointD(1000, 1000)});
    m_panel->show();
    m.makeCurrent(a);
    QCOMPARE(m_panel->getGraphArea()->getPoints().size(), size_t(3));
    m_panel->getGraphArea()->setPoints({TPointD(0, 0), TPointD(1000, 1000)});
    emit m_panel->getGraphArea()->controlPointChanged(false);
    QCOMPARE(a->getInterpolationStroke().size(), size_t(2));
  }
};

QTEST_MAIN(TestMotionPathPanel)
#include "tst_motionpathpanel.moc"
