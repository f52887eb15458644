// The xsheet viewer's small strips: the header strip's buttons flip a state
// of every column, each from its own state, and the footer's zoom icons,
// slider and frames-per-page menu drive the viewer's frame zoom.

#include "cellfixture.h"

#include "layerfooterpanel.h"
#include "layerheaderpanel.h"
#include "notearea.h"
#include "orientation.h"
#include "txshcolumn.h"
#include "txshsoundcolumn.h"
#include "xsheetviewer.h"

#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <memory>

namespace {

// The state one header button flips, per column, as a string of 0 and 1.
QString columnStates(TXsheet *xsh, const QString &button) {
  QString states;
  for (int col = 0; col < xsh->getColumnCount(); ++col) {
    TXshColumn *column = xsh->getColumn(col);
    if (!column) {
      states += '-';
      continue;
    }
    const bool on = button == "previewButton"    ? column->isPreviewVisible()
                    : button == "camstandButton" ? column->isCamstandVisible()
                                                 : column->isLocked();
    states += on ? '1' : '0';
  }
  return states;
}

void setColumnStates(TXsheet *xsh, const QString &button, const QString &states) {
  for (int col = 0; col < states.size(); ++col) {
    TXshColumn *column = xsh->getColumn(col);
    if (!column) continue;
    const bool on = states[col] == '1';
    if (button == "previewButton")
      column->setPreviewVisible(on);
    else if (button == "camstandButton")
      column->setCamstandVisible(on);
    else
      column->lock(on);
  }
}

void click(QWidget *widget, const QPoint &pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::mouseClick(widget, Qt::LeftButton, modifiers, pos);
}

}  // namespace

class LayerPanelsTest : public QObject {
  Q_OBJECT

  CellFixture m_f;
  std::unique_ptr<XsheetViewer> m_viewer;

  LayerFooterPanel *footer() const { return m_viewer->getLayerFooterPanel(); }
  QSlider *slider() const { return footer()->getZoomSlider(); }

  void showViewer(bool vertical) {
    m_viewer.reset(new XsheetViewer(nullptr));
    if (!vertical) m_viewer->flipOrientation();
    m_viewer->resize(800, 600);
    m_viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
  }

private slots:
  void initTestCase() { m_f.initProgram(); }
  void init() { m_f.newScene(); }
  void cleanup() { m_viewer.reset(); }
  void cleanupTestCase() { m_f.cleanupProgram(); }

  // Plain clicks step the stored zoom by 10 within 20..100; with Ctrl,
  // reported by the viewer or held on the click, they go all the way.
  void zoomIconsStepTheZoom_data() {
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("zoomIn");
    QTest::addColumn<QString>("ctrl");  // "", "viewer" or "click"
    QTest::addColumn<int>("zoom");
    for (bool vertical : {true, false}) {
      const QString o = vertical ? "vertical " : "left to right ";
      QTest::newRow(qPrintable(o + "in from 50")) << vertical << 50 << true << "" << 60;
      QTest::newRow(qPrintable(o + "in from 95")) << vertical << 95 << true << "" << 100;
      QTest::newRow(qPrintable(o + "out from 25")) << vertical << 25 << false << "" << 20;
      QTest::newRow(qPrintable(o + "ctrl in")) << vertical << 50 << true << "viewer" << 100;
      QTest::newRow(qPrintable(o + "ctrl out")) << vertical << 50 << false << "viewer" << 20;
      QTest::newRow(qPrintable(o + "ctrl-click in")) << vertical << 50 << true << "click" << 100;
      QTest::newRow(qPrintable(o + "ctrl-click out")) << vertical << 50 << false << "click" << 20;
    }
  }
  void zoomIconsStepTheZoom() {
    QFETCH(bool, vertical);
    QFETCH(int, start);
    QFETCH(bool, zoomIn);
    QFETCH(QString, ctrl);
    QFETCH(int, zoom);
    showViewer(vertical);
    m_viewer->zoomOnFrame(0, start);
    QCOMPARE(slider()->value(), start);
    footer()->onControlPressed(ctrl == "viewer");
    QCOMPARE(footer()->isControlPressed(), ctrl == "viewer");
    const Orientation *o = m_viewer->orientation();
    const QRect area =
        o->rect(zoomIn ? PredefinedRect::ZOOM_IN_AREA : PredefinedRect::ZOOM_OUT_AREA);
    click(footer(), area.center(), ctrl == "click" ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(slider()->value(), zoom);
    const int effective = vertical ? (5 * zoom - 100) / 8 + 50 : zoom;
    QCOMPARE(m_viewer->getFrameZoomFactor(), effective);
  }

  // The tooltip names the icon under the mouse, and none shows elsewhere.
  void zoomIconTooltips_data() {
    QTest::addColumn<int>("area");
    QTest::addColumn<QString>("tip");
    QTest::newRow("zoom in") << int(PredefinedRect::ZOOM_IN_AREA)
                             << "Zoom in (Ctrl-click to zoom in all the way)";
    QTest::newRow("zoom out") << int(PredefinedRect::ZOOM_OUT_AREA)
                              << "Zoom out (Ctrl-click to zoom out all the way)";
    QTest::newRow("slider") << int(PredefinedRect::ZOOM_SLIDER) << "";
  }
  void zoomIconTooltips() {
    QFETCH(int, area);
    QFETCH(QString, tip);
    showViewer(true);
    const QPoint pos = m_viewer->orientation()->rect(PredefinedRect(area)).center();
    QMouseEvent move(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(footer(), &move);
    QHelpEvent help(QEvent::ToolTip, pos, footer()->mapToGlobal(pos));
    QApplication::sendEvent(footer(), &help);
    QTRY_COMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tip);
    QToolTip::hideText();
  }

  // The viewer's own zoom changes reach the slider without coming back.
  void sliderFollowsTheViewerSilently() {
    showViewer(false);
    m_viewer->zoomOnFrame(0, 50);
    QSignalSpy changed(TApp::instance()->getCurrentXsheet(), &TXsheetHandle::xsheetChanged);
    footer()->setZoomSliderValue(150);
    QCOMPARE(slider()->value(), 100);
    QCOMPARE(m_viewer->getFrameZoomFactor(), 50);
    QCOMPARE(changed.count(), 0);
    slider()->setValue(70);  // a drag of the slider zooms
    QCOMPARE(m_viewer->getFrameZoomFactor(), 70);
    QVERIFY(changed.count() > 0);
  }

  void sliderFollowsTheOrientation() {
    showViewer(true);
    QCOMPARE(slider()->orientation(), Qt::Vertical);
    QVERIFY(slider()->invertedAppearance());
    QCOMPARE(slider()->toolTip(), QString("Zoom in/out of xsheet"));
    m_viewer->flipOrientation();
    QTRY_COMPARE(slider()->orientation(), Qt::Horizontal);
    QVERIFY(!slider()->invertedAppearance());
    QCOMPARE(slider()->toolTip(), QString("Zoom in/out of timeline"));
  }

  // The viewer has choices in both orientations; only the vertical sheet's
  // footer offers them.
  void framesPerPageMenu_data() {
    QTest::addColumn<bool>("vertical");
    QTest::newRow("vertical") << true;
    QTest::newRow("left to right") << false;
  }
  void framesPerPageMenu() {
    QFETCH(bool, vertical);
    showViewer(vertical);
    const QList<int> offered = m_viewer->availableFramesPerPage();
    QStringList shown;
    QTimer::singleShot(0, [&shown]() {
      if (QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        for (QAction *action : menu->actions()) shown << action->text();
        menu->close();
      }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                            footer()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(footer(), &event);
    QApplication::processEvents();
    QVERIFY(!offered.isEmpty());
    QStringList expected;
    if (vertical)
      for (int frames : offered) expected << QString("%1 frames per page").arg(frames);
    QCOMPARE(shown, expected);
  }

  // Each button flips its state of every non-empty column, each column by
  // itself; with no column at all nothing changes and nothing is told.
  void headerButtonsFlipEachColumn_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("columns");  // cell text per column, "" for empty
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const QStringList two = {"A1", "B1"};
    const QStringList withEmpty = {"A1", "", "C1"};
    QTest::newRow("preview mixed") << "previewButton" << two << "10" << "01";
    QTest::newRow("preview all on") << "previewButton" << two << "11" << "00";
    QTest::newRow("camstand mixed") << "camstandButton" << two << "01" << "10";
    QTest::newRow("lock mixed") << "lockButton" << two << "10" << "01";
    QTest::newRow("empty column untouched") << "lockButton" << withEmpty << "000" << "101";
    QTest::newRow("no column") << "previewButton" << QStringList() << "" << "";
  }
  void headerButtonsFlipEachColumn() {
    QFETCH(QString, button);
    QFETCH(QStringList, columns);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QStringList filled = columns;
    filled.removeAll(QString());
    m_f.setColumns(filled);
    for (int col = 0; col < columns.size(); ++col)
      if (columns[col].isEmpty()) m_f.xsh()->insertColumn(col);
    showViewer(true);
    setColumnStates(m_f.xsh(), button, before);
    QCOMPARE(columnStates(m_f.xsh(), button), before);

    TSceneHandle *scene = TApp::instance()->getCurrentScene();
    QSignalSpy sceneChanged(scene, &TSceneHandle::sceneChanged);
    QSignalSpy xsheetChanged(TApp::instance()->getCurrentXsheet(), &TXsheetHandle::xsheetChanged);
    LayerHeaderPanel *header = m_viewer->getNoteArea()->getLayerHeaderPanel();
    QVERIFY(header);
    QToolButton *toolButton = header->findChild<QToolButton *>(button);
    QVERIFY(toolButton);
    toolButton->click();
    QCOMPARE(columnStates(m_f.xsh(), button), after);
    const bool told = !columns.isEmpty();
    QCOMPARE(sceneChanged.count(), told ? 1 : 0);
    QCOMPARE(xsheetChanged.count(), told ? 1 : 0);
    QCOMPARE(scene->getDirtyFlag(), told);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
  }

  void headerButtonSize_data() {
    QTest::addColumn<bool>("dragBars");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("size");
    QTest::newRow("drag bars") << true << "NoDragMinimum" << 20;
    QTest::newRow("minimum") << false << "NoDragMinimum" << 18;
    QTest::newRow("other layout") << false << "NoDragCompact" << 20;
  }
  void headerButtonSize() {
    QFETCH(bool, dragBars);
    QFETCH(QString, layout);
    QFETCH(int, size);
    Preferences *prefs = Preferences::instance();
    prefs->setValue(showDragBars, dragBars, false);
    prefs->setValue(timelineLayoutPreference, layout, false);
    XsheetViewer viewer(nullptr);
    LayerHeaderPanel header(&viewer, nullptr);
    prefs->setValue(showDragBars, true, false);
    prefs->setValue(timelineLayoutPreference, "NoDragCompact", false);
    const QList<QToolButton *> buttons = header.findChildren<QToolButton *>();
    QCOMPARE(buttons.size(), 3);
    for (QToolButton *button : buttons) {
      QCOMPARE(button->size(), QSize(size, size));
      QCOMPARE(button->iconSize(), QSize(size - 4, size - 4));
    }
  }
};

QTEST_MAIN(LayerPanelsTest)
#include "tst_layerpanels.moc"
