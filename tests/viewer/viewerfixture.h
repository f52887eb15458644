#pragma once

// What the scene viewer tests start from: a profile folder of their own, the
// preferences loaded, a fresh current scene, and a viewer inside its
// full-screen host at a given size.

#include "fullscreenwidget.h"
#include "kravoscene.h"
#include "preferences.h"
#include "sceneviewer.h"
#include "tapp.h"
#include "tenv.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tundo.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class SceneViewerFixture {
public:
  QTemporaryDir m_profile;
  KravoScene *m_scene = nullptr;
  std::unique_ptr<ImageUtils::FullScreenWidget> m_host;
  SceneViewer *m_viewer = nullptr;

  static TApp *app() { return TApp::instance(); }

  // Once per test program.
  void initProgram() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    Preferences::instance()->load();
  }
  void cleanupProgram() {
    closeViewer();
    TEnv::setProfileDir(QString());
  }

  // A new current scene with an empty history.
  void newScene() {
    app()->getCurrentSelection()->setSelection(nullptr);
    TUndoManager::manager()->reset();
    m_scene = new KravoScene();
    app()->getCurrentScene()->setScene(m_scene);
    app()->getCurrentScene()->setDirtyFlag(false);
  }

  // A viewer of the size given, shown (and its GL context made) when show is
  // set. Tests that draw are named tst_gl_* and run on a real display.
  SceneViewer *openViewer(QSize size = QSize(800, 600), bool show = true) {
    closeViewer();
    m_host.reset(new ImageUtils::FullScreenWidget());
    m_viewer = new SceneViewer(m_host.get());
    m_host->setWidget(m_viewer);
    m_host->resize(size);
    if (show) {
      m_host->show();
      if (!QTest::qWaitForWindowExposed(m_host.get())) return nullptr;
      // The process's first view sets up right after the window's first
      // frame.
      if (!QTest::qWaitFor([this] { return m_viewer->context() != nullptr; })) return nullptr;
    }
    return m_viewer;
  }
  void closeViewer() {
    m_host.reset();
    m_viewer = nullptr;
  }
};
