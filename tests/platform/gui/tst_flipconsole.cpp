// The playback console plays its range on a clock, asks its owner to draw
// each frame, keeps markers, start and stop, and shows or hides its parts.

#include "flipconsole.h"
#include "flipconsoleowner.h"

#include <QSignalSpy>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

namespace {

struct RecordingOwner final : public FlipConsoleOwner {
  QList<int> frames;
  void onDrawFrame(int frame, const ImagePainter::VisualSettings &, QElapsedTimer *,
                   qint64) override {
    frames << frame;
  }
};

// A console of a viewer with a clock the test moves by hand.
struct ConsoleFixture {
  QWidget host;
  QVBoxLayout *layout = new QVBoxLayout(&host);
  RecordingOwner owner;
  qint64 now = 1000;
  FlipConsole *console;

  explicit ConsoleFixture(std::vector<int> leftOut = {}) {
    console = new FlipConsole(layout, leftOut, false, nullptr, "TestConsole", &owner, true);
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
};

QTEST_MAIN(TestFlipConsole)
#include "tst_flipconsole.moc"
