#pragma once

// A temporary home for the folder model's tests: HOME and the XDG folders
// point inside it before the application (and any setting) is made, so the
// user's own folders and settings are never read or written. The test
// programs declare their main with DIRMODEL_TEST_MAIN.

#include "browsertesthome.h"
#include "tfilepath.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class DirModelHome : public BrowserTestHome {};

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
  QUILBO_TEST_MAIN(argc, argv) {                       \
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
