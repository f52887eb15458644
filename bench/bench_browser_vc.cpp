// The file browser inside a Subversion working copy, offscreen in a 1200 x
// 800 browser with its status column. BM_StatusApply: a status answer of
// 10,000 entries read, applied to the folder's node
// (RkDirVersionControlNode::refreshVersionControl) and the folder re-listed
// (apply_ms, under 300 ms). BM_StatusRepaint: the repaint of the table of a
// working copy of 50 sequences of 1,000 frames each, every frame with its
// status record (repaint_ms, under 16 ms: a sequence's status is made once
// per answer, not once per paint).
//
// The working copy is a folder with a ".svn" folder, configured as a
// repository; its answers are made here, so no client runs.

#include "filebrowser.h"
#include "rkdirtreeview.h"
#include "rkitemview.h"
#include "versioncontrol.h"
#include "versioncontrolnodes.h"
#include "versioncontrolxmlreader.h"

#include "filebrowsermodel.h"
#include "preferences.h"
#include "tapp.h"
#include "tenv.h"
#include "tproject.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace BrowserVcBench {

QTemporaryDir &home() {
  static QTemporaryDir dir;
  return dir;
}

void touch(const QString &path) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write("x");
}

// A working copy folder with files laid out as given: single level files,
// then sequences of frames.
QString makeWorkingCopy(const QString &name, int singles, int sequences, int frames) {
  const QString path = home().filePath("files/" + name);
  QDir().mkpath(path + "/.svn");
  for (int i = 0; i < singles; ++i) touch(QString("%1/level%2.pli").arg(path).arg(i, 5, 10, QChar('0')));
  for (int s = 0; s < sequences; ++s)
    for (int f = 1; f <= frames; ++f)
      touch(QString("%1/seq%2.%3.png").arg(path).arg(s, 2, 10, QChar('0')).arg(f, 4, 10, QChar('0')));
  return path;
}

// The status answer of every file of the folder, as "svn status -v --xml"
// writes it: a mix of items, some locked.
QString statusAnswer(const QString &folder) {
  QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<status>\n<target path=\".\">\n";
  const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
  const char *items[]     = {"normal", "normal", "normal", "modified", "normal", "unversioned"};
  int i                   = 0;
  for (const QString &name : names) {
    const QString item = items[i % 6];
    xml += QString("<entry path=\"%1\"><wc-status item=\"%2\" revision=\"12\" props=\"none\">")
               .arg(name, item);
    if (item != "unversioned")
      xml += "<commit revision=\"11\"><author>alice</author>"
             "<date>2026-05-04T10:20:30.123456Z</date></commit>";
    if (i % 17 == 0)
      xml += "<lock><token>opaquelocktoken:x</token><owner>bob</owner>"
             "<comment>studio-7:cleanup</comment><created>2026-05-04T10:20:30.1Z</created></lock>";
    xml += "</wc-status></entry>\n";
    ++i;
  }
  xml += "</target>\n</status>\n";
  return xml;
}

double msSince(const std::chrono::steady_clock::time_point &start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

struct Browser {
  std::unique_ptr<FileBrowser> browser;
  RkItemViewer *viewer = nullptr;
  QImage image;
  Browser() : browser(new FileBrowser(nullptr, Qt::WindowFlags(), true, true)) {
    browser->resize(1200, 800);
    browser->show();
    viewer = browser->getItemViewer();
    viewer->getPanel()->setTableView();
    QApplication::processEvents();
    image = QImage(viewer->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  }
  RkDirVersionControlNode *node() const {
    return dynamic_cast<RkDirVersionControlNode *>(browser->getFolderTree()->getCurrentNode());
  }
  void paintVisible() {
    const QRect visible(QPoint(0, viewer->verticalScrollBar()->value()),
                        viewer->viewport()->size());
    viewer->getPanel()->render(&image, QPoint(), QRegion(visible));
  }
};

}  // namespace BrowserVcBench

static void BM_StatusApply(benchmark::State &state) {
  using namespace BrowserVcBench;
  const QString folder = home().filePath("files/apply");
  const QString xml    = statusAnswer(folder);
  Browser b;
  b.browser->setFolder(TFilePath(folder), true, true, false);
  RkDirVersionControlNode *node = b.node();
  if (!node) {
    state.SkipWithError("the working copy is no version-control folder of the tree");
    return;
  }
  int entries = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const QList<SVNStatus> status = SVNStatusReader(xml).getStatus();
    node->refreshVersionControl(status);
    b.browser->refreshCurrentFolderItems();
    const double ms = msSince(start);
    state.SetIterationTime(ms / 1000.0);
    state.counters["apply_ms"] = ms;
    entries                    = status.size();
  }
  state.counters["entries"] = entries;
  state.counters["items"]   = b.browser->getItemCount();
}
BENCHMARK(BM_StatusApply)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_StatusRepaint(benchmark::State &state) {
  using namespace BrowserVcBench;
  const QString folder = home().filePath("files/repaint");
  Browser b;
  b.browser->setFolder(TFilePath(folder), true, true, false);
  RkDirVersionControlNode *node = b.node();
  if (!node) {
    state.SkipWithError("the working copy is no version-control folder of the tree");
    return;
  }
  node->refreshVersionControl(SVNStatusReader(statusAnswer(folder)).getStatus());
  b.browser->refreshCurrentFolderItems();
  b.paintVisible();
  QApplication::processEvents();
  double sum = 0, worst = 0;
  int count = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    b.paintVisible();
    const double ms = msSince(start);
    state.SetIterationTime(ms / 1000.0);
    sum += ms;
    worst = std::max(worst, ms);
    ++count;
    QApplication::processEvents();
  }
  if (count) {
    state.counters["repaint_ms"] = sum / count;
    state.counters["max_ms"]     = worst;
  }
  state.counters["items"] = b.browser->getItemCount();
}
BENCHMARK(BM_StatusRepaint)->UseManualTime()->Unit(benchmark::kMillisecond);

// A temporary home for the run (the user's own folders and settings are
// never read or written) with the program's folders, a sandbox project, the
// Subversion preference on and the two working copies configured.
int main(int argc, char **argv) {
  using namespace BrowserVcBench;
  const QString h = home().path();
  qputenv("HOME", h.toLocal8Bit());
  for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    qputenv(var, (h + "/" + var).toLocal8Bit());
  for (const char *sub : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "stuff/config"})
    QDir().mkpath(h + "/" + sub);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TEnv::setArgPathValue("QUILBOROOT", (h + "/stuff").toStdString());
  TEnv::setArgPathValue("PROFILES", (h + "/profiles").toStdString());
  TEnv::setProfileDir(h + "/profile");
  Preferences::instance()->load();
  Preferences::instance()->setValue(SVNEnabled, true, false);
  if (TProjectManager::instance()->createSandboxIfNeeded())
    TProjectManager::instance()->setCurrentProjectPath(
        TFilePath(h + "/stuff/projects/sandbox/sandbox.zmrproject"));
  TApp::instance()->init();

  // 5,000 single files and 5 sequences of 1,000 frames: 10,000 entries.
  const QString apply   = makeWorkingCopy("apply", 5000, 5, 1000);
  const QString repaint = makeWorkingCopy("repaint", 0, 50, 1000);
  QList<SVNRepository> repositories;
  repositories.append({"Apply", apply, "file:///nowhere/apply", "alice", ""});
  repositories.append({"Repaint", repaint, "file:///nowhere/repaint", "alice", ""});
  VersionControl::instance()->setRepositories(repositories);
  RkDirModel::instance()->forceRefresh();

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
