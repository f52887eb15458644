// The files of a scene besides its own: which are modified, writing them
// (a failure is reported and leaves the others written), and visiting each
// resource once.

#include "kravoscene.h"
#include "preferences.h"
#include "sceneresources.h"
#include "tenv.h"
#include "texception.h"
#include "tiio.h"
#include "tlevelset.h"
#include "tmessagerepository.h"
#include "tpalette.h"
#include "tproject.h"
#include "timage.h"
#include "tstroke.h"
#include "tsystem.h"
#include "txsheet.h"
#include "txshchildlevel.h"
#include "txshleveltypes.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// Counts the visits of each resource.
class CountingProcessor final : public ResourceProcessor {
public:
  std::map<TXshLevel *, int> m_visits;
  int m_stopAfter = -1;
  int m_total     = 0;
  void process(TXshSimpleLevel *sl) override { count(sl); }
  void process(TXshPaletteLevel *pl) override { count(pl); }
  void process(TXshSoundLevel *sound) override { count(sound); }
  bool aborted() const override { return m_stopAfter >= 0 && m_total >= m_stopAfter; }

private:
  void count(TXshLevel *level) {
    ++m_visits[level];
    ++m_total;
  }
};

}  // namespace

class SceneResourcesTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  QTemporaryDir m_profile;
  std::shared_ptr<TProject> m_project;

  TFilePath root() const { return TFilePath(m_dir.path()); }

  TXshSimpleLevel *vectorLevel(KravoScene &scene, const std::wstring &name, const TFilePath &path,
                               bool dirty) {
    TXshSimpleLevel *sl =
        scene.createNewLevel(PLI_XSHLEVEL, name, TDimension(), 0, path)->getSimpleLevel();
    TVectorImageP image(new TVectorImage);
    TStroke *stroke =
        new TStroke({TThickPoint(0, 0, 2), TThickPoint(10, 0, 2), TThickPoint(20, 0, 2)});
    stroke->setStyle(1);
    image->addStroke(stroke);
    sl->setFrame(TFrameId(1), image);
    sl->setDirtyFlag(dirty);
    if (!sl->getPalette()) sl->setPalette(new TPalette());
    sl->getPalette()->setDirtyFlag(false);
    return sl;
  }
  void newScene(KravoScene &scene) {
    scene.setProject(m_project);
    scene.setScenePath(root() + "proj/scenes/shot.zmr");
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid() && m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    Preferences::instance()->load();
    initImageIo();
    m_project = std::make_shared<TProject>();
    QVERIFY(m_project->save(root() + "proj/proj.zmrproject"));
  }
  void cleanupTestCase() { TEnv::setProfileDir(QString()); }

  // The modified resources in cast order, each named as its user knows it:
  // by its file, the folder aliases decoded, a numbered sequence as an image
  // sequence with its frames; by its name while it has no file.
  void dirtyResourcesInCastOrder() {
    KravoScene scene;
    newScene(scene);
    vectorLevel(scene, L"A", TFilePath("+drawings/A.pli"), true);
    vectorLevel(scene, L"B", TFilePath("+drawings/B.pli"), false);
    TXshSimpleLevel *c = vectorLevel(scene, L"C", TFilePath("+drawings/C.pli"), false);
    c->getPalette()->setDirtyFlag(true);  // a palette edit makes its level modified
    TXshPaletteLevel *p =
        scene.createNewLevel(PLT_XSHLEVEL, L"P", TDimension(), 0, TFilePath("+palettes/P.qsd"))
            ->getPaletteLevel();
    if (!p->getPalette()) p->setPalette(new TPalette());
    p->getPalette()->setDirtyFlag(true);
    scene.createNewLevel(CHILD_XSHLEVEL, L"Sub");
    vectorLevel(scene, L"Vec", TFilePath("$scenefolder/Vec.pli"), true);
    TXshSimpleLevel *sky = scene
                               .createNewLevel(OVL_XSHLEVEL, L"Sky", TDimension(4, 4), 0,
                                               TFilePath("+drawings/Sky..png"))
                               ->getSimpleLevel();
    for (int frame : {3, 1, 12}) {
      TRaster32P raster(4, 4);
      raster->fill(TPixel32::Red);
      sky->setFrame(TFrameId(frame), TRasterImageP(TRasterP(raster)));
    }
    sky->setDirtyFlag(true);
    TXshSimpleLevel *still = vectorLevel(scene, L"Still", TFilePath("+drawings/Still..pli"), true);
    still->setPath(TFilePath());

    QStringList dirty;
    SceneResources(&scene, nullptr).getDirtyResources(dirty);
    const QString proj = (root() + "proj").getQString();
    QCOMPARE(dirty, (QStringList{proj + "/drawings/A.pli", proj + "/drawings/C.pli",
                                 proj + "/palettes/P.qsd", proj + "/scenes/Vec.pli",
                                 proj + "/drawings/Sky.png (image sequence, frames 1 - 12)",
                                 "Still"}));
  }

  // One resource that cannot be written: save says so, reports it and
  // writes the others; the failed one keeps its changes.
  void failedResourceIsReportedAndOthersWritten() {
    QFile plain((root() + "plain.txt").getQString());
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("x");
    plain.close();
    KravoScene scene;
    newScene(scene);
    TXshSimpleLevel *bad  = vectorLevel(scene, L"Bad", root() + "plain.txt/Bad.pli", true);
    TXshSimpleLevel *good = vectorLevel(scene, L"Good", TFilePath("+drawings/Good.pli"), true);
    TMessageRepository::instance()->clear();

    SceneResources resources(&scene, nullptr);
    QVERIFY(!resources.save(scene.getScenePath()));
    QCoreApplication::processEvents();
    QVERIFY(QFile::exists((root() + "proj/drawings/Good.pli").getQString()));
    QVERIFY(!good->getDirtyFlag());
    QVERIFY(bad->getDirtyFlag());
    const auto messages = TMessageRepository::instance()->getMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].first, TMessageRepository::Error);
    QVERIFY(messages[0].second.contains("Bad.pli"));

    // Nothing modified: nothing written, success.
    bad->setDirtyFlag(false);
    QVERIFY(SceneResources(&scene, nullptr).save(scene.getScenePath()));
  }

  // A level's files travel together: frames, palette companion, hooks.
  void levelFilesCopyWithTheirCompanions() {
    auto write = [](const TFilePath &path, const QByteArray &data) {
      QVERIFY(TSystem::touchParentDir(path));
      QFile file(path.getQString());
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(data);
    };
    const TFilePath src = root() + "copysrc", dst = root() + "copydst/deep";
    write(src + "s.wbn", "frames");
    write(src + "s.qsd", "palette");
    write(src + "s_hooks.xml", "hooks");
    TXshSimpleLevel::copyFiles(dst + "t.wbn", src + "s.wbn");
    for (const char *name : {"t.wbn", "t.qsd", "t_hooks.xml"})
      QVERIFY2(QFile::exists((dst + name).getQString()), name);
    QVERIFY_EXCEPTION_THROWN(TXshSimpleLevel::copyFiles(dst + "u.pli", src + "none.pli"),
                             TException);
    QVERIFY(!QFile::exists((dst + "u.pli").getQString()));
  }

  void acceptVisitsEachResourceOnce() {
    KravoScene scene;
    newScene(scene);
    TXsheet *top        = scene.getTopXsheet();
    TXshSimpleLevel *a  = vectorLevel(scene, L"A", TFilePath("+drawings/A.pli"), false);
    TXshSimpleLevel *b  = vectorLevel(scene, L"B", TFilePath("+drawings/B.pli"), false);
    TXshSimpleLevel *un = vectorLevel(scene, L"Unused", TFilePath("+drawings/U.pli"), false);
    TXshChildLevel *child = scene.createNewLevel(CHILD_XSHLEVEL, L"Sub")->getChildLevel();
    // A in two columns and inside the sub-sheet; B only inside it.
    top->setCell(0, 0, TXshCell(a, TFrameId(1)));
    top->setCell(0, 1, TXshCell(a, TFrameId(1)));
    top->setCell(0, 2, TXshCell(child, TFrameId(1)));
    child->getXsheet()->setCell(0, 0, TXshCell(a, TFrameId(1)));
    child->getXsheet()->setCell(1, 0, TXshCell(b, TFrameId(1)));

    CountingProcessor all;
    SceneResources(&scene, nullptr).accept(&all, true);
    QCOMPARE(all.m_visits, (std::map<TXshLevel *, int>{{a, 1}, {b, 1}, {un, 1}}));

    CountingProcessor sheet;
    SceneResources(&scene, top).accept(&sheet, true);
    QCOMPARE(sheet.m_visits, (std::map<TXshLevel *, int>{{a, 1}, {b, 1}}));

    CountingProcessor direct;
    SceneResources(&scene, top).accept(&direct, false);
    QCOMPARE(direct.m_visits, (std::map<TXshLevel *, int>{{a, 1}}));

    CountingProcessor stopped;
    stopped.m_stopAfter = 1;
    SceneResources(&scene, nullptr).accept(&stopped, true);
    QCOMPARE(stopped.m_total, 1);
  }
};

QTEST_GUILESS_MAIN(SceneResourcesTest)
#include "tst_sceneresources.moc"
