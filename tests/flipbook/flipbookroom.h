#pragma once

// A main window whose current room takes the flipbooks, with the flipbook
// services installed as at start-up.

#include "flipbook.h"
#include "flipbookcommands.h"
#include "pane.h"
#include "room.h"
#include "roompanelfactory.h"
#include "tapp.h"
#include "tiio.h"

#include <QCoreApplication>
#include <QList>
#include <QMainWindow>
#include <QStackedWidget>

inline void installFlipbookProgram() {
  initImageIo();
  RoomPanelFactory::install();
  installFlipbookServices();
}

class FlipbookRoom {
public:
  FlipbookRoom() {
    auto *stack = new QStackedWidget(&m_window);
    stack->setObjectName("MainStackedWidget");
    m_room = new Room(stack);
    stack->addWidget(m_room);
    m_window.setCentralWidget(stack);
    m_window.resize(1000, 700);
    m_window.show();
    TApp::instance()->setMainWindow(&m_window);
  }
  ~FlipbookRoom() {
    // Activations the window system queued for the flipbooks reach them
    // before they go: the offscreen platform would deliver them to freed
    // windows (a real display does not).
    QCoreApplication::processEvents();
    TApp::instance()->setMainWindow(nullptr);
  }

  Room *room() const { return m_room; }

  QList<TPanel *> flipbookPanels() const {
    QList<TPanel *> panels;
    for (TPanel *panel : m_room->findChildren<TPanel *>())
      if (panel->getPanelType() == "FlipBook") panels.append(panel);
    return panels;
  }

  static TPanel *panelOf(FlipBook *flipbook) {
    return flipbook ? qobject_cast<TPanel *>(flipbook->parentWidget()) : nullptr;
  }

private:
  QMainWindow m_window;
  Room *m_room = nullptr;
};
