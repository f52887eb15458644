#include "styleshortcutswitchablepanel.h"

#include "palettecontroller.h"
#include "preferences.h"
#include "tapp.h"
#include "toolhandle.h"
#include "tpalette.h"
#include "tpalettehandle.h"
#include "tscenehandle.h"
#include "tselection.h"
#include "tselectionhandle.h"
#include "ttool.h"

#include <QKeyEvent>

#include <map>

namespace {

// Scopes are remembered per palette for the run; a value out of range (the
// palette lost pages) counts as the first page.
std::map<const TPalette *, int> &scopeTable() {
  static std::map<const TPalette *, int> table;
  return table;
}

StyleShortcutSwitchablePanel::StyleSelectionCheck styleSelectionCheck = nullptr;

bool usesNumpadForStyles() {
  return Preferences::instance()->getBoolValue(useNumpadForSwitchingStyles);
}

bool includesTabFocus(Qt::FocusPolicy policy) { return policy & Qt::TabFocus; }

}  // namespace

int StyleShortcuts::currentScope(const TPalette *palette) {
  if (!palette) return 0;
  auto it = scopeTable().find(palette);
  if (it == scopeTable().end()) return 0;
  int scope = it->second;
  return scope >= 0 && scope < palette->getPageCount() ? scope : 0;
}

int StyleShortcuts::getShortcutValue(const TPalette *palette, int key) {
  if (!palette || key < Qt::Key_0 || key > Qt::Key_9) return -1;
  TPalette::Page *page = palette->getPage(currentScope(palette));
  if (!page) return -1;
  int indexInPage = key == Qt::Key_0 ? 9 : key - Qt::Key_1;
  return page->getStyleId(indexInPage);
}

void StyleShortcuts::nextShortcutScope(const TPalette *palette, bool invert) {
  if (!palette) return;
  int count = palette->getPageCount();
  if (count <= 0) return;
  int scope             = currentScope(palette);
  scopeTable()[palette] = (scope + (invert ? count - 1 : 1)) % count;
}

//-----------------------------------------------------------------------------

StyleShortcutSwitchablePanel::StyleShortcutSwitchablePanel(QWidget *parent,
                                                           Qt::WindowFlags flags,
                                                           TDockWidget::Orientation orientation)
    : TPanel(parent, flags, orientation) {}

void StyleShortcutSwitchablePanel::setStyleSelectionCheck(StyleSelectionCheck check) {
  styleSelectionCheck = check;
}

void StyleShortcutSwitchablePanel::keyPressEvent(QKeyEvent *event) { onKeyPress(event); }

void StyleShortcutSwitchablePanel::onKeyPress(QKeyEvent *event) {
  // What is not handled here goes on to the enclosing widgets.
  event->ignore();
  if (!usesNumpadForStyles()) return;
  TApp *app  = TApp::instance();
  TTool *tool = app->getCurrentTool()->getTool();
  if (!tool) return;
  // A type tool that is typing takes the keys as text.
  if (tool->getName() == "T_Type" && tool->isEventAcceptable(event)) return;

  TPaletteHandle *paletteHandle = app->getPaletteController()->getCurrentLevelPalette();
  TPalette *palette             = paletteHandle ? paletteHandle->getPalette() : nullptr;
  int key                       = event->key();
  Qt::KeyboardModifiers modifiers = event->modifiers();

  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    if (modifiers != Qt::NoModifier && modifiers != Qt::KeypadModifier) return;
    int style = StyleShortcuts::getShortcutValue(palette, key);
    if (style >= 0) {
      paletteHandle->setStyleIndex(style, false);
      TSelection *selection = app->getCurrentSelection()->getSelection();
      if (selection && styleSelectionCheck && styleSelectionCheck(selection))
        selection->selectNone();
    }
    event->accept();
    return;
  }
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier) return;
    if (palette) {
      StyleShortcuts::nextShortcutScope(palette, key == Qt::Key_Backtab);
      paletteHandle->notifyPaletteChanged();
    }
    event->accept();
  }
}

void StyleShortcutSwitchablePanel::updateTabFocus() {
  const QList<QWidget *> children = findChildren<QWidget *>();
  if (usesNumpadForStyles()) {
    for (QWidget *child : children) {
      Qt::FocusPolicy policy = child->focusPolicy();
      if (!includesTabFocus(policy)) continue;
      m_childrenFocusPolicies.insert(child, qMakePair(QPointer<QWidget>(child), policy));
      child->setFocusPolicy(policy == Qt::TabFocus ? Qt::NoFocus : Qt::ClickFocus);
    }
    return;
  }
  for (auto it = m_childrenFocusPolicies.cbegin(); it != m_childrenFocusPolicies.cend(); ++it)
    if (QWidget *child = it.value().first.data()) child->setFocusPolicy(it.value().second);
}

void StyleShortcutSwitchablePanel::onPreferenceChanged(const QString &prefName) {
  if (prefName.isEmpty() || prefName == "NumpadForSwitchingStyles") updateTabFocus();
}

void StyleShortcutSwitchablePanel::showEvent(QShowEvent *event) {
  TPanel::showEvent(event);
  connect(TApp::instance()->getCurrentScene(), &TSceneHandle::preferenceChanged, this,
          &StyleShortcutSwitchablePanel::onPreferenceChanged, Qt::UniqueConnection);
  onPreferenceChanged(QString());
}

void StyleShortcutSwitchablePanel::hideEvent(QHideEvent *event) {
  TPanel::hideEvent(event);
  disconnect(TApp::instance()->getCurrentScene(), &TSceneHandle::preferenceChanged, this,
             &StyleShortcutSwitchablePanel::onPreferenceChanged);
}
