#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QtTest>

#include <functional>

#include "rkmimedata.h"
#include "strokesdata.h"
#include "strokeselection.h"
#include "timage.h"
#include "tmouseevent.h"
#include "toolutils.h"
#include "ttool.h"

namespace {

// Implements only what a tool must; everything else keeps the base's body.
class BareTool final : public TTool {
public:
  BareTool() : TTool("T_Bare") {}
  ToolType getToolType() const override { return GenericTool; }
  void leftButtonDown(const TPointD &, const TMouseEvent &) override {}
  void leftButtonDrag(const TPointD &, const TMouseEvent &) override {}
};

class BareToolUndo final : public ToolUtils::TToolUndo {
public:
  void undo() const override {}
  void redo() const override {}
  int getSize() const override { return sizeof(*this); }
};

class BareRasterUndo final : public ToolUtils::TRasterUndo {
public:
  void undo() const override {}
  void redo() const override {}
  int getSize() const override { return sizeof(*this); }
};

TMouseEvent pressEvent() {
  TMouseEvent e;
  e.m_pos      = TPointD(12, 34);
  e.m_pressure = 0.5;
  e.m_buttons  = Qt::LeftButton;
  e.m_button   = Qt::LeftButton;
  e.setModifiers(true, false, true);
  return e;
}

}  // namespace

using ToolCall = std::function<QVariant(TTool &)>;
Q_DECLARE_METATYPE(ToolCall)

class ToolBasesTest : public QObject {
  Q_OBJECT

private slots:
  void toolDefaults_data() {
    QTest::addColumn<ToolCall>("call");
    QTest::addColumn<QVariant>("expected");
    const QVariant none;
    auto run = [](std::function<void(TTool &)> f) {
      return ToolCall([f](TTool &t) {
        f(t);
        return QVariant();
      });
    };
    QTest::newRow("onActivate") << run([](TTool &t) { t.onActivate(); }) << none;
    QTest::newRow("onDeactivate") << run([](TTool &t) { t.onDeactivate(); }) << none;
    QTest::newRow("onEnter") << run([](TTool &t) { t.onEnter(); }) << none;
    QTest::newRow("onLeave") << run([](TTool &t) { t.onLeave(); }) << none;
    QTest::newRow("onSetViewer") << run([](TTool &t) { t.onSetViewer(); }) << none;
    QTest::newRow("onImageChanged") << run([](TTool &t) { t.onImageChanged(); }) << none;
    QTest::newRow("onFrameSwitched") << run([](TTool &t) { t.onFrameSwitched(); }) << none;
    QTest::newRow("onSelectedFramesChanged")
        << run([](TTool &t) { t.onSelectedFramesChanged(); }) << none;
    QTest::newRow("updateTranslation") << run([](TTool &t) { t.updateTranslation(); }) << none;
    QTest::newRow("reset") << run([](TTool &t) { t.reset(); }) << none;
    QTest::newRow("saveTool") << run([](TTool &t) { t.saveTool(); }) << none;
    QTest::newRow("loadTool") << run([](TTool &t) { t.loadTool(); }) << none;
    QTest::newRow("draw") << run([](TTool &t) { t.draw(); }) << none;
    QTest::newRow("draw(SceneViewer*)") << run([](TTool &t) { t.draw(nullptr); }) << none;
    QTest::newRow("addContextMenuItems")
        << run([](TTool &t) { t.addContextMenuItems(nullptr); }) << none;
    QTest::newRow("onInputText")
        << run([](TTool &t) { t.onInputText(L"pre", L"commit", 0, 3); }) << none;
    QTest::newRow("preLeftButtonDown")
        << ToolCall([](TTool &t) { return QVariant(t.preLeftButtonDown()); }) << QVariant(false);
    QTest::newRow("onPropertyChanged")
        << ToolCall([](TTool &t) { return QVariant(t.onPropertyChanged("Size:")); })
        << QVariant(false);
    QTest::newRow("isPencilModeActive")
        << ToolCall([](TTool &t) { return QVariant(t.isPencilModeActive()); }) << QVariant(false);
    QTest::newRow("isMyPaintStyleSelected")
        << ToolCall([](TTool &t) { return QVariant(t.isMyPaintStyleSelected()); })
        << QVariant(false);
    QTest::newRow("getProperties")
        << ToolCall([](TTool &t) { return QVariant(t.getProperties(0) == nullptr); })
        << QVariant(true);
    QTest::newRow("getSelection")
        << ToolCall([](TTool &t) { return QVariant(t.getSelection() == nullptr); })
        << QVariant(true);
    QTest::newRow("getCursorId")
        << ToolCall([](TTool &t) { return QVariant(t.getCursorId()); }) << QVariant(0);
    QTest::newRow("disableString")
        << ToolCall([](TTool &t) { return QVariant(t.disableString().isEmpty()); })
        << QVariant(true);
  }
  void toolDefaults() {
    QFETCH(ToolCall, call);
    QFETCH(QVariant, expected);
    BareTool tool;
    QCOMPARE(call(tool), expected);
    QVERIFY(!tool.isDragging());
    QCOMPARE(tool.getName(), std::string("T_Bare"));
  }

  // The sequence a viewer sends around a stroke reaches a tool that overrides
  // nothing without effect: no key is used, no event accepted, no drag begins.
  void bareToolIgnoresEvents() {
    BareTool tool;
    TTool::Viewer viewer;
    tool.setViewer(&viewer);
    tool.onSetViewer();
    QCOMPARE(tool.getViewer(), &viewer);

    const TMouseEvent e = pressEvent();
    const TPointD pos(1.5, -2.5);
    QVERIFY(!tool.preLeftButtonDown());
    tool.leftButtonDown(pos, e);
    tool.mouseMove(pos, e);
    QVERIFY(!tool.isDragging());
    tool.leftButtonUp(pos, e);
    tool.leftButtonDoubleClick(pos, e);
    tool.rightButtonDown(pos, e);

    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_Delete, Qt::NoModifier);
    QInputMethodEvent text("pre", {});
    QVERIFY(!tool.keyDown(&press));
    QVERIFY(!tool.isEventAcceptable(&shortcut));
    QVERIFY(!tool.isEventAcceptable(&press));
    QVERIFY(!tool.isEventAcceptable(&text));
    tool.onInputText(L"", L"x", 0, 0);
    QVERIFY(!tool.isDragging());
    QCOMPARE(tool.getCursorId(), 0);
  }

  // Built but never shown: no GL context is made.
  void viewerDefaults() {
    TTool::Viewer viewer;
    QVERIFY(viewer.getViewMatrix() == TAffine(1, 0, 0, 0, 1, 0));
    const TRectD camera = viewer.getCameraRect();
    QCOMPARE(camera.x0, 0.0);
    QCOMPARE(camera.y0, 0.0);
    QCOMPARE(camera.x1, 0.0);
    QCOMPARE(camera.y1, 0.0);
    viewer.bindFBO();
    viewer.releaseFBO();
    QVERIFY(viewer.getViewMatrix() == TAffine(1, 0, 0, 0, 1, 0));

    QVERIFY(!viewer.viewerWidget());
    QCOMPARE(viewer.getGuidedStrokePickerMode(), 0);
    QCOMPARE(viewer.getGuidedFrontStroke(), -1);
    QCOMPARE(viewer.getGuidedBackStroke(), -1);
    viewer.setGuidedStrokePickerMode(-2);
    viewer.setGuidedFrontStroke(3);
    viewer.setGuidedBackStroke(5);
    QCOMPARE(viewer.getGuidedStrokePickerMode(), -2);
    QCOMPARE(viewer.getGuidedFrontStroke(), 3);
    QCOMPARE(viewer.getGuidedBackStroke(), 5);
  }

  void mouseEventModifiers_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("mask");
    QTest::newRow("none") << int(Qt::NoModifier) << 0;
    QTest::newRow("shift") << int(Qt::ShiftModifier) << 1;
    QTest::newRow("alt") << int(Qt::AltModifier) << 2;
    QTest::newRow("ctrl") << int(Qt::ControlModifier) << 4;
    QTest::newRow("all") << int(Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier) << 7;
    QTest::newRow("meta ignored") << int(Qt::MetaModifier | Qt::ShiftModifier) << 1;
  }
  void mouseEventModifiers() {
    QFETCH(int, modifiers);
    QFETCH(int, mask);
    TMouseEvent e;
    e.setModifiers(Qt::KeyboardModifiers(modifiers));
    QCOMPARE(e.m_modifiersMask, mask);
    QCOMPARE(e.isShiftPressed(), bool(mask & TMouseEvent::SHIFT_KEY));
    QCOMPARE(e.isAltPressed(), bool(mask & TMouseEvent::ALT_KEY));
    QCOMPARE(e.isCtrlPressed(), bool(mask & TMouseEvent::CTRL_KEY));
  }

  void mouseEventStartsAtRest() {
    TMouseEvent e;
    QCOMPARE(e.m_modifiersMask, 0);
    QCOMPARE(e.m_buttons, Qt::MouseButtons(Qt::NoButton));
    QVERIFY(!e.isLeftButtonPressed());
    QCOMPARE(e.m_pressure, 1.0);
    QVERIFY(!e.m_isTablet);
    QVERIFY(pressEvent().isLeftButtonPressed());
  }

  void undoToolNames_data() {
    QTest::addColumn<bool>("raster");
    QTest::addColumn<QString>("name");
    QTest::newRow("tool") << false << "Tool";
    QTest::newRow("raster tool") << true << "Raster Tool";
  }
  void undoToolNames() {
    QFETCH(bool, raster);
    QFETCH(QString, name);
    BareToolUndo toolUndo;
    BareRasterUndo rasterUndo;
    ToolUtils::TToolUndo &undo =
        raster ? static_cast<ToolUtils::TToolUndo &>(rasterUndo) : toolUndo;
    QCOMPARE(undo.getToolName(), name);
  }

  void strokeSelection() {
    StrokeSelection selection;
    QVERIFY(selection.isEmpty());

    selection.select(3, true);
    selection.select(0, true);
    selection.select(3, true);
    selection.select(-1, true);
    QVERIFY(!selection.isEmpty());
    QCOMPARE(selection.getSelection(), std::set<int>({0, 3}));
    QVERIFY(selection.isSelected(0));
    QVERIFY(!selection.isSelected(1));
    QVERIFY(!selection.isSelected(-1));

    selection.select(0, false);
    selection.select(7, false);
    QCOMPARE(selection.getSelection(), std::set<int>({3}));

    selection.selectNone();
    QVERIFY(selection.isEmpty());
    QVERIFY(!selection.isSelected(3));
    selection.selectNone();
    QVERIFY(selection.isEmpty());
  }

  void strokesDataCloneCopiesImage() {
    TVectorImageP image(new TVectorImage);
    StrokesData data(image.getPointer());
    QCOMPARE(image->getRefCount(), 2);

    QScopedPointer<StrokesData> copy(data.clone());
    QVERIFY(copy);
    QVERIFY(copy->getVectorImage());
    QVERIFY(copy->getVectorImage() != image);
    QCOMPARE(copy->getVectorImage()->getType(), TImage::VECTOR);
    QCOMPARE(copy->getVectorImage()->getRefCount(), 1);
    QCOMPARE(data.getVectorImage(), image);
    QCOMPARE(image->getRefCount(), 2);
  }

  void strokesDataCloneWithoutImage() {
    StrokesData data;
    QScopedPointer<StrokesData> copy(data.clone());
    QVERIFY(copy);
    QVERIFY(!copy->getVectorImage());
  }

  void strokesDataThroughCloneData() {
    TVectorImageP image(new TVectorImage);
    StrokesData data(image.getPointer());
    QScopedPointer<QMimeData> copy(cloneData(&data));
    StrokesData *strokes = qobject_cast<StrokesData *>(copy.data());
    QVERIFY(strokes);
    QVERIFY(strokes->getVectorImage());
    QVERIFY(strokes->getVectorImage() != image);
  }
};

QTEST_MAIN(ToolBasesTest)
#include "tst_toolbases.moc"
