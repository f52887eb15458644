// Export Scene: a new project's name stays one folder inside "Create In",
// a known name is refused, a scene that cannot be saved in the target is
// named and not counted (the current project comes back), and a success
// says where the scenes went.

#include "exchangefixture.h"
#include "exportscenepopup.h"

#include "recentfiles.h"

#include "filefield.h"
#include "lineedit.h"

#include <QRadioButton>

class TestExportScene : public QObject {
  Q_OBJECT
  ExchangeFixture m_fixture;
  QString m_scene;
  int m_run = 0;

  QString freshFolder() {
    const QString folder = m_fixture.dir.filePath(QString("place%1").arg(++m_run));
    QDir().mkpath(folder);
    return folder;
  }

  static void chooseNewProject(ExportScenePopup &popup, const QString &name,
                               const QString &location) {
    popup.findChild<RkGui::LineEdit *>("ExportSceneProjectName")->setText(name);
    popup.findChild<RkGui::FileField *>("ExportSceneLocation")->setPath(location);
    for (QRadioButton *b : popup.findChildren<QRadioButton *>())
      if (b->text() == "New Project") b->click();
  }

  static QString sandboxPath() {
    return TProjectManager::instance()->getCurrentProjectPath().getQString();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_fixture.setUp());
    // A saved scene of the sandbox to export.
    KravoScene scene;
    m_scene = m_fixture.scenesFolder() + "/cut.zmr";
    scene.save(TFilePath(m_scene));
    QVERIFY(QFileInfo::exists(m_scene));
  }
  void init() { RkGui::ScriptedAnswers::clear(); }

  void newProjectName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    const QString characters =
        "The project name cannot be empty or contain any of the following characters:\n   \\ / : "
        "* ? \"  |";
    QTest::newRow("empty") << "" << characters;
    QTest::newRow("parent folder") << "../x" << characters;
    QTest::newRow("two folders") << "a/b" << characters;
    QTest::newRow("dot") << "." << characters;
    QTest::newRow("dot dot") << ".." << characters;
    QTest::newRow("known project") << "sandbox"
                                   << "The project name you specified is already used.";
  }
  void newProjectName() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    const QString location = freshFolder() + "/in";
    QDir().mkpath(location);
    const QString before = sandboxPath();
    ExportScenePopup popup({TFilePath(m_scene)});
    chooseNewProject(popup, name, location);
    popup.onExport();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList{message});
    // Nothing was made, neither in "Create In" nor beside it.
    QCOMPARE(QDir(location).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(QDir(location + "/..").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"in"});
    QCOMPARE(sandboxPath(), before);
  }

  void exportsIntoANewProject() {
    const QString location = freshFolder();
    const QString before   = sandboxPath();
    ExportScenePopup popup({TFilePath(m_scene)});
    chooseNewProject(popup, "film", location);
    popup.onExport();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());
    QCOMPARE(RkGui::ScriptedAnswers::popupTexts(),
             QStringList{"Scene exported to: " + location + "/film"});
    QVERIFY(QFileInfo::exists(location + "/film/scenes/cut.zmr"));
    QCOMPARE(sandboxPath(), before);
    // The new project is listed among the recent ones.
    QVERIFY(RecentFiles::instance()
                ->getFilesNameList(RecentFiles::Project)
                .contains(location + "/film"));
  }

  // The target's scenes folder is a file: the save fails, the scene is
  // named, nothing counts as exported and the sandbox stays current.
  void failedSaveIsNotASuccess() {
    const QString folder = freshFolder() + "/broken";
    const QString before = sandboxPath();
    TProject project;
    std::shared_ptr<TProject> current = TProjectManager::instance()->getCurrentProject();
    for (int i = 0; i < current->getFolderCount(); ++i)
      project.setFolder(current->getFolderName(i), current->getFolder(i));
    QVERIFY(project.save(TFilePath(folder + "/broken.zmrproject")));
    QVERIFY(QDir(folder + "/scenes").removeRecursively());
    ExchangeFixture::writeBytes(folder + "/scenes", "not a folder");
    RecentFiles::instance()->addFilePath(folder, RecentFiles::Project);

    ExportScenePopup popup({TFilePath(m_scene)});
    ExportSceneTreeView *tree = popup.projectTreeView();
    tree->refresh();
    QModelIndex target;
    for (int row = 0; row < tree->model()->rowCount(QModelIndex()); ++row) {
      const QModelIndex index = tree->model()->index(row, 0, QModelIndex());
      auto *node = dynamic_cast<RkDirModelFileFolderNode *>(tree->model()->getNode(index));
      if (node && node->getPath() == TFilePath(folder)) target = index;
    }
    QVERIFY(target.isValid());
    tree->setCurrentIndex(target);
    popup.onExport();
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), 2);
    QVERIFY2(asked[0].startsWith("Couldn't save the scene ") && asked[0].contains("cut.zmr"),
             qPrintable(asked[0]));
    QCOMPARE(asked[1], QString("There was an error exporting the scene."));
    QCOMPARE(RkGui::ScriptedAnswers::popupTexts(), QStringList());
    QCOMPARE(sandboxPath(), before);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void existingProjectMustBeChosen() {
    ExportScenePopup popup({TFilePath(m_scene)});
    popup.onExport();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{"The folder you selected is not a project."});
    // The sandbox is the tree's first entry; choosing it exports there.
    ExportSceneTreeView *tree = popup.projectTreeView();
    tree->refresh();
    tree->setCurrentIndex(tree->model()->index(0, 0, QModelIndex()));
    RkGui::ScriptedAnswers::clear();
    popup.onExport();
    QCOMPARE(RkGui::ScriptedAnswers::popupTexts(),
             QStringList{"Scene exported to: " + m_fixture.sandboxFolder()});
  }
};

QTEST_MAIN(TestExportScene)
#include "tst_exportscene.moc"
