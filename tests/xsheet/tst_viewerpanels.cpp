// The "Xsheet" and "Timeline" panels with the real viewer: their
// orientation, and the viewer's settings kept in a room file.

#include "cellfixture.h"

#include "docklayout.h"
#include "layerfooterpanel.h"
#include "orientation.h"
#include "pane.h"
#include "room.h"
#include "roompanelfactory.h"
#include "tpanels.h"
#include "xsheetviewer.h"
#include "xsheetviewercontent.h"

#include <QSettings>
#include <QSlider>

#include <memory>

namespace {

XsheetViewer *viewerOf(QWidget *panel) {
  TPanel *tpanel = qobject_cast<TPanel *>(panel);
  return tpanel ? qobject_cast<XsheetViewer *>(tpanel->widget()) : nullptr;
}

QSlider *zoomSliderOf(XsheetViewer *viewer) { return viewer->getLayerFooterPanel()->getZoomSlider(); }

}  // namespace

class ViewerPanelsTest : public QObject {
  Q_OBJECT

  CellFixture m_f;

  TFilePath roomPath(const QString &name) const {
    return TFilePath(m_f.m_profile.filePath(name + ".ini").toStdWString());
  }

  // The one panel of the room read back from path.
  XsheetViewer *reload(Room &room, const TFilePath &path) {
    if (!room.load(path)) return nullptr;
    if (room.dockLayout()->count() != 1) return nullptr;
    return viewerOf(room.dockLayout()->dockWidgetAt(0));
  }

private slots:
  void initTestCase() {
    m_f.initProgram();
    RoomPanelFactory::install();
    XsheetViewerContent::install();
  }
  void init() { m_f.newScene(); }
  void cleanupTestCase() { m_f.cleanupProgram(); }

  void panelsShowTheirOrientation_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("vertical");
    QTest::newRow("Xsheet") << "Xsheet" << true;
    QTest::newRow("Timeline") << "Timeline" << false;
  }
  void panelsShowTheirOrientation() {
    QFETCH(QString, type);
    QFETCH(bool, vertical);
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, type));
    XsheetViewer *viewer = viewerOf(panel.get());
    QVERIFY(viewer);
    QCOMPARE(viewer->orientation()->isVerticalTimeline(), vertical);
    // Turned by its column header's menu, the viewer comes back on reset.
    viewer->flipOrientation();
    panel->reset();
    QCOMPARE(viewer->orientation()->isVerticalTimeline(), vertical);
  }

  // A room keeps the viewer's orientation and stored zoom; the vertical
  // sheet shows the stored zoom 20..100 as 50%..100%.
  void roomKeepsOrientationAndZoom_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("flip");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("shown");
    QTest::newRow("timeline 40") << "Timeline" << false << 40 << false << 40;
    QTest::newRow("xsheet 20") << "Xsheet" << false << 20 << true << 50;
    QTest::newRow("xsheet 60") << "Xsheet" << false << 60 << true << 75;
    QTest::newRow("xsheet 100") << "Xsheet" << false << 100 << true << 100;
    QTest::newRow("xsheet turned to timeline 40") << "Xsheet" << true << 40 << false << 40;
    QTest::newRow("timeline turned to xsheet 60") << "Timeline" << true << 60 << true << 75;
  }
  void roomKeepsOrientationAndZoom() {
    QFETCH(QString, type);
    QFETCH(bool, flip);
    QFETCH(int, stored);
    QFETCH(bool, vertical);
    QFETCH(int, shown);
    const TFilePath path = roomPath(QTest::currentDataTag());
    {
      Room room;
      room.setPath(path);
      TDockWidget *panel = RoomPanels::instance()->createPanel(&room, type);
      room.addDockWidget(panel);
      XsheetViewer *viewer = viewerOf(panel);
      QVERIFY(viewer);
      if (flip) viewer->flipOrientation();
      viewer->zoomOnFrame(0, stored);
      QVERIFY(room.save());
    }
    QSettings file(path.getQString(), QSettings::IniFormat);
    QCOMPARE(file.value("room/pane_0/frameZoomFactor").toInt(), stored);

    Room room;
    XsheetViewer *viewer = reload(room, path);
    QVERIFY(viewer);
    QCOMPARE(viewer->orientation()->isVerticalTimeline(), vertical);
    QCOMPARE(viewer->getFrameZoomFactor(), shown);
    QCOMPARE(zoomSliderOf(viewer)->value(), stored);
  }

  // A room written before the viewer kept settings leaves its defaults.
  void missingKeysLeaveTheDefaults() {
    const TFilePath path = roomPath("bare");
    {
      QSettings file(path.getQString(), QSettings::IniFormat);
      file.setValue("room/pane_0/name", "Timeline");
      file.setValue("room/name", "bare");
    }
    Room room;
    XsheetViewer *viewer = reload(room, path);
    QVERIFY(viewer);
    QVERIFY(!viewer->orientation()->isVerticalTimeline());
    QCOMPARE(viewer->getFrameZoomFactor(), 100);
    QCOMPARE(zoomSliderOf(viewer)->value(), 100);
  }
};

QTEST_MAIN(ViewerPanelsTest)
#include "tst_viewerpanels.moc"
