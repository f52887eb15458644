#pragma once

// What the file dialog tests share: a sandbox project in a temporary folder
// (its scenes, drawings and palettes folders made), a main window with a
// room stack so the dialogs find their parent and the current room, and the
// file browser installed. Header-only: each test includes it once.

#include "filebrowser.h"

#include "room.h"
#include "tapp.h"

#include "dialogs.h"

#include "kravoscene.h"
#include "preferences.h"
#include "tproject.h"
#include "tscenehandle.h"

#include "tenv.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

class PopupFixture {
public:
  QTemporaryDir m_dir;
  QMainWindow *m_window = nullptr;
  Room *m_room          = nullptr;

  QString sandboxFolder() const { return m_dir.filePath("stuff/projects/sandbox"); }
  QString sandboxFile() const { return sandboxFolder() + "/sandbox.zmrproject"; }
  TFilePath projectFolder(int id) const {
    return TProjectManager::instance()->getCurrentProject()->getFolder(id, true);
  }

  // Call from initTestCase.
  void setUp() {
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.filePath("stuff/config")));
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", m_dir.filePath("stuff").toStdString()));
    QVERIFY(TEnv::setArgPathValue("PROFILES", m_dir.filePath("profiles").toStdString()));
    TEnv::setProfileDir(m_dir.filePath("profile"));
    Preferences::instance()->load();
    QVERIFY(TProjectManager::instance()->createSandboxIfNeeded());
    QVERIFY(TProjectManager::instance()->setCurrentProjectPath(TFilePath(sandboxFile())));
    for (int id : {TProject::Scenes, TProject::Drawings, TProject::Palettes})
      QVERIFY(QDir().mkpath(projectFolder(id).getQString()));
    TApp::instance()->init();
    FileBrowser::installHooks();

    m_window = new QMainWindow();
    auto *stack = new QStackedWidget(m_window);
    stack->setObjectName("MainStackedWidget");
    m_room = new Room(stack);
    stack->addWidget(m_room);
    m_window->setCentralWidget(stack);
    m_window->resize(1000, 700);
    TApp::instance()->setMainWindow(m_window);
  }

  // Call from cleanupTestCase.
  void tearDown() {
    TApp::instance()->setMainWindow(nullptr);
    delete m_window;
    m_window = nullptr;
    TEnv::setProfileDir(QString());
  }

  static void touch(const QString &path) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("x");
  }

  static QStringList askedTexts() { return RkGui::ScriptedAnswers::askedTexts(); }
};
