// A save survives a power cut: the temporary file is on disk before it
// replaces the scene, and the folder's new entry right after. The system calls
// of a real save are read from strace.

#include "kravoscene.h"
#include "tproject.h"
#include "txsheet.h"
#include "txshcell.h"
#include "txshleveltypes.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Set in the traced copy of this test: the scene path it saves to.
const char *const tracedSaveVariable = "QUILBO_TRACED_SAVE";

void saveScene(const QString &folder) {
  auto project = std::make_shared<TProject>();
  QVERIFY(project->save(TFilePath(folder) + "proj.zmrproject"));
  KravoScene scene;
  scene.setProject(project);
  TXshLevel *level = scene.createNewLevel(PLI_XSHLEVEL, L"A");
  for (int r = 0; r < 10; ++r) scene.getTopXsheet()->setCell(r, 0, TXshCell(level, TFrameId(1)));
  scene.save(TFilePath(folder) + "scenes/a.zmr");
  scene.save(TFilePath(folder) + "scenes/a.zmr");
}

// Index of the first line from `from` on matching the pattern, or -1.
int find(const QStringList &lines, const QString &pattern, int from = 0) {
  const QRegularExpression re(pattern);
  for (int i = from; i < lines.size(); ++i)
    if (re.match(lines[i]).hasMatch()) return i;
  return -1;
}

}  // namespace

class SceneFileDurabilityTest : public QObject {
  Q_OBJECT

private slots:
  void saveSyncsFileThenRenamesThenSyncsFolder() {
    const QByteArray traced = qgetenv(tracedSaveVariable);
    if (!traced.isEmpty()) {
      saveScene(QString::fromLocal8Bit(traced));
      return;
    }

    const QString strace = QStandardPaths::findExecutable("strace");
    QVERIFY2(!strace.isEmpty(), "strace is missing (scripts/debian-packages.txt)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const QString log    = folder + "/trace.log";

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(tracedSaveVariable, folder);
    // The leak check stops the world with ptrace, which strace already holds.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(strace, {"-f", "-y", "-o", log, "-e",
                           "trace=fsync,fdatasync,rename,renameat,renameat2",
                           QCoreApplication::applicationFilePath(),
                           "saveSyncsFileThenRenamesThenSyncsFolder"});
    QVERIFY(process.waitForFinished(-1));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split('\n');
    const QString scene     = QRegularExpression::escape(folder + "/scenes/a.zmr");
    const QString scenes    = QRegularExpression::escape(folder + "/scenes");
    // The file aside has a name of its own ("a.zmr.<six letters>.tmp").
    const QString aside = scene + "\\.[A-Za-z]{6}\\.tmp";
    // Both saves, the first creating the scene and the second replacing it.
    int at = 0;
    for (int save = 0; save < 2; ++save) {
      const int synced = find(lines, "\\bf(data)?sync\\(\\d+<" + aside + ">\\)\\s*= 0$", at);
      QVERIFY2(synced >= 0, qPrintable(lines.join('\n')));
      const int renamed =
          find(lines, "\\brename(at2?)?\\(.*\"" + aside + "\", .*\"" + scene + "\".*\\s= 0$",
               synced);
      QVERIFY2(renamed > synced, qPrintable(lines.join('\n')));
      const int folderSynced = find(lines, "\\bfsync\\(\\d+<" + scenes + ">\\)\\s*= 0$", renamed);
      QVERIFY2(folderSynced > renamed, qPrintable(lines.join('\n')));
      at = folderSynced + 1;
    }
  }
};

QTEST_GUILESS_MAIN(SceneFileDurabilityTest)
#include "tst_scenefile_durability.moc"
