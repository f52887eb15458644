#pragma once

// What the pointer and gesture tests of the viewer share: a tool that
// records every call it gets, commands that count their runs, a clock the
// test moves by hand, and senders of made mouse, pen, key and touch events.

#include "commandmanager.h"
#include "tmouseevent.h"
#include "toolcursor.h"
#include "toolhandle.h"
#include "touchgestures.h"
#include "ttool.h"
#include "viewerfixture.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QTouchEvent>

#include <map>
#include <string>
#include <vector>

// A tool that keeps what it was handed.
class RecordingTool final : public TTool {
public:
  struct Call {
    QString what;
    TPointD pos;
    TMouseEvent event;
  };
  std::vector<Call> calls;
  ToolType type = GenericTool;
  QString reason;  // a non-empty reason disables the tool
  bool active          = false;  // taking typed text
  bool acceptsKeys     = false;  // wants the keys shortcuts would take
  QString typedText;

  explicit RecordingTool(const std::string &name) : TTool(name) {}
  ToolType getToolType() const override { return type; }
  // The test sets the matrix; nothing recomputes it.
  void updateMatrix() override {}
  QString disableString() override { return reason; }
  int getCursorId() const override { return ToolCursor::CURSOR_ARROW; }

  void leftButtonDown(const TPointD &p, const TMouseEvent &e) override { add("down", p, e); }
  void leftButtonDrag(const TPointD &p, const TMouseEvent &e) override { add("drag", p, e); }
  void leftButtonUp(const TPointD &p, const TMouseEvent &e) override { add("up", p, e); }
  void rightButtonDown(const TPointD &p, const TMouseEvent &e) override { add("right", p, e); }
  void mouseMove(const TPointD &p, const TMouseEvent &e) override { add("move", p, e); }
  void leftButtonDoubleClick(const TPointD &p, const TMouseEvent &e) override {
    add("double", p, e);
  }
  void onEnter() override { add("enter", TPointD(), TMouseEvent()); }
  void onLeave() override { add("leave", TPointD(), TMouseEvent()); }
  bool isActive() const override { return active; }
  bool isEventAcceptable(QEvent *) override { return acceptsKeys; }
  void onInputText(std::wstring preedit, std::wstring commit, int, int) override {
    typedText += QString::fromStdWString(preedit) + "|" + QString::fromStdWString(commit);
  }

  QStringList names() const {
    QStringList out;
    for (const Call &c : calls) out << c.what;
    return out;
  }

private:
  void add(const char *what, const TPointD &p, const TMouseEvent &e) {
    calls.push_back({QString(what), p, e});
  }
};

// Counts the runs of a command.
class CountingHandler final : public CommandHandlerInterface {
public:
  explicit CountingHandler(int *count) : m_count(count) {}
  void execute() override { ++*m_count; }

private:
  int *m_count;
};

class PointerFixture : public SceneViewerFixture {
public:
  RecordingTool *m_tool = nullptr;
  std::map<std::string, int> m_runs;
  static qint64 &now() {
    static qint64 ms = 0;
    return ms;
  }

  // Once per program: the commands the viewer runs or looks up, counted.
  void defineCommands(QObject *owner) {
    CommandManager *cm = CommandManager::instance();
    struct Def {
      const char *id;
      const char *shortcut;
    };
    const Def defs[] = {{"T_Hand", "Space"},     {"T_Zoom", "Shift+Space"},
                        {"T_Rotate", "Ctrl+Space"}, {"MI_NextFrame", ""},
                        {"MI_PrevFrame", ""},     {"MI_Undo", ""},
                        {"MI_Redo", ""},          {"T_Scrub", "#"}};
    for (const Def &d : defs) {
      cm->define(d.id, MiscCommandType, d.shortcut, new QAction(owner));
      cm->setHandler(d.id, new CountingHandler(&m_runs[d.id]));
    }
    QAction *touch = new QAction(owner);
    touch->setCheckable(true);
    cm->define("MI_TouchGestureControl", MiscCommandType, "", touch);
    ViewerInput::setClock([] { return now(); });
  }

  // A viewer of 800x600 with the recording tool current.
  SceneViewer *openRecordingViewer(TTool::ToolType type = TTool::GenericTool,
                                   const std::string &name = "T_Recording") {
    SceneViewer *viewer = openViewer(QSize(800, 600), false);
    viewer->resize(800, 600);
    // As the viewer sets itself up: hovers of the mouse and the pen arrive.
    viewer->setMouseTracking(true);
    viewer->setTabletTracking(true);
    viewer->m_sw.setClock([] { return now(); });
    m_tool       = new RecordingTool(name);
    m_tool->type = type;
    ToolHandle::registerTool(m_tool);
    app()->getCurrentTool()->setTool(QString::fromStdString(name));
    for (auto &run : m_runs) run.second = 0;
    advance(1000);
    return viewer;
  }
  void closeRecordingViewer() {
    closeViewer();
    app()->getCurrentTool()->setTool("");
    app()->getCurrentTool()->setTempToolActive(false);
    ToolHandle::unregisterTool(m_tool);
    delete m_tool;
    m_tool = nullptr;
  }

  void advance(qint64 ms) { now() += ms; }

  // ---- made events, 20 ms apart so that no move is thinned ----
  void mouse(QEvent::Type type, const QPointF &pos, Qt::MouseButton button,
             Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier,
             qint64 gap = 20) {
    advance(gap);
    QMouseEvent e(type, pos, m_viewer->mapToGlobal(pos.toPoint()), button, buttons, mods);
    QApplication::sendEvent(m_viewer, &e);
  }
  void press(const QPointF &pos, Qt::MouseButton b = Qt::LeftButton) {
    mouse(QEvent::MouseButtonPress, pos, b, b);
  }
  void drag(const QPointF &pos, Qt::MouseButtons b = Qt::LeftButton,
            Qt::KeyboardModifiers mods = Qt::NoModifier) {
    mouse(QEvent::MouseMove, pos, Qt::NoButton, b, mods);
  }
  void release(const QPointF &pos, Qt::MouseButton b = Qt::LeftButton) {
    mouse(QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
  }

  void tablet(QEvent::Type type, const QPointF &pos, QTabletEvent::PointerType pointer,
              qreal pressure, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QTabletEvent e(type, pos, m_viewer->mapToGlobal(pos.toPoint()), QTabletEvent::Stylus, pointer,
                   pressure, 0, 0, 0, 0, 0, Qt::NoModifier, 1, button, buttons);
    QApplication::sendEvent(m_viewer, &e);
  }

  // A key as Qt delivers it to the focused widget: the shortcut override
  // first, then the press (unless the override was taken by a shortcut).
  void keyPress(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool autoRepeat = false) {
    QKeyEvent over(QEvent::ShortcutOverride, key, mods, QString(), autoRepeat);
    over.ignore();
    QApplication::sendEvent(m_viewer, &over);
    QKeyEvent press(QEvent::KeyPress, key, mods, QString(), autoRepeat);
    QApplication::sendEvent(m_viewer, &press);
  }
  void keyRelease(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool autoRepeat = false) {
    QKeyEvent release(QEvent::KeyRelease, key, mods, QString(), autoRepeat);
    QApplication::sendEvent(m_viewer, &release);
  }

  // Touch points of one event: the first point moved from last to pos, the
  // others follow it 30 pixels apart.
  void touch(QEvent::Type type, QTouchDevice *device, int count, const QPointF &pos,
             const QPointF &last) {
    QList<QTouchEvent::TouchPoint> points;
    Qt::TouchPointStates states;
    const Qt::TouchPointState state = type == QEvent::TouchBegin ? Qt::TouchPointPressed
                                      : type == QEvent::TouchEnd ? Qt::TouchPointReleased
                                                                 : Qt::TouchPointMoved;
    for (int i = 0; i < count; ++i) {
      QTouchEvent::TouchPoint p(i);
      p.setPos(pos + QPointF(0, 30 * i));
      p.setLastPos(last + QPointF(0, 30 * i));
      p.setState(state);
      points << p;
      states |= state;
    }
    QTouchEvent e(type, device, Qt::NoModifier, states, points);
    QApplication::sendEvent(m_viewer, &e);
  }
};
