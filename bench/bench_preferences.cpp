// The Preferences dialog: building it with all fifteen pages and advanced
// options, as the first Preferences command does (BM_FirstPreferences, under
// 500 ms), and rebuilding the font-style list after an interface-font change
// (BM_FontStyleListRebuild, under 100 ms).

#include "preferencespopup.h"

#include "benchscene.h"
#include "preferences.h"
#include "tenv.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

namespace {

QTemporaryDir &preferencesFolder() {
  static QTemporaryDir dir;
  return dir;
}

// A profile of its own, so nothing of the user's is read or written.
void usePreferencesProfile() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  TEnv::setProfileDir(preferencesFolder().path() + "/profile");
  Preferences::instance()->load();
  Preferences::instance()->setValue(showAdvancedOptions, true);
}

void BM_FirstPreferences(benchmark::State &state) {
  usePreferencesProfile();
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    auto popup = std::make_unique<PreferencesPopup>();
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
  }
}
BENCHMARK(BM_FirstPreferences)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FontStyleListRebuild(benchmark::State &state) {
  usePreferencesProfile();
  PreferencesPopup popup;
  const QStringList fonts = {"DejaVu Sans", "DejaVu Serif"};
  int i = 0;
  for (auto _ : state) {
    const QString font = fonts[i++ % fonts.size()];
    QElapsedTimer timer;
    timer.start();
    QMetaObject::invokeMethod(&popup, "onInterfaceFontChanged", Q_ARG(QString, font));
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
  }
}
BENCHMARK(BM_FontStyleListRebuild)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

int main(int argc, char **argv) { return runBenchScene(argc, argv); }
