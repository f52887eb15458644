#include "dialogs.h"
#include "kravoscene.h"
#include "tenv.h"
#include "tlevelset.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "vc_fixture.h"
#include "versioncontrol.h"

#include <QDialog>
#include <QImage>
#include <QtTest>

using namespace vcfixture;

namespace {

const QString kNoConfig =
    "The version control configuration file is empty or wrongly defined.\nPlease refer to the "
    "user guide for details.";
const QString kNoClient =
    "The version control client application specified on the configuration file cannot be "
    "found.\nPlease refer to the user guide for details.";
const QString kOldClient =
    "The version control client application installed on your computer needs to be updated, "
    "otherwise some features may not be available.\nSubversion 1.5 or later is "
    "required.\nPlease refer to the user guide for details.";

QByteArray configXml(const QString &svnPath, int repositories) {
  QByteArray xml = "<?xml version=\"1.0\"?>\n<versioncontrol>\n";
  if (!svnPath.isNull()) xml += "<svnPath>" + svnPath.toUtf8() + "</svnPath>\n";
  for (int i = 0; i < repositories; ++i)
    xml += QString("<repository><name>R%1</name><localPath>/w/r%1</localPath>"
                   "<repoPath>file:///r/%1</repoPath></repository>\n")
               .arg(i)
               .toUtf8();
  return xml + "</versioncontrol>\n";
}

// A dialog standing in for the version-control dialogs.
class FakeDialog : public QDialog {
  Q_OBJECT
public:
  using QDialog::QDialog;
signals:
  void done(const QStringList &files);
};

}  // namespace

class TestVersionControlFrontEnd : public QObject {
  Q_OBJECT

  QTemporaryDir m_config;
  QByteArray m_path;

  QString configFile() const { return m_config.path() + "/versioncontrol.xml"; }

private slots:
  void initTestCase() {
    QVERIFY(m_config.isValid());
    QVERIFY(TEnv::setArgPathValue("CONFIG", m_config.path().toStdString()));
    m_path = qgetenv("PATH");
    VersionControl::setPermissionQueries(
        [](int i) { return QByteArray("user") + QByteArray::number(i); },
        [](int i) { return QByteArray("pass\xc3\xa9") + QByteArray::number(i); });
  }

  void init() {
    QFile::remove(configFile());
    RkGui::ScriptedAnswers::clear();
    qputenv("PATH", m_path);
  }

  void initReadsRepositoriesAndCredentials() {
    QVERIFY(writeFile(configFile(), configXml("/opt/svn", 2)));
    VersionControl *vc = VersionControl::instance();
    vc->init();
    const QList<SVNRepository> repos = vc->getRepositories();
    QCOMPARE(repos.size(), 2);
    QCOMPARE(repos[1].m_name, QString("R1"));
    QCOMPARE(repos[1].m_localPath, QString("/w/r1"));
    QCOMPARE(repos[1].m_repoPath, QString("file:///r/1"));
    QCOMPARE(repos[1].m_username, QString("user1"));
    QCOMPARE(repos[1].m_password, QString::fromUtf8("pass\xc3\xa9" "1"));
    QCOMPARE(vc->getExecutablePath(), QString("/opt/svn"));
    // A missing file leaves what was read.
    QFile::remove(configFile());
    vc->init();
    QCOMPARE(vc->getRepositories().size(), 2);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
  }

  void configTests_data() {
    QTest::addColumn<QByteArray>("config");  // "NONE": no file
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::newRow("no file") << QByteArray("NONE") << false << kNoConfig;
    QTest::newRow("no repository") << configXml(QString(), 0) << false << kNoConfig;
    QTest::newRow("broken before any repository")
        << QByteArray("<versioncontrol><svnPath>x</svnPa") << false << kNoConfig;
    QTest::newRow("client folder without a client")
        << configXml("EMPTY", 1) << false << kNoClient;
    QTest::newRow("client folder with a client, not run") << configXml("CLIENT", 1) << true
                                                          << QString();
  }

  void configTests() {
    QFETCH(QByteArray, config);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QTemporaryDir empty, client;
    QVERIFY(writeClient(client.path(), "touch \"$(dirname \"$0\")/ran\"\n"));
    config.replace("EMPTY", empty.path().toUtf8()).replace("CLIENT", client.path().toUtf8());
    if (config != "NONE") QVERIFY(writeFile(configFile(), config));
    QCOMPARE(VersionControl::instance()->testSetup(), ok);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(!QFileInfo::exists(client.path() + "/ran"));
  }

  void clientVersion_data() {
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<bool>("warned");
    QTest::newRow("1.4.6") << "svn, version 1.4.6 (r25036)" << true;
    QTest::newRow("1.14.2") << "svn, version 1.14.2 (r1899510)" << false;
    QTest::newRow("2.0") << "svn, version 2.0" << false;
    QTest::newRow("two words") << "svn, version" << true;
    QTest::newRow("no minor") << "svn, version 1" << true;
  }

  void clientVersion() {
    QFETCH(QString, firstLine);
    QFETCH(bool, warned);
    QVERIFY(writeFile(configFile(), configXml(QString(), 1)));
    QTemporaryDir bin;
    QVERIFY(writeClient(bin.path(), "[ \"$1\" = --version ] || exit 9\necho '" +
                                        firstLine.toUtf8() + "'\necho 'second line'\n"));
    qputenv("PATH", bin.path().toUtf8() + ":" + m_path);
    QVERIFY(VersionControl::instance()->testSetup());
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             warned ? QStringList{kOldClient} : QStringList());
  }

  void realClientIsRecent() {
    QVERIFY(writeFile(configFile(), configXml(QString(), 1)));
    QVERIFY(VersionControl::instance()->testSetup());
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
  }

  void folderUnderVersionControl() {
    QTemporaryDir root;
    const QString url = createRepository(root.path());
    QVERIFY(!url.isEmpty());
    QVERIFY(checkout(url, root.path() + "/wc"));
    QVERIFY(QDir().mkpath(root.path() + "/wc/a/b/c"));
    QVERIFY(QDir().mkpath(root.path() + "/beside/x"));
    QVERIFY(VersionControl::isFolderUnderVersionControl(root.path() + "/wc/a/b/c"));
    QVERIFY(VersionControl::isFolderUnderVersionControl(root.path() + "/wc"));
    QVERIFY(!VersionControl::isFolderUnderVersionControl(root.path() + "/beside/x"));
    QVERIFY(!VersionControl::isFolderUnderVersionControl(root.path()));
  }

  void credentialsByRepository_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expectedUser");
    QTest::newRow("inner folder listed after the outer one") << "/w/proj/sub/a.pli" << "outer";
    QTest::newRow("outer") << "/w/proj/x" << "outer";
    QTest::newRow("folder itself") << "/w/other" << "other";
    QTest::newRow("longer name is another folder") << "/w/projX/a.pli" << "previous";
    QTest::newRow("in no repository") << "/elsewhere" << "previous";
  }

  void credentialsByRepository() {
    QFETCH(QString, path);
    QFETCH(QString, expectedUser);
    SVNRepository outer, inner, other;
    outer.m_localPath = "/w/proj";
    outer.m_username  = "outer";
    outer.m_password  = "po";
    inner.m_localPath = "/w/proj/sub";
    inner.m_username  = "inner";
    other.m_localPath = "/w/other/";
    other.m_username  = "other";
    VersionControl *vc = VersionControl::instance();
    vc->setRepositories({outer, inner, other});
    vc->setUserName("previous");
    vc->setPassword("pp");
    setVersionControlCredentials(path);
    QCOMPARE(vc->getUserName(), expectedUser);
  }

  void sceneContents() {
    QTemporaryDir root;
    const QString folder = root.path() + "/wc";
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(QDir().mkpath(folder + "/drawings"));
    for (int i = 1; i <= 24; ++i)
      QVERIFY(image.save(folder + QString("/drawings/A.%1.png").arg(i, 4, 10, QChar('0'))));
    // Files of other levels that an unanchored pattern would take.
    QVERIFY(image.save(folder + "/drawings/BA.0001.png"));
    QVERIFY(image.save(folder + "/drawings/AxBx0002.png"));
    QVERIFY(writeFile(folder + "/drawings/A.0003.png.bak", "x"));
    {
      KravoScene scene;
      TXshLevel *level = scene.createNewLevel(OVL_XSHLEVEL, L"A", TDimension(4, 4), 0,
                                              TFilePath(folder + "/drawings/A..png"));
      QVERIFY(level);
      scene.save(TFilePath(folder + "/s.zmr"));
    }
    const QStringList contents = VersionControl::instance()->getSceneContents(folder, "s.zmr");
    QVERIFY(contents.size() >= 24);
    for (int i = 1; i <= 24; ++i)
      QCOMPARE(contents[i - 1], folder + QString("/drawings/A.%1.png").arg(i, 4, 10, QChar('0')));
    for (const QString &file : contents) {
      QVERIFY2(!file.contains("BA.") && !file.contains("AxBx") && !file.endsWith(".bak"),
               qPrintable(file));
    }
    QVERIFY(VersionControl::instance()->getSceneContents(folder, "missing.zmr").isEmpty());

    KravoScene current;
    current.load(TFilePath(folder + "/s.zmr"));
    VersionControl::setCurrentSceneGetter([&current] { return &current; });
    const QStringList currentContents = VersionControl::instance()->getCurrentSceneContents();
    VersionControl::setCurrentSceneGetter(nullptr);
    QVERIFY(!currentContents.isEmpty());
    QCOMPARE(currentContents[0], folder + "/drawings/A..png");
    QVERIFY(VersionControl::instance()->getCurrentSceneContents().isEmpty());
  }

  void dialogsAreOpenedWithTheirArguments() {
    struct Opened {
      QString className, workingDir;
      QVariantList args;
      QWidget *parent;
      FakeDialog *dialog;
    };
    QList<Opened> opened;
    VersionControl::setDialogFactory([&opened](const QString &className, QWidget *parent,
                                               const QString &workingDir,
                                               const QVariantList &args) -> QDialog * {
      auto *dialog = new FakeDialog(parent);
      opened.append({className, workingDir, args, parent, dialog});
      return dialog;
    });
    VersionControl *vc = VersionControl::instance();
    QStringList reported;
    QObject listener;  // the instance outlives this test; the listener must not
    connect(vc, &VersionControl::commandDone, &listener,
            [&reported](const QStringList &files) { reported += files; });
    QWidget parent;
    const QStringList files{"a.pli", "b.pli"};
    vc->commit(&parent, "/w", files, true, 2);
    vc->update(&parent, "/w", files, 3, false, true, true);
    vc->unlock(&parent, "/w", files, 1);
    vc->deleteFolder(&parent, "/w", "scenes");
    vc->showFrameRangeLockInfo(&parent, "/w", QString("a.pli"));
    vc->revertFrameRange(&parent, "/w", "a.pli", "/tmp/t.pli");
    vc->cleanupFolder(&parent, "/w");
    VersionControl::setDialogFactory(nullptr);

    QCOMPARE(opened.size(), 7);
    QCOMPARE(opened[0].className, QString("SVNCommitDialog"));
    QCOMPARE(opened[0].args, (QVariantList{files, true, 2}));
    QCOMPARE(opened[1].className, QString("SVNUpdateDialog"));
    QCOMPARE(opened[1].args, (QVariantList{files, 3, false, true, true}));
    QCOMPARE(opened[2].className, QString("SVNLockDialog"));
    QCOMPARE(opened[2].args, (QVariantList{files, false, 1}));
    QCOMPARE(opened[3].className, QString("SVNDeleteDialog"));
    QCOMPARE(opened[3].args, (QVariantList{QStringList{"scenes"}, true, 0}));
    QCOMPARE(opened[4].className, QString("SVNFrameRangeLockInfoDialog"));
    QCOMPARE(opened[5].args, (QVariantList{"a.pli", "/tmp/t.pli"}));
    QCOMPARE(opened[6].className, QString("SVNCleanupDialog"));
    for (const Opened &o : opened) {
      QCOMPARE(o.workingDir, QString("/w"));
      QCOMPARE(o.parent, &parent);
      QVERIFY(o.dialog->isVisible());
      QVERIFY(!o.dialog->isModal());
      QVERIFY(o.dialog->testAttribute(Qt::WA_DeleteOnClose));
    }
    for (const Opened &o : opened) emit o.dialog->done({o.className});
    QCOMPARE(reported, (QStringList{"SVNCommitDialog", "SVNUpdateDialog", "SVNLockDialog",
                                    "SVNDeleteDialog", "SVNRevertFrameRangeDialog"}));
    QPointer<FakeDialog> first = opened[0].dialog;
    first->close();
    QTRY_VERIFY(first.isNull());
  }

  void temporaryFolderIsPrivate() {
    const QString folder = VersionControl::temporaryFolder();
    QVERIFY(!folder.isEmpty());
    QCOMPARE(folder, VersionControl::temporaryFolder());
    QCOMPARE(QFileInfo(folder).permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    QVERIFY(QFileInfo(folder).fileName() != "quilbo-svn-XXXXXX");
  }
};

QTEST_MAIN(TestVersionControlFrontEnd)
#include "tst_vc_frontend.moc"
