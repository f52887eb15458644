// The importers driven by the visit of a scene's resources, as loading a
// scene from another project and loading a sub-scene drive them.

#include "importfixture.h"

#include "resourceimportdialog.h"
#include "resourceimporter.h"
#include "sceneresources.h"

#include "tlevelset.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

class ImportSceneResourcesTest : public QObject {
  Q_OBJECT

  ImportFixture f;

private slots:
  void initTestCase() { f.initProgram(); }
  void init() { f.init(); }
  void cleanup() { f.cleanup(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  // A scene of another project taken into the current one: every level's
  // path is coded for its new place.
  void aSceneOfAnotherProjectIsRecoded() {
    KravoScene *src = f.m_source.get();
    TXshLevel *a    = src->createNewLevel(PLI_XSHLEVEL, L"A", TDimension(), 0,
                                          TFilePath("+drawings/a.pli"));
    TXshLevel *b    = src->createNewLevel(PLI_XSHLEVEL, L"B", TDimension(), 0,
                                          TFilePath("+drawings/b.pli"));
    src->getXsheet()->setCell(0, 0, TXshCell(a, TFrameId(1)));
    src->getXsheet()->setCell(0, 1, TXshCell(b, TFrameId(1)));

    ResourceImportDialog dialog;
    ResourceImporter importer(src, TProjectManager::instance()->getCurrentProject().get(),
                              dialog);
    SceneResources(src, nullptr).accept(&importer, true);
    QCOMPARE(a->getPath(), f.fp("other/drawings/a.pli"));
    QCOMPARE(b->getPath(), f.fp("other/drawings/b.pli"));
  }

  // A sub-scene's levels end in the parent's cast, the sheet showing them.
  void aSubScenesLevelsMoveIntoTheParent() {
    KravoScene *child = f.m_source.get();
    TXshLevel *a      = child->createNewLevel(PLI_XSHLEVEL, L"A", TDimension(), 0,
                                              TFilePath("+drawings/a.pli"));
    child->getXsheet()->setCell(0, 0, TXshCell(a, TFrameId(1)));
    f.m_scene->createNewLevel(PLI_XSHLEVEL, L"A", TDimension(), 0,
                              TFilePath("+drawings/mine.pli"));

    ResourceImportDialog dialog;
    ChildLevelResourceImporter importer(f.m_scene, child, dialog);
    SceneResources(child, nullptr).accept(&importer, true);
    QCOMPARE(f.m_scene->getLevelSet()->getLevel(L"A_2"), a);
    QVERIFY(!child->getLevelSet()->hasLevel(a));
    QCOMPARE(child->getXsheet()->getCell(0, 0).m_level.getPointer(), a);
  }
};

QTEST_MAIN(ImportSceneResourcesTest)
#include "tst_import_sceneresources.moc"
