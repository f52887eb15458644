// The version-control dialogs on recorded answers: the Put folder tree built
// from a large status, "Select All" over many items, and the ranges of the
// locked files of a long frame-file level.

#include "benchmain.h"
#include "svncommitdialog.h"
#include "svnlockframerangedialog.h"
#include "versioncontrol.h"

#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString statusAnswer(int entries, int changedEvery) {
  QString xml = "<?xml version=\"1.0\"?><status><target path=\".\">";
  for (int i = 0; i < entries; ++i) {
    const QString item = i % changedEvery == 0 ? "modified" : "unversioned";
    xml += QString("<entry path=\"scenes/s%1/l%2.pli\"><wc-status item=\"%3\" revision=\"1\" "
                   "props=\"none\"/></entry>")
               .arg(i / 100)
               .arg(i)
               .arg(item);
  }
  return xml + "</target></status>";
}

// A client folder without a client: the dialog's own query fails at once
// and its answer is never processed while the recorded one is timed.
struct Bed {
  QTemporaryDir dir;
  Bed() { VersionControl::instance()->setExecutablePath(dir.path() + "/none"); }
};

SVNCommitDialog *folderDialog(const QString &xml, const Bed &bed) {
  auto *dialog = new SVNCommitDialog(nullptr, bed.dir.path(), {"."}, true, 0);
  QMetaObject::invokeMethod(dialog, "onStatusRetrieved", Qt::DirectConnection,
                            Q_ARG(QString, xml));
  return dialog;
}

void BM_PutFolderTree(benchmark::State &state) {
  Bed bed;
  const QString xml = statusAnswer(int(state.range(0)), 10);
  for (auto _ : state) {
    SVNCommitDialog *dialog = folderDialog(xml, bed);
    state.PauseTiming();
    delete dialog;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PutFolderTree)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_SelectAll(benchmark::State &state) {
  Bed bed;
  SVNCommitDialog *dialog = folderDialog(statusAnswer(int(state.range(0)), 2), bed);
  auto *box               = dialog->findChild<QCheckBox *>("selectionCheckBox");
  for (auto _ : state) box->click();
  delete dialog;
}
BENCHMARK(BM_SelectAll)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_LockedRanges(benchmark::State &state) {
  const int n = int(state.range(0));
  QStringList files;
  QList<SVNStatus> status;
  for (int i = 0; i < n; ++i) {
    files << QString("F.%1.png").arg(i + 1, 4, 10, QChar('0'));
    SVNStatus s;
    s.m_path      = files.last();
    s.m_isLocked  = i % 3 != 0;
    s.m_lockOwner = (i / 50) % 2 ? "alice" : "bob";
    status << s;
  }
  for (auto _ : state) benchmark::DoNotOptimize(FrameRangeClaims::lockedRanges(files, status));
}
BENCHMARK(BM_LockedRanges)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
