// The capture level control: its histogram of the webcam frame, the handles
// dragged and hovered, the fields, and the levels the webcam back-end gets.

#include "cellfixture.h"

#include "cameracapturelevelcontrol.h"
#include "doublelineedit.h"
#include "intlineedit.h"
#include "stopmotion.h"
#include "webcam.h"

#include <QMouseEvent>
#include <QSignalSpy>

#include <cmath>

typedef CameraCaptureLevelHistogram Hist;

class TestLevelControl : public QObject {
  Q_OBJECT
  CellFixture f;
  CameraCaptureLevelControl *m_control = nullptr;

  Hist *hist() const { return m_control->m_histogram; }
  Webcam *webcam() const { return StopMotion::instance()->m_webcam; }

  void send(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    const Qt::MouseButton button =
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, hist()->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(hist(), &event);
  }
  void hover(QPoint pos) { send(QEvent::MouseMove, pos, Qt::NoButton); }
  // Hover over a handle, press there, drag to x, release.
  void drag(QPoint from, int toX) {
    hover(from);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(toX, from.y()), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(toX, from.y()), Qt::NoButton);
  }
  // A table entry that no rebuild of the table would give.
  void markLut() { webcam()->m_lut.at<uchar>(0, 0) = 77; }
  bool lutRebuilt() const {
    for (int i = 0; i < 256; ++i) {
      const int b = webcam()->m_black, w = webcam()->m_white;
      int expected = i <= b ? 0 : i >= w ? 255 : -1;
      if (expected < 0)
        expected = int(std::floor(
            255.0f * float(std::pow(double(float(i - b) / float(w - b)), 1.0 / webcam()->m_gamma))));
      if (webcam()->getLut().at<uchar>(0, i) != expected) return false;
    }
    return true;
  }

private slots:
  void initTestCase() {
    f.initProgram();
    StopMotion::instance();
  }
  void cleanupTestCase() { f.cleanupProgram(); }
  void init() {
    m_control = new CameraCaptureLevelControl();
    m_control->show();
    webcam()->m_black     = 0;
    webcam()->m_white     = 255;
    webcam()->m_gamma     = 1.0;
    webcam()->m_threshold = 128;
    webcam()->computeLut();
  }
  void cleanup() {
    delete m_control;
    m_control = nullptr;
  }

  void startsAsTheBackEnd() {
    QCOMPARE(hist()->size(), QSize(270, 65));
    QCOMPARE(hist()->black(), 0);
    QCOMPARE(hist()->white(), 255);
    QCOMPARE(hist()->gamma(), 1.0f);
    QCOMPARE(hist()->threshold(), 128);
    QCOMPARE(m_control->m_blackFld->getMaxValue(), 253);
    QCOMPARE(m_control->m_whiteFld->getMinValue(), 2);
    QVERIFY(m_control->m_gammaFld->isVisible());
    QVERIFY(!m_control->m_thresholdFld->isVisible());
  }

  void gammaHandlePlace_data() {
    QTest::addColumn<int>("black");
    QTest::addColumn<int>("white");
    QTest::addColumn<float>("gamma");
    QTest::addColumn<int>("tipX");
    QTest::newRow("neutral: half of 255 rounds up") << 0 << 255 << 1.0f << 135;
    QTest::newRow("gamma 2") << 0 << 255 << 2.0f << 71;
    QTest::newRow("narrowed") << 50 << 100 << 1.0f << 82;
  }
  void gammaHandlePlace() {
    QFETCH(int, black);
    QFETCH(int, white);
    QFETCH(float, gamma);
    QFETCH(int, tipX);
    hist()->setValues(black, white, gamma);
    QCOMPARE(hist()->gammaPosition() + 7, tipX);
    // The handle is picked around its tip: from tip - 6 to tip + 5.
    hover(QPoint(tipX - 6, 58));
    QCOMPARE(hist()->m_currentItem, Hist::GammaSlider);
    hover(QPoint(tipX + 5, 63));
    QCOMPARE(hist()->m_currentItem, Hist::GammaSlider);
  }

  void hoverPicks_data() {
    QTest::addColumn<bool>("colour");
    QTest::addColumn<float>("gamma");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("tip");
    QTest::newRow("white before an overlapping gamma")
        << true << 0.01f << QPoint(258, 55) << int(Hist::WhiteSlider) << "Drag to Move White Point";
    QTest::newRow("gamma") << true << 1.0f << QPoint(131, 60) << int(Hist::GammaSlider)
                           << "Drag to Move Gamma";
    QTest::newRow("black") << true << 1.0f << QPoint(2, 52) << int(Hist::BlackSlider)
                           << "Drag to Move Black Point";
    QTest::newRow("bars area") << true << 1.0f << QPoint(135, 30) << int(Hist::None) << "";
    QTest::newRow("below the handles") << true << 1.0f << QPoint(135, 64) << int(Hist::None)
                                       << "";
    QTest::newRow("threshold") << false << 1.0f << QPoint(135, 58) << int(Hist::ThresholdSlider)
                               << "Drag to Move Threshold Point";
    QTest::newRow("no black in black and white")
        << false << 1.0f << QPoint(7, 58) << int(Hist::None) << "";
  }
  void hoverPicks() {
    QFETCH(bool, colour);
    QFETCH(float, gamma);
    QFETCH(QPoint, pos);
    QFETCH(int, item);
    QFETCH(QString, tip);
    m_control->setMode(colour);
    hist()->setValues(0, 255, gamma);
    hist()->setToolTip("stale");
    hover(pos);
    QCOMPARE(int(hist()->m_currentItem), item);
    QCOMPARE(hist()->toolTip(), tip);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(hist(), &leave);
    QCOMPARE(hist()->m_currentItem, Hist::None);
  }

  void dragsReachTheBackEnd_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<int>("toX");
    QTest::addColumn<int>("black");
    QTest::addColumn<int>("white");
    QTest::addColumn<float>("gamma");
    QTest::addColumn<int>("blackMax");
    QTest::addColumn<int>("whiteMin");
    // Pressing off the tip keeps the distance to it while dragging.
    QTest::newRow("black stops two below white") << QPoint(9, 58) << 400 << 253 << 255 << 1.0f
                                                 << 253 << 255;
    QTest::newRow("black by 40") << QPoint(9, 58) << 49 << 40 << 255 << 1.0f << 253 << 42;
    QTest::newRow("white stops two above black") << QPoint(262, 58) << -50 << 0 << 2 << 1.0f
                                                 << 0 << 2;
    QTest::newRow("white by 55") << QPoint(262, 58) << 207 << 0 << 200 << 1.0f << 198 << 2;
    QTest::newRow("gamma keeps two decimals") << QPoint(135, 58) << 71 << 0 << 255 << 1.99f
                                              << 253 << 2;
    QTest::newRow("gamma onto black + 1") << QPoint(135, 58) << 8 << 0 << 255 << 9.99f << 253
                                          << 2;
    QTest::newRow("gamma onto white - 1") << QPoint(135, 58) << 261 << 0 << 255 << 0.01f << 253
                                          << 2;
  }
  void dragsReachTheBackEnd() {
    QFETCH(QPoint, from);
    QFETCH(int, toX);
    QFETCH(int, black);
    QFETCH(int, white);
    QFETCH(float, gamma);
    QFETCH(int, blackMax);
    QFETCH(int, whiteMin);
    QSignalSpy changes(hist(), &Hist::valueChange);
    markLut();
    drag(from, toX);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(hist()->black(), black);
    QCOMPARE(hist()->white(), white);
    QCOMPARE(hist()->gamma(), gamma);
    QCOMPARE(m_control->m_blackFld->getValue(), black);
    QCOMPARE(m_control->m_whiteFld->getValue(), white);
    QCOMPARE(float(m_control->m_gammaFld->getValue()), gamma);
    QCOMPARE(m_control->m_blackFld->getMaxValue(), blackMax);
    QCOMPARE(m_control->m_whiteFld->getMinValue(), whiteMin);
    QCOMPARE(webcam()->m_black, black);
    QCOMPARE(webcam()->m_white, white);
    QCOMPARE(float(webcam()->m_gamma), gamma);
    QVERIFY(lutRebuilt());
    QCOMPARE(webcam()->m_threshold, 128);
  }

  void unchangedDragLeavesTheBackEnd() {
    webcam()->m_black = -1;  // what no drag would send
    markLut();
    QSignalSpy changes(hist(), &Hist::valueChange);
    drag(QPoint(9, 58), -30);  // black is at 0 already
    QCOMPARE(changes.count(), 0);
    QCOMPARE(webcam()->m_black, -1);
    QCOMPARE(webcam()->getLut().at<uchar>(0, 0), uchar(77));
  }

  void thresholdDragSendsOnlyTheThreshold() {
    m_control->setMode(false);
    markLut();
    drag(QPoint(135, 58), 57);
    QCOMPARE(hist()->threshold(), 50);
    QCOMPARE(m_control->m_thresholdFld->getValue(), 50);
    QCOMPARE(webcam()->m_threshold, 50);
    QCOMPARE(webcam()->getLut().at<uchar>(0, 0), uchar(77));
    QCOMPARE(hist()->black(), 0);
  }

  // A typed value acts as a drag: handle, back-end, table and the other
  // field's range follow at once.
  void typedValuesActAsADrag_data() {
    QTest::addColumn<bool>("colour");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("black") << true << "black" << "40";
    QTest::newRow("white") << true << "white" << "180";
    QTest::newRow("gamma") << true << "gamma" << "2.5";
    QTest::newRow("threshold") << false << "threshold" << "90";
  }
  void typedValuesActAsADrag() {
    QFETCH(bool, colour);
    QFETCH(QString, field);
    QFETCH(QString, text);
    m_control->setMode(colour);
    markLut();
    QLineEdit *edit = field == "black"   ? static_cast<QLineEdit *>(m_control->m_blackFld)
                      : field == "white" ? m_control->m_whiteFld
                      : field == "gamma" ? static_cast<QLineEdit *>(m_control->m_gammaFld)
                                         : m_control->m_thresholdFld;
    edit->setText(text);
    emit edit->editingFinished();
    if (!colour) {
      QCOMPARE(hist()->threshold(), 90);
      QCOMPARE(webcam()->m_threshold, 90);
      QCOMPARE(webcam()->getLut().at<uchar>(0, 0), uchar(77));
      return;
    }
    const int black = field == "black" ? 40 : 0, white = field == "white" ? 180 : 255;
    const float gamma = field == "gamma" ? 2.5f : 1.0f;
    QCOMPARE(hist()->black(), black);
    QCOMPARE(hist()->white(), white);
    QCOMPARE(hist()->gamma(), gamma);
    QCOMPARE(webcam()->m_black, black);
    QCOMPARE(webcam()->m_white, white);
    QCOMPARE(float(webcam()->m_gamma), gamma);
    QVERIFY(lutRebuilt());
    QCOMPARE(m_control->m_whiteFld->getMinValue(), black + 2);
    QCOMPARE(m_control->m_blackFld->getMaxValue(), white - 2);
  }

  void modesShowTheirFieldsAndKeepValues() {
    hist()->setValues(10, 200, 1.5f);
    m_control->setMode(false);
    QCOMPARE(hist()->mode(), Hist::BlackAndWhite);
    QVERIFY(m_control->m_thresholdFld->isVisible());
    QVERIFY(!m_control->m_blackFld->isVisible());
    QVERIFY(!m_control->m_whiteFld->isVisible());
    QVERIFY(!m_control->m_gammaFld->isVisible());
    m_control->setMode(true);
    QCOMPARE(hist()->mode(), Hist::Color_GrayScale);
    QVERIFY(!m_control->m_thresholdFld->isVisible());
    QVERIFY(m_control->m_blackFld->isVisible());
    QVERIFY(m_control->m_gammaFld->isVisible());
    QCOMPARE(hist()->black(), 10);
    QCOMPARE(hist()->white(), 200);
    QCOMPARE(hist()->gamma(), 1.5f);
  }

  // The fullest grey level reaches the top; the others scale with it.
  void histogramCountsAFrame() {
    cv::Mat frame(10, 100, CV_8UC4, cv::Scalar(100, 100, 100, 255));
    frame(cv::Rect(0, 0, 25, 10)).setTo(cv::Scalar(200, 200, 200, 255));
    frame(cv::Rect(25, 0, 25, 10)).setTo(cv::Scalar(0, 0, 0, 255));
    frame(cv::Rect(50, 0, 10, 10)).setTo(cv::Scalar(30, 30, 30, 255));
    hist()->updateHistogram(frame);
    QCOMPARE(hist()->m_histogramData[100], 50);
    QCOMPARE(hist()->m_histogramData[200], 31);  // 250 of 400 pixels: 31.25
    QCOMPARE(hist()->m_histogramData[0], 31);
    QCOMPARE(hist()->m_histogramData[30], 12);
    QCOMPARE(hist()->m_histogramData[50], 0);

    const QImage shot = hist()->grab().toImage();
    QCOMPARE(QColor(shot.pixel(107, 1)), QColor(Qt::white));   // the full bar's top
    QCOMPARE(QColor(shot.pixel(207, 15)), QColor(32, 32, 32));  // above a shorter bar
    QCOMPARE(QColor(shot.pixel(207, 30)), QColor(Qt::white));
    QCOMPARE(QColor(shot.pixel(57, 45)), QColor(32, 32, 32));   // an empty level
  }
};

QTEST_MAIN(TestLevelControl)
#include "tst_stopmotioncontroller_levelcontrol.moc"
