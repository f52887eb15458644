#include "overwritepopup.h"

#include "filenamecheck.h"
#include "tapp.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>

OverwriteDialog::OverwriteDialog()
    : Dialog(TApp::instance()->getMainWindow(), true, true, "OverwriteDialog") {
  setWindowTitle(tr("Warning!"));
  setModal(true);
  m_label     = new QLabel(this);
  m_keep      = new QRadioButton(tr("Keep the old one"), this);
  m_overwrite = new QRadioButton(tr("Overwrite"), this);
  m_rename    = new QRadioButton(tr("Rename the new one:"), this);
  m_newName   = new QLineEdit(this);
  m_keep->setObjectName("OverwriteKeep");
  m_overwrite->setObjectName("OverwriteOverwrite");
  m_rename->setObjectName("OverwriteRename");
  m_newName->setObjectName("OverwriteNewName");
  QButtonGroup *group = new QButtonGroup(this);
  group->addButton(m_keep);
  group->addButton(m_overwrite);
  group->addButton(m_rename);

  beginVLayout();
  addWidget(m_label, false);
  addWidget(m_keep, false);
  addWidget(m_overwrite, false);
  QHBoxLayout *renameRow = new QHBoxLayout();
  renameRow->addWidget(m_rename);
  renameRow->addWidget(m_newName, 1);
  addLayout(renameRow, false);
  endVLayout();
  connect(m_newName, &QLineEdit::textEdited, this, [this]() { m_rename->setChecked(true); });

  m_apply            = new QPushButton(tr("Apply"), this);
  m_applyToAllButton = new QPushButton(tr("Apply to All"), this);
  m_cancel           = new QPushButton(tr("Cancel"), this);
  m_apply->setObjectName("OverwriteApply");
  m_applyToAllButton->setObjectName("OverwriteApplyToAll");
  m_apply->setDefault(true);
  connect(m_apply, &QPushButton::clicked, this, [this]() { done(1); });
  connect(m_applyToAllButton, &QPushButton::clicked, this, [this]() { done(2); });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(m_apply, m_applyToAllButton, m_cancel);
}

bool OverwriteDialog::isLevelName(const TFilePath &path, const std::wstring &name) {
  return path.withName(name).getWideName() == name;
}

TFilePath OverwriteDialog::freePath(const TFilePath &path, const ExistsFunc &exists) {
  // "<name>_<n>" would read as frame n of the level <name>: the number is
  // glued to the name instead.
  std::wstring name = path.getWideName();
  if (!isLevelName(path, name + L"1")) name += L"x";
  for (int n = 1;; ++n) {
    const TFilePath candidate = path.withName(name + std::to_wstring(n));
    if (!exists(candidate)) return candidate;
  }
}

QString OverwriteDialog::notALevelNameMessage(const QString &name) {
  return tr("\"%1\" reads as a frame of another level: please choose another name.").arg(name);
}

OverwriteDialog::Resolution OverwriteDialog::execute(TFilePath &path, const ExistsFunc &exists,
                                                     Resolution acceptedRes, Flags flags) {
  if (m_applyToAll != CANCELED && (m_applyToAll & acceptedRes)) {
    if (m_applyToAll == RENAME) path = freePath(path, exists);
    return m_applyToAll;
  }
  bool toAll = false;
  const Resolution res =
      ask(exists.conflictString(path), path, exists, acceptedRes, flags, &toAll);
  if (toAll && res != CANCELED && (flags & APPLY_TO_ALL_FLAG)) m_applyToAll = res;
  return res;
}

OverwriteDialog::Resolution OverwriteDialog::ask(const QString &firstText, TFilePath &path,
                                                 const ExistsFunc &exists,
                                                 Resolution acceptedRes, Flags flags,
                                                 bool *toAll) {
  QString text = firstText;
  // A rename to a name that is taken, or not a file name, asks again.
  for (;;) {
    const TFilePath proposed = freePath(path, exists);
    m_label->setText(text);
    m_keep->setVisible(acceptedRes & KEEP_OLD);
    m_overwrite->setVisible(acceptedRes & OVERWRITE);
    m_rename->setVisible(acceptedRes & RENAME);
    m_newName->setVisible(acceptedRes & RENAME);
    m_newName->setText(QString::fromStdWString(proposed.getWideName()));
    for (QRadioButton *choice : {m_keep, m_overwrite, m_rename})
      if (!choice->isHidden()) {
        choice->setChecked(true);
        break;
      }
    m_applyToAllButton->setVisible(flags & APPLY_TO_ALL_FLAG);

    int chosen = CANCELED;
    QString newName;
    RkGui::ScriptedAnswers::Answer answer;
    if (RkGui::ScriptedAnswers::take(text, &answer)) {
      // A text answer renames to that name.
      chosen  = answer.text.isNull() ? answer.button : int(RENAME);
      *toAll  = answer.checked;
      newName = answer.text;
    } else if (!RkGui::ScriptedAnswers::isInteractive()) {
      qWarning().noquote() << "Unanswered question (counted as cancelled):" << text;
      return CANCELED;
    } else {
      const int button = Dialog::exec();
      if (button != 1 && button != 2) return CANCELED;
      *toAll  = button == 2;
      chosen  = m_keep->isChecked() ? KEEP_OLD : m_overwrite->isChecked() ? OVERWRITE : RENAME;
      newName = m_newName->text();
    }
    if ((chosen != KEEP_OLD && chosen != OVERWRITE && chosen != RENAME) || !(chosen & acceptedRes))
      return CANCELED;
    if (chosen != RENAME) return Resolution(chosen);

    if (newName.isEmpty()) {
      path = proposed;
      return RENAME;
    }
    if (!isValidFileName_message(newName) || isReservedFileName_message(newName)) continue;
    if (!isLevelName(path, newName.toStdWString())) {
      RkGui::error(notALevelNameMessage(newName));
      continue;
    }
    const TFilePath renamed = path.withName(newName.toStdWString());
    if (!exists(renamed)) {
      path = renamed;
      return RENAME;
    }
    text = exists.conflictString(renamed);
  }
}
