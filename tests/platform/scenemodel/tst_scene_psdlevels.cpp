// Levels of layered PSD documents in the scene: a PSD path loads as a
// full-colour raster level named after its layer, and a saved scene reads it
// back from the same path.

#include "../psd/psdtestwriter.h"

#include "kravoscene.h"
#include "psdlevelreader.h"
#include "texception.h"
#include "timage.h"
#include "tlevelset.h"
#include "tproject.h"
#include "txsheet.h"
#include "txshcell.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class ScenePsdLevelsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::shared_ptr<TProject> m_project;

  QString file(const QString &name) const { return m_dir.filePath(name); }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    definePsdLevelReader();
    m_project = std::make_shared<TProject>();
    QVERIFY(m_project->save(TFilePath(file("proj")) + "proj.zmrproject"));
    // bg (1), group G (10) { a (2) }, top (3)
    PsdTestWriter w(5, 5);
    w.addLayer("bg", 1, QRect(0, 0, 5, 5), QColor(0, 0, 255));
    w.beginGroup();
    w.addLayer("a", 2, QRect(0, 0, 1, 1), QColor(255, 0, 0));
    w.endGroup("G", 10);
    w.addLayer("top", 3, QRect(4, 4, 1, 1), QColor(0, 255, 0));
    QVERIFY(w.write(file("doc.psd")));
  }

  void aPsdPathLoadsAsALevel_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("levelName");
    QTest::addColumn<int>("frames");
    QTest::newRow("flat") << "doc.psd" << "doc" << 1;
    QTest::newRow("layer") << "doc#2.psd" << "doc#a" << 1;
    QTest::newRow("layer name") << "doc##3.psd" << "top" << 1;
    QTest::newRow("frames") << "doc#frames.psd" << "doc" << 3;
    QTest::newRow("group") << "doc#10#group.psd" << "doc#G" << 1;
  }
  void aPsdPathLoadsAsALevel() {
    QFETCH(QString, name);
    QFETCH(QString, levelName);
    QFETCH(int, frames);
    KravoScene scene;
    scene.setProject(m_project);
    TXshLevel *level = scene.loadLevel(TFilePath(file(name)));
    QVERIFY(level);
    QCOMPARE(level->getType(), int(OVL_XSHLEVEL));
    QCOMPARE(QString::fromStdWString(level->getName()), levelName);
    QCOMPARE(scene.decodeFilePath(level->getPath()), TFilePath(file(name)));
    QCOMPARE(level->getSimpleLevel()->getFrameCount(), frames);
  }

  void missingAndDamagedDocumentsAreRefused() {
    KravoScene scene;
    scene.setProject(m_project);
    QVERIFY_EXCEPTION_THROWN(scene.loadLevel(TFilePath(file("none#2.psd"))), TException);
    QFile bad(file("bad.psd"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("8BPS");
    bad.close();
    QVERIFY_EXCEPTION_THROWN(scene.loadLevel(TFilePath(file("bad#2.psd"))), TImageException);
    QVERIFY_EXCEPTION_THROWN(scene.loadLevel(TFilePath(file("doc#77.psd"))), TImageException);
    QCOMPARE(scene.getLevelSet()->getLevelCount(), 0);
  }

  void aSavedSceneReadsTheLayerBack() {
    const TFilePath scenePath(file("shot.zmr"));
    {
      KravoScene scene;
      scene.setProject(m_project);
      TXshLevel *level = scene.loadLevel(TFilePath(file("doc#3.psd")));
      QVERIFY(level);
      scene.getXsheet()->setCell(0, 0, TXshCell(level, TFrameId(1)));
      scene.save(scenePath);
    }
    KravoScene scene;
    scene.setProject(m_project);
    scene.load(scenePath, false);
    TXshLevel *level = scene.getLevelSet()->getLevel(L"doc#top");
    QVERIFY(level);
    TXshSimpleLevel *sl = level->getSimpleLevel();
    QVERIFY(sl);
    QCOMPARE(sl->getFrameCount(), 1);
    const TRasterImageP image = sl->getFrame(TFrameId(1), false);
    QVERIFY(image);
    const TRaster32P raster = image->getRaster();
    QCOMPARE(raster->pixels(0)[4], TPixel32(0, 255, 0));
    QCOMPARE(raster->pixels(0)[3], TPixel32(0, 0, 0, 0));
  }
};

QTEST_GUILESS_MAIN(ScenePsdLevelsTest)
#include "tst_scene_psdlevels.moc"
