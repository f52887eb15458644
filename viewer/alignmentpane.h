#pragma once

// The companion pane of the selection tool and the control-point editor:
// buttons for the align and distribute commands and the reference they
// measure against, which lives in the current tool.

#include <QFrame>

class QComboBox;
class QPushButton;
class TSelection;
class TXshLevel;

// The reference of an alignment; the index of the pane's reference entry.
enum ALIGN_METHOD {
  SELECT_AREA = 0,
  FIRST_SELECTED,
  LAST_SELECTED,
  SMALLEST_OBJECT,
  LARGEST_OBJECT,
  CAMERA_AREA
};

class AlignmentPane final : public QFrame {
  Q_OBJECT

public:
  explicit AlignmentPane(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~AlignmentPane() override;

  // The reference entries for the current tool, and the buttons' enabled
  // state from their actions (adjusted for references that cannot drive
  // every command).
  void updateButtons();

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

protected slots:
  void onLevelSwitched(TXshLevel *);
  void onToolSwitched();
  void onSelectionSwitched(TSelection *, TSelection *);
  void onAlignMethodChanged(int index);

private:
  QComboBox *m_alignMethodCB;
  QPushButton *m_alignLeftBtn, *m_alignRightBtn, *m_alignTopBtn, *m_alignBottomBtn,
      *m_alignCenterHBtn, *m_alignCenterVBtn, *m_distributeHBtn, *m_distributeVBtn;
  int m_lastLevelType = 0;
};
