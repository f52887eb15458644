// Loading a scene file: refusals settled before the save guard, the
// interrupted-save question, damaged files, and the fixes old files get.

#include "scenedocsfixture.h"

#include "recentfiles.h"

#include "levelproperties.h"
#include "stage.h"
#include "tcamera.h"
#include "tlevelset.h"
#include "tsceneproperties.h"
#include "tunit.h"
#include "txshsimplelevel.h"

#include <QImage>
#include <QRegularExpression>

class SceneDocsLoadTest : public QObject {
  Q_OBJECT

  SceneDocsFixture m_env;

  QString scenePath(const QString &name) const { return m_env.scenesFolder() + "/" + name; }

private slots:
  void initTestCase() { QVERIFY(m_env.setUp()); }

  void init() {
    RkGui::ScriptedAnswers::clear();
    Preferences::instance()->setValue(pixelsOnly, false, false);
    QVERIFY(m_env.useSandbox());
  }

  // Nothing is asked and the user's scene stays when the file cannot be a
  // scene or is not there.
  void refusalsComeBeforeTheGuard_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("error");
    QTest::newRow("picture") << "x.png" << true << "File %1 doesn't look like a KRAVO Scene";
    QTest::newRow("missing") << "gone.zmr" << false << "";
    QTest::newRow("missing, no extension") << "gone" << false << "";
  }

  void refusalsComeBeforeTheGuard() {
    QFETCH(QString, name);
    QFETCH(bool, create);
    QFETCH(QString, error);
    const QString path = scenePath(name);
    if (create) SceneDocsFixture::writeBytes(path, "not a scene");
    KravoScene *scene = SceneDocsFixture::freshCurrentScene(true);

    QVERIFY(!IoCmd::loadScene(TFilePath(path), true, true));
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    if (error.isEmpty())
      QVERIFY(asked.isEmpty());
    else
      QCOMPARE(asked, QStringList{error.arg(path)});
    QCOMPARE(SceneDocsFixture::scene(), scene);
    QVERIFY(SceneDocsFixture::handle()->getDirtyFlag());
  }

  void aPathWithoutExtensionLoadsTheSceneFile() {
    const QString path = scenePath("shot.zmr");
    SceneDocsFixture::writeScene(path);
    SceneDocsFixture::freshCurrentScene(false);
    QVERIFY(IoCmd::loadScene(TFilePath(scenePath("shot")), true, true));
    QCOMPARE(SceneDocsFixture::scene()->getScenePath(), TFilePath(path));
    QVERIFY(!SceneDocsFixture::handle()->getDirtyFlag());
    QCOMPARE(RecentFiles::instance()->getFilePath(0, RecentFiles::Scene), path);
  }

  // Continue deletes the partial save and loads; Cancel and closing keep
  // both files, and the guard has not run, so the user's scene stays.
  void interruptedSave_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("continue") << 1;
    QTest::newRow("cancel") << 2;
    QTest::newRow("closed") << 0;
  }

  void interruptedSave() {
    QFETCH(int, answer);
    const QString path = scenePath("cut.zmr");
    SceneDocsFixture::writeScene(path);
    const QString partial = path + ".tmp";
    SceneDocsFixture::writeBytes(partial, "half written");
    KravoScene *scene = SceneDocsFixture::freshCurrentScene(true);

    RkGui::ScriptedAnswers::push(answer);
    if (answer == 1) RkGui::ScriptedAnswers::push(3);  // the guard: discard
    const bool loaded = IoCmd::loadScene(TFilePath(path), false, true);

    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QVERIFY(!asked.isEmpty());
    QVERIFY(asked.first().startsWith(
        QString("A prior save of Scene '%1' was critically interrupted.").arg(path)));
    QVERIFY(asked.first().contains(QString("salvaged from '%1'").arg(partial)));
    QCOMPARE(loaded, answer == 1);
    QCOMPARE(QFileInfo::exists(partial), answer != 1);
    QVERIFY(QFileInfo::exists(path));
    if (answer == 1) {
      QCOMPARE(asked.size(), 2);
      QCOMPARE(SceneDocsFixture::scene()->getScenePath(), TFilePath(path));
    } else {
      QCOMPARE(asked.size(), 1);
      QCOMPARE(SceneDocsFixture::scene(), scene);
      QVERIFY(SceneDocsFixture::handle()->getDirtyFlag());
    }
  }

  // A link of the partial save's name is no mark of an interrupted save:
  // nothing is asked, the link stays and its file keeps its bytes.
  void aLinkAtThePartialSaveNameIsNoMark() {
    const QString path = scenePath("linked.zmr");
    SceneDocsFixture::writeScene(path);
    const QString victim = scenePath("victim.txt");
    SceneDocsFixture::writeBytes(victim, "the victim's own");
    QVERIFY(QFile::link(victim, path + ".tmp"));
    SceneDocsFixture::freshCurrentScene(false);

    QVERIFY(IoCmd::loadScene(TFilePath(path), false, true));
    QVERIFY2(RkGui::ScriptedAnswers::askedTexts().isEmpty(),
             qPrintable(RkGui::ScriptedAnswers::askedTexts().join('\n')));
    QCOMPARE(SceneDocsFixture::scene()->getScenePath(), TFilePath(path));
    QVERIFY(QFileInfo(path + ".tmp").isSymLink());
    QCOMPARE(SceneDocsFixture::readBytes(victim), QByteArray("the victim's own"));
  }

  // A damaged file gives the reason and a partly read scene that stays
  // dirty, so that nothing overwrites the file unasked.
  void damagedSceneIsReportedNotCrashed() {
    const QString path = scenePath("broken.zmr");
    SceneDocsFixture::writeScene(path);
    QByteArray bytes = SceneDocsFixture::readBytes(path);
    QVERIFY(bytes.size() > 40);
    bytes.truncate(bytes.size() / 2);
    bytes += "<<<garbage";
    SceneDocsFixture::writeBytes(path, bytes);
    SceneDocsFixture::freshCurrentScene(false);

    QVERIFY(IoCmd::loadScene(TFilePath(path), false, true));
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), 1);
    const QString prefix =
        QString("There were problems loading the scene %1.\nDetails:\n\n").arg(path);
    QVERIFY2(asked.first().startsWith(prefix), qPrintable(asked.first()));
    QVERIFY(asked.first().size() > prefix.size());
    QVERIFY(SceneDocsFixture::scene()->isPartlyLoaded());
    QVERIFY(SceneDocsFixture::handle()->getDirtyFlag());
  }

  // With pixels only, a camera whose dpi is 0.1 or more off the standard
  // gets the resolution of its size at the standard dpi.
  void pixelsOnlyDpiFix_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("fixedWidth");
    QTest::newRow("standard") << 1920 << 1920;
    QTest::newRow("within 0.1") << 1921 << 1921;  // 120.06 dpi
    QTest::newRow("off by 0.1") << 1922 << 1920;  // 120.125 dpi
    QTest::newRow("far off") << 2400 << 1920;
  }

  void pixelsOnlyDpiFix() {
    QFETCH(int, width);
    QFETCH(int, fixedWidth);
    const QString path = scenePath("camera.zmr");
    {
      KravoScene file;
      TCamera *camera = file.getCurrentCamera();
      camera->setSize(TDimensionD(16, 9), false, false);
      camera->setRes(TDimension(width, 1080));
      file.save(TFilePath(path));
    }
    Preferences::instance()->setValue(pixelsOnly, true, false);
    SceneDocsFixture::freshCurrentScene(false);
    QVERIFY(IoCmd::loadScene(TFilePath(path), false, true));
    const TCamera *camera = SceneDocsFixture::scene()->getCurrentCamera();
    QCOMPARE(camera->getRes(), TDimension(fixedWidth, 1080));
    QCOMPARE(SceneDocsFixture::handle()->getDirtyFlag(), fixedWidth != width);
  }

  // The vertical field unit follows the loaded scene's field guide.
  void fieldUnitsFollowTheLoadedScene() {
    const QString path = scenePath("guide.zmr");
    {
      KravoScene file;
      file.getProperties()->setFieldGuideAspectRatio(2.0);
      file.save(TFilePath(path));
    }
    SceneDocsFixture::freshCurrentScene(false);
    QVERIFY(IoCmd::loadScene(TFilePath(path), false, true));
    const TUnit *field = TMeasureManager::instance()->get("length.y")->getUnit(L"fld");
    QCOMPARE(field->convertTo(3.0), 6.0);
    UnitParameters::setFieldGuideAspectRatio(4.0 / 3.0);
  }

  // Files older than 71.1 lose the premultiply option of PNG levels.
  void premultipliedPngOfOldFiles_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("switchedOff");
    QTest::newRow("71.0") << "71.0" << true;
    QTest::newRow("71.1") << "71.1" << false;
  }

  void premultipliedPngOfOldFiles() {
    QFETCH(QString, version);
    QFETCH(bool, switchedOff);
    const QString png = m_env.sandboxFolder() + "/extras/glow.png";
    QVERIFY(QDir().mkpath(QFileInfo(png).path()));
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(png));

    const QString path = scenePath("old.zmr");
    {
      KravoScene file;
      file.setProject(TProjectManager::instance()->getCurrentProject());
      TXshLevel *level = file.loadLevel(TFilePath(png));
      QVERIFY(level && level->getSimpleLevel());
      level->getSimpleLevel()->getProperties()->setDoPremultiply(true);
      file.save(TFilePath(path));
    }
    QByteArray bytes = SceneDocsFixture::readBytes(path);
    const QRegularExpression versionText(R"(<quilboScene version="\d+\.\d+")");
    QVERIFY2(QString::fromUtf8(bytes).contains(versionText), bytes.left(200).constData());
    bytes = QString::fromUtf8(bytes)
                .replace(versionText, QString("<quilboScene version=\"%1\"").arg(version))
                .toUtf8();
    SceneDocsFixture::writeBytes(path, bytes);

    SceneDocsFixture::freshCurrentScene(false);
    QVERIFY(IoCmd::loadScene(TFilePath(path), false, true));
    TLevelSet *levels = SceneDocsFixture::scene()->getLevelSet();
    QCOMPARE(levels->getLevelCount(), 1);
    TXshSimpleLevel *level = levels->getLevel(0)->getSimpleLevel();
    QCOMPARE(level->getProperties()->premultiply(), !switchedOff);
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    if (switchedOff)
      QCOMPARE(asked, QStringList{"The Premultiply options in the following levels are "
                                  "disabled, since PNG files are premultiplied on loading in "
                                  "the current version: glow"});
    else
      QVERIFY(asked.isEmpty());
    QCOMPARE(SceneDocsFixture::handle()->getDirtyFlag(), switchedOff);
  }
};

QTEST_MAIN(SceneDocsLoadTest)
#include "tst_scenedocs_load.moc"
