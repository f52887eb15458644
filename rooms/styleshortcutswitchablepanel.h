#pragma once

#include "pane.h"

#include <QHash>
#include <QPair>
#include <QPointer>

class QKeyEvent;
class TPalette;
class TSelection;

// The palette's number shortcuts. A scope is a page of the palette: in it,
// the keys 1 to 9 stand for the page's first nine styles and 0 for the tenth.
namespace StyleShortcuts {
// The page index of the palette's current scope; 0 for a new palette.
int currentScope(const TPalette *palette);
// The style id the digit key (Qt::Key_0 .. Qt::Key_9) stands for in the
// current scope; -1 when none.
int getShortcutValue(const TPalette *palette, int key);
// Steps to the next scope, or the previous one with invert, wrapping round.
void nextShortcutScope(const TPalette *palette, bool invert);
}  // namespace StyleShortcuts

// A panel where, while "NumpadForSwitchingStyles" is on, digits choose the
// style with that shortcut and Tab/Shift+Tab step through the shortcut
// scopes. Its children give up Tab focus meanwhile, so Tab reaches it.
class StyleShortcutSwitchablePanel : public TPanel {
  Q_OBJECT

public:
  StyleShortcutSwitchablePanel(QWidget *parent = nullptr,
                               Qt::WindowFlags flags = Qt::WindowFlags(),
                               TDockWidget::Orientation orientation = TDockWidget::vertical);

  // The key routine; the full-screen scene viewer calls it too.
  static void onKeyPress(QKeyEvent *event);

  void updateTabFocus();

  // Tells whether a selection is a style selection, which a style shortcut
  // clears; installed by the palette's style selection.
  using StyleSelectionCheck = bool (*)(TSelection *selection);
  static void setStyleSelectionCheck(StyleSelectionCheck check);

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

protected slots:
  virtual void onPreferenceChanged(const QString &prefName);

private:
  // Keyed by address; the guard tells whether the widget still exists.
  QHash<QWidget *, QPair<QPointer<QWidget>, Qt::FocusPolicy>> m_childrenFocusPolicies;
};
