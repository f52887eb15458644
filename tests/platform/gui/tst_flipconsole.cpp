// The playback console plays its range on a clock, asks its owner to draw
// each frame, keeps markers, start and stop, and shows or hides its parts.

#include "flipconsole.h"
#include "flipconsoleowner.h"
#include "flipslider.h"
#include "preferences.h"

#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

struct RecordingOwner final : public FlipConsoleOwner {
  QList<int> frames;
  QStringList draws;  // "3", or "blank 4" for a blank frame shown at 4
  ImagePainter::VisualSettings last;
  QStringList sound;
  void onDrawFrame(int frame, const ImagePainter::VisualSettings &vs, QElapsedTimer *,
                   qint64) override {
    frames << frame;
    draws << (vs.m_drawBlankFrame ? QString("blank %1").arg(frame) : QString::number(frame));
    last = vs;
  }
  void onPlaySound(int first, int last, int fps, bool loop) override {
    sound << QString("play %1-%2 %3%4").arg(first).arg(last).arg(fps).arg(loop ? " loop" : "");
  }
  void onStopSound() override { sound << "stop"; }
};

// A console of a viewer with a clock the test moves by hand.
struct ConsoleFixture {
  QWidget host;
  QVBoxLayout *layout = new QVBoxLayout(&host);
  RecordingOwner owner;
  qint64 now = 1000;
  FlipConsole *console;

  explicit ConsoleFixture(std::vector<int> leftOut = {}, bool linkable = false) {
    console = new FlipConsole(layout, leftOut, linkable, nullptr, "TestConsole", &owner, true);
    layout->addWidget(console);
    console->setClock([this]() { return now; });
  }
  void after(qint64 ms) {
    now += ms;
    console->advancePlayback();
  }
};

}  // namespace

class TestFlipConsole : public QObject {
  Q_OBJECT

private slots:
  // The link is one switch for the program: no test leaves it on.
  void cleanup() {
    if (FlipConsole::isLinked()) FlipConsole::toggleLinked();
  }

  // Frames follow the clock at the console's rate; the end of the range
  // ends a plain play, with the state announced both ways.
  void playsOnTheClockAndStopsAtTheEnd() {
    ConsoleFixture f;
    f.console->setFrameRange(1, 10, 1, 1);
    f.console->setFrameRate(10);
    QSignalSpy states(f.console, &FlipConsole::playStateChanged);

    f.console->pressButton(FlipConsole::ePlay);
    QVERIFY(f.console->isPlaying());
    f.after(250);
    QCOMPARE(f.console->getCurrentFrame(), 3);
    f.after(5000);
    QCOMPARE(f.console->getCurrentFrame(), 10);
    QVERIFY(!f.console->isPlaying());
    QCOMPARE(f.owner.frames, (QList<int>{3, 10}));
    QCOMPARE(states.count(), 2);
    QCOMPARE(states.at(0).at(0).toBool(), true);
    QCOMPARE(states.at(1).at(0).toBool(), false);
  }

  // The part played: markers inside the range, then start and stop frames;
  // a loop wraps inside it.
  void playedPart_data() {
    QTest::addColumn<int>("markerFrom");
    QTest::addColumn<int>("markerTo");
    QTest::addColumn<int>("startAt");
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<int>("first");  // frame the loop starts on
    QTest::addColumn<int>("after7");  // frame after 7 frames of time

    QTest::newRow("whole range") << 1 << 0 << 0 << 0 << 1 << 8;
    QTest::newRow("markers") << 3 << 6 << 0 << 0 << 3 << 6;  // 3 + 7 = 10 -> wraps in 3..6
    QTest::newRow("markers past the range are ignored") << 0 << 40 << 0 << 0 << 1 << 8;
    QTest::newRow("start and stop") << 1 << 0 << 4 << 8 << 4 << 6;  // 4 + 7 = 11 -> 6
  }
  void playedPart() {
    QFETCH(int, markerFrom);
    QFETCH(int, markerTo);
    QFETCH(int, startAt);
    QFETCH(int, stopAt);
    QFETCH(int, first);
    QFETCH(int, after7);
    ConsoleFixture f;
    f.console->setFrameRange(1, 20, 1, 1);
    f.console->setFrameRate(1);
    f.console->setMarkers(markerFrom, markerTo);
    f.console->setStartAt(startAt);
    if (stopAt) f.console->setStopAt(stopAt);

    f.console->pressButton(FlipConsole::eLoop);
    QCOMPARE(f.console->getCurrentFrame(), first);
    f.after(7000);
    QCOMPARE(f.console->getCurrentFrame(), after7);
    QVERIFY(f.console->isPlaying());
    f.console->pressButton(FlipConsole::ePause);
    QVERIFY(!f.console->isPlaying());
  }

  // A rate below 1 plays at 1 frame per second instead of dividing by zero.
  void rateBelowOnePlaysAtOne() {
    ConsoleFixture f;
    f.console->setFrameRange(1, 10, 1, 1);
    f.console->setFrameRate(0);
    QCOMPARE(f.console->getCurrentFps(), 1);
    f.console->pressButton(FlipConsole::ePlay);
    f.after(2000);
    QCOMPARE(f.console->getCurrentFrame(), 3);
  }

  // The step buttons stay inside the range and draw through the owner.
  void stepButtons() {
    ConsoleFixture f;
    f.console->setFrameRange(1, 5, 1, 2);
    f.console->pressButton(FlipConsole::ePrev);
    f.console->pressButton(FlipConsole::ePrev);
    f.console->pressButton(FlipConsole::eLast);
    f.console->pressButton(FlipConsole::eNext);
    f.console->pressButton(FlipConsole::eFirst);
    QCOMPARE(f.owner.frames, (QList<int>{1, 1, 5, 5, 1}));
  }

  // Typing a rate announces it; setting it from the scene does not.
  void rateField() {
    ConsoleFixture f;
    QSignalSpy rates(f.console, &FlipConsole::changeSceneFps);
    f.console->setFrameRate(12);
    QCOMPARE(rates.count(), 0);
    QSpinBox *field = nullptr;
    for (QSpinBox *box : f.console->findChildren<QSpinBox *>())
      if (box->toolTip() == "Frame Rate") field = box;
    QVERIFY(field);
    QCOMPARE(field->value(), 12);
    field->setValue(30);
    QCOMPARE(rates.count(), 1);
    QCOMPARE(rates.at(0).at(0).toInt(), 30);
    QCOMPARE(f.console->getCurrentFps(), 30);
  }

  // Gadgets left out do not exist; disabled ones keep their place unless
  // asked to hide; the customise mask hides whole groups.
  void gadgetsAndParts() {
    ConsoleFixture f({FlipConsole::eUseLoadBox});
    QVERIFY(!f.console->hasButton(FlipConsole::eUseLoadBox));
    f.console->setChecked(FlipConsole::eUseLoadBox, true);
    QVERIFY(!f.console->isChecked(FlipConsole::eUseLoadBox));

    f.console->setChecked(FlipConsole::eSound, true);
    QVERIFY(f.console->isChecked(FlipConsole::eSound));
    f.console->pressButton(FlipConsole::eSound);
    QVERIFY(!f.console->isChecked(FlipConsole::eSound));

    f.console->enableButton(FlipConsole::eMatte, false, false);
    QVERIFY(!f.console->isButtonEnabled(FlipConsole::eMatte));

    f.console->showHidePlaybar(false);
    QVERIFY(!f.console->isPlaybarShown());
    QVERIFY(f.console->isFrameSliderShown());
    f.console->setCustomizemask(12332);
    QCOMPARE(f.console->getCustomizeMask(), 12332u);
  }

  // An inactive console stops playing and is no longer current.
  void inactiveStopsAndLeaves() {
    ConsoleFixture f;
    f.console->setFrameRange(1, 10, 1, 1);
    f.console->setActive(true);
    QCOMPARE(FlipConsole::getCurrent(), f.console);
    f.console->pressButton(FlipConsole::eLoop);
    f.console->setActive(false);
    QVERIFY(!f.console->isPlaying());
    QVERIFY(!FlipConsole::getCurrent());
  }

  // Play with nothing to play changes nothing but is still announced.
  void emptyRangeDoesNotPlay() {
    FlipConsole console;
    QSignalSpy pressed(&console, &FlipConsole::buttonPressed);
    console.pressButton(FlipConsole::ePlay);
    QVERIFY(!console.isPlaying());
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(console.calls(), QStringList{"press 1"});
  }

  // Each mode's frames on a 1..4 range at one frame a second, one tick a
  // second: a play ends, a loop wraps, a ping-pong turns at both ends
  // without showing an end twice, and checked blank frames sit between
  // loops (one blank draw for the run of blanks).
  void playModes_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("blankGadget");
    QTest::addColumn<int>("blanks");  // the blanksCount preference
    QTest::addColumn<QString>("draws");
    QTest::addColumn<bool>("playingAfter");

    QTest::newRow("play") << int(FlipConsole::ePlay) << false << 0 << "2 3 4" << false;
    QTest::newRow("loop") << int(FlipConsole::eLoop) << false << 0 << "2 3 4 1 2 3 4 1 2" << true;
    QTest::newRow("ping-pong")
        << int(FlipConsole::ePingPong) << false << 0 << "2 3 4 3 2 1 2 3 4" << true;
    QTest::newRow("loop with two blanks")
        << int(FlipConsole::eLoop) << true << 2 << "2 3 4 blank 4 1 2 3 4" << true;
    QTest::newRow("blank frames off") << int(FlipConsole::eLoop) << false << 2
                                      << "2 3 4 1 2 3 4 1 2" << true;
    QTest::newRow("no blank count") << int(FlipConsole::eLoop) << true << 0
                                    << "2 3 4 1 2 3 4 1 2" << true;
  }
  void playModes() {
    QFETCH(int, button);
    QFETCH(bool, blankGadget);
    QFETCH(int, blanks);
    QFETCH(QString, draws);
    QFETCH(bool, playingAfter);
    Preferences *prefs  = Preferences::instance();
    const int oldCount  = prefs->getIntValue(blanksCount);
    const QColor oldCol = prefs->getColorValue(blankColor);
    prefs->setValue(blanksCount, blanks, false);
    prefs->setValue(blankColor, QColor(255, 0, 255), false);

    ConsoleFixture f;
    f.console->onPreferenceChanged(QString());
    f.console->setChecked(FlipConsole::eBlankFrames, blankGadget);
    f.console->setFrameRange(1, 4, 1, 1);
    f.console->setFrameRate(1);
    f.console->pressButton(FlipConsole::EGadget(button));
    for (int i = 0; i < 9; ++i) f.after(1000);
    QCOMPARE(f.owner.draws.join(' '), draws);
    QCOMPARE(f.console->isPlaying(), playingAfter);
    if (blankGadget && blanks) {
      QCOMPARE(f.console->getBlanksCount(), blanks);
      QCOMPARE(f.console->getBlankColor(), TPixel32(255, 0, 255));
    }
    f.console->pressButton(FlipConsole::ePause);
    QVERIFY(!f.console->isPlaying());

    prefs->setValue(blanksCount, oldCount, false);
    prefs->setValue(blankColor, oldCol, false);
  }

  // A pause while a blank frame is up draws the frame again.
  void pauseOnBlankRedrawsTheFrame() {
    ConsoleFixture f;
    f.console->setBlankFrames(3, TPixel32::Black);
    f.console->setChecked(FlipConsole::eBlankFrames, true);
    f.console->setFrameRange(1, 2, 1, 1);
    f.console->setFrameRate(1);
    f.console->pressButton(FlipConsole::eLoop);
    f.after(2000);
    QCOMPARE(f.owner.draws.last(), QString("blank 2"));
    QCOMPARE(f.owner.last.m_blankColor, TPixel32::Black);
    f.console->pressButton(FlipConsole::ePause);
    QCOMPARE(f.owner.draws.last(), QString("2"));
    QVERIFY(!f.owner.last.m_drawBlankFrame);
  }

  // The rate field's range bounds the rate both ways.
  void rateRange_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("played");
    QTest::newRow("zero") << 0 << 1;
    QTest::newRow("inside") << 25 << 25;
    QTest::newRow("too fast") << 500 << 99;
  }
  void rateRange() {
    QFETCH(int, rate);
    QFETCH(int, played);
    ConsoleFixture f;
    f.console->setFrameRate(rate);
    QCOMPARE(f.console->getCurrentFps(), played);
  }

  // Channel, greytone, background, compare and load-box gadgets reach the
  // settings the owner draws with; backgrounds exclude each other.
  void visualSettings_data() {
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("grey");
    QTest::addColumn<int>("bg");
    QTest::addColumn<bool>("compare");
    QTest::addColumn<bool>("loadbox");  // define and use both

    using F = FlipConsole;
    QTest::newRow("none") << QList<int>{} << 0 << false << 0 << false << false;
    QTest::newRow("red") << QList<int>{F::eRed} << int(ImagePainter::RedChannel) << false << 0
                         << false << false;
    QTest::newRow("red and matte")
        << QList<int>{F::eRed, F::eMatte}
        << int(ImagePainter::RedChannel | ImagePainter::MatteChannel) << false << 0 << false
        << false;
    QTest::newRow("red twice") << QList<int>{F::eRed, F::eRed} << 0 << false << 0 << false
                               << false;
    QTest::newRow("green in grey") << QList<int>{F::eGGreen} << int(ImagePainter::GreenChannel)
                                   << true << 0 << false << false;
    QTest::newRow("black") << QList<int>{F::eBlackBg} << 0 << false << int(F::eBlackBg)
                           << false << false;
    QTest::newRow("black then checks")
        << QList<int>{F::eBlackBg, F::eCheckBg} << 0 << false << int(F::eCheckBg) << false
        << false;
    QTest::newRow("white twice") << QList<int>{F::eWhiteBg, F::eWhiteBg} << 0 << false << 0
                                 << false << false;
    QTest::newRow("compare") << QList<int>{F::eCompare} << 0 << false << 0 << true << false;
    QTest::newRow("load box") << QList<int>{F::eDefineLoadBox, F::eUseLoadBox} << 0 << false
                              << 0 << false << true;
  }
  void visualSettings() {
    QFETCH(QList<int>, presses);
    QFETCH(int, mask);
    QFETCH(bool, grey);
    QFETCH(int, bg);
    QFETCH(bool, compare);
    QFETCH(bool, loadbox);
    ConsoleFixture f;
    QSignalSpy pressed(f.console, &FlipConsole::buttonPressed);
    f.console->setFrameRange(1, 3, 1, 1);
    for (int g : presses) f.console->pressButton(FlipConsole::EGadget(g));
    QCOMPARE(pressed.count(), presses.size());
    f.console->pressButton(FlipConsole::eNext);
    const ImagePainter::VisualSettings &vs = f.owner.last;
    QCOMPARE(vs.m_colorMask, mask);
    QCOMPARE(vs.m_greytones, grey);
    QCOMPARE(vs.m_bg, bg);
    QCOMPARE(vs.m_doCompare, compare);
    QCOMPARE(vs.m_defineLoadbox, loadbox);
    QCOMPARE(vs.m_useLoadbox, loadbox);
  }

  // The snapshot, histogram and save gadgets only announce the press: the
  // owner does the work.
  void actionGadgetsAreAnnounced() {
    ConsoleFixture f;
    QSignalSpy pressed(f.console, &FlipConsole::buttonPressed);
    for (FlipConsole::EGadget g :
         {FlipConsole::eSaveImg, FlipConsole::eHisto, FlipConsole::eSave})
      f.console->pressButton(g);
    QCOMPARE(pressed.count(), 3);
    QCOMPARE(f.console->calls(), (QStringList{"press 21", "press 20", "press 24"}));
    QVERIFY(f.owner.frames.isEmpty());
  }

  // With the link on, play, pause and frame moves of a linkable console are
  // made once on every other linkable console, never echoed back; a
  // console that is not linkable, or the link off, is left alone.
  void linkedConsolesFollow() {
    ConsoleFixture a({}, true), b({}, true), lone;
    for (ConsoleFixture *f : {&a, &b, &lone}) {
      f->console->setFrameRange(1, 10, 1, 1);
      f->console->setFrameRate(1);
    }
    b.console->setFrameRange(1, 6, 1, 1);
    QVERIFY(!FlipConsole::isLinked());
    a.console->pressButton(FlipConsole::eLast);
    QCOMPARE(b.console->getCurrentFrame(), 1);

    FlipConsole::toggleLinked();
    QSignalSpy aStates(a.console, &FlipConsole::playStateChanged);
    QSignalSpy bStates(b.console, &FlipConsole::playStateChanged);
    a.console->pressButton(FlipConsole::eFirst);
    QCOMPARE(b.owner.frames, QList<int>{});  // b already stood on 1
    a.console->pressButton(FlipConsole::eNext);
    QCOMPARE(b.owner.frames, QList<int>{2});
    a.console->pressButton(FlipConsole::eLast);  // 10, past b's range: b's last
    QCOMPARE(b.console->getCurrentFrame(), 6);
    b.console->pressButton(FlipConsole::eFirst);
    QCOMPARE(a.console->getCurrentFrame(), 1);

    a.console->pressButton(FlipConsole::eLoop);
    QVERIFY(a.console->isPlaying());
    QVERIFY(b.console->isPlaying());
    QVERIFY(!lone.console->isPlaying());
    QCOMPARE(aStates.count(), 1);
    QCOMPARE(bStates.count(), 1);
    b.console->pressButton(FlipConsole::ePause);
    QVERIFY(!a.console->isPlaying());
    QVERIFY(!b.console->isPlaying());
    QCOMPARE(aStates.count(), 2);
    QCOMPARE(bStates.count(), 2);

    // The slider moves the others too.
    a.console->getFrameSlider()->setValue(4);
    QCOMPARE(b.console->getCurrentFrame(), 4);
    QCOMPARE(lone.console->getCurrentFrame(), 1);

    FlipConsole::toggleLinked();
    a.console->pressButton(FlipConsole::ePlay);
    QVERIFY(!b.console->isPlaying());
    a.console->pressButton(FlipConsole::ePause);
  }

  // A console that dies leaves the link: the others play on.
  void deadConsoleLeavesTheLink() {
    ConsoleFixture a({}, true);
    a.console->setFrameRange(1, 5, 1, 1);
    {
      ConsoleFixture b({}, true);
      b.console->setFrameRange(1, 5, 1, 1);
    }
    FlipConsole::toggleLinked();
    a.console->pressButton(FlipConsole::eLoop);
    QVERIFY(a.console->isPlaying());
    a.console->pressButton(FlipConsole::ePause);
    FlipConsole::toggleLinked();
  }

  // With the sound gadget on, playback asks the owner for the range's
  // audio and for silence when it stops; with it off nothing is asked.
  void soundHook_data() {
    QTest::addColumn<bool>("sound");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("play") << true << int(FlipConsole::ePlay) << QStringList{"play 2-5 12", "stop"};
    QTest::newRow("loop") << true << int(FlipConsole::eLoop)
                          << QStringList{"play 2-5 12 loop", "stop"};
    QTest::newRow("sound off") << false << int(FlipConsole::eLoop) << QStringList{};
  }
  void soundHook() {
    QFETCH(bool, sound);
    QFETCH(int, button);
    QFETCH(QStringList, calls);
    ConsoleFixture f;
    f.console->setChecked(FlipConsole::eSound, sound);
    f.console->setFrameRange(2, 5, 1, 2);
    f.console->setFrameRate(12);
    f.console->pressButton(FlipConsole::EGadget(button));
    f.console->pressButton(FlipConsole::ePause);
    QCOMPARE(f.owner.sound, calls);
  }

  // Switching the sound off while playing silences the owner at once.
  void soundOffWhilePlaying() {
    ConsoleFixture f;
    f.console->setChecked(FlipConsole::eSound, true);
    f.console->setFrameRange(1, 5, 1, 1);
    f.console->pressButton(FlipConsole::eLoop);
    f.console->pressButton(FlipConsole::eSound);
    QCOMPARE(f.owner.sound, (QStringList{"play 1-5 24 loop", "stop"}));
    f.console->pressButton(FlipConsole::ePause);
    QCOMPARE(f.owner.sound.size(), 2);
  }

  // The slider paints each frame's render state under its cell, the marked
  // frames above the groove, and nothing of the progress while disabled.
  void sliderPaintsProgressAndMarkers() {
    ConsoleFixture f;
    f.host.resize(420, 80);
    f.console->setFrameRange(1, 10, 1, 10);
    const std::vector<unsigned char> status = {2, 2, 1, 3};
    f.console->setProgressBarStatus(&status);
    f.console->enableProgressBar(true);
    f.console->setMarkers(3, 6);
    FlipSlider *slider = f.console->getFrameSlider();
    f.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));

    QImage image = slider->grab().toImage();
    image.save(QDir::current().filePath("flipslider_progress.png"));
    f.console->grab().save(QDir::current().filePath("flipconsole_progress.png"));

    const int grooveY = slider->grooveRect().center().y();
    auto cellColour   = [&](int frame, int y) {
      const int x = (slider->frameToX(frame) + slider->frameToX(frame + 1)) / 2;
      return QColor(image.pixel(x, y));
    };
    QCOMPARE(cellColour(1, grooveY), FlipSlider::statusColor(FlipSlider::eFrameReady));
    QCOMPARE(cellColour(2, grooveY), FlipSlider::statusColor(FlipSlider::eFrameReady));
    QCOMPARE(cellColour(3, grooveY), FlipSlider::statusColor(FlipSlider::eFrameRendering));
    QCOMPARE(cellColour(4, grooveY), FlipSlider::statusColor(FlipSlider::eFrameFailed));
    QCOMPARE(cellColour(7, grooveY), FlipSlider::statusColor(FlipSlider::eFrameNotStarted));
    for (int frame : {3, 4, 6})
      QCOMPARE(cellColour(frame, FlipSlider::markerLineY()), FlipSlider::markerColor());
    for (int frame : {1, 2, 7, 9})
      QVERIFY(cellColour(frame, FlipSlider::markerLineY()) != FlipSlider::markerColor());

    f.console->enableProgressBar(false);
    f.console->setMarkers(1, 0);
    image = slider->grab().toImage();
    QCOMPARE(cellColour(1, grooveY), FlipSlider::statusColor(FlipSlider::eFrameNotStarted));
    QVERIFY(cellColour(4, FlipSlider::markerLineY()) != FlipSlider::markerColor());
  }

  // A click on the slider goes to the frame under the mouse and draws it.
  void sliderClickMovesTheFrame() {
    ConsoleFixture f;
    f.console->setFrameRange(1, 10, 1, 1);
    FlipSlider *slider = f.console->getFrameSlider();
    slider->resize(400, 24);
    QSignalSpy released(f.console, &FlipConsole::sliderReleased);
    const int x = (slider->frameToX(7) + slider->frameToX(8)) / 2;
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, 12));
    QCOMPARE(f.console->getCurrentFrame(), 7);
    QCOMPARE(f.owner.frames, QList<int>{7});
    QCOMPARE(released.count(), 1);
  }

  // The customise menu lists the groups the console has and shows or hides
  // the whole group, announcing the new mask.
  void customizeMenu() {
    ConsoleFixture f;
    QSignalSpy masks(f.console, &FlipConsole::customizeMaskChanged);
    std::unique_ptr<QMenu> menu(f.console->createCustomizeMenu(nullptr));
    QStringList texts;
    QAction *colours = nullptr;
    for (QAction *a : menu->actions()) {
      texts << a->text();
      if (a->text() == "Color Channels") colours = a;
    }
    QVERIFY(!texts.contains("Custom Controls"));  // no custom widget
    QVERIFY(texts.contains("Playback Controls"));
    QVERIFY(colours && colours->isChecked());
    QAction *red = f.console->findChild<QAction *>(
        QString("FlipConsoleGadget%1").arg(int(FlipConsole::eRed)));
    QVERIFY(red && red->isVisible());
    colours->trigger();
    QVERIFY(!red->isVisible());
    QCOMPARE(masks.count(), 1);
    QCOMPARE(masks.at(0).at(0).toUInt(), unsigned(FlipConsole::eShowAll) & ~0x2u);
  }

  // A console made without the rate field, the markers or the customise
  // menu shows none of them, but still plays the marked part.
  void leftOutParts() {
    ConsoleFixture f({FlipConsole::eRate, FlipConsole::eBegin, FlipConsole::eEnd,
                      FlipConsole::eCustomize});
    f.console->setFrameRange(1, 10, 1, 10);
    f.console->setMarkers(3, 6);
    f.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    for (QSpinBox *box : f.console->findChildren<QSpinBox *>())
      if (box->toolTip() == "Frame Rate") QVERIFY(!box->isVisible());
    std::unique_ptr<QMenu> menu(f.console->createCustomizeMenu(nullptr));
    for (QAction *a : menu->actions()) QVERIFY(a->text() != "Framerate");
    FlipSlider *slider = f.console->getFrameSlider();
    const QImage image = slider->grab().toImage();
    const int x        = (slider->frameToX(4) + slider->frameToX(5)) / 2;
    QVERIFY(QColor(image.pixel(x, FlipSlider::markerLineY())) != FlipSlider::markerColor());
    f.console->pressButton(FlipConsole::eLoop);
    QCOMPARE(f.console->getCurrentFrame(), 3);
    f.console->pressButton(FlipConsole::ePause);
  }
};

QTEST_MAIN(TestFlipConsole)
#include "tst_flipconsole.moc"
