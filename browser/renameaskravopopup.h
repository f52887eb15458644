#pragma once

// The rename dialog of a file or numbered image sequence: the new name and
// whether to copy instead of moving. It returns accepted only with a valid,
// changed name that the system does not keep for itself.

#include "dialogs.h"

#include <QString>

class QCheckBox;
class QPushButton;

namespace RkGui {
class LineEdit;
}

class RenameAsKravoPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  // frames is the sequence's frame count; -1 for a single file.
  RenameAsKravoPopup(const QString &name, int frames);
  ~RenameAsKravoPopup() override;

  QString getName() const;
  bool doCreatecopy() const;

public slots:
  void onOk();

private:
  QPushButton *m_okBtn     = nullptr;
  QPushButton *m_cancelBtn = nullptr;
  RkGui::LineEdit *m_name  = nullptr;
  QCheckBox *m_createCopy  = nullptr;
  QString m_origName;
  int m_frames = -1;
};
