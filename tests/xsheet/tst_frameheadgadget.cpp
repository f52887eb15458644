// The level strip's onion-skin band: marks set and cleared by clicks and
// drags, the switch of the double click and of MI_OnionSkin, and tooltips.

#include "cellfixture.h"

#include "commandcatalogue.h"
#include "frameheadgadget.h"
#include "onionskinmaskgui.h"
#include "xsheetcommands.h"

#include "onionskinmask.h"
#include "tframehandle.h"
#include "tonionskinmaskhandle.h"
#include "timage.h"
#include "txshsimplelevel.h"

#include <QActionGroup>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>

#include <memory>

namespace {

// A bare strip: ten frames of a level, icons 80 x 60, so cells are 86 high
// (vertical) or 96 wide (horizontal).
class BareStrip final : public QWidget, public FrameHeadStrip {
public:
  TXshSimpleLevelP m_level;
  bool m_vertical = true;
  QWidget *frameHeadWidget() const override { return const_cast<BareStrip *>(this); }
  TXshSimpleLevel *getLevel() const override { return m_level.getPointer(); }
  QSize getIconSize() const override { return QSize(80, 60); }
  bool isVerticalStrip() const override { return m_vertical; }
};

OnionSkinMask currentMask() { return TApp::instance()->getCurrentOnionSkin()->getOnionSkinMask(); }
void setCurrentMask(const OnionSkinMask &mask) { TApp::instance()->getCurrentOnionSkin()->setOnionSkinMask(mask); }

QString marks(const OnionSkinMask &mask) {
  QStringList list;
  for (int i = 0; i < mask.getFosCount(); ++i) list << QString("F%1").arg(mask.getFos(i));
  for (int i = 0; i < mask.getMosCount(); ++i) list << QString("M%1").arg(mask.getMos(i));
  return list.join(' ');
}

}  // namespace

class FrameHeadGadgetTest : public QObject {
  Q_OBJECT

  CellFixture f;
  std::unique_ptr<QWidget> m_owner;
  std::unique_ptr<BareStrip> m_strip;
  std::unique_ptr<FilmstripFrameHeadGadget> m_gadget;

  // Sends a mouse event at the strip position through the gadget; true when
  // the gadget consumed it.
  bool send(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton) {
    Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, button, buttons, Qt::NoModifier);
    return m_gadget->eventFilter(m_strip.get(), &event);
  }
  // The band of that many cells drawn on white.
  QImage paintStrip(int cells) {
    QImage image(100, cells * 86, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    m_gadget->draw(p, Qt::white, Qt::black);
    p.end();
    return image;
  }
  // A point of cell index in the vertical strip, at x and y within the cell.
  static QPoint at(int index, int x, int y) { return QPoint(x, index * 86 + y); }

private slots:
  void initTestCase() {
    f.initProgram();
    m_owner.reset(new QWidget());
    defineAllCommands(m_owner.get(), new QActionGroup(m_owner.get()));
    XsheetGUI::installXsheetCommands();
  }
  void init() {
    f.newScene();
    m_strip.reset(new BareStrip());
    m_strip->m_level = new TXshSimpleLevel(L"strip");
    for (int i = 1; i <= 10; ++i) m_strip->m_level->setFrame(TFrameId(i), new TVectorImage());
    m_gadget.reset(new FilmstripFrameHeadGadget(m_strip.get()));
    f.app()->getCurrentFrame()->setFid(TFrameId(5));  // index 4
    setCurrentMask(OnionSkinMask());
  }
  void cleanup() {
    m_gadget.reset();
    m_strip.reset();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void geometry() {
    QCOMPARE(m_gadget->getCurrentFrame(), 4);
    QCOMPARE(m_gadget->index2y(3), 258);
    QCOMPARE(m_gadget->y2index(257), 2);
    QCOMPARE(m_gadget->index2x(2), 192);
    m_gadget->setCurrentFrame(7);
    QCOMPARE(f.app()->getCurrentFrame()->getFid(), TFrameId(8));
  }

  // Dots sit at y 38..47 of an 86-pixel cell: fixed x 0..9, relative 10..19.
  void press_data() {
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<QString>("marks");
    QTest::newRow("fixed dot") << at(2, 5, 40) << true << "F2";
    QTest::newRow("relative dot") << at(6, 15, 47) << true << "M2";
    QTest::newRow("current frame") << at(4, 5, 40) << false << "";
    QTest::newRow("beside the dots") << at(2, 40, 40) << false << "";
    QTest::newRow("extension, press alone") << at(3, 10, 80) << true << "";
  }
  void press() {
    QFETCH(QPoint, pos);
    QFETCH(bool, consumed);
    QFETCH(QString, marks);
    QCOMPARE(send(QEvent::MouseButtonPress, pos), consumed);
    QCOMPARE(::marks(currentMask()), marks);
  }

  void secondPressClearsAndDragClears() {
    send(QEvent::MouseButtonPress, at(6, 15, 40));
    send(QEvent::MouseButtonPress, at(7, 15, 40));
    QCOMPARE(marks(currentMask()), QString("M2 M3"));
    QVERIFY(send(QEvent::MouseButtonPress, at(6, 15, 40)));  // cleared: a drag clears
    QVERIFY(send(QEvent::MouseMove, at(7, 15, 40)));
    QCOMPARE(marks(currentMask()), QString());
  }

  void dragFromTheExtensionSetsRelativeMarks() {
    QVERIFY(send(QEvent::MouseButtonPress, at(3, 10, 80)));
    for (int index : {3, 2, 1}) QVERIFY(send(QEvent::MouseMove, at(index, 10, 50)));
    QCOMPARE(marks(currentMask()), QString("M-3 M-2 M-1"));
    // A drag never marks the current frame.
    send(QEvent::MouseMove, at(4, 10, 50));
    QVERIFY(!currentMask().isMos(0));
  }

  void markOnADisabledMaskEnablesIt() {
    OnionSkinMask mask;
    mask.enable(false);
    setCurrentMask(mask);
    QVERIFY(!f.app()->getCurrentScene()->getDirtyFlag());
    send(QEvent::MouseButtonPress, at(0, 5, 40));
    QVERIFY(currentMask().isEnabled());
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
  }

  void doubleClickSwitchesOnionSkin_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("withMarks");
    QTest::addColumn<bool>("after");
    QTest::newRow("on with marks") << true << true << false;
    QTest::newRow("on without marks") << true << false << true;
    QTest::newRow("off with marks") << false << true << true;
  }
  void doubleClickSwitchesOnionSkin() {
    QFETCH(bool, enabled);
    QFETCH(bool, withMarks);
    QFETCH(bool, after);
    OnionSkinMask mask;
    if (withMarks) mask.setMos(-1, true);
    mask.enable(enabled);
    setCurrentMask(mask);
    QVERIFY(send(QEvent::MouseButtonDblClick, at(5, 10, 5)));  // leading half disc of the next frame
    QCOMPARE(currentMask().isEnabled(), after);
    QCOMPARE(currentMask().isMos(-1), withMarks);
  }

  void hoverTooltips_data() {
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("fos");
    QTest::addColumn<int>("mos");
    QTest::newRow("fixed") << at(1, 3, 45) << "Click to Toggle Fixed Onion Skin" << 1 << -1;
    QTest::newRow("relative") << at(8, 12, 42) << "Click / Drag to Toggle Onion Skin" << -1 << 8;
    QTest::newRow("extension") << at(3, 25, 75) << "Drag to Extend Onion Skin, Double Click to Toggle All" << -1
                               << -1;
    QTest::newRow("current frame") << at(4, 3, 45) << "" << -1 << -1;
  }
  void hoverTooltips() {
    QFETCH(QPoint, pos);
    QFETCH(QString, tip);
    QFETCH(int, fos);
    QFETCH(int, mos);
    QCOMPARE(send(QEvent::MouseMove, pos, Qt::NoButton), !tip.isEmpty());
    QCOMPARE(m_strip->toolTip(), tip);
    QCOMPARE(m_gadget->getHighlightedFosFrame(), fos);
    QCOMPARE(m_gadget->getHighlightedMosFrame(), mos);
  }

  void horizontalStrip() {
    m_strip->m_vertical = false;
    // Cells 96 wide: the fixed dot of index 2 at x 235..244, y 0..9.
    QVERIFY(send(QEvent::MouseButtonPress, QPoint(2 * 96 + 45, 5)));
    QCOMPARE(marks(currentMask()), QString("F2"));
  }

  // Marks painted on a white strip: fixed F2 (enabled: filled cyan), relative
  // -1 (back colour) and +2 (front colour), half discs around the current frame.
  void paintsMarks() {
    OnionSkinMask mask;
    mask.setFos(2, true);
    mask.setMos(-1, true);
    mask.setMos(2, true);
    mask.enable(true);
    setCurrentMask(mask);
    const QImage image = paintStrip(10);
    image.save(QDir(QCoreApplication::applicationDirPath()).filePath("frameheadgadget.png"));
    auto blue = [&](QPoint pt) { return image.pixelColor(pt).blue(); };
    auto red  = [&](QPoint pt) { return image.pixelColor(pt).red(); };
    // Fixed dot of index 2 tinted cyan: red drops, blue stays.
    QVERIFY(red(at(2, 5, 43)) < 200 && blue(at(2, 5, 43)) > 200);
    // Back colour (orange-red) on index 3's relative dot, front (green) on 6's.
    QVERIFY(blue(at(3, 15, 43)) < 200 && red(at(3, 15, 43)) > 200);
    QVERIFY(red(at(6, 15, 43)) < 200 && blue(at(6, 15, 43)) < 200);
    // Half discs on both boundaries of the current frame.
    QVERIFY(image.pixelColor(at(4, 15, -8)) != QColor(Qt::white));
    QVERIFY(image.pixelColor(at(5, 15, 8)) != QColor(Qt::white));
    // Nothing on a frame without marks.
    QCOMPARE(image.pixelColor(at(8, 5, 43)), QColor(Qt::white));
  }

  void oneFrameLevelHasNoHalfDiscs() {
    m_strip->m_level = new TXshSimpleLevel(L"single");
    m_strip->m_level->setFrame(TFrameId(1), new TVectorImage());
    f.app()->getCurrentFrame()->setFid(TFrameId(1));
    const QImage image = paintStrip(2);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) QCOMPARE(image.pixelColor(x, y), QColor(Qt::white));
  }

  // With shift and trace on, the three numbered ghost squares replace the marks.
  void paintsShiftTraceSquares() {
    OnionSkinMask mask;
    mask.setFos(2, true);
    mask.setShiftTraceGhostFrameOffset(0, -2);
    mask.setShiftTraceGhostFrameOffset(1, 1);
    setCurrentMask(mask);
    QAction *shiftTrace = CommandManager::instance()->getAction("MI_ShiftTrace");
    QVERIFY(shiftTrace && shiftTrace->isCheckable());
    shiftTrace->setChecked(true);
    const QImage image = paintStrip(10);
    shiftTrace->setChecked(false);
    image.save(QDir(QCoreApplication::applicationDirPath()).filePath("frameheadgadget_shifttrace.png"));
    // Square edges (x 3, rows 37..48 of a cell): back ghost on index 2, current
    // on 4, front ghost on 5; the fixed mark is not drawn.
    QCOMPARE(image.pixelColor(at(2, 3, 42)), Preferences::instance()->getColorValue(backOnionColor));
    QCOMPARE(image.pixelColor(at(4, 3, 42)), QColor(0, 162, 232));
    QCOMPARE(image.pixelColor(at(5, 3, 42)), Preferences::instance()->getColorValue(frontOnionColor));
    QCOMPARE(image.pixelColor(at(2, 8, 38)), QColor(Qt::gray));
    QCOMPARE(image.pixelColor(at(3, 3, 42)), QColor(Qt::white));
  }

  // With shift and trace on, the square band moves, hides and resets the
  // ghosts (back -1, forward +1 around index 4); other presses pass.
  void shiftTracePress_data() {
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<QString>("ghosts");
    QTest::newRow("back ghost hides") << at(3, 8, 5) << true << "0 1";
    QTest::newRow("forward ghost hides") << at(5, 8, 80) << true << "-1 0";
    QTest::newRow("earlier row moves back") << at(1, 3, 42) << true << "-3 1";
    QTest::newRow("later row moves forward") << at(8, 14, 42) << true << "-1 4";
    QTest::newRow("beside the band") << at(8, 15, 42) << false << "-1 1";
    QTest::newRow("current, off the square") << at(4, 8, 20) << false << "-1 1";
  }
  void shiftTracePress() {
    QFETCH(QPoint, pos);
    QFETCH(bool, consumed);
    QFETCH(QString, ghosts);
    OnionSkinMask mask;
    mask.setShiftTraceGhostFrameOffset(0, -1);
    mask.setShiftTraceGhostFrameOffset(1, 1);
    setCurrentMask(mask);
    QAction *shiftTrace = CommandManager::instance()->getAction("MI_ShiftTrace");
    shiftTrace->setChecked(true);
    QSignalSpy changed(f.app()->getCurrentOnionSkin(), &TOnionSkinMaskHandle::onionSkinMaskChanged);
    const bool result = send(QEvent::MouseButtonPress, pos);
    shiftTrace->setChecked(false);
    QCOMPARE(result, consumed);
    QCOMPARE(changed.count(), consumed ? 1 : 0);
    QCOMPARE(QString("%1 %2")
                 .arg(currentMask().getShiftTraceGhostFrameOffset(0))
                 .arg(currentMask().getShiftTraceGhostFrameOffset(1)),
             ghosts);
  }

  // The current frame's square puts the ghosts back next to it.
  void shiftTraceReset() {
    OnionSkinMask mask;
    mask.setShiftTraceGhostFrameOffset(0, -3);
    mask.setShiftTraceGhostFrameOffset(1, 4);
    setCurrentMask(mask);
    OnioniSkinMaskGUI::resetShiftTraceFrameOffset();
    const OnionSkinMask reset = currentMask();
    QVERIFY(reset.getShiftTraceGhostFrameOffset(0) != -3 ||
            reset.getShiftTraceGhostFrameOffset(1) != 4);
    setCurrentMask(mask);
    QAction *shiftTrace = CommandManager::instance()->getAction("MI_ShiftTrace");
    shiftTrace->setChecked(true);
    QVERIFY(send(QEvent::MouseButtonPress, at(4, 10, 45)));
    shiftTrace->setChecked(false);
    QCOMPARE(currentMask().getShiftTraceGhostFrameOffset(0), reset.getShiftTraceGhostFrameOffset(0));
    QCOMPARE(currentMask().getShiftTraceGhostFrameOffset(1), reset.getShiftTraceGhostFrameOffset(1));
  }

  void shiftTraceHover_data() {
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<int>("highlight");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("current square")
        << at(4, 8, 42) << true << 4
        << "Click to Reset Shift & Trace Markers to Neighbor Frames\nHold F2 Key on the Viewer "
           "to Show This Frame Only";
    QTest::newRow("current, off the square") << at(4, 8, 60) << false << -1 << "";
    QTest::newRow("back ghost")
        << at(3, 8, 10) << true << 3
        << "Click to Hide This Frame from Shift & Trace\nHold F1 Key on the Viewer to Show This "
           "Frame Only";
    QTest::newRow("forward ghost")
        << at(5, 8, 10) << true << 5
        << "Click to Hide This Frame from Shift & Trace\nHold F3 Key on the Viewer to Show This "
           "Frame Only";
    QTest::newRow("other row") << at(9, 8, 10) << true << 9 << "Click to Move Shift & Trace Marker";
    // Off the band the strip keeps its own tooltip ("-": not checked).
    QTest::newRow("off the band") << at(9, 20, 10) << false << -1 << "-";
  }
  void shiftTraceHover() {
    QFETCH(QPoint, pos);
    QFETCH(bool, consumed);
    QFETCH(int, highlight);
    QFETCH(QString, tooltip);
    OnionSkinMask mask;
    mask.setShiftTraceGhostFrameOffset(0, -1);
    mask.setShiftTraceGhostFrameOffset(1, 1);
    setCurrentMask(mask);
    m_strip->setToolTip("stale");
    QAction *shiftTrace = CommandManager::instance()->getAction("MI_ShiftTrace");
    shiftTrace->setChecked(true);
    send(QEvent::MouseMove, at(2, 8, 10), Qt::NoButton);
    const bool result = send(QEvent::MouseMove, pos, Qt::NoButton);
    shiftTrace->setChecked(false);
    QCOMPARE(result, consumed);
    QCOMPARE(m_gadget->getHighlightedGhostFrame(), highlight);
    if (tooltip != "-") QCOMPARE(m_strip->toolTip(), tooltip);
  }

  // The command switches the mask only; its marks stay.
  void onionSkinCommand_data() {
    QTest::addColumn<bool>("checked");
    QTest::newRow("unchecked") << false;
    QTest::newRow("checked") << true;
  }
  void onionSkinCommand() {
    QFETCH(bool, checked);
    OnionSkinMask mask;
    mask.setMos(-1, true);
    mask.setFos(7, true);
    mask.enable(!checked);
    setCurrentMask(mask);
    QAction *action = CommandManager::instance()->getAction("MI_OnionSkin");
    QVERIFY(action && action->isCheckable());
    action->setChecked(!checked);
    QSignalSpy changed(f.app()->getCurrentOnionSkin(), &TOnionSkinMaskHandle::onionSkinMaskChanged);
    QVERIFY(CommandManager::instance()->execute("MI_OnionSkin"));
    QCOMPARE(action->isChecked(), checked);
    QCOMPARE(currentMask().isEnabled(), checked);
    QCOMPARE(marks(currentMask()), QString("F7 M-1"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(XsheetGUI::isOnionSkinEnabled(), checked);
  }
};

QTEST_MAIN(FrameHeadGadgetTest)
#include "tst_frameheadgadget.moc"
