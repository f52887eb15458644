// The fx previews: frames of an fx rendered into a flipbook, kept while the
// settings stay, dropped by the edits that touch the fx, stopped by the
// suspension, and the flipbooks left safe when the previews are reset.

#include "fxdag.h"
#include "flipbook.h"
#include "flipbookpool.h"
#include "kravoscene.h"
#include "previewfxmanager.h"
#include "tapp.h"
#include "tcamera.h"
#include "tdoubleparam.h"
#include "tenv.h"
#include "tframehandle.h"
#include "tfxhandle.h"
#include "toutputproperties.h"
#include "tpanels.h"
#include "trasterfx.h"
#include "trendersettings.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

// Fills the tile with red = value + 10 * frame. While held, a computation
// waits for release or for its render's cancel flag, like a long column.
class ColourFx final : public TRasterFx {
public:
  TDoubleParamP m_value;
  static std::atomic<int> s_computed, s_cancelled, s_running;
  static std::atomic<bool> s_hold;

  ColourFx() : m_value(new TDoubleParam(100)) { getParams()->add(m_value, "value"); }

protected:
  TFx *create() const override { return new ColourFx(); }

  void doCompute(TTile &tile, double frame, const TRenderSettings &info) override {
    ++s_running;
    while (s_hold && !(info.m_isCanceled && *info.m_isCanceled)) QThread::yieldCurrentThread();
    --s_running;
    if (info.m_isCanceled && *info.m_isCanceled) {
      ++s_cancelled;
      return;
    }
    TRaster32P ras = tile.getRaster();
    if (ras) ras->fill(TPixel32(int(m_value->getValue(frame)) + 10 * int(frame), 0, 0));
    ++s_computed;
  }
  bool doGetBBox(double, TRectD &bbox, const TRenderSettings &) override {
    bbox = TRectD(-1e6, -1e6, 1e6, 1e6);
    return true;
  }
};
std::atomic<int> ColourFx::s_computed{0}, ColourFx::s_cancelled{0}, ColourFx::s_running{0};
std::atomic<bool> ColourFx::s_hold{false};

TXsheet *xsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

TOutputProperties *previewProperties() {
  return TApp::instance()->getCurrentScene()->getScene()->getProperties()->getPreviewProperties();
}

// The red of a frame (1-based) the flipbook shows; -1 without an image.
int redOf(FlipBook *flipbook, int frame) {
  TRasterImageP image = flipbook->getCurrentImage(frame);
  TRaster32P ras      = image ? image->getRaster() : TRasterP();
  return ras ? ras->pixels(0)[0].r : -1;
}

bool allReady(FlipBook *flipbook) {
  const std::vector<unsigned char> *status = flipbook->getProgressBarStatus();
  return status && !status->empty() &&
         std::all_of(status->begin(), status->end(), [](unsigned char s) { return s == 2; });
}

QAction *menuAction(QMenu &menu, const QString &text) {
  for (QAction *action : menu.actions())
    if (action->text() == text) return action;
  return nullptr;
}

}  // namespace

class PreviewFxManagerTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  TFxP m_fx;

  ColourFx *colourFx() const { return static_cast<ColourFx *>(m_fx.getPointer()); }

  // A preview of the colour fx over rows 0-2, all frames rendered.
  FlipBook *readyPreview() {
    FlipBook *flipbook = PreviewFxManager::instance()->showNewPreview(m_fx, false);
    if (!flipbook) return nullptr;
    if (!QTest::qWaitFor([&] { return allReady(flipbook); })) return nullptr;
    return flipbook;
  }

  static QTimer *quietTimer() { return PreviewFxManager::instance()->findChild<QTimer *>(); }

  void editFx() {
    colourFx()->m_value->setDefaultValue(150);
    TApp::instance()->getCurrentFx()->setFx(m_fx.getPointer());
    TApp::instance()->getCurrentFx()->notifyFxChanged();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
  }

  void init() {
    TApp::instance()->init();
    xsheet()->getStageObjectTree()->getCurrentCamera()->setRes(TDimension(8, 4));
    previewProperties()->setRange(0, 2, 1);
    previewProperties()->setShrink(1);
    m_fx = new ColourFx();
    xsheet()->getFxDag()->getInternalFxs()->addFx(m_fx.getPointer());
    TApp::instance()->getCurrentFrame()->setFrame(0);
    ColourFx::s_hold     = false;
    ColourFx::s_computed = ColourFx::s_cancelled = 0;
  }

  void cleanup() {
    ColourFx::s_hold = false;
    PreviewFxManager::suspendRendering(false);
    PreviewFxManager::instance()->reset(false);
    QTRY_COMPARE(ColourFx::s_running.load(), 0);
    m_fx = TFxP();
    // With no room the previews' flipbooks float on their own: close them.
    FlipBookPool::instance()->clear();
    QList<QPointer<QWidget>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (qobject_cast<FlipBook *>(widget) || widget->findChild<FlipBook *>()) windows.append(widget);
    for (const QPointer<QWidget> &window : windows) delete window.data();
  }

  void nullFxShowsNothing() {
    QCOMPARE(PreviewFxManager::instance()->showNewPreview(TFxP(), false), nullptr);
    QCOMPARE(PreviewFxManager::instance()->showNewPreview(TFxP(), true), nullptr);
  }

  // Each frame of the range reaches the flipbook with its own colour.
  void framesArriveInTheFlipbook() {
    FlipBook *flipbook = readyPreview();
    QVERIFY(flipbook);
    QCOMPARE(flipbook->getPreviewedFx(), m_fx.getPointer());
    QCOMPARE(flipbook->getProgressBarStatus()->size(), size_t(3));
    for (int frame = 1; frame <= 3; ++frame) QCOMPARE(redOf(flipbook, frame), 100 + 10 * (frame - 1));
  }

  // Asking again with the same settings shows the same flipbook and renders
  // nothing; other settings render again; a forced flipbook is another one.
  void cacheFollowsTheSettings() {
    FlipBook *flipbook = readyPreview();
    QVERIFY(flipbook);
    int computed = ColourFx::s_computed;
    QCOMPARE(PreviewFxManager::instance()->showNewPreview(m_fx, false), flipbook);
    QCoreApplication::processEvents();
    QVERIFY(allReady(flipbook));
    QCOMPARE(ColourFx::s_computed.load(), computed);

    previewProperties()->setShrink(2);
    QCOMPARE(PreviewFxManager::instance()->showNewPreview(m_fx, false), flipbook);
    QTRY_COMPARE(ColourFx::s_computed.load(), computed + 3);
    QTRY_VERIFY(allReady(flipbook));
    TRasterImageP image = flipbook->getCurrentImage(1);
    QVERIFY(image);
    QCOMPARE(image->getRaster()->getLx(), 4);

    FlipBook *other = PreviewFxManager::instance()->showNewPreview(m_fx, true);
    QVERIFY(other && other != flipbook);
    QTRY_VERIFY(allReady(other));
  }

  // An edit of the previewed fx drops its frames and renders them once the
  // edits pause; an edit of another fx, or of a frozen preview, keeps them.
  void editsDropWhatTheyTouch_data() {
    QTest::addColumn<bool>("otherFx");
    QTest::addColumn<bool>("frozen");
    QTest::addColumn<int>("red");
    QTest::newRow("the fx") << false << false << 150;
    QTest::newRow("another fx") << true << false << 100;
    QTest::newRow("frozen") << false << true << 100;
  }
  void editsDropWhatTheyTouch() {
    QFETCH(bool, otherFx);
    QFETCH(bool, frozen);
    QFETCH(int, red);
    FlipBook *flipbook = readyPreview();
    QVERIFY(flipbook);
    if (frozen) {
      QMenu menu;
      PreviewFxManager::instance()->addPreviewCommands(flipbook, &menu);
      QVERIFY(menuAction(menu, "Freeze Preview"));
      menuAction(menu, "Freeze Preview")->trigger();
    }
    int computed = ColourFx::s_computed;
    TFxP other(new ColourFx());
    colourFx()->m_value->setDefaultValue(150);
    TApp::instance()->getCurrentFx()->setFx(otherFx ? other.getPointer() : m_fx.getPointer());
    TApp::instance()->getCurrentFx()->notifyFxChanged();
    QCoreApplication::processEvents();
    // Nothing renders before the edits pause.
    QCOMPARE(ColourFx::s_computed.load(), computed);
    if (red == 150) {
      QVERIFY(!allReady(flipbook));
      QVERIFY(quietTimer()->isActive());
      QTRY_COMPARE(redOf(flipbook, 1), 150);
      QTRY_VERIFY(allReady(flipbook));
      QCOMPARE(redOf(flipbook, 3), 170);
    } else {
      // No render is waiting for the edits to pause.
      QVERIFY(allReady(flipbook));
      QVERIFY(!quietTimer()->isActive());
      QCOMPARE(redOf(flipbook, 1), 100);
    }
  }

  // Suspending stops the computation under way at once and nothing renders
  // until it is lifted; then the missing frames come.
  void suspendCancelsTheRenders() {
    ColourFx::s_hold   = true;
    FlipBook *flipbook = PreviewFxManager::instance()->showNewPreview(m_fx, false);
    QVERIFY(flipbook);
    QTRY_VERIFY(ColourFx::s_running > 0);
    PreviewFxManager::suspendRendering(true);
    QVERIFY(PreviewFxManager::isRenderingSuspended());
    QTRY_COMPARE(ColourFx::s_running.load(), 0);
    QVERIFY(ColourFx::s_cancelled > 0);
    QCOMPARE(ColourFx::s_computed.load(), 0);
    ColourFx::s_hold = false;
    QVERIFY(PreviewFxManager::instance()->showNewPreview(m_fx, false) == flipbook);
    QCoreApplication::processEvents();
    QCOMPARE(ColourFx::s_computed.load(), 0);
    // No frame stays marked as rendering.
    const std::vector<unsigned char> *status = flipbook->getProgressBarStatus();
    QVERIFY(status && std::count(status->begin(), status->end(), 0) == 3);

    PreviewFxManager::suspendRendering(false);
    QTRY_VERIFY(allReady(flipbook));
    QCOMPARE(redOf(flipbook, 2), 110);
  }

  // After a reset that detaches, the flipbook keeps its frames, replays and
  // closes; a render still running then and later edits reach nothing.
  void detachedFlipbooksOutliveTheirPreview() {
    FlipBook *flipbook = readyPreview();
    QVERIFY(flipbook);
    // A render under way when the reset comes.
    colourFx()->m_value->setDefaultValue(120);
    ColourFx::s_hold = true;
    QMenu menu;
    PreviewFxManager::instance()->addPreviewCommands(flipbook, &menu);
    QVERIFY(menuAction(menu, "&Regenerate Preview"));
    menuAction(menu, "&Regenerate Preview")->trigger();
    QTRY_VERIFY(ColourFx::s_running > 0);

    PreviewFxManager::instance()->reset(true);
    ColourFx::s_hold = false;
    QTRY_COMPARE(ColourFx::s_running.load(), 0);
    QCoreApplication::processEvents();

    QCOMPARE(flipbook->getPreviewedFx(), nullptr);
    QVERIFY(flipbook->getProgressBarStatus() == nullptr);
    for (int frame = 1; frame <= 3; ++frame) {
      flipbook->showFrame(frame);
      QCOMPARE(redOf(flipbook, frame), 100 + 10 * (frame - 1));
    }
    // The menu made before the reset acts on nothing now.
    menuAction(menu, "&Regenerate Preview")->trigger();
    editFx();
    QCoreApplication::processEvents();
    QCOMPARE(redOf(flipbook, 1), 100);
    QMenu after;
    PreviewFxManager::instance()->addPreviewCommands(flipbook, &after);
    QVERIFY(after.actions().isEmpty());
    flipbook->onCloseButtonPressed();
    QCoreApplication::processEvents();
  }

  // Another scene leaves the flipbook with its frames and no preview: the
  // old xsheet is never rendered again.
  void newSceneDetachesThePreviews() {
    FlipBook *flipbook = readyPreview();
    QVERIFY(flipbook);
    TApp::instance()->init();
    QCOMPARE(flipbook->getPreviewedFx(), nullptr);
    QCOMPARE(redOf(flipbook, 2), 110);
    QMenu menu;
    PreviewFxManager::instance()->addPreviewCommands(flipbook, &menu);
    QVERIFY(menu.actions().isEmpty());
  }

  // The flipbook's menu: regenerate all or the current frame, clone into a
  // flipbook of its own, freeze and unfreeze.
  void previewCommands() {
    FlipBook *flipbook = readyPreview();
    QVERIFY(flipbook);
    auto menuOf = [&](QMenu &menu) {
      PreviewFxManager::instance()->addPreviewCommands(flipbook, &menu);
    };
    colourFx()->m_value->setDefaultValue(130);
    int computed = ColourFx::s_computed;
    {
      QMenu menu;
      menuOf(menu);
      QVERIFY(menuAction(menu, "&Regenerate Frame Preview"));
      flipbook->showFrame(2);
      menuAction(menu, "&Regenerate Frame Preview")->trigger();
    }
    QTRY_COMPARE(redOf(flipbook, 2), 140);
    QTRY_VERIFY(allReady(flipbook));
    QCOMPARE(ColourFx::s_computed.load(), computed + 1);
    QCOMPARE(redOf(flipbook, 1), 100);
    {
      QMenu menu;
      menuOf(menu);
      menuAction(menu, "&Regenerate Preview")->trigger();
    }
    QTRY_COMPARE(ColourFx::s_computed.load(), computed + 4);
    QTRY_VERIFY(allReady(flipbook));
    QCOMPARE(redOf(flipbook, 1), 130);

    {
      QMenu menu;
      menuOf(menu);
      QVERIFY(menuAction(menu, "&Clone Preview"));
      menuAction(menu, "&Clone Preview")->trigger();
    }
    // The clone holds the frames as they were and follows no edit.
    FlipBook *clone = nullptr;
    for (QWidget *widget : QApplication::allWidgets()) {
      FlipBook *other = qobject_cast<FlipBook *>(widget);
      if (other && other != flipbook && redOf(other, 1) == 130) clone = other;
    }
    QVERIFY(clone);
    QCOMPARE(clone->getPreviewedFx(), nullptr);
    QCOMPARE(redOf(clone, 3), 150);
    editFx();
    QTRY_COMPARE(redOf(flipbook, 1), 150);
    QTRY_VERIFY(allReady(flipbook));
    QCOMPARE(redOf(clone, 1), 130);

    {
      QMenu menu;
      menuOf(menu);
      QVERIFY(menuAction(menu, "Freeze Preview"));
      menuAction(menu, "Freeze Preview")->trigger();
    }
    {
      QMenu menu;
      menuOf(menu);
      QVERIFY(menuAction(menu, "Unfreeze Preview"));
      editFx();
      colourFx()->m_value->setDefaultValue(160);
      QVERIFY(!quietTimer()->isActive());
      QVERIFY(allReady(flipbook));
      menuAction(menu, "Unfreeze Preview")->trigger();
    }
    QTRY_COMPARE(redOf(flipbook, 1), 160);
  }

  // The schematic's request and "MI_PreviewFx" show the preview here.
  void panelRequestShowsThePreview() {
    PreviewFxManager::installPanelService();
    QVERIFY(PanelServices::instance().showFxPreview);
    PanelServices::instance().showFxPreview(m_fx);
    int shown = 0;
    for (QWidget *widget : QApplication::allWidgets()) {
      FlipBook *flipbook = qobject_cast<FlipBook *>(widget);
      if (flipbook && flipbook->getPreviewedFx() == m_fx.getPointer()) ++shown;
    }
    QCOMPARE(shown, 1);
    PanelServices::instance() = PanelServices();
  }
};

QTEST_MAIN(PreviewFxManagerTest)
#include "tst_previewfxmanager.moc"
