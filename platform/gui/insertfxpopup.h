#pragma once

// The fx browser: what can be put into the current xsheet's fx graph (every
// declared kind of effect with the presets saved for it, and the saved
// macros), inserted after the current fx or column with undo.

#include "tfx.h"

#include <QFrame>

class QTreeWidget;
class QTreeWidgetItem;
class TColumnHandle;
class TFxHandle;
class TXsheetHandle;

class InsertFxPopup final : public QFrame {
  Q_OBJECT

public:
  // What an entry of the tree stands for.
  enum { TypeRole = Qt::UserRole, PresetRole };

  explicit InsertFxPopup(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  // The handles of the application the browser works in (not owned).
  void setHandles(TXsheetHandle *xsheet, TFxHandle *fx, TColumnHandle *column);

  QTreeWidget *tree() const { return m_tree; }
  // Reads the declared kinds and the preset folder again.
  void refresh();
  // A new fx for the entry: a kind's default, or a preset or macro as saved.
  // Null, said to the user, when the file cannot be read.
  static TFxP createFx(const QTreeWidgetItem *item);

public slots:
  // Inserts the current entry's fx; false when there is nothing to insert.
  bool insertCurrent();

protected:
  void showEvent(QShowEvent *event) override;

private:
  QTreeWidget *m_tree;
  TXsheetHandle *m_xsheetHandle = nullptr;
  TFxHandle *m_fxHandle         = nullptr;
  TColumnHandle *m_columnHandle = nullptr;
};
