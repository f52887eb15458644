#pragma once

// What the tests of the tool companion panes start from: a profile folder of
// their own with the preferences read from it, the command catalogue with
// its actions, and the drawing tools registered.

#include "commandcatalogue.h"
#include "commandmanager.h"
#include "drawingtool.h"
#include "preferences.h"
#include "tapp.h"
#include "tenv.h"
#include "toolhandle.h"

#include <QAction>
#include <QActionGroup>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

class CompanionPaneFixture {
public:
  QTemporaryDir m_profile;
  std::unique_ptr<QWidget> m_commandOwner;

  static TApp *app() { return TApp::instance(); }
  static QAction *action(const char *id) { return CommandManager::instance()->getAction(id); }

  // Once per test program.
  void initProgram() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    Preferences::instance()->load();
    m_commandOwner.reset(new QWidget());
    defineAllCommands(m_commandOwner.get(), new QActionGroup(m_commandOwner.get()));
    DrawingTools::initialize();
  }
  void cleanupProgram() {
    m_commandOwner.reset();
    TEnv::setProfileDir(QString());
  }
};
