#pragma once

// The repeat dialog: copies the selected block of cells again and again
// below itself, a number of times or up to a frame, pushing the cells
// underneath down.

#include "cellrangecommands.h"
#include "dialogs.h"
#include "tundo.h"

class QPushButton;
class QShowEvent;

namespace RkGui {
class IntLineEdit;
}

class DuplicatePopup final : public RkGui::Dialog {
  Q_OBJECT

  QPushButton *m_okBtn, *m_cancelBtn, *m_applyBtn;
  RkGui::IntLineEdit *m_countFld, *m_upToFld;
  // What the dialog itself last wrote into the fields: tells which one the
  // user edited.
  int m_count, m_upTo;

public:
  DuplicatePopup();

  // The two fields' numbers; 0 for a text that is no number.
  void getValues(int &count, int &upTo);

protected:
  void showEvent(QShowEvent *event) override;

public slots:
  void updateValues();
  void onSelectionChanged();
  void onApplyPressed();
  void onOKPressed();

private:
  void enableControls(bool enabled);
};

// Undoes a repeat: removes the rows the copies took and gives back the
// columns' loops and cell marks.
class DuplicateUndo final : public TUndo {
  int m_r0, m_c0, m_r1, m_c1;
  int m_upTo;  // last row the copies fill
  ColumnStateSnapshot m_columnState;

public:
  // Takes the loops and marks of the block's columns as they are now.
  DuplicateUndo(int r0, int c0, int r1, int c1, int upTo);

  // The first run: when the sheet refuses midway, whatever changed is given
  // back before the exception goes on.
  void apply() const;
  bool containsSoundColumn() const { return m_columnState.containsSoundColumn(); }

  void undo() const override;
  void redo() const override;
  int getSize() const override;
  QString getHistoryString() override;
  int getHistoryType() override;

private:
  bool isEmptyBlock() const { return m_c1 < m_c0 || m_r1 < m_r0; }
  void selectRows(int lastRow) const;
};
