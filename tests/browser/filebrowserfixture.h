#pragma once

// What the file browser's tests share: a temporary home (HOME and the XDG
// folders point inside it before the application and any setting are made,
// so the user's own folders and settings are never read or written), the
// program's stuff and profile folders inside it with a sandbox project, and
// helpers that make files of a given size. The test programs declare their
// main with FILEBROWSER_TEST_MAIN.

#include "browsertesthome.h"
#include "filebrowser.h"

#include "preferences.h"
#include "tapp.h"
#include "tenv.h"
#include "tproject.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class FileBrowserHome : public BrowserTestHome {
public:
  FileBrowserHome() {
    for (const char *sub : {"stuff/config", "files"}) QDir().mkpath(path(sub));
  }

  // After the application exists: the program's folders, settings and a
  // current sandbox project, all inside the home.
  bool setUpProgram() {
    const QString h = home.path();
    if (!TEnv::setArgPathValue("QUILBOROOT", (h + "/stuff").toStdString())) return false;
    if (!TEnv::setArgPathValue("PROFILES", (h + "/profiles").toStdString())) return false;
    TEnv::setProfileDir(h + "/profile");
    Preferences::instance()->load();
    if (!TProjectManager::instance()->createSandboxIfNeeded()) return false;
    const QString sandbox = h + "/stuff/projects/sandbox/sandbox.zmrproject";
    if (!TProjectManager::instance()->setCurrentProjectPath(TFilePath(sandbox))) return false;
    TApp::instance()->init();
    return true;
  }

  // A folder for one test's files.
  QString files(const QString &sub) const {
    const QString path = home.path() + "/files/" + sub;
    QDir().mkpath(path);
    return path;
  }
};

inline FileBrowserHome *&fileBrowserHome() {
  static FileBrowserHome *home = nullptr;
  return home;
}

// A file of exactly size bytes.
inline bool writeSizedFile(const QString &path, qint64 size) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  return file.write(QByteArray(int(size), 'x')) == size;
}

#define FILEBROWSER_TEST_MAIN(TestObject)             \
  QUILBO_TEST_MAIN(argc, argv) {                      \
    FileBrowserHome home;                             \
    fileBrowserHome() = &home;                        \
    QApplication app(argc, argv);                     \
    app.setAttribute(Qt::AA_Use96Dpi, true);          \
    if (!home.setUpProgram()) return 1;               \
    TestObject tc;                                    \
    QTEST_SET_MAIN_SOURCE_PATH                        \
    const int result = QTest::qExec(&tc, argc, argv); \
    fileBrowserHome() = nullptr;                      \
    return result;                                    \
  }
