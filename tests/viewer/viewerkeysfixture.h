#pragma once

// What the tests of the viewer's keys, wheel, menu and drops share: the
// viewer fixture, a current test tool that records what reaches it, and the
// current column written as text.

#include "../platform/scenemodel/xsheettext.h"
#include "viewerfixture.h"

#include "commandmanager.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tmouseevent.h"
#include "toolhandle.h"
#include "ttool.h"
#include "txsheethandle.h"

#include <QAction>
#include <QKeyEvent>
#include <QStringList>

#include <cmath>
#include <memory>

// Records the keys and moves it is given; uses the keys of m_usedKeys.
class KeysProbeTool final : public TTool {
public:
  QList<int> m_keysDown;
  QList<int> m_usedKeys;
  QList<int> m_moveModifiers;  // TMouseEvent modifier masks of mouseMove
  QString m_disabledReason;
  bool m_typing = false;  // a type tool typing: every key is text
  int m_cursor  = 0;

  explicit KeysProbeTool(const std::string &name = "T_KeysProbe") : TTool(name) {}
  ToolType getToolType() const override { return GenericTool; }
  void leftButtonDown(const TPointD &, const TMouseEvent &) override {}
  void leftButtonDrag(const TPointD &, const TMouseEvent &) override {}
  void mouseMove(const TPointD &, const TMouseEvent &e) override {
    m_moveModifiers << e.m_modifiersMask;
  }
  bool keyDown(QKeyEvent *event) override {
    m_keysDown << event->key();
    return m_usedKeys.contains(event->key());
  }
  bool isEventAcceptable(QEvent *) override { return m_typing; }
  int getCursorId() const override { return m_cursor; }
  QString disableString() override { return m_disabledReason; }
};

class ViewerKeysFixture : public SceneViewerFixture {
public:
  XsheetText m_text;
  std::unique_ptr<KeysProbeTool> m_tool;

  static TFrameHandle *frame() { return app()->getCurrentFrame(); }
  TXsheet *xsh() const { return m_scene->getXsheet(); }

  // A new scene, row 0 of column 0 current, the probe tool current and
  // enabled.
  void newSceneWithTool(const std::string &toolName = "T_KeysProbe") {
    newScene();
    app()->getCurrentXsheet()->setXsheet(xsh());
    frame()->setFrame(0);
    app()->getCurrentColumn()->setColumnIndex(0);
    useTool(toolName);
  }
  void useTool(const std::string &toolName) {
    dropTool();
    m_tool.reset(new KeysProbeTool(toolName));
    ToolHandle::registerTool(m_tool.get());
    app()->getCurrentTool()->setTool(QString::fromStdString(toolName));
  }
  void dropTool() {
    if (!m_tool) return;
    app()->getCurrentTool()->setTool(QString());
    ToolHandle::unregisterTool(m_tool.get());
    m_tool.reset();
  }
  void setDisabled(const QString &reason) {
    m_tool->m_disabledReason = reason;
    m_tool->updateEnabled(0, 0);
  }

  void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                bool *accepted = nullptr) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(m_viewer, &event);
    if (accepted) *accepted = event.isAccepted();
  }
  void releaseKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(m_viewer, &event);
  }

  // A command of the tests' own with a shortcut, for ids no catalogue
  // defined here.
  static QAction *shortcutCommand(const char *id, const char *shortcut, QObject *owner) {
    CommandManager *commands = CommandManager::instance();
    if (QAction *action = commands->getAction(id)) return action;
    auto *action = new QAction(QString(id), owner);
    commands->define(id, ZoomCommandType, shortcut, action);
    return action;
  }

  // Whether the view transforms are in this build: the view matrix is the
  // one set.
  bool hasViewTransforms() const {
    m_viewer->setViewMatrix(TScale(2), SceneViewer::SCENE_VIEWMODE);
    const bool real = m_viewer->getViewMatrix() == TScale(2);
    m_viewer->setViewMatrix(TAffine(), SceneViewer::SCENE_VIEWMODE);
    return real;
  }
  double viewScale() const { return std::sqrt(std::abs(m_viewer->getViewMatrix().det())); }

  // A checkable command of the tests' own, for ids no catalogue defined here.
  static QAction *checkableCommand(const char *id, QObject *owner) {
    CommandManager *commands = CommandManager::instance();
    if (QAction *action = commands->getAction(id)) return action;
    auto *action = new QAction(QString(id), owner);
    action->setCheckable(true);
    commands->define(id, MenuViewCommandType, "", action);
    return action;
  }
};
