#pragma once

// What the folder tree tests share: a temporary home (HOME and the XDG
// folders point into it before the application exists, so the user's real
// folders and settings are never read or written) whose "Documents" folder is
// the tree's "My Documents" entry, a sandbox project elsewhere in the same
// temporary folder, and helpers to find rows and make folders from outside.
// Header-only: each test includes it once and uses DIRTREE_TEST_MAIN.

#include "browsertesthome.h"
#include "filebrowsermodel.h"
#include "rkdirtreeview.h"

#include "tapp.h"

#include "dialogs.h"
#include "preferences.h"
#include "tproject.h"
#include "tscenehandle.h"

#include "tenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <memory>

class DirTreeFixture {
public:
  // Made before the application: the environment must point into it first.
  static QTemporaryDir &root() {
    static QTemporaryDir dir;
    return dir;
  }
  static QString home() { return root().filePath("home"); }
  static QString documents() { return home() + "/Documents"; }

  static void setUpEnvironment() { pointHomeAt(home()); }

  // Call from initTestCase, with the application made.
  static void setUp() {
    QVERIFY(root().isValid());
    QVERIFY(QDir().mkpath(root().filePath("stuff/config")));
    QVERIFY(QDir().mkpath(documents()));
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", root().filePath("stuff").toStdString()));
    QVERIFY(TEnv::setArgPathValue("PROFILES", root().filePath("profiles").toStdString()));
    TEnv::setProfileDir(root().filePath("profile"));
    Preferences::instance()->load();
    QVERIFY(TProjectManager::instance()->createSandboxIfNeeded());
    TApp::instance()->init();
  }

  static void tearDown() { TEnv::setProfileDir(QString()); }

  // A folder made from outside the program, parents included.
  static TFilePath makeFolder(const QString &path) {
    QDir().mkpath(path);
    return TFilePath(path);
  }
  static void writeFile(const QString &path, const QByteArray &bytes = "x") {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  }
  static QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  static QModelIndex indexOf(const QString &folder) {
    return RkDirModel::instance()->getIndexByPath(TFilePath(folder));
  }
  // The top-level entry labelled label; invalid when there is none.
  static QModelIndex topEntry(const QString &label) {
    RkDirModel *model = RkDirModel::instance();
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex index = model->index(row, 0);
      if (index.data().toString() == label) return index;
    }
    return QModelIndex();
  }
  // The names of the rows under index, in row order.
  static QStringList childNames(const QModelIndex &index) {
    QStringList names;
    QAbstractItemModel *model = RkDirModel::instance();
    for (int row = 0; row < model->rowCount(index); ++row)
      names << model->index(row, 0, index).data().toString();
    return names;
  }

  static void setWatching(bool on) {
    Preferences::instance()->setValue(watchFileSystemEnabled, on, false);
    TApp::instance()->getCurrentScene()->notifyPreferenceChanged("WatchFileSystem");
  }
};

#define DIRTREE_TEST_MAIN(TestObject)                                                            \
  QUILBO_TEST_MAIN(argc, argv) {                                                                 \
    DirTreeFixture::setUpEnvironment();                                                         \
    QApplication app(argc, argv);                                                               \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                                    \
    TestObject test;                                                                            \
    return QTest::qExec(&test, argc, argv);                                                     \
  }
