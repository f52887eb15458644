#include "onionskinmask.h"
#include "tcolumnhandle.h"
#include "tfxhandle.h"
#include "tobjecthandle.h"
#include "tonionskinmaskhandle.h"
#include "tpalettehandle.h"
#include "tscenehandle.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Records the names of every signal an object emits, in order.
class SignalRecorder final : public QObject {
  Q_OBJECT

public:
  QStringList names;

  void watch(QObject *object) {
    const QMetaObject *meta = object->metaObject();
    QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("record()"));
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i)
      if (meta->method(i).methodType() == QMetaMethod::Signal)
        connect(object, meta->method(i), this, slot);
  }

public slots:
  void record() { names << QString(sender()->metaObject()->method(senderSignalIndex()).name()); }
};

class ProbeLevel final : public TXshLevel {
public:
  ProbeLevel() : TXshLevel(L"probe") {}
};

// Distinct xsheet addresses; the handle never looks inside them.
char xsheetA, xsheetB;
TXsheet *const xshA = reinterpret_cast<TXsheet *>(&xsheetA);
TXsheet *const xshB = reinterpret_cast<TXsheet *>(&xsheetB);

struct Handles {
  TSceneHandle scene;
  TXsheetHandle xsheet;
  TColumnHandle column;
  TXshLevelHandle level;
  TObjectHandle object;
  TFxHandle fx;
  TOnionSkinMaskHandle onionSkin;
  TPaletteHandle palette;

  TXshLevelP levelA = new ProbeLevel();
  TXshLevelP levelB = new ProbeLevel();
  TFxP fxA          = new TFx();
  TFxP fxB          = new TFx();
  TPaletteP paletteA = new TPalette();
  TPaletteP paletteB = new TPalette();
};

}  // namespace

using HandleOf = std::function<QObject *(Handles &)>;
using Step     = std::function<void(Handles &)>;
Q_DECLARE_METATYPE(HandleOf)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(TXshLevel *)

class HandleSignalsTest : public QObject {
  Q_OBJECT

private slots:
  void settersEmitWhatTheyPromise_data() {
    QTest::addColumn<HandleOf>("handle");
    QTest::addColumn<Step>("arrange");
    QTest::addColumn<Step>("act");
    QTest::addColumn<QStringList>("expected");

    const Step none = [](Handles &) {};
    const HandleOf scene = [](Handles &h) { return &h.scene; };
    const Step dirty     = [](Handles &h) { h.scene.setDirtyFlag(true); };
    QTest::newRow("scene: clean to dirty")
        << scene << none << Step([](Handles &h) { h.scene.setDirtyFlag(true); })
        << QStringList{"nameSceneChanged"};
    QTest::newRow("scene: dirty to clean")
        << scene << dirty << Step([](Handles &h) { h.scene.setDirtyFlag(false); })
        << QStringList{"nameSceneChanged"};
    QTest::newRow("scene: dirty stays dirty")
        << scene << dirty << Step([](Handles &h) { h.scene.setDirtyFlag(true); }) << QStringList();
    QTest::newRow("scene: clean stays clean")
        << scene << none << Step([](Handles &h) { h.scene.setDirtyFlag(false); }) << QStringList();
    QTest::newRow("scene: change dirties a clean scene")
        << scene << none << Step([](Handles &h) { h.scene.notifySceneChanged(); })
        << QStringList{"sceneChanged", "nameSceneChanged"};
    QTest::newRow("scene: change on a dirty scene")
        << scene << dirty << Step([](Handles &h) { h.scene.notifySceneChanged(); })
        << QStringList{"sceneChanged"};
    QTest::newRow("scene: change that leaves the flag")
        << scene << none << Step([](Handles &h) { h.scene.notifySceneChanged(false); })
        << QStringList{"sceneChanged"};
    QTest::newRow("scene: switch cleans a dirty scene")
        << scene << dirty << Step([](Handles &h) { h.scene.notifySceneSwitched(); })
        << QStringList{"sceneSwitched", "nameSceneChanged"};
    QTest::newRow("scene: switch of a clean scene")
        << scene << none << Step([](Handles &h) { h.scene.notifySceneSwitched(); })
        << QStringList{"sceneSwitched"};
    QTest::newRow("scene: cast change")
        << scene << none << Step([](Handles &h) { h.scene.notifyCastChange(); })
        << QStringList{"castChanged"};
    QTest::newRow("scene: preference change")
        << scene << none
        << Step([](Handles &h) { h.scene.notifyPreferenceChanged("QuickToolbar"); })
        << QStringList{"preferenceChanged"};

    const HandleOf xsheet = [](Handles &h) { return &h.xsheet; };
    const Step onA        = [](Handles &h) { h.xsheet.setXsheet(xshA); };
    QTest::newRow("xsheet: another xsheet")
        << xsheet << onA << Step([](Handles &h) { h.xsheet.setXsheet(xshB); })
        << QStringList{"xsheetSwitched"};
    QTest::newRow("xsheet: the same xsheet")
        << xsheet << onA << Step([](Handles &h) { h.xsheet.setXsheet(xshA); }) << QStringList();
    QTest::newRow("xsheet: none")
        << xsheet << onA << Step([](Handles &h) { h.xsheet.setXsheet(nullptr); })
        << QStringList{"xsheetSwitched"};
    QTest::newRow("xsheet: change and sound change")
        << xsheet << onA << Step([](Handles &h) {
             h.xsheet.notifyXsheetChanged();
             h.xsheet.notifyXsheetSoundChanged();
           })
        << QStringList{"xsheetChanged", "xsheetSoundChanged"};

    const HandleOf column = [](Handles &h) { return &h.column; };
    QTest::newRow("column: another index")
        << column << none << Step([](Handles &h) { h.column.setColumnIndex(2); })
        << QStringList{"columnIndexSwitched"};
    QTest::newRow("column: the camera column it starts on")
        << column << none << Step([](Handles &h) { h.column.setColumnIndex(-1); }) << QStringList();
    QTest::newRow("column: the same index")
        << column << Step([](Handles &h) { h.column.setColumnIndex(2); })
        << Step([](Handles &h) { h.column.setColumnIndex(2); }) << QStringList();

    const HandleOf level = [](Handles &h) { return &h.level; };
    const Step onLevelA  = [](Handles &h) { h.level.setLevel(h.levelA.getPointer()); };
    QTest::newRow("level: another level")
        << level << onLevelA << Step([](Handles &h) { h.level.setLevel(h.levelB.getPointer()); })
        << QStringList{"xshLevelSwitched"};
    QTest::newRow("level: the same level")
        << level << onLevelA << Step([](Handles &h) { h.level.setLevel(h.levelA.getPointer()); })
        << QStringList();
    QTest::newRow("level: none")
        << level << onLevelA << Step([](Handles &h) { h.level.setLevel(nullptr); })
        << QStringList{"xshLevelSwitched"};
    QTest::newRow("level: none while none")
        << level << none << Step([](Handles &h) { h.level.setLevel(nullptr); }) << QStringList();
    QTest::newRow("level: change, view, title, canvas")
        << level << onLevelA << Step([](Handles &h) {
             h.level.notifyLevelChange();
             h.level.notifyLevelViewChange();
             h.level.notifyLevelTitleChange();
             h.level.notifyCanvasSizeChange();
           })
        << QStringList{"xshLevelChanged", "xshLevelViewChanged", "xshLevelTitleChanged",
                       "xshCanvasSizeChanged"};

    const HandleOf object = [](Handles &h) { return &h.object; };
    const Step onColumn1  = [](Handles &h) { h.object.setObjectId(TStageObjectId::ColumnId(1)); };
    QTest::newRow("object: another object")
        << object << onColumn1
        << Step([](Handles &h) { h.object.setObjectId(TStageObjectId::CameraId(0)); })
        << QStringList{"objectSwitched"};
    QTest::newRow("object: the same object")
        << object << onColumn1
        << Step([](Handles &h) { h.object.setObjectId(TStageObjectId::ColumnId(1)); })
        << QStringList();
    QTest::newRow("object: spline mode, notified")
        << object << onColumn1 << Step([](Handles &h) { h.object.setIsSpline(true, true); })
        << QStringList{"objectSwitched"};
    QTest::newRow("object: spline mode, silent")
        << object << onColumn1 << Step([](Handles &h) { h.object.setIsSpline(true, false); })
        << QStringList();
    QTest::newRow("object: spline mode again")
        << object << Step([](Handles &h) { h.object.setIsSpline(true, true); })
        << Step([](Handles &h) { h.object.setIsSpline(true, true); }) << QStringList();
    QTest::newRow("object: animation change")
        << object << none << Step([](Handles &h) { h.object.notifyObjectIdChanged(true); })
        << QStringList{"objectChanged"};

    const HandleOf fx = [](Handles &h) { return &h.fx; };
    QTest::newRow("fx: another fx, settings follow")
        << fx << none << Step([](Handles &h) { h.fx.setFx(h.fxA.getPointer(), true); })
        << QStringList{"fxSwitched", "fxSettingsShouldBeSwitched"};
    QTest::newRow("fx: another fx, settings stay")
        << fx << none << Step([](Handles &h) { h.fx.setFx(h.fxA.getPointer(), false); })
        << QStringList{"fxSwitched"};
    QTest::newRow("fx: the same fx")
        << fx << Step([](Handles &h) { h.fx.setFx(h.fxA.getPointer()); })
        << Step([](Handles &h) { h.fx.setFx(h.fxA.getPointer(), true); }) << QStringList();
    QTest::newRow("fx: none while none")
        << fx << none << Step([](Handles &h) { h.fx.setFx(nullptr, true); }) << QStringList();

    const HandleOf onion = [](Handles &h) { return &h.onionSkin; };
    QTest::newRow("onion skin: storing is silent")
        << onion << none << Step([](Handles &h) {
             OnionSkinMask mask = h.onionSkin.getOnionSkinMask();
             mask.setFos(3, true);
             h.onionSkin.setOnionSkinMask(mask);
           })
        << QStringList();
    QTest::newRow("onion skin: clear")
        << onion << none << Step([](Handles &h) { h.onionSkin.clear(); })
        << QStringList{"onionSkinMaskChanged"};

    const HandleOf palette = [](Handles &h) { return &h.palette; };
    const Step onPaletteA  = [](Handles &h) { h.palette.setPalette(h.paletteA.getPointer(), 1); };
    QTest::newRow("palette: another palette")
        << palette << onPaletteA
        << Step([](Handles &h) { h.palette.setPalette(h.paletteB.getPointer(), 1); })
        << QStringList{"paletteSwitched", "broadcastColorStyleSwitched"};
    QTest::newRow("palette: the same palette and style")
        << palette << onPaletteA
        << Step([](Handles &h) { h.palette.setPalette(h.paletteA.getPointer(), 1); })
        << QStringList();
    QTest::newRow("palette: the same palette, another style")
        << palette << onPaletteA
        << Step([](Handles &h) { h.palette.setPalette(h.paletteA.getPointer(), 0); })
        << QStringList{"colorStyleSwitched"};
    QTest::newRow("palette: the same style")
        << palette << onPaletteA << Step([](Handles &h) { h.palette.setStyleIndex(1); })
        << QStringList();
    QTest::newRow("palette: the same style, forced")
        << palette << onPaletteA << Step([](Handles &h) { h.palette.setStyleIndex(1, true); })
        << QStringList{"colorStyleSwitched"};
    // An edit marks a clean palette changed, and says so once.
    QTest::newRow("palette: style dragged")
        << palette << onPaletteA << Step([](Handles &h) { h.palette.notifyColorStyleChanged(true); })
        << QStringList{"paletteDirtyFlagChanged", "colorStyleChanged"};
    QTest::newRow("palette: style edit released")
        << palette << onPaletteA
        << Step([](Handles &h) { h.palette.notifyColorStyleChanged(false); })
        << QStringList{"paletteDirtyFlagChanged", "colorStyleChanged",
                       "colorStyleChangedOnMouseRelease"};
    QTest::newRow("palette: style edit of a changed palette")
        << palette << onPaletteA << Step([](Handles &h) {
             h.palette.getPalette()->setDirtyFlag(true);
             h.palette.notifyColorStyleChanged(false);
           })
        << QStringList{"colorStyleChanged", "colorStyleChangedOnMouseRelease"};
    QTest::newRow("palette: style shown again, the flag left")
        << palette << onPaletteA
        << Step([](Handles &h) { h.palette.notifyColorStyleChanged(false, false); })
        << QStringList{"colorStyleChanged", "colorStyleChangedOnMouseRelease"};
  }

  void settersEmitWhatTheyPromise() {
    QFETCH(HandleOf, handle);
    QFETCH(Step, arrange);
    QFETCH(Step, act);
    QFETCH(QStringList, expected);

    Handles handles;
    arrange(handles);
    SignalRecorder recorder;
    recorder.watch(handle(handles));
    act(handles);
    QCOMPARE(recorder.names, expected);
  }

  void levelSwitchPassesTheLevelItReplaces() {
    Handles h;
    qRegisterMetaType<TXshLevel *>();
    h.level.setLevel(h.levelA.getPointer());
    QSignalSpy spy(&h.level, &TXshLevelHandle::xshLevelSwitched);
    h.level.setLevel(h.levelB.getPointer());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<TXshLevel *>(), h.levelA.getPointer());
    QCOMPARE(h.level.getLevel(), h.levelB.getPointer());
  }

  // The handle holds its own reference: a level nobody else keeps stays
  // alive while it is current, and goes when it is replaced.
  void levelHandleKeepsTheCurrentLevelAlive() {
    struct Counted final : TXshLevel {
      int *alive;
      explicit Counted(int *count) : alive(count) { ++*alive; }
      ~Counted() override { --*alive; }
    };
    int alive = 0;
    TXshLevelHandle handle;
    {
      TXshLevelP level = new Counted(&alive);
      handle.setLevel(level.getPointer());
    }
    QCOMPARE(alive, 1);
    handle.setLevel(nullptr);
    QCOMPARE(alive, 0);
  }

  void simpleLevelIsOnlyADrawingLevel() {
    TXshLevelHandle handle;
    TXshSimpleLevelP simple = new TXshSimpleLevel(L"A");
    TXshLevelP other        = new ProbeLevel();
    handle.setLevel(simple.getPointer());
    QCOMPARE(handle.getSimpleLevel(), simple.getPointer());
    handle.setLevel(other.getPointer());
    QVERIFY(!handle.getSimpleLevel());
  }

  void newColumnIndexForgetsTheColumn() {
    TColumnHandle handle;
    handle.setColumnIndex(0);
    handle.setColumn(reinterpret_cast<TXshColumn *>(&xsheetA));
    handle.setColumnIndex(0);
    QVERIFY(handle.getColumn());
    handle.setColumnIndex(1);
    QVERIFY(!handle.getColumn());
  }

  void anotherObjectLeavesSplineMode() {
    TObjectHandle handle;
    handle.setObjectId(TStageObjectId::ColumnId(0));
    handle.setIsSpline(true, false);
    handle.setObjectId(TStageObjectId::ColumnId(1));
    QVERIFY(!handle.isSpline());
  }

  // Marked frames and shift-and-trace belong to a scene; the display choices
  // are the user's and survive.
  void clearKeepsTheDisplayChoices() {
    TOnionSkinMaskHandle handle;
    OnionSkinMask mask;
    mask.enable(true);
    mask.setIsWholeScene(true);
    mask.setFos(4, true);
    mask.setMos(-1, true);
    mask.setShiftTraceStatus(OnionSkinMask::ENABLED);
    mask.appendGhostFlipKey(Qt::Key_F1);
    handle.setOnionSkinMask(mask);
    handle.clear();
    OnionSkinMask cleared = handle.getOnionSkinMask();
    QVERIFY(cleared.isEnabled());
    QVERIFY(cleared.isWholeScene());
    QCOMPARE(cleared.getFosCount(), 0);
    QCOMPARE(cleared.getMosCount(), 0);
    QCOMPARE(cleared.getShiftTraceStatus(), OnionSkinMask::DISABLED);
    QVERIFY(cleared.getGhostFlipKey().isEmpty());
  }
};

QTEST_GUILESS_MAIN(HandleSignalsTest)
#include "tst_handles_signals.moc"
