// "Tracking Settings": the frames a Track press takes from the selection,
// the run's steps on the worker thread with their progress, refusals and
// Cancel.

#include "trackingfixture.h"

#include "progressdialog.h"
#include "trackerpopup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TrackerPopupTest : public QObject {
  Q_OBJECT

  TrackingFixture f;
  TCellSelection m_cells;
  const Disc m_disc{40, 30, 3, 2, 8};

  TXshSimpleLevel *discLevel(int frames) {
    TXshSimpleLevel *sl = f.makeLevel(200, 150, m_disc, frames);
    f.addRegion(sl, 0, f.levelPoint(200, 150, m_disc.at(0)), 20, 20);
    return sl;
  }
  bool followed(TXshSimpleLevel *sl, int k) {
    const TPointD truth = f.levelPoint(200, 150, m_disc.at(k));
    const TPointD got   = sl->getHookSet()->getHook(0)->getAPos(TFrameId(k + 1));
    return std::fabs(got.x - truth.x) <= 1 && std::fabs(got.y - truth.y) <= 1;
  }

private slots:
  void initTestCase() { f.initTracking(); }
  void init() { f.newTrackingScene(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Ten rows of one column: nine steps counted against a maximum of nine,
  // then both dialogs close; the run is one undo step.
  void tenRowsTrackNineFrames() {
    TXshSimpleLevel *sl = discLevel(10);
    TrackerPopup popup;
    popup.show();
    f.select(m_cells, 0, 0, 9, 0);
    const int history = f.historyCount();
    QVERIFY(popup.apply());
    QVERIFY(popup.progress());
    QCOMPARE(popup.progress()->maximum(), 9);
    QTRY_VERIFY_WITH_TIMEOUT(!popup.isRunning(), 60000);
    QCOMPARE(popup.progress()->value(), 9);
    QVERIFY(!popup.progress()->isVisible());
    QVERIFY(!popup.isVisible());
    for (int k = 1; k < 10; ++k) QVERIFY2(followed(sl, k), qPrintable(QString::number(k + 1)));
    QCOMPARE(f.historyCount(), history + 1);
    QVERIFY(f.messages().isEmpty());
  }

  // Selections that give no run: nothing happens and nothing is said.
  void selectionsWithoutARun_data() {
    QTest::addColumn<int>("c1");
    QTest::addColumn<bool>("select");
    QTest::newRow("two columns") << 1 << true;
    QTest::newRow("no selection") << 0 << false;
  }
  void selectionsWithoutARun() {
    QFETCH(int, c1);
    QFETCH(bool, select);
    discLevel(4);
    TrackerPopup popup;
    if (select) f.select(m_cells, 0, 0, 3, c1);
    QVERIFY(!popup.apply());
    QVERIFY(!popup.progress());
    QVERIFY(f.messages().isEmpty());
  }

  // A region the driver refuses: its message, and no run.
  void aRefusedSetupWarns() {
    TXshSimpleLevel *sl = f.makeLevel(200, 150, m_disc, 4);
    f.addRegion(sl, 0, f.levelPoint(200, 150, {191, 60}), 20, 20);
    TrackerPopup popup;
    f.select(m_cells, 0, 0, 3, 0);
    QVERIFY(!popup.apply());
    QCOMPARE(f.messages(),
             QStringList{"It is not possible to track specified regions:\nsome regions are too wide."});
    QVERIFY(!popup.isRunning());
  }

  // A frame that cannot be tracked ends the run with "Tracking Error"; what
  // the earlier steps wrote stays and the dialog stays open.
  void aStepErrorEndsTheRun() {
    TXshSimpleLevel *sl = f.makeLevel(200, 150, m_disc, 5, 3);
    f.addRegion(sl, 0, f.levelPoint(200, 150, m_disc.at(0)), 20, 20);
    TrackerPopup popup;
    popup.show();
    f.select(m_cells, 0, 0, 4, 0);
    QVERIFY(popup.apply());
    QTRY_VERIFY_WITH_TIMEOUT(!popup.isRunning(), 60000);
    QCOMPARE(f.messages(), QStringList{"It is not possible to track the level:\nallocation error."});
    QVERIFY(!popup.progress()->isVisible());
    QVERIFY(popup.isVisible());
    QVERIFY(followed(sl, 1));
    QCOMPARE(f.historyCount(), 1);
  }

  // While a run goes on Track is disabled and a second run refused; Cancel
  // keeps the step that was running, and the dialog stays open.
  void cancelKeepsTheRunningStep() {
    TXshSimpleLevel *sl = discLevel(6);
    TrackerPopup popup;
    popup.show();
    f.select(m_cells, 0, 0, 5, 0);
    QVERIFY(popup.apply());
    QVERIFY(!popup.findChild<QPushButton *>("track")->isEnabled());
    QVERIFY(!popup.apply());
    popup.progress()->cancel();
    QVERIFY(!popup.isRunning());
    QVERIFY(!popup.progress()->isVisible());
    QVERIFY(popup.isVisible());
    QVERIFY(followed(sl, 1));
    QCOMPARE(f.historyCount(), 1);
    // The step's late end starts nothing more.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QVERIFY(!popup.isRunning());
    const TPointD third = sl->getHookSet()->getHook(0)->getAPos(TFrameId(3));
    QCOMPARE(third, sl->getHookSet()->getHook(0)->getAPos(TFrameId(2)));
  }

  // The last frame alone has no frame after it: the run ends at once, with
  // no message and nothing written.
  void lastFrameAloneEndsCleanly() {
    TXshSimpleLevel *sl = discLevel(4);
    const TPointD before = sl->getHookSet()->getHook(0)->getAPos(TFrameId(4));
    TrackerPopup popup;
    popup.show();
    f.select(m_cells, 3, 0, 3, 0);
    popup.apply();
    QTRY_VERIFY_WITH_TIMEOUT(!popup.isRunning(), 60000);
    QCoreApplication::processEvents();
    QCOMPARE(f.messages(), QStringList());
    QVERIFY(!popup.progress() || !popup.progress()->isVisible());
    QCOMPARE(sl->getHookSet()->getHook(0)->getAPos(TFrameId(4)), before);
    QCOMPARE(f.historyCount(), 0);
  }

  // Typed values out of range show as the values the run uses.
  void fieldsShowClampedValues() {
    discLevel(4);
    TrackerPopup popup;
    popup.show();
    QLineEdit *thresholdText   = lineEditOf(popup, "threshold");
    QLineEdit *sensitivityText = lineEditOf(popup, "sensitivity");
    QVERIFY(thresholdText && sensitivityText);
    thresholdText->setText("5");
    sensitivityText->setText("2000");
    f.select(m_cells, 0, 0, 3, 0);
    popup.apply();
    QTRY_VERIFY_WITH_TIMEOUT(!popup.isRunning(), 60000);
    QCOMPARE(thresholdText->text().toDouble(), 1.0);
    QCOMPARE(sensitivityText->text().toDouble(), 1000.0);
  }

private:
  static QLineEdit *lineEditOf(TrackerPopup &popup, const char *field) {
    QWidget *box = popup.findChild<QWidget *>(field);
    return box ? box->findChild<QLineEdit *>() : nullptr;
  }
};

QTEST_MAIN(TrackerPopupTest)
#include "tst_trackerpopup.moc"
