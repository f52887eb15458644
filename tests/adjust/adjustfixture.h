#pragma once

// What the adjustment dialog tests share: the dialog fixture, messages that
// never wait for a person (Xvfb has a screen), an empty sheet and history
// before each test with the first cell current, and the selection they set.

#include "popupfixture.h"

#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "txsheethandle.h"
#include "txsheet.h"

#include "tselection.h"
#include "tundo.h"

#include <memory>

class AdjustFixture {
  PopupFixture m_popups;
  std::unique_ptr<TSelection> m_selection;

public:
  QString dir() const { return m_popups.m_dir.path(); }

  void setUp() {
    m_popups.setUp();
    RkGui::ScriptedAnswers::setInteractive(false);
  }
  void tearDown() {
    TSelection::setCurrent(nullptr);
    m_selection.reset();
    TUndoManager::manager()->reset();
    RkGui::ScriptedAnswers::resetInteractive();
    m_popups.tearDown();
  }
  void reset() {
    TUndoManager::manager()->reset();
    RkGui::ScriptedAnswers::clear();
    TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
    for (int c = xsh->getColumnCount() - 1; c >= 0; --c) xsh->removeColumn(c);
    TApp::instance()->getCurrentFrame()->setFrame(0);
    TApp::instance()->getCurrentColumn()->setColumnIndex(0);
  }
  // Made current; kept until the next one.
  void select(TSelection *selection) {
    m_selection.reset(selection);
    m_selection->makeCurrent();
  }
};
