// The viewer panel base: the console follows the scene and frame, played
// frames move the frame handle (or fall back to rendered previews), sound
// is mixed and played slice by slice without a sound card, the show/hide
// connections never pile up, and the visible parts and console groups go
// through the room settings.

#include "viewerfixture.h"

#include "cellselection.h"
#include "commandcatalogue.h"
#include "commandmanager.h"
#include "flipconsole.h"
#include "flipslider.h"
#include "imagepainter.h"
#include "onionskinmask.h"
#include "playrange.h"
#include "previewer.h"
#include "tframehandle.h"
#include "tonionskinmaskhandle.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "tsoundtrack.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshsoundcolumn.h"
#include "txshsoundlevel.h"
#include "viewercommands.h"
#include "viewerpane.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSettings>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>
#include <set>

namespace {

class TestViewerPanel final : public BaseViewerPanel {
public:
  TestViewerPanel() { setLayout(m_mainLayout); }
  int oldFlagChecks = 0;
  void checkOldVersionVisblePartsFlags(QSettings &) override { ++oldFlagChecks; }
};

// A previewer whose rendered frames the test names.
class ScriptedPreviewer final : public Previewer {
public:
  std::set<int> ready;
  mutable QList<int> asked;
  bool busy = false;
  TRaster32P getRaster(int frame, bool) const override {
    asked << frame;
    return TRaster32P();
  }
  bool isFrameReady(int frame) const override { return ready.count(frame) > 0; }
  bool isBusy() const override { return busy; }
};

// Reads how many connections a signal has (QObject::receivers is protected;
// a member pointer named through a derived class reaches it legally).
struct ReceiverCount : QObject {
  static int of(const QObject *sender, const char *signal) {
    return (sender->*(&ReceiverCount::receivers))(signal);
  }
};

TFrameHandle *frame() { return TApp::instance()->getCurrentFrame(); }

void show(QWidget *w) {
  QShowEvent e;
  QCoreApplication::sendEvent(w, &e);
}
void hide(QWidget *w) {
  QHideEvent e;
  QCoreApplication::sendEvent(w, &e);
}

}  // namespace

class ViewerPaneTest : public QObject {
  Q_OBJECT

  SceneViewerFixture f;
  std::unique_ptr<QWidget> m_commandOwner;

  // Ten rows of one level so the frame range has something to hold.
  void fillRows(int rows) {
    TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
    const TSoundTrackFormat format(8000, 32, 1, true, true);
    TSoundTrackP track = TSoundTrack::create(format, 800 * rows);
    TXshSoundLevelP level(new TXshSoundLevel(L"voice", 10.0));
    level->setSoundTrack(track);
    auto *column = new TXshSoundColumn;
    for (int row = 0; row < rows; ++row)
      column->setCell(row, TXshCell(level.getPointer(), TFrameId(row + 1)));
    xsh->insertColumn(0, column);
    frame()->setSceneFrameSize(xsh->getFrameCount());
  }

private slots:
  void initTestCase() {
    f.initProgram();
    m_commandOwner.reset(new QWidget());
    defineAllCommands(m_commandOwner.get(), new QActionGroup(m_commandOwner.get()));
  }
  void init() {
    f.newScene();
    frame()->setPlaying(false);
    frame()->setFrame(0);
    EnvViewerPreviewBehavior = 0;
  }
  void cleanup() {
    Previewer::install(nullptr, nullptr);
    frame()->setPlaying(false);
  }
  void cleanupTestCase() {
    TApp::instance()->setActiveViewer(nullptr);
    m_commandOwner.reset();
    f.cleanupProgram();
  }

  // Showing connects each handle signal once more, hiding removes exactly
  // that; however often it happens, one connection of each kind while shown.
  void showAndHideKeepOneConnectionEach_data() {
    QTest::addColumn<QString>("handle");
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("xsheet changed") << "xsheet" << QByteArray(SIGNAL(xsheetChanged()));
    QTest::newRow("scene changed") << "scene" << QByteArray(SIGNAL(sceneChanged()));
    QTest::newRow("scene name") << "scene" << QByteArray(SIGNAL(nameSceneChanged()));
    QTest::newRow("frame switched") << "frame" << QByteArray(SIGNAL(frameSwitched()));
    QTest::newRow("frame type") << "frame" << QByteArray(SIGNAL(frameTypeChanged()));
    QTest::newRow("level switched") << "level"
                                    << QByteArray(SIGNAL(xshLevelSwitched(TXshLevel *)));
    QTest::newRow("preference") << "scene"
                                << QByteArray(SIGNAL(preferenceChanged(const QString &)));
  }
  void showAndHideKeepOneConnectionEach() {
    QFETCH(QString, handle);
    QFETCH(QByteArray, signal);
    TApp *app         = TApp::instance();
    QObject *sender   = handle == "xsheet" ? static_cast<QObject *>(app->getCurrentXsheet())
                        : handle == "scene" ? static_cast<QObject *>(app->getCurrentScene())
                        : handle == "frame" ? static_cast<QObject *>(app->getCurrentFrame())
                                            : static_cast<QObject *>(app->getCurrentLevel());
    TestViewerPanel panel;
    const int hidden = ReceiverCount::of(sender, signal.constData());
    show(&panel);
    const int shown = ReceiverCount::of(sender, signal.constData());
    QVERIFY(shown > hidden);
    for (int i = 0; i < 3; ++i) {
      hide(&panel);
      QCOMPARE(ReceiverCount::of(sender, signal.constData()), hidden);
      show(&panel);
      QCOMPARE(ReceiverCount::of(sender, signal.constData()), shown);
    }
    show(&panel);  // shown twice without a hide between
    QCOMPARE(ReceiverCount::of(sender, signal.constData()), shown);
    hide(&panel);
    QCOMPARE(ReceiverCount::of(sender, signal.constData()), hidden);
  }

  // Without a sound card a playback with a soundtrack goes on silently: the
  // missing device reaches no slot's caller.
  void playbackWithoutSoundDeviceGoesOn() {
    fillRows(10);
    TestViewerPanel panel;
    show(&panel);
    QVERIFY(panel.getConsole()->isChecked(FlipConsole::eSound));
    panel.onPlayingStatusChanged(true);
    QVERIFY(panel.hasSoundtrack());
    QCOMPARE(panel.getSoundtrack()->getSampleCount(), TINT32(8000));
    for (int row = 1; row < 5; ++row) frame()->setFrame(row);  // each plays a slice
    QCOMPARE(panel.getConsole()->getCurrentFrame(), 5);
    panel.onPlayingStatusChanged(false);
    QVERIFY(!panel.isPlaying());
    hide(&panel);
  }

  // The console's range and markers follow the scene; markers only for a
  // play range in scene-frame mode.
  void rangeAndMarkers_data() {
    QTest::addColumn<int>("r0");  // -1: no play range
    QTest::addColumn<int>("r1");
    QTest::addColumn<bool>("levelMode");
    QTest::addColumn<int>("markerFrom");
    QTest::addColumn<int>("markerTo");
    QTest::newRow("no play range") << -1 << -1 << false << 0 << -1;
    QTest::newRow("play range") << 2 << 5 << false << 3 << 6;
    QTest::newRow("level frames") << 2 << 5 << true << 1 << 0;
  }
  void rangeAndMarkers() {
    QFETCH(int, r0);
    QFETCH(int, r1);
    QFETCH(bool, levelMode);
    QFETCH(int, markerFrom);
    QFETCH(int, markerTo);
    fillRows(10);
    if (r0 >= 0) XsheetGUI::setPlayRange(r0, r1, 1, false);
    TestViewerPanel panel;
    if (levelMode) {
      frame()->setFrameIds({TFrameId(1), TFrameId(2)});
      frame()->setFid(TFrameId(1));
    }
    panel.onSceneChanged();
    int from, to, step;
    panel.getConsole()->getFrameRange(from, to, step);
    QCOMPARE(from, 1);
    QCOMPARE(to, levelMode ? 2 : 10);
    panel.getConsole()->getMarkers(from, to);
    QCOMPARE(from, markerFrom);
    QCOMPARE(to, markerTo);
    frame()->setFrame(0);
  }

  // A frame drawn by the console while not playing moves the frame handle
  // and scrubs that one row in scene-frame mode only; the same frame with a
  // transparent blank colour changes nothing.
  void drawnFrameMovesAndScrubs() {
    fillRows(10);
    TestViewerPanel panel;
    ImagePainter::VisualSettings settings;
    frame()->stopScrubbing();
    panel.onDrawFrame(4, settings);
    QCOMPARE(frame()->getFrame(), 3);
    int r0 = -1, r1 = -1;
    frame()->getScrubRange(r0, r1);
    QCOMPARE(r0, 3);
    QCOMPARE(r1, 3);
    QCOMPARE(frame()->getScrubRate(), 25.0);

    frame()->stopScrubbing();
    panel.onDrawFrame(4, settings);  // same frame
    QCOMPARE(frame()->getFrame(), 3);
    QVERIFY(!frame()->isScrubbing());

    frame()->setFrameIds({TFrameId(1), TFrameId(2), TFrameId(3)});
    frame()->setFid(TFrameId(1));
    frame()->stopScrubbing();
    panel.onDrawFrame(3, settings);
    QCOMPARE(frame()->getFid(), TFrameId(3));
    QVERIFY(!frame()->isScrubbing());
    frame()->setFrame(0);
  }

  // While playing a full preview with console frames 5 and 6 rendered and
  // 7 and 8 not, asking for 8 shows 6; with no frame ready it stays on 8.
  void playedPreviewFallsBackToRenderedFrame_data() {
    QTest::addColumn<QList<int>>("ready");  // frame indices
    QTest::addColumn<int>("shown");
    QTest::newRow("5 and 6 rendered") << QList<int>{4, 5} << 6;
    QTest::newRow("nothing rendered") << QList<int>{} << 8;
  }
  void playedPreviewFallsBackToRenderedFrame() {
    QFETCH(QList<int>, ready);
    QFETCH(int, shown);
    fillRows(10);
    auto previewer = std::make_unique<ScriptedPreviewer>();
    for (int i : ready) previewer->ready.insert(i);
    Previewer::install(previewer.get(), nullptr);
    TestViewerPanel panel;
    panel.onSceneChanged();
    panel.getSceneViewer()->enablePreview(SceneViewer::FULL_PREVIEW);
    frame()->setPlaying(true);
    ImagePainter::VisualSettings settings;
    panel.onDrawFrame(8, settings);
    QCOMPARE(previewer->asked.first(), 7);
    QCOMPARE(panel.getConsole()->getCurrentFrame(), shown);
    QCOMPARE(frame()->getFrame(), shown - 1);
    frame()->setPlaying(false);
  }

  // With "Selected cells - Auto play", a selection of one row never starts
  // the loop; rows 3 to 7, all rendered, loop frames 4 to 8 from row 3.
  void selectedCellsAutoPlay_data() {
    QTest::addColumn<int>("r0");
    QTest::addColumn<int>("r1");
    QTest::addColumn<bool>("loops");
    QTest::newRow("one row") << 3 << 3 << false;
    QTest::newRow("rows 3 to 7") << 3 << 7 << true;
  }
  void selectedCellsAutoPlay() {
    QFETCH(int, r0);
    QFETCH(int, r1);
    QFETCH(bool, loops);
    fillRows(10);
    auto previewer = std::make_unique<ScriptedPreviewer>();
    for (int i = 0; i < 10; ++i) previewer->ready.insert(i);
    Previewer::install(previewer.get(), nullptr);
    EnvViewerPreviewBehavior = 2;
    TestViewerPanel panel;
    panel.onSceneChanged();
    panel.getConsole()->makeCurrent();
    panel.getSceneViewer()->enablePreview(SceneViewer::FULL_PREVIEW);
    TCellSelection selection(r0, 0, r1, 0);
    TApp::instance()->getCurrentSelection()->setSelection(&selection);
    frame()->setFrame(0);
    panel.getConsole()->clearCalls();

    panel.onPreviewStatusChanged();
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
    if (loops) {
      QCOMPARE(panel.getConsole()->getStartAt(), 4);
      QCOMPARE(panel.getConsole()->calls().first(), QString("stop at 8"));
      QCOMPARE(frame()->getFrame(), 3);
    } else {
      QVERIFY(panel.getConsole()->calls().isEmpty());
      QCOMPARE(frame()->getFrame(), 0);
    }
    panel.getConsole()->pressButton(FlipConsole::ePause);
  }

  // Typing the scene's own rate changes nothing; another rate is the
  // scene's, which becomes dirty.
  void consoleRateSetsTheScene() {
    TSceneHandle *scene = TApp::instance()->getCurrentScene();
    TOutputProperties *output =
        scene->getScene()->getProperties()->getOutputProperties();
    output->setFrameRate(24);
    TestViewerPanel panel;
    panel.changeSceneFps(24);
    QVERIFY(!scene->getDirtyFlag());
    panel.changeSceneFps(12);
    QCOMPARE(output->getFrameRate(), 12.0);
    QVERIFY(scene->getDirtyFlag());
  }

  // Onion skin is held off while playing unless the preference keeps it.
  void onionSkinHeldOffWhilePlaying() {
    TOnionSkinMaskHandle *onion = TApp::instance()->getCurrentOnionSkin();
    OnionSkinMask mask          = onion->getOnionSkinMask();
    mask.enable(true);
    onion->setOnionSkinMask(mask);
    Preferences::instance()->setValue(onionSkinDuringPlayback, false);
    TestViewerPanel panel;
    panel.onPlayingStatusChanged(true);
    QVERIFY(!onion->getOnionSkinMask().isEnabled());
    panel.onPlayingStatusChanged(false);
    QVERIFY(onion->getOnionSkinMask().isEnabled());
  }

  // The show/hide menu: two parts toggled by exclusive or, then the view
  // toggles.
  void showHideMenu() {
    TestViewerPanel panel;
    panel.setVisiblePartsFlag(BaseViewerPanel::VPPARTS_ALL);
    QMenu menu;
    panel.addShowHideContextMenu(&menu);
    QMenu *sub = menu.actions().first()->menu();
    QVERIFY(sub);
    QCOMPARE(sub->title(), QString("GUI Show / Hide"));
    QCOMPARE(sub->actions().size(), 2);
    QAction *slider = sub->actions().at(1);
    QCOMPARE(slider->text(), QString("Frame Slider"));
    QVERIFY(slider->isChecked());
    slider->trigger();
    QCOMPARE(panel.getVisiblePartsFlag(), unsigned(BaseViewerPanel::VPPARTS_PLAYBAR));
    QVERIFY(!panel.getConsole()->isFrameSliderShown());
    QVERIFY(panel.getConsole()->isPlaybarShown());
    slider->trigger();
    QCOMPARE(panel.getVisiblePartsFlag(), unsigned(BaseViewerPanel::VPPARTS_ALL));
    QVERIFY(panel.getConsole()->isFrameSliderShown());
    QAction *first = menu.actions().at(2);
    QCOMPARE(first, CommandManager::instance()->getAction("MI_ViewCamera"));
  }

  // Settings: what is saved comes back; missing keys keep the panel's flag
  // and give the default console groups.
  void settings_data() {
    QTest::addColumn<bool>("written");
    QTest::newRow("saved before") << true;
    QTest::newRow("nothing saved") << false;
  }
  void settings() {
    QFETCH(bool, written);
    QTemporaryDir dir;
    QSettings file(dir.filePath("room.ini"), QSettings::IniFormat);
    {
      TestViewerPanel saved;
      saved.setVisiblePartsFlag(BaseViewerPanel::VPPARTS_PLAYBAR);
      saved.getConsole()->setCustomizemask(8);
      if (written) saved.save(file);
    }
    TestViewerPanel loaded;
    loaded.setVisiblePartsFlag(BaseViewerPanel::VPPARTS_ALL);
    loaded.getConsole()->setCustomizemask(1);
    loaded.load(file);
    QCOMPARE(loaded.oldFlagChecks, 1);
    QCOMPARE(loaded.getVisiblePartsFlag(),
             unsigned(written ? BaseViewerPanel::VPPARTS_PLAYBAR : BaseViewerPanel::VPPARTS_ALL));
    QCOMPARE(loaded.getConsole()->getCustomizeMask(), written ? 8u : 12332u);
    QCOMPARE(loaded.getConsole()->isFrameSliderShown(), !written);
  }

  // A viewer showing a preview paints the previewer's render state of each
  // frame and the play range's markers on its slider; leaving the preview
  // takes the progress away, the markers stay.
  void previewProgressOnTheSlider() {
    struct StatusPreviewer final : public Previewer {
      StatusPreviewer() { m_progressBarStatus = {2, 2, 1}; }
    };
    fillRows(10);
    XsheetGUI::setPlayRange(3, 5, 1, false);
    StatusPreviewer previewer;
    Previewer::install(&previewer, nullptr);
    TestViewerPanel panel;
    panel.onSceneChanged();
    panel.enableFullPreview(true);
    FlipSlider *slider = panel.getConsole()->getFrameSlider();
    slider->resize(300, 24);
    auto colourAt = [slider](const QImage &image, int frame, int y) {
      return QColor(image.pixel((slider->frameToX(frame) + slider->frameToX(frame + 1)) / 2, y));
    };
    QImage image    = slider->grab().toImage();
    const int cellY = slider->grooveRect().center().y();
    QCOMPARE(colourAt(image, 2, cellY), FlipSlider::statusColor(FlipSlider::eFrameReady));
    QCOMPARE(colourAt(image, 3, cellY), FlipSlider::statusColor(FlipSlider::eFrameRendering));
    QCOMPARE(colourAt(image, 5, FlipSlider::markerLineY()), FlipSlider::markerColor());
    QVERIFY(colourAt(image, 8, FlipSlider::markerLineY()) != FlipSlider::markerColor());

    panel.enableFullPreview(false);
    image = slider->grab().toImage();
    QCOMPARE(colourAt(image, 2, cellY), FlipSlider::statusColor(FlipSlider::eFrameNotStarted));
    QCOMPARE(colourAt(image, 5, FlipSlider::markerLineY()), FlipSlider::markerColor());
  }
};

QTEST_MAIN(ViewerPaneTest)
#include "tst_viewerpane.moc"
