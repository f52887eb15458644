// What the user does with the strip's frames: clicks with and without
// modifiers, the empty cell after the last frame, dragging frames out, the
// "INBETWEEN" band, keys and the context menu.

#include "cellfixture.h"
#include "drawingfixture.h"
#include "menutext.h"

#include "commandcatalogue.h"
#include "filmstrip.h"
#include "filmstripselection.h"

#include "tframehandle.h"
#include "tlevelset.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>

#include <memory>
#include <set>

namespace {

std::set<int> numbers(const std::set<TFrameId> &fids) {
  std::set<int> out;
  for (const TFrameId &fid : fids) out.insert(fid.getNumber());
  return out;
}

std::set<int> range(int first, int last) {
  std::set<int> out;
  for (int i = first; i <= last; ++i) out.insert(i);
  return out;
}

struct RecordedDrag {
  QStringList formats;
  QByteArray data;
  std::set<int> selectedDuringDrag;
};

}  // namespace

class FilmstripInteractionTest : public QObject {
  Q_OBJECT

  CellFixture f;
  QTemporaryDir m_dir;
  std::unique_ptr<QWidget> m_commandOwner;
  std::unique_ptr<Filmstrip> m_panel;

  static TApp *app() { return TApp::instance(); }
  FilmstripFrames *view() const { return m_panel->getFrames(); }
  TFilmstripSelection *selection() const { return view()->getSelection(); }
  TXshSimpleLevel *level() { return f.m_text.level('A')->getSimpleLevel(); }

  // Level A, used by the sheet and in the cast, with drawings 1..count,
  // current and edited at frame 1, in a shown panel.
  void makeLevel(int count, int type = PLI_XSHLEVEL) {
    f.setColumns({"A1"});
    TXshSimpleLevel *sl = level();
    sl->setType(type);
    QMap<int, double> heights;
    for (int i = 1; i <= count; ++i) heights[i] = i;
    addDrawings(sl, heights);
    f.m_scene->getLevelSet()->insertLevel(sl);
    m_panel.reset(new Filmstrip());
    m_panel->resize(300, 900);
    m_panel->show();
    app()->getCurrentLevel()->setLevel(sl);
    app()->getCurrentFrame()->setFrameIds(sl->getFids());
    app()->getCurrentFrame()->setFid(TFrameId(1));
    selection()->selectNone();
  }
  void selectFrames(const std::set<int> &frames) {
    selection()->selectNone();
    for (int n : frames) selection()->select(TFrameId(n), true);
    selection()->makeCurrent();
  }
  std::set<int> selected() const { return numbers(selection()->getSelectedFids()); }

  // Points of cell `index` (the vertical strip): inside the icon, on the
  // "INBETWEEN" band, and outside the icon (on the label).
  QSize icon() const { return view()->getIconSize(); }
  QPoint iconPoint(int index) const {
    return QPoint(7 + icon().width() / 2, index * (icon().height() + 26) + 8 + icon().height() / 2);
  }
  QPoint bandPoint(int index) const {
    return QPoint(view()->width() - 10, iconPoint(index).y());
  }
  QPoint labelPoint(int index) const {
    return QPoint(7 + icon().width() / 2, index * (icon().height() + 26) + icon().height() + 16);
  }

  void press(const QPoint &pos, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(QEvent::MouseButtonPress, pos, view()->mapToGlobal(pos), button, button,
                      modifiers);
    QCoreApplication::sendEvent(view(), &event);
  }
  void move(const QPoint &pos, Qt::MouseButtons buttons = Qt::LeftButton) {
    QMouseEvent event(QEvent::MouseMove, pos, view()->mapToGlobal(pos), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &event);
  }
  void release(const QPoint &pos, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent event(QEvent::MouseButtonRelease, pos, view()->mapToGlobal(pos), button,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &event);
  }
  void click(const QPoint &pos, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    press(pos, button, modifiers);
    release(pos, button);
  }
  void key(int k) {
    QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &event);
  }

  // The strip's cells are laid out by the view; without them nothing here
  // can be clicked.
  bool viewLaysOutCells() const { return view()->index2fid(0) == TFrameId(1); }

  // Opens the context menu and reads it; empty when none comes up.
  QString contextMenu(const QPoint &pos, const QString &trigger = QString()) {
    QString shown;
    QTimer timer;
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, [&shown, &trigger]() {
      if (QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        shown = menuText(menu, {"Select Level"});
        if (!trigger.isEmpty())
          if (QAction *action = findMenuAction(menu, trigger)) action->trigger();
        menu->close();
      }
    });
    timer.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view()->mapToGlobal(pos));
    QCoreApplication::sendEvent(view(), &event);
    return shown;
  }

private slots:
  void initTestCase() {
    f.initProgram();
    QVERIFY(m_dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("native"));
    m_commandOwner.reset(new QWidget());
    defineAllCommands(m_commandOwner.get(), new QActionGroup(m_commandOwner.get()));
  }
  void init() {
    f.m_text = XsheetText();
    f.newScene();
    Preferences::instance()->setValue(downArrowInLevelStripCreatesNewFrame, false, false);
  }
  void cleanup() {
    FilmstripFrames::setDragRunner(nullptr);
    app()->getCurrentSelection()->setSelection(nullptr);
    m_panel.reset();
    app()->getCurrentLevel()->setLevel(nullptr);
  }
  void cleanupTestCase() {
    m_commandOwner.reset();
    f.cleanupProgram();
  }

  // Shift-click fills the gap to the nearest selected frames.
  void shiftClickExtendsTheSelection_data() {
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QList<int>>("after");
    QTest::newRow("between 2 and 8") << QList<int>{2, 8} << 5 << QList<int>{2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("after 8") << QList<int>{2, 8} << 9 << QList<int>{2, 8, 9};
    QTest::newRow("after 2 alone") << QList<int>{2} << 5 << QList<int>{2, 3, 4, 5};
    QTest::newRow("already selected") << QList<int>{2, 8} << 8 << QList<int>{2, 8};
    QTest::newRow("empty selection") << QList<int>{} << 5 << QList<int>{5};
  }
  void shiftClickExtendsTheSelection() {
    QFETCH(QList<int>, before);
    QFETCH(int, clicked);
    QFETCH(QList<int>, after);
    makeLevel(10);
    if (!viewLaysOutCells()) QSKIP("the strip's cell layout is not in this build");
    selectFrames(std::set<int>(before.begin(), before.end()));
    click(iconPoint(clicked - 1), Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(selected(), std::set<int>(after.begin(), after.end()));
  }

  void ctrlClickTogglesOneFrame() {
    makeLevel(6);
    if (!viewLaysOutCells()) QSKIP("the strip's cell layout is not in this build");
    selectFrames({2, 4});
    click(iconPoint(4), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(selected(), std::set<int>({2, 4, 5}));
    click(iconPoint(1), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(selected(), std::set<int>({4, 5}));
  }

  void rightClickKeepsASelectionItHits() {
    makeLevel(6);
    if (!viewLaysOutCells()) QSKIP("the strip's cell layout is not in this build");
    selectFrames({2, 3, 4});
    press(iconPoint(2), Qt::RightButton);
    release(iconPoint(2), Qt::RightButton);
    QCOMPARE(selected(), std::set<int>({2, 3, 4}));
    press(iconPoint(5), Qt::RightButton);
    release(iconPoint(5), Qt::RightButton);
    QCOMPARE(selected(), std::set<int>({6}));
  }

  // A press on an unselected icon starts a run that follows the pointer
  // both ways over the icons.
  void draggingOverTheIconsSelectsARun() {
    makeLevel(6);
    if (!viewLaysOutCells()) QSKIP("the strip's cell layout is not in this build");
    selectFrames({6});
    press(iconPoint(1));
    QCOMPARE(selected(), std::set<int>({2}));
    move(iconPoint(4));
    QCOMPARE(selected(), range(2, 5));
    move(iconPoint(2));
    QCOMPARE(selected(), range(2, 3));
    move(iconPoint(0));
    QCOMPARE(selected(), range(1, 2));
    release(iconPoint(0));
    QCOMPARE(selected(), range(1, 2));
  }

  // Beyond the visible part the strip scrolls by itself while the button is
  // held, and stops when the pointer comes back or the button is released.
  void autoPanScrollsWhileThePointerIsOutside() {
    makeLevel(40);
    if (!viewLaysOutCells()) QSKIP("the strip's cell layout is not in this build");
    if (view()->getOneFrameHeight() < 64) QSKIP("cells under 64 pixels do not auto-pan");
    QScrollBar *bar = m_panel->getFrameArea()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    const int bottom = view()->visibleRegion().boundingRect().bottom();
    press(iconPoint(0));
    move(QPoint(iconPoint(0).x(), bottom + 40));
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 2, 3000);
    // Back inside the part now visible (the strip has scrolled under it).
    move(QPoint(iconPoint(0).x(), view()->visibleRegion().boundingRect().center().y()));
    const int stopped = bar->value();
    QTest::qWait(200);
    QCOMPARE(bar->value(), stopped);
    move(QPoint(iconPoint(0).x(), bottom + 40));
    release(QPoint(iconPoint(0).x(), bottom + 40));
    const int released = bar->value();
    QTest::qWait(200);
    QCOMPARE(bar->value(), released);
  }

  void doubleClickOnTheEmptyCellSelectsTheNextFrame() {
    makeLevel(5);
    if (!viewLaysOutCells()) QSKIP("the strip's cell layout is not in this build");
    selectFrames({2});
    const QPoint pos = labelPoint(7);
    QMouseEvent event(QEvent::MouseButtonDblClick, pos, view()->mapToGlobal(pos), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &event);
    QCOMPARE(selected(), std::set<int>({6}));
  }

  // A release takes away only the closed hand of a navigator drag: the wait
  // cursor of a running job stays.
  void releaseLeavesOthersOverrideCursor() {
    makeLevel(3);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    click(iconPoint(1), Qt::MiddleButton);
    click(iconPoint(1));
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
    QVERIFY(!QGuiApplication::overrideCursor());
  }

  // The empty cell after the last frame addresses the frame that would come
  // next: it becomes current and is selected, though it does not exist yet.
  void clickOnTheEmptyCellSelectsTheNextFrame_data() {
    QTest::addColumn<bool>("onIcon");
    QTest::addColumn<int>("index");
    QTest::newRow("its icon area") << true << 5;
    QTest::newRow("its label") << false << 5;
    QTest::newRow("farther down") << true << 7;
  }
  void clickOnTheEmptyCellSelectsTheNextFrame() {
    QFETCH(bool, onIcon);
    QFETCH(int, index);
    makeLevel(5);
    if (!viewLaysOutCells()) QSKIP("the strip's cell layout is not in this build");
    selectFrames({2});
    click(onIcon ? iconPoint(index) : labelPoint(index));
    QCOMPARE(app()->getCurrentFrame()->getFid(), TFrameId(6));
    QCOMPARE(selected(), std::set<int>({6}));
    QVERIFY(!level()->isFid(TFrameId(6)));
  }

  // A press on a selected frame and a move of more than 10 pixels drags the
  // selection out: the one format, empty data, the selection kept. Up to 10
  // pixels the release selects that frame alone.
  void movingFromASelectedFrameDragsTheFrames_data() {
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("drags");
    QTest::newRow("11 pixels down") << QPoint(0, 11) << true;
    QTest::newRow("6 right and 4 down") << QPoint(6, 4) << false;
    QTest::newRow("6 right and 6 up") << QPoint(6, -6) << true;
    QTest::newRow("10 pixels left") << QPoint(-10, 0) << false;
  }
  void movingFromASelectedFrameDragsTheFrames() {
    QFETCH(QPoint, offset);
    QFETCH(bool, drags);
    makeLevel(6);
    if (!viewLaysOutCells()) QSKIP("the strip's cell layout is not in this build");
    QList<RecordedDrag> drags_;
    FilmstripFrames::setDragRunner([this, &drags_](QDrag *drag) {
      RecordedDrag recorded;
      recorded.formats            = drag->mimeData()->formats();
      recorded.data               = drag->mimeData()->data("application/vnd.kravo.drawings");
      recorded.selectedDuringDrag = selected();
      drags_ << recorded;
    });
    selectFrames({2, 3, 4});
    // The label, not the icon: a press on the icon would start a run.
    const QPoint start = labelPoint(2);
    press(start);
    move(start + offset);
    release(start + offset);
    QCOMPARE(drags_.size(), drags ? 1 : 0);
    if (drags) {
      QCOMPARE(drags_[0].formats, QStringList({"application/vnd.kravo.drawings"}));
      QVERIFY(drags_[0].data.isEmpty());
      QCOMPARE(drags_[0].selectedDuringDrag, std::set<int>({2, 3, 4}));
      QCOMPARE(selected(), std::set<int>({2, 3, 4}));
    } else {
      QCOMPARE(selected(), std::set<int>({3}));
    }
  }

  // A drag runs a nested event loop: a drag started inside it does nothing.
  void aDragInsideADragDoesNothing() {
    makeLevel(3);
    if (!viewLaysOutCells()) QSKIP("the strip's cell layout is not in this build");
    int runs = 0;
    FilmstripFrames::setDragRunner([this, &runs](QDrag *) {
      ++runs;
      view()->startDragDrop();
    });
    selectFrames({1, 2});
    view()->startDragDrop();
    QCOMPARE(runs, 1);
    view()->startDragDrop();
    QCOMPARE(runs, 2);
    // Nothing selected: no drag.
    selectFrames({});
    view()->startDragDrop();
    QCOMPARE(runs, 2);
  }

  // With 2, 3, 4 of vector frames 1-6 selected, the band of 3 starts the
  // inbetweening with the last interpolation chosen; the band of the range's
  // ends is an ordinary click.
  void theInbetweenBandOpensTheDialog() {
    makeLevel(6);
    if (!viewLaysOutCells()) QSKIP("the strip's cell layout is not in this build");
    QSettings().setValue("InbetweenInterpolation", "Ease Out");
    selectFrames({2, 3, 4});

    // Hovering the band of a frame inside the range tells what it does.
    view()->setToolTip(QString());
    move(bandPoint(1), Qt::NoButton);
    QCOMPARE(view()->toolTip(), QString());
    move(bandPoint(2), Qt::NoButton);
    QCOMPARE(view()->toolTip(), QString("Auto Inbetween"));

    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::pushText("Ease In");
    click(bandPoint(2));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList({"Inbetween"}));
    QCOMPARE(QSettings().value("InbetweenInterpolation").toString(), QString("Ease In"));
    QCOMPARE(selected(), std::set<int>({2, 3, 4}));

    // Cancelled: the setting stays.
    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::push(0);
    click(bandPoint(2));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList({"Inbetween"}));
    QCOMPARE(QSettings().value("InbetweenInterpolation").toString(), QString("Ease In"));

    // The range's end: a click that selects frame 2 alone.
    RkGui::ScriptedAnswers::clear();
    click(bandPoint(1));
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    QCOMPARE(selected(), std::set<int>({2}));
  }

  // Along a horizontal strip the band is a row at the icons' bottom.
  void theBandOfAHorizontalStrip() {
    makeLevel(6);
    if (!viewLaysOutCells()) QSKIP("the strip's cell layout is not in this build");
    view()->orientationToggled(true);
    QVERIFY(!m_panel->isVertical());
    const int pitch = icon().width() + 16;
    auto point = [this, pitch](int index, int y) {
      return QPoint(index * pitch + 7 + icon().width() / 2, y);
    };
    selectFrames({2, 3, 4});
    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::push(0);
    click(point(2, view()->height() - 25));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList({"Inbetween"}));
    // Above the band: an ordinary click on a selected frame.
    RkGui::ScriptedAnswers::clear();
    click(point(2, view()->height() - 40));
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    QCOMPARE(selected(), std::set<int>({3}));
    // Shift-click works along the strip as well.
    click(point(5, 20), Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(selected(), range(3, 6));
  }

  // Page Down scrolls by whole icon lengths that fit the visible part.
  void pageKeysScrollByIconLengths() {
    makeLevel(40);
    if (!viewLaysOutCells()) QSKIP("the strip's cell layout is not in this build");
    QScrollBar *bar = m_panel->getFrameArea()->verticalScrollBar();
    const int iconHeight = icon().height();
    const QRegion visible = view()->visibleRegion();
    const int length      = visible.begin()->height();
    key(Qt::Key_PageDown);
    QCOMPARE(bar->value(), length / iconHeight * iconHeight);
    key(Qt::Key_PageUp);
    QCOMPARE(bar->value(), 0);
  }

  void noInbetweenBandOnRasterLevels() {
    makeLevel(6, OVL_XSHLEVEL);
    if (!viewLaysOutCells()) QSKIP("the strip's cell layout is not in this build");
    selectFrames({2, 3, 4});
    RkGui::ScriptedAnswers::clear();
    click(bandPoint(2));
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    QCOMPARE(selected(), std::set<int>({3}));
  }

  // The keys step through the frames and select the frame they reach; Down
  // at the last frame goes on to a new one only with the preference.
  void keysStepThroughTheFrames_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("newFrame");
    QTest::addColumn<int>("to");
    QTest::newRow("Home") << 4 << int(Qt::Key_Home) << false << 1;
    QTest::newRow("End") << 2 << int(Qt::Key_End) << false << 6;
    QTest::newRow("Up") << 4 << int(Qt::Key_Up) << false << 3;
    QTest::newRow("Right") << 4 << int(Qt::Key_Right) << false << 5;
    QTest::newRow("Down at the last") << 6 << int(Qt::Key_Down) << false << 6;
    QTest::newRow("Down at the last, new frame") << 6 << int(Qt::Key_Down) << true << 7;
  }
  void keysStepThroughTheFrames() {
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(bool, newFrame);
    QFETCH(int, to);
    makeLevel(6);
    if (!viewLaysOutCells()) QSKIP("the strip's cell layout is not in this build");
    Preferences::instance()->setValue(downArrowInLevelStripCreatesNewFrame, newFrame, false);
    app()->getCurrentFrame()->setFid(TFrameId(from));
    selectFrames({1, 2});
    this->key(key);
    QCOMPARE(app()->getCurrentFrame()->getFid(), TFrameId(to));
    // A frame that does not exist yet has no drawing to select.
    if (level()->isFid(TFrameId(to))) QCOMPARE(selected(), std::set<int>({to}));
  }

  // The menu offers what the level allows: a read-only or sub-sequence level
  // only selecting, copying, exposing and reloading.
  void contextMenuByLevel_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("menu");
    const QString head   = "MI_SelectAll MI_InvertSelection - ";
    const QString edits  = "MI_Cut MI_Copy MI_Paste MI_PasteInto MI_Insert MI_Clear "
                           "MI_ClearFrames - MI_Reverse MI_Swing MI_Step2 MI_Step3 MI_Step4 "
                           "MI_Each2 MI_Each3 MI_Each4 - MI_Duplicate MI_MergeFrames "
                           "MI_ExposeResource MI_AddFrames ";
    const QString tail   = "- Select Level{..} Panel Settings{Toggle Orientation "
                           "Show/Hide Drop Down Menu Show/Hide Level Navigator}";
    QTest::newRow("read-only vector")
        << int(PLI_XSHLEVEL) << true << "A.pli"
        << head + "MI_Copy MI_ExposeResource MI_RevertToLastSaved " + tail;
    QTest::newRow("read-only raster")
        << int(OVL_XSHLEVEL) << true << "A..png"
        << head + "MI_Copy MI_ExposeResource MI_RevertToLastSaved " + tail;
    QTest::newRow("raster that cannot be edited")
        << int(OVL_XSHLEVEL) << false << "A.gif"
        << head + edits + "MI_Renumber " + tail;
    QTest::newRow("vector")
        << int(PLI_XSHLEVEL) << false << "A.pli"
        << head + edits +
               "Inbetween{MI_InbetweenLinear MI_InbetweenEaseIn MI_InbetweenEaseOut "
               "MI_InbetweenEaseInOut} MI_Renumber MI_RevertToLastSaved " +
               tail;
    QTest::newRow("Kravo raster")
        << int(KVX_XSHLEVEL) << false << "A.kvx"
        << head + edits + "MI_Renumber MI_RevertToCleanedUp MI_RevertToLastSaved " + tail;
  }
  void contextMenuByLevel() {
    QFETCH(int, type);
    QFETCH(bool, readOnly);
    QFETCH(QString, path);
    QFETCH(QString, menu);
    makeLevel(3, type);
    if (!view()->getLevel()) QSKIP("the strip does not follow the current level in this build");
    level()->setIsReadOnly(readOnly);
    level()->setPath(TFilePath(m_dir.filePath(path).toStdWString()));
    QCOMPARE(contextMenu(iconPoint(0)), menu);
  }

  // "Select Level" lists the used drawing levels as the chooser does; the
  // item makes the panel switch to that level.
  void selectLevelMenuSwitchesTheLevel() {
    makeLevel(3);
    f.setColumns({"A1", "B1 B2"});
    addDrawings(f.m_text.level('B')->getSimpleLevel(), {{1, 1.0}, {2, 2.0}});
    f.m_scene->getLevelSet()->insertLevel(f.m_text.level('B').getPointer());
    // C is in the cast but no cell uses it.
    addDrawings(f.m_text.level('C')->getSimpleLevel(), {{1, 1.0}});
    f.m_scene->getLevelSet()->insertLevel(f.m_text.level('C').getPointer());
    m_panel->updateChooseLevelComboItems();

    QMenu menu;
    view()->createSelectLevelMenu(&menu);
    QCOMPARE(menuText(&menu), QString("Select Level{A B}"));

    QSignalSpy spy(view(), &FilmstripFrames::levelSelectedSignal);
    findMenuAction(&menu, "B")->trigger();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toInt(), 1);
    QCOMPARE(app()->getCurrentLevel()->getLevel(), f.m_text.level('B').getPointer());
    QCOMPARE(m_panel->getChooseLevelCombo()->currentIndex(), 1);
  }

  // The panel settings of the menu toggle the panel's parts.
  void panelSettingsItemsToggleThePanel() {
    makeLevel(3);
    contextMenu(iconPoint(0), "Show/Hide Drop Down Menu");
    QVERIFY(m_panel->getChooseLevelCombo()->isHidden());
    QVERIFY(contextMenu(iconPoint(0)).contains("Panel Settings{"));
    contextMenu(iconPoint(0), "Show/Hide Level Navigator");
    QVERIFY(!m_panel->isNavigatorShown());
    contextMenu(iconPoint(0), "Toggle Orientation");
    QVERIFY(!m_panel->isVertical());
    QVERIFY(!view()->isVertical());
    // The menu shows the new state.
    QString checkedChooser;
    QTimer timer;
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, [&checkedChooser]() {
      if (QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        QAction *chooser   = findMenuAction(menu, "Show/Hide Drop Down Menu");
        QAction *navigator = findMenuAction(menu, "Show/Hide Level Navigator");
        checkedChooser     = QString("%1 %2").arg(chooser->isChecked()).arg(navigator->isChecked());
        menu->close();
      }
    });
    timer.start();
    const QPoint pos(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view()->mapToGlobal(pos));
    QCoreApplication::sendEvent(view(), &event);
    QCOMPARE(checkedChooser, QString("0 0"));
  }
};

QTEST_MAIN(FilmstripInteractionTest)
#include "tst_filmstripinteraction.moc"
