// A user's first start: the program itself starts on an empty home, from the
// build tree as the README says, from a portable folder and installed, and is
// stopped once it waits for events. The dialogs then work in the folders it left, as
// the program finds them: the Export Xsheet PDF template list shows the
// shipped sheet presets, the viewers' safe areas are the shipped set, and the
// first Cleanup All merges the shipped default cleanup palette without a
// warning.

#include "../platform/cleanup/scanfixture.h"

#include "cellselection.h"
#include "cleanuppopup.h"
#include "cleanupsettingsmodel.h"
#include "exportxsheetpdf.h"
#include "safearea.h"
#include "tapp.h"

#include "dialogs.h"

#include "kravoscene.h"
#include "levelproperties.h"
#include "preferences.h"
#include "studiopalette.h"
#include "tenv.h"
#include "texception.h"
#include "tiio.h"
#include "tlevelset.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QComboBox>
#include <QPushButton>
#include <QSet>
#include "waitsforevents.h"

#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/types.h>

namespace {

bool copyTree(const QString &from, const QString &to) {
  if (!QDir().mkpath(to)) return false;
  for (const QFileInfo &entry :
       QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
    const QString target = QDir(to).filePath(entry.fileName());
    if (entry.isDir() ? !copyTree(entry.filePath(), target)
                      : !QFile::copy(entry.filePath(), target))
      return false;
  }
  return true;
}

// Where the program and what it ships sit.
enum Layout { BuildTree, Portable, Installed };

const char *const kHomeVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                      "XDG_CACHE_HOME"};

}  // namespace

class StartupFreshProfileTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  QMap<QByteArray, QByteArray> m_savedEnvironment;

  // The process environment of a person whose home is home.
  static QMap<QByteArray, QByteArray> homeEnvironment(const QString &home) {
    return {{"HOME", home.toLocal8Bit()},
            {"XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit()},
            {"XDG_DATA_HOME", (home + "/.local/share").toLocal8Bit()},
            {"XDG_CACHE_HOME", (home + "/.cache").toLocal8Bit()}};
  }

  // Starts program with the home, waits until it sleeps in its event loop
  // with its crash-report folder made, and stops it.
  void startOnce(const QString &program, const QString &home, const QString &crashDir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &key : env.keys())
      if (key.startsWith("QUILBO")) env.remove(key);
    const auto vars = homeEnvironment(home);
    for (auto it = vars.begin(); it != vars.end(); ++it)
      env.insert(QString::fromLatin1(it.key()), QString::fromLocal8Bit(it.value()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_dir.path());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, QStringList());
    QVERIFY(process.waitForStarted());
    // The program wakes now and then (timers): one sample in the poll is enough.
    QDeadlineTimer deadline(120000);
    bool ready = false;
    while (!(ready = QFileInfo(crashDir).isDir() && waitsForEvents(process.processId())) &&
           !deadline.hasExpired() && process.state() == QProcess::Running)
      QTest::qWait(50);
    if (process.state() == QProcess::Running) {
      ::kill(pid_t(process.processId()), SIGTERM);
      if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
      }
    }
    QVERIFY2(ready, "the program never waited for events with its crash folder made");
  }

  // This process finds the folders as the program found them.
  void useFoldersOf(const QString &program, const QString &home) {
    for (const QString &key : QProcessEnvironment::systemEnvironment().keys())
      if (key.startsWith("QUILBO")) qunsetenv(key.toLocal8Bit().constData());
    const auto vars = homeEnvironment(home);
    for (auto it = vars.begin(); it != vars.end(); ++it) qputenv(it.key().constData(), it.value());
    TEnv::setApplicationFileName(program.toStdString());
    TEnv::resetFallbackStuffDir();
    TEnv::setProfileDir(QString());
    TEnv::loadAllEnvVariables();
    Preferences::instance()->load();
    TProjectManager *projects = TProjectManager::instance();
    const TFilePath sandbox =
        TEnv::getSystemVarPathValue("PROJECTS") + "sandbox/sandbox.zmrproject";
    QVERIFY2(QFileInfo::exists(sandbox.getQString()), qPrintable(sandbox.getQString()));
    QVERIFY(projects->setCurrentProjectPath(sandbox));
    TApp::instance()->init();
  }

  static QStringList templateLabels() {
    ExportXsheetPdfPopup popup;
    popup.show();
    QComboBox *templates = popup.findChild<QComboBox *>("TemplateCombo");
    QStringList labels;
    for (int i = 0; templates && i < templates->count(); ++i) labels << templates->itemText(i);
    return labels;
  }

  // Cleans two scans with Cleanup All; the cleaned level's palette.
  TPaletteP cleanupAll(const QString &folder) {
    KravoScene *scene = new KravoScene();
    TApp::instance()->getCurrentScene()->setScene(scene);
    const TFilePath scans(folder + "/scans/A..png");
    {
      TXshSimpleLevelP made(new TXshSimpleLevel(L"A"));
      made->setType(OVL_XSHLEVEL);
      for (int f = 1; f <= 2; ++f) made->setFrame(TFrameId(f), ScanFixture::makeScan(f, 0));
      try {
        made->save(scans);
      } catch (const TException &e) {
        qWarning() << QString::fromStdWString(e.getMessage());
        return TPaletteP();
      }
    }
    TXshSimpleLevel *sl = new TXshSimpleLevel(L"A");
    sl->setType(OVL_XSHLEVEL);
    sl->setPath(scans);
    sl->setScene(scene);
    sl->getProperties()->setDpi(ScanFixture::dpi);
    sl->load();
    scene->getLevelSet()->insertLevel(sl);
    TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
    for (int f = 1; f <= 2; ++f) xsh->setCell(f - 1, 0, TXshCell(TXshLevelP(sl), TFrameId(f)));
    CleanupParameters *params = CleanupSettingsModel::getCurrentParameters();
    ScanFixture::setUp(*params, false);
    params->m_path = TFilePath(folder + "/out");
    std::unique_ptr<TCellSelection> selection(new TCellSelection(0, 0, 1, 0));
    selection->makeCurrent();

    CleanupPopup popup;
    popup.execute();
    QPushButton *all = popup.findChild<QPushButton *>("cleanupAllButton");
    if (popup.isVisible() && all) all->click();
    TSelection::setCurrent(nullptr);

    TXshSimpleLevelP cleaned(new TXshSimpleLevel(L"read"));
    cleaned->setType(KVX_XSHLEVEL);
    cleaned->setPath(TFilePath(folder + "/out/A.wbn"));
    try {
      cleaned->load();
    } catch (const TException &) {
      return TPaletteP();
    }
    return TPaletteP(cleaned->getPalette());
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    for (const char *name : kHomeVariables)
      if (qEnvironmentVariableIsSet(name)) m_savedEnvironment[name] = qgetenv(name);
    initImageIo();
  }

  void cleanupTestCase() {
    for (const char *name : kHomeVariables) {
      if (m_savedEnvironment.contains(name))
        qputenv(name, m_savedEnvironment[name]);
      else
        qunsetenv(name);
    }
    TEnv::setApplicationFileName("");
    TEnv::setProfileDir(QString());
  }

  void cleanup() { RkGui::ScriptedAnswers::clear(); }

  void firstStart_data() {
    QTest::addColumn<int>("layout");
    QTest::newRow("build tree") << int(BuildTree);
    QTest::newRow("portable folder") << int(Portable);
    QTest::newRow("installed") << int(Installed);
  }

  void firstStart() {
    QFETCH(int, layout);
    const bool portable   = layout == Portable;
    const QString root    = m_dir.filePath(QTest::currentDataTag());
    const QString home    = root + "/home";
    const QString shipped = QStringLiteral(QUILBO_SHIPPED_STUFF);
    QVERIFY(QFileInfo(shipped + "/library").isDir());
    QVERIFY(QDir().mkpath(home));
    QString program = QStringLiteral(QUILBO_EXECUTABLE), stuff = shipped;
    QString profiles = home + "/.local/share/Quilbo/profiles";
    if (portable) {
      // The program beside the stuff folder it ships with.
      const QString app = root + "/app";
      stuff             = app + "/quilbostuff";
      QVERIFY(copyTree(shipped, stuff));
      program = app + "/quilbo";
      QVERIFY(QFile::link(QStringLiteral(QUILBO_EXECUTABLE), program));
      profiles = stuff + "/profiles";
    } else if (layout == Installed) {
      // What the build installs, as a package would lay it out.
      const QString prefix = root + "/usr";
      QProcess install;
      install.setProcessChannelMode(QProcess::ForwardedErrorChannel);
      install.start(QStringLiteral(QUILBO_CMAKE),
                    {"--install", QFileInfo(QStringLiteral(QUILBO_EXECUTABLE)).absolutePath(),
                     "--prefix", prefix});
      QVERIFY(install.waitForFinished(120000));
      QCOMPARE(install.exitCode(), 0);
      program = prefix + "/bin/quilbo";
      stuff   = prefix + "/share/quilbo/stuff";
      QVERIFY(QFileInfo(program).isExecutable());
    }

    startOnce(program, home, profiles + "/crashrpt");
    if (QTest::currentTestFailed()) return;
    useFoldersOf(program, home);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(QFileInfo(TEnv::getStuffDir().getQString()).canonicalFilePath(),
             QFileInfo(stuff).canonicalFilePath());
    QCOMPARE(TEnv::getIsPortable(), portable);
    // A portable folder keeps the user's files inside it.
    QCOMPARE(QFileInfo::exists(home + "/.local/share/Quilbo"), !portable);

    QCOMPARE(templateLabels(), QStringList({"A3 size, 3 seconds sheet", "A3 size, 6 seconds sheet",
                                            "B4 size, 3 seconds sheet",
                                            "B4 size, 6 seconds sheet"}));
    // The viewers' safe areas are the shipped set, not nothing.
    QList<QString> safeAreas;
    getSafeAreaNameList(safeAreas);
    QCOMPARE(safeAreas, QList<QString>({"PR_safe"}));
    QList<QList<double>> rectangles;
    getSafeAreaSizeList(rectangles);
    QCOMPARE(rectangles, (QList<QList<double>>{{80, 80}, {90, 90}}));

    const TPaletteP palette = cleanupAll(root);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());
    QVERIFY(palette);
    const TPaletteP defaults = StudioPalette::instance()->getPalette(
        TFilePath(shipped + "/studiopalette/cleanup_default.qsd"));
    QVERIFY(defaults && defaults->getPage(0) && defaults->getPage(0)->getStyleCount() > 2);
    QSet<quint32> colours;
    for (int i = 0; i < palette->getStyleCount(); ++i)
      colours << palette->getStyle(i)->getMainColor().toUInt();
    // The paint colours; the cleanup palette has its own empty style and line.
    for (int i = 2; i < defaults->getPage(0)->getStyleCount(); ++i)
      QVERIFY(colours.contains(defaults->getPage(0)->getStyle(i)->getMainColor().toUInt()));
  }
};

QTEST_MAIN(StartupFreshProfileTest)
#include "tst_startup_freshprofile.moc"
