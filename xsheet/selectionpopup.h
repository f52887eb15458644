#pragma once

#include <QPointer>

class QWidget;

// A dialog that a selection builds on first use and keeps for its lifetime.
// Selections are copied by value: a copy starts without a dialog and an
// assignment keeps the one it has, so each dialog has exactly one owner. The
// main window, the dialog's parent, may delete it first: then it reads null.
class SelectionPopup {
  QPointer<QWidget> m_popup;

public:
  SelectionPopup() = default;
  SelectionPopup(const SelectionPopup &) {}
  SelectionPopup &operator=(const SelectionPopup &) { return *this; }
  ~SelectionPopup();

  QWidget *get() const;
  // Takes ownership of the dialog.
  void set(QWidget *popup);
};
