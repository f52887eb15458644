// The Export panel as it appears on screen, with two clips in its list.

#include "cellfixture.h"

#include "../dialogshot.h"
#include "exportpanel.h"
#include "rendercontroller.h"

#include "tiio.h"

#include <QCheckBox>
#include <QtTest>

class ExportPanelShotTest : public QObject {
  Q_OBJECT

  CellFixture m_f;
  QTemporaryDir m_dir;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_f.initProgram();
    initImageIo();
    // The panel keeps its settings file in the configuration folder.
    QVERIFY(QDir().mkpath(m_dir.filePath("config")));
    QVERIFY(TEnv::setArgPathValue("CONFIG", m_dir.filePath("config").toStdString()));
  }
  void cleanupTestCase() {
    TEnv::setArgPathValue("CONFIG", "");
    m_f.cleanupProgram();
  }

  // The list on top, the four settings rows with their labels, the Export
  // button at the bottom; the clips' names are shown.
  void panelShot() {
    m_f.newScene();
    ExportPanel panel;
    panel.resize(320, 420);
    RenderController *c = RenderController::instance();
    c->resetClipList();
    c->addClipPath(TFilePath(m_dir.filePath("opening.zmr")));
    c->addClipPath(TFilePath(m_dir.filePath("chase.zmr")));
    const QImage shot = shootShownWindow(&panel, QDir(m_dir.path()), "exportpanel.png");
    QVERIFY(!shot.isNull());
    QCOMPARE(shot.size(), panel.size());
    // Something is drawn: not one flat colour.
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 4)
      for (int x = 0; x < shot.width(); x += 4) colours.insert(shot.pixel(x, y));
    QVERIFY(colours.size() > 3);
    QCOMPARE(c->getClipCount(), 2);
    // "Use Markers" starts checked.
    QVERIFY(panel.findChild<QCheckBox *>("useMarkers")->isChecked());
  }
};

QTEST_MAIN(ExportPanelShotTest)
#include "tst_gl_exportpanel.moc"
