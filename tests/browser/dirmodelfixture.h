#pragma once

// A temporary home for the folder model's tests: HOME and the XDG folders
// point inside it before the application (and any setting) is made, so the
// user's own folders and settings are never read or written. The test
// programs declare their main with DIRMODEL_TEST_MAIN.

#include "tfilepath.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class DirModelHome {
public:
  QTemporaryDir home;

  DirModelHome() {
    const QString h = home.path();
    qputenv("HOME", h.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (h + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (h + "/.local/share").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (h + "/.cache").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (h + "/.runtime").toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (h + "/Documents").toLocal8Bit());
    qputenv("XDG_DESKTOP_DIR", (h + "/Desktop").toLocal8Bit());
    qputenv("XDG_DOWNLOAD_DIR", (h + "/Downloads").toLocal8Bit());
    for (const char *sub : {".config", ".local/share", ".cache", ".runtime", "Documents",
                            "Desktop", "Downloads"})
      QDir().mkpath(h + "/" + sub);
    QFile::setPermissions(h + "/.runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
    // The desktop and download folders as the standard paths read them.
    QFile dirs(h + "/.config/user-dirs.dirs");
    if (dirs.open(QIODevice::WriteOnly))
      dirs.write("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                 "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
  }

  QString path(const QString &sub = QString()) const {
    return sub.isEmpty() ? home.path() : home.path() + "/" + sub;
  }
};

// One home for the whole test program, made before the application.
inline DirModelHome *&dirModelHome() {
  static DirModelHome *home = nullptr;
  return home;
}

inline bool makeFolders(const QString &base, const QStringList &names) {
  for (const QString &name : names)
    if (!QDir().mkpath(base + "/" + name)) return false;
  return true;
}

#define DIRMODEL_TEST_MAIN(TestObject)                 \
  int main(int argc, char **argv) {                    \
    DirModelHome home;                                 \
    dirModelHome() = &home;                            \
    QApplication app(argc, argv);                      \
    app.setAttribute(Qt::AA_Use96Dpi, true);           \
    TestObject tc;                                     \
    QTEST_SET_MAIN_SOURCE_PATH                         \
    const int result = QTest::qExec(&tc, argc, argv);  \
    dirModelHome() = nullptr;                          \
    return result;                                     \
  }
