#pragma once

// A sandbox project in a temporary folder, the application with its
// commands, and the document operations installed, as the program has them.

#include "commandsurfaces.h"
#include "iocommand.h"
#include "tapp.h"

#include "dialogs.h"

#include "kravoscene.h"
#include "preferences.h"
#include "tproject.h"
#include "tscenehandle.h"

#include "tenv.h"
#include "tfilepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class SceneDocsFixture {
public:
  QTemporaryDir dir;

  // Call once, in initTestCase.
  bool setUp() {
    if (!dir.isValid()) return false;
    QDir().mkpath(dir.filePath("stuff/config"));
    if (!TEnv::setArgPathValue("QUILBOROOT", dir.filePath("stuff").toStdString())) return false;
    if (!TEnv::setArgPathValue("PROFILES", dir.filePath("profiles").toStdString())) return false;
    TEnv::setProfileDir(dir.filePath("profile"));
    Preferences::instance()->load();
    if (!TProjectManager::instance()->createSandboxIfNeeded()) return false;
    IoCmd::installDocumentCommands();
    CommandSurfaces::install();
    TApp::instance()->init();
    return useSandbox();
  }

  bool useSandbox() {
    QDir().mkpath(scenesFolder());
    return TProjectManager::instance()->setCurrentProjectPath(TFilePath(sandboxFile()));
  }

  QString sandboxFolder() const { return dir.filePath("stuff/projects/sandbox"); }
  QString scenesFolder() const { return sandboxFolder() + "/scenes"; }
  QString sandboxFile() const { return sandboxFolder() + "/sandbox.zmrproject"; }

  static TSceneHandle *handle() { return TApp::instance()->getCurrentScene(); }
  static KravoScene *scene() { return handle()->getScene(); }

  // A fresh clean current scene that stands for the user's work.
  static KravoScene *freshCurrentScene(bool dirty) {
    KravoScene *s = new KravoScene();
    handle()->setScene(s);
    handle()->setDirtyFlag(dirty);
    return s;
  }

  // Writes an empty scene file (with its project's folders around it).
  static void writeScene(const QString &path) {
    QDir().mkpath(QFileInfo(path).path());
    KravoScene file;
    file.save(TFilePath(path));
  }

  static QByteArray readBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  static void writeBytes(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
};
