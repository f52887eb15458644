// The "Xsheet" and "Timeline" panels: each shows a viewer of its own from
// the installed maker, turned by reset(), and a room hands the viewer's
// settings back to it. The maker here stands in for the real viewer.

#include "docklayout.h"
#include "pane.h"
#include "room.h"
#include "roompanelfactory.h"
#include "saveloadqsettings.h"
#include "tenv.h"
#include "tpanels.h"
#include "xsheetpanelcontent.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

class FakeViewer final : public QWidget, public SaveLoadQSettings {
public:
  explicit FakeViewer(QWidget *parent) : QWidget(parent) {}
  void save(QSettings &settings, bool) const override {
    settings.setValue("orientation", m_vertical ? "TopToBottom" : "LeftToRight");
    settings.setValue("frameZoomFactor", m_zoom);
  }
  void load(QSettings &settings) override {
    if (settings.contains("orientation"))
      m_vertical = settings.value("orientation").toString() == "TopToBottom";
    m_zoom = settings.value("frameZoomFactor", m_zoom).toInt();
  }
  bool m_vertical = true;
  int m_zoom      = 100;
  int m_flips     = 0;
};

class FakeContent final : public XsheetPanelContent {
public:
  QWidget *createViewer(QWidget *parent) override { return new FakeViewer(parent); }
  bool isVertical(const QWidget *viewer) const override {
    return static_cast<const FakeViewer *>(viewer)->m_vertical;
  }
  void flipOrientation(QWidget *viewer) override {
    FakeViewer *fake = static_cast<FakeViewer *>(viewer);
    fake->m_vertical = !fake->m_vertical;
    ++fake->m_flips;
  }
};

FakeViewer *viewerOf(TPanel *panel) { return dynamic_cast<FakeViewer *>(panel->widget()); }

}  // namespace

class XsheetPanelsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  FakeContent m_content;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    TEnv::setProfileDir(m_dir.filePath("profile"));
    RoomPanelFactory::install();
  }
  void init() { XsheetPanelContent::install(&m_content); }
  void cleanup() { XsheetPanelContent::install(nullptr); }

  void withoutMakerThePanelIsEmpty() {
    XsheetPanelContent::install(nullptr);
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "Timeline"));
    QCOMPARE(panel->widget()->objectName(), QString("Timeline"));
    QVERIFY(!static_cast<TimelineViewerPanel *>(panel.get())->getViewer());
    panel->reset();  // nothing to turn
  }

  // A viewer starts top to bottom and its panel is reset once when made;
  // reset() turns it only when it runs the wrong way for its panel.
  void resetTurnsTheViewerForItsPanel_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("turnedBefore");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("flips");
    QTest::newRow("Xsheet") << "Xsheet" << false << true << 0;
    QTest::newRow("Xsheet turned") << "Xsheet" << true << true << 2;
    QTest::newRow("Timeline") << "Timeline" << false << false << 1;
    QTest::newRow("Timeline turned") << "Timeline" << true << false << 3;
  }
  void resetTurnsTheViewerForItsPanel() {
    QFETCH(QString, type);
    QFETCH(bool, turnedBefore);
    QFETCH(bool, vertical);
    QFETCH(int, flips);
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, type));
    FakeViewer *viewer = viewerOf(panel.get());
    QVERIFY(viewer);
    QCOMPARE(viewer->parentWidget(), panel.get());
    if (turnedBefore) m_content.flipOrientation(viewer);
    panel->reset();
    QCOMPARE(viewer->m_vertical, vertical);
    QCOMPARE(viewer->m_flips, flips);
  }

  // Panels read from a room are reset first, then given their settings, so
  // the orientation stored in the room wins.
  void roomRestoresTheViewerSettings_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("vertical");
    QTest::newRow("Timeline left to right") << "Timeline" << false;
    QTest::newRow("Timeline turned vertical") << "Timeline" << true;
    QTest::newRow("Xsheet turned left to right") << "Xsheet" << false;
  }
  void roomRestoresTheViewerSettings() {
    QFETCH(QString, type);
    QFETCH(bool, vertical);
    const TFilePath path(m_dir.filePath(type + ".ini").toStdWString());
    {
      Room room;
      room.setPath(path);
      TDockWidget *panel = RoomPanels::instance()->createPanel(&room, type);
      room.addDockWidget(panel);
      FakeViewer *viewer = viewerOf(static_cast<TPanel *>(panel));
      if (viewer->m_vertical != vertical) m_content.flipOrientation(viewer);
      viewer->m_zoom = 40;
      QVERIFY(room.save());
    }
    Room room;
    QVERIFY(room.load(path));
    QCOMPARE(room.dockLayout()->count(), 1);
    TPanel *panel = qobject_cast<TPanel *>(room.dockLayout()->dockWidgetAt(0));
    QVERIFY(panel);
    QCOMPARE(panel->getPanelType(), type.toStdString());
    FakeViewer *viewer = viewerOf(panel);
    QVERIFY(viewer);
    QCOMPARE(viewer->m_vertical, vertical);
    QCOMPARE(viewer->m_zoom, 40);
  }
};

QTEST_MAIN(XsheetPanelsTest)
#include "tst_xsheetpanels.moc"
