// Bringing the resources of another project's scene in: the layered-file
// selector, the importer's paths and the levels of a scene loaded as a
// sub-xsheet moving into the parent's cast.

#include "importfixture.h"

#include "resourceimportdialog.h"
#include "resourceimporter.h"

#include "texception.h"
#include "tiio.h"
#include "tlevelset.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

#include <QImage>

namespace {

void writeImportPicture(const QString &path) {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::blue);
  QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
  QVERIFY(image.save(path));
}

// A level of the kind under name and path in the scene's cast.
TXshLevel *castLevelOf(KravoScene *scene, int type, const std::wstring &name,
                       const TFilePath &path) {
  TXshLevel *level = nullptr;
  if (type == SND_XSHLEVEL) {
    TXshSoundLevel *sound = new TXshSoundLevel(name);
    sound->setType(SND_XSHLEVEL);
    sound->setPath(path);
    sound->setScene(scene);
    scene->getLevelSet()->insertLevel(sound);
    level = sound;
  } else
    level = scene->createNewLevel(type, name, TDimension(), 0, path);
  return level;
}

}  // namespace

class ImportResourcesTest : public QObject {
  Q_OBJECT

  ImportFixture f;

  TLevelSet *parentCast() const { return f.m_scene->getLevelSet(); }
  TLevelSet *childCast() const { return f.m_source->getLevelSet(); }

  // Every resource of the child's cast through the importer, as the visit
  // of the scene's resources does.
  static void importAll(KravoScene *child, ResourceProcessor &importer) {
    std::vector<TXshLevel *> levels;
    child->getLevelSet()->listLevels(levels);
    for (TXshLevel *level : levels) {
      if (TXshSimpleLevel *sl = level->getSimpleLevel())
        importer.process(sl);
      else if (TXshPaletteLevel *pl = level->getPaletteLevel())
        importer.process(pl);
      else if (TXshSoundLevel *sound = level->getSoundLevel())
        importer.process(sound);
    }
  }

private slots:
  void initTestCase() {
    f.initProgram();
    initImageIo();
  }
  void init() { f.init(); }
  void cleanup() { f.cleanup(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  void layeredFileSelectorRoundTrip_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("layer and group") << "/p/doc#12#group.psd" << "/p/doc.psd" << "#12#group";
    QTest::newRow("named layer") << "+inputs/doc##3.psd" << "+inputs/doc.psd" << "##3";
    QTest::newRow("frames") << "doc#frames.psd" << "doc.psd" << "#frames";
    QTest::newRow("name with a frame-like end") << "/p/shot_1#frames.psd" << "/p/shot_1.psd"
                                                << "#frames";
    QTest::newRow("plain layered file") << "/p/doc.psd" << "/p/doc.psd" << "";
    QTest::newRow("other type") << "/p/a#1.png" << "/p/a#1.png" << "";
  }
  void layeredFileSelectorRoundTrip() {
    QFETCH(QString, path);
    QFETCH(QString, base);
    QFETCH(QString, suffix);
    TFilePath fp(path);
    const std::string cut = ResourceImporter::extractPsdSuffix(fp);
    QCOMPARE(QString::fromStdString(cut), suffix);
    QCOMPARE(fp, TFilePath(base));
    QCOMPARE(ResourceImporter::buildPsd(fp, cut), TFilePath(path));
    // The selector follows a file moved elsewhere.
    if (!cut.empty())
      QCOMPARE(ResourceImporter::buildPsd(TFilePath("+drawings/sub/doc.psd"), cut),
               TFilePath("+drawings/sub/doc" + suffix + ".psd"));
  }

  // Without importing, each resource keeps its file and gets a path for the
  // scene's place in the current project.
  void importerRecodesEveryResource() {
    f.write("proj/drawings/mine.pli", "in the current project");
    TXshLevel *a   = castLevelOf(f.m_source.get(), PLI_XSHLEVEL, L"A", TFilePath("+drawings/a.pli"));
    TXshLevel *psd = castLevelOf(f.m_source.get(), OVL_XSHLEVEL, L"D",
                                 TFilePath("+inputs/doc#3#group.psd"));
    TXshLevel *mine = castLevelOf(f.m_source.get(), PLI_XSHLEVEL, L"M", f.fp("proj/drawings/mine.pli"));
    TXshLevel *p   = castLevelOf(f.m_source.get(), PLT_XSHLEVEL, L"P", TFilePath("+palettes/p.qsd"));
    TXshLevel *s   = castLevelOf(f.m_source.get(), SND_XSHLEVEL, L"S", TFilePath("+extras/s.wav"));
    QVERIFY(a && psd && mine && p && s);

    ResourceImportDialog dialog;
    ResourceImporter importer(f.m_source.get(),
                              TProjectManager::instance()->getCurrentProject().get(), dialog);
    QCOMPARE(importer.getImportedScenePath(), f.fp("proj/scenes/src.zmr"));
    importAll(f.m_source.get(), importer);
    QCOMPARE(a->getPath(), f.fp("other/drawings/a.pli"));
    QCOMPARE(psd->getPath(), f.fp("other/inputs/doc#3#group.psd"));
    QCOMPARE(mine->getPath(), TFilePath("+drawings/mine.pli"));
    QCOMPARE(p->getPath(), f.fp("other/palettes/p.qsd"));
    QCOMPARE(s->getPath(), f.fp("other/extras/s.wav"));
    QVERIFY(!importer.aborted());
    QVERIFY(f.asked().isEmpty());
  }

  // The scene keeps its place under the scenes folder; a taken name gets a number.
  void importedScenePath_data() {
    QTest::addColumn<QString>("sourceScene");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("expected");
    QTest::newRow("in the scenes folder") << "other/scenes/ep1/shot.zmr" << QStringList()
                                          << "proj/scenes/ep1/shot.zmr";
    QTest::newRow("elsewhere") << "loose/shot.zmr" << QStringList() << "proj/scenes/shot.zmr";
    QTest::newRow("name taken") << "other/scenes/shot_1.zmr"
                                << QStringList{"proj/scenes/shot_1.zmr", "proj/scenes/shot_11.zmr"}
                                << "proj/scenes/shot_12.zmr";
  }
  void importedScenePath() {
    QFETCH(QString, sourceScene);
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);
    for (const QString &file : taken) f.write(file, "scene");
    f.m_source->setScenePath(f.fp(sourceScene));
    ResourceImportDialog dialog;
    ResourceImporter importer(f.m_source.get(),
                              TProjectManager::instance()->getCurrentProject().get(), dialog);
    QCOMPARE(importer.getImportedScenePath(), f.fp(expected));
  }

  // A sub-scene's level whose name the parent holds: the very same level is
  // shared, any other is moved in under the next free name.
  void childLevelsMoveIntoTheParent_data() {
    QTest::addColumn<bool>("sameFile");
    QTest::addColumn<bool>("sameOptions");
    QTest::addColumn<bool>("shared");
    QTest::newRow("same file, same options") << true << true << true;
    QTest::newRow("same file, other options") << true << false << false;
    QTest::newRow("other file") << false << true << false;
  }
  void childLevelsMoveIntoTheParent() {
    QFETCH(bool, sameFile);
    QFETCH(bool, sameOptions);
    QFETCH(bool, shared);
    KravoScene *parent = f.m_scene;
    KravoScene *child  = f.m_source.get();
    TXshLevel *parentA = castLevelOf(
        parent, PLI_XSHLEVEL, L"A",
        sameFile ? f.fp("other/drawings/a.pli") : TFilePath("+drawings/a.pli"));
    if (!sameOptions) parentA->getSimpleLevel()->getProperties()->setDoPremultiply(true);
    TXshLevel *childA = castLevelOf(child, PLI_XSHLEVEL, L"A", TFilePath("+drawings/a.pli"));
    TXshLevel *childS = castLevelOf(child, SND_XSHLEVEL, L"S", TFilePath("+extras/s.wav"));
    TXshLevel *childP = castLevelOf(child, PLT_XSHLEVEL, L"P", TFilePath("+palettes/p.qsd"));
    child->getXsheet()->setCell(0, 0, TXshCell(childA, TFrameId(1)));
    child->getXsheet()->setCell(1, 0, TXshCell(childA, TFrameId(2)));
    const TFilePath folder = parentCast()->createFolder(TFilePath(), L"Imported");

    ResourceImportDialog dialog;
    ChildLevelResourceImporter importer(parent, child, dialog);
    importer.setLevelSetFolder(folder);
    importAll(child, importer);

    if (shared) {
      QCOMPARE(child->getXsheet()->getCell(0, 0).m_level.getPointer(), parentA);
      QCOMPARE(child->getXsheet()->getCell(1, 0).getFrameId(), TFrameId(2));
      QVERIFY(childCast()->hasLevel(childA));
      QVERIFY(!parentCast()->getLevel(L"A_2"));
    } else {
      QCOMPARE(parentCast()->getLevel(L"A_2"), childA);
      QCOMPARE(child->getXsheet()->getCell(0, 0).m_level.getPointer(), childA);
      QVERIFY(!childCast()->hasLevel(childA));
      QCOMPARE(childA->getPath(), f.fp("other/drawings/a.pli"));
      QCOMPARE(childA->getScene(), parent);
      QCOMPARE(parentCast()->getFolder(childA), folder);
    }
    QCOMPARE(parentCast()->getLevel(L"A"), parentA);
    // Palettes and sounds always move, their paths coded for the parent.
    for (TXshLevel *moved : {childS, childP}) {
      QVERIFY(parentCast()->hasLevel(moved));
      QVERIFY(!childCast()->hasLevel(moved));
      QCOMPARE(moved->getScene(), parent);
    }
    QCOMPARE(parentCast()->getFolder(childP), folder);
    QCOMPARE(childS->getPath(), f.fp("other/extras/s.wav"));
    QCOMPARE(childP->getPath(), f.fp("other/palettes/p.qsd"));
  }

  // A sub-scene written before 71.1 kept its PNG levels premultiplied by
  // mistake: they come in without it. Later ones keep what they say.
  void oldSubScenePngLevelsLosePremultiply_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("premultiply");
    QTest::newRow("70.9, png") << "70.9" << "pic.png" << false;
    QTest::newRow("71.0, png") << "71.0" << "pic.png" << false;
    QTest::newRow("71.1, png") << "71.1" << "pic.png" << true;
    QTest::newRow("70.9, tif") << "70.9" << "pic.tif" << true;
  }
  void oldSubScenePngLevelsLosePremultiply() {
    QFETCH(QString, version);
    QFETCH(QString, file);
    QFETCH(bool, premultiply);
    writeImportPicture(f.path("other/extras/" + file));
    TXshLevel *pic = castLevelOf(f.m_source.get(), OVL_XSHLEVEL, L"Pic",
                                 TFilePath("+extras/" + file));
    QVERIFY(pic);
    pic->getSimpleLevel()->getProperties()->setDoPremultiply(true);
    f.m_source->getXsheet()->setCell(0, 0, TXshCell(pic, TFrameId(TFrameId::NO_FRAME)));
    QVERIFY(QDir().mkpath(f.path("other/scenes")));
    f.m_source->save(f.fp("other/scenes/sub.zmr"));

    QByteArray text = f.read("other/scenes/sub.zmr");
    QVERIFY(text.contains("\"71.1\""));
    text.replace("\"71.1\"", "\"" + version.toLatin1() + "\"");
    f.write("other/scenes/sub.zmr", text);
    KravoScene child;
    child.setProject(f.m_other);
    try {
      child.loadZmrFile(f.fp("other/scenes/sub.zmr"));
    } catch (const TException &) {
    }
    QCOMPARE(QString("%1.%2").arg(child.getVersionNumber().first).arg(child.getVersionNumber().second),
             version);
    TXshLevel *loaded = child.getLevelSet()->getLevel(L"Pic");
    QVERIFY(loaded && loaded->getSimpleLevel());
    QVERIFY(loaded->getSimpleLevel()->getProperties()->premultiply());

    ResourceImportDialog dialog;
    ChildLevelResourceImporter importer(f.m_scene, &child, dialog);
    importer.process(loaded->getSimpleLevel());
    QCOMPARE(parentCast()->getLevel(L"Pic"), loaded);
    QCOMPARE(loaded->getSimpleLevel()->getProperties()->premultiply(), premultiply);
  }

  // The cancel of the import question stops the visit.
  void aCancelledQuestionAbortsTheVisit() {
    ResourceImportDialog dialog;
    ChildLevelResourceImporter importer(f.m_scene, f.m_source.get(), dialog);
    QVERIFY(!importer.aborted());
    RkGui::ScriptedAnswers::push(3);
    dialog.askImportQuestion(f.fp("other/scenes/src.zmr"));
    QVERIFY(importer.aborted());
  }
};

QTEST_MAIN(ImportResourcesTest)
#include "tst_import_resources.moc"
