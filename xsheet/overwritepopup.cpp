#include "overwritepopup.h"

#include "filenamecheck.h"
#include "kravoscene.h"
#include "lineedit.h"
#include "tapp.h"
#include "tsystem.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCursor>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>

// DecodeFileExistsFunc ------------------------------------------------------

QString OverwriteDialog::DecodeFileExistsFunc::conflictString(const TFilePath &path) const {
  return QObject::tr("File \"%1\" already exists.\nWhat do you want to do?")
      .arg(toQString(path));
}

bool OverwriteDialog::DecodeFileExistsFunc::operator()(const TFilePath &path) const {
  return TSystem::doesExistFileOrLevel(m_scene->decodeFilePath(path));
}

// OverwriteDialog -----------------------------------------------------------

OverwriteDialog::OverwriteDialog()
    : Dialog(TApp::instance()->getMainWindow(), true, true, "OverwriteDialog") {
  setWindowTitle(tr("Warning!"));
  setModal(true);

  m_label     = new QLabel(this);
  m_keep      = new QRadioButton(tr("Keep existing file"), this);
  m_overwrite = new QRadioButton(tr("Overwrite the existing file with the new one"), this);
  m_rename    = new QRadioButton(tr("Rename the new file adding the suffix"), this);
  m_suffix    = new RkGui::LineEdit("_1", this);
  m_suffix->setFixedWidth(25);
  m_suffix->setEnabled(false);
  m_keep->setObjectName("OverwriteKeep");
  m_overwrite->setObjectName("OverwriteOverwrite");
  m_rename->setObjectName("OverwriteRename");
  m_suffix->setObjectName("OverwriteSuffix");

  QButtonGroup *group = new QButtonGroup(this);
  group->setExclusive(true);
  group->addButton(m_keep, KEEP_OLD);
  group->addButton(m_overwrite, OVERWRITE);
  group->addButton(m_rename, RENAME);
  connect(group, SIGNAL(buttonClicked(int)), this, SLOT(onButtonClicked(int)));

  beginVLayout();
  addWidget(m_label, false);
  addWidget(m_keep, false);
  addWidget(m_overwrite, false);
  QHBoxLayout *renameRow = new QHBoxLayout();
  renameRow->setMargin(0);
  renameRow->setSpacing(0);
  renameRow->addWidget(m_rename, 0, Qt::AlignLeft);
  renameRow->addWidget(m_suffix, 0, Qt::AlignLeft);
  renameRow->addStretch(1);
  addLayout(renameRow, false);
  endVLayout();

  m_okBtn      = new QPushButton(tr("Apply"), this);
  m_okToAllBtn = new QPushButton(tr("Apply to All"), this);
  m_cancelBtn  = new QPushButton(tr("Cancel"), this);
  m_okBtn->setObjectName("OverwriteApply");
  m_okToAllBtn->setObjectName("OverwriteApplyToAll");
  m_cancelBtn->setObjectName("OverwriteCancel");
  m_okBtn->setDefault(true);
  connect(m_okBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_okToAllBtn, &QPushButton::clicked, this, &OverwriteDialog::applyToAll);
  connect(m_cancelBtn, &QPushButton::clicked, this, &OverwriteDialog::cancel);
  addButtonBarWidget(m_okBtn, m_okToAllBtn, m_cancelBtn);

  reset();
  m_keep->setChecked(true);
}

void OverwriteDialog::reset() {
  m_choice        = KEEP_OLD;
  m_applyToAll    = false;
  m_cancelPressed = false;
}

void OverwriteDialog::applyToAll() {
  m_applyToAll = true;
  accept();
}

void OverwriteDialog::cancel() {
  m_cancelPressed = true;
  reject();
}

void OverwriteDialog::onButtonClicked(int) { updateSuffixField(); }

void OverwriteDialog::updateSuffixField() { m_suffix->setEnabled(m_rename->isChecked()); }

std::wstring OverwriteDialog::getSuffix() const { return m_suffix->text().toStdWString(); }

TFilePath OverwriteDialog::addSuffix(const TFilePath &path) const {
  return path.withName(path.getWideName() + getSuffix());
}

std::wstring OverwriteDialog::fileNameOf(const TFilePath &path) {
  if (path.isLevelName()) return path.getWideName();
  // Taken as written: "a_1.png" names the file a_1, not frame 1 of a.
  std::wstring name = path.withoutParentDir().getWideString();
  const std::string type = path.getUndottedType();
  if (!type.empty()) name.resize(name.size() - type.size() - 1);
  return name;
}

void OverwriteDialog::findFreeSuffix(const TFilePath &path,
                                     const std::function<bool(const TFilePath &)> &taken) {
  // The first test is made with the suffix the user left last time.
  for (int n = 1; taken(addSuffix(path)); ++n) {
    m_suffix->setText(QString("_%1").arg(n));
    // A name that cannot be made free this way stops somewhere.
    if (n > 100000) break;
  }
}

bool OverwriteDialog::ask() {
  RkGui::ScriptedAnswers::Answer answer;
  if (RkGui::ScriptedAnswers::take(m_label->text(), &answer)) {
    QRadioButton *chosen = nullptr;
    if (!answer.text.isNull()) {
      chosen = m_rename;
      m_suffix->setText(answer.text);
    } else if (answer.button == KEEP_OLD)
      chosen = m_keep;
    else if (answer.button == OVERWRITE)
      chosen = m_overwrite;
    else if (answer.button == RENAME)
      chosen = m_rename;
    // A choice the question does not show cannot be answered.
    if (!chosen || chosen->isHidden()) {
      m_cancelPressed = true;
      return false;
    }
    chosen->setChecked(true);
    updateSuffixField();
    if (answer.checked && !m_okToAllBtn->isHidden()) m_applyToAll = true;
    return true;
  }
  if (!RkGui::ScriptedAnswers::isInteractive()) {
    qWarning().noquote() << "Unanswered question (counted as cancelled):" << m_label->text();
    m_cancelPressed = true;
    return false;
  }
  updateSuffixField();
  raise();
  const int result = Dialog::exec();
  // Closing the window is "Cancel": nothing the question offers is applied
  // without the user choosing it.
  if (result != QDialog::Accepted) {
    m_cancelPressed = true;
    return false;
  }
  return true;
}

// The generic form -----------------------------------------------------------

OverwriteDialog::Resolution OverwriteDialog::execute(TFilePath &filePath,
                                                     const ExistsFunc &exists,
                                                     Resolution acceptedRes, Flags flags) {
  TFilePath writePath = filePath;

  // An answer given to all: asked again only for a rename whose name is taken.
  if (m_applyToAll && (m_choice & acceptedRes)) {
    if (m_choice == KEEP_OLD || m_choice == OVERWRITE) return m_choice;
    if (m_choice == RENAME) {
      writePath = addSuffix(writePath);
      if (!exists(writePath)) {
        filePath = writePath;
        return m_choice;
      }
    }
  }

  reset();
  if (acceptedRes & RENAME)
    findFreeSuffix(filePath, [&exists](const TFilePath &p) { return exists(p); });

  m_overwrite->setVisible(acceptedRes & OVERWRITE);
  m_keep->setVisible(acceptedRes & KEEP_OLD);
  m_rename->setVisible(acceptedRes & RENAME);
  m_suffix->setVisible(acceptedRes & RENAME);
  m_okToAllBtn->setVisible(flags & APPLY_TO_ALL_FLAG);

  // The choice left last time, unless it is not offered now.
  QRadioButton *checked = m_keep->isChecked()        ? m_keep
                          : m_overwrite->isChecked() ? m_overwrite
                          : m_rename->isChecked()    ? m_rename
                                                     : nullptr;
  if (checked && checked->isHidden()) {
    for (QRadioButton *choice : {m_keep, m_overwrite, m_rename})
      if (!choice->isHidden()) {
        choice->setChecked(true);
        break;
      }
  }
  updateSuffixField();

  for (;;) {
    m_label->setText(exists.conflictString(writePath));
    if (!ask()) {
      m_choice = CANCELED;
      return CANCELED;
    }
    if (m_overwrite->isChecked()) {
      m_choice = OVERWRITE;
      break;
    }
    if (!m_rename->isChecked()) {
      m_choice = KEEP_OLD;
      break;
    }
    m_choice  = RENAME;
    writePath = addSuffix(filePath);
    const QString newName = QString::fromStdWString(fileNameOf(writePath));
    if (!isValidFileName_message(newName) || isReservedFileName_message(newName)) {
      writePath = filePath;
      continue;
    }
    if (!exists(writePath)) break;
  }
  filePath = writePath;
  return m_choice;
}

// The scene form -------------------------------------------------------------

std::wstring OverwriteDialog::execute(KravoScene *scene, const TFilePath &srcLevelPath,
                                      bool multiload) {
  auto taken = [scene](const TFilePath &path) {
    return TSystem::doesExistFileOrLevel(scene->decodeFilePath(path));
  };
  // A warning starts the question again with the same arguments.
  for (;;) {
    TFilePath levelPath = srcLevelPath;
    if (!taken(levelPath)) return fileNameOf(levelPath);

    if (m_applyToAll) {
      if (m_choice != RENAME) return fileNameOf(levelPath);
      levelPath = addSuffix(levelPath);
      if (!taken(levelPath)) return fileNameOf(levelPath);
    }

    // The user knows the file by where it is, not by the project's codes.
    m_label->setText(tr("File %1 already exists.\nWhat do you want to do?")
                         .arg(toQString(scene->decodeFilePath(levelPath))));
    findFreeSuffix(srcLevelPath, taken);
    m_okToAllBtn->setVisible(multiload);

    // Over a busy cursor the question needs the arrow.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool answered = ask();
    QApplication::restoreOverrideCursor();
    if (!answered) return fileNameOf(levelPath);

    if (m_rename->isChecked()) {
      if (m_suffix->text().isEmpty()) {
        RkGui::warning(tr("The suffix field is empty. Please specify a suffix."));
        continue;
      }
      levelPath = addSuffix(srcLevelPath);
      const QString newName = QString::fromStdWString(fileNameOf(levelPath));
      if (!isValidFileName_message(newName) || isReservedFileName_message(newName)) continue;
      if (taken(levelPath)) {
        RkGui::warning(tr("File %1 exists as well; please choose a different suffix.")
                           .arg(toQString(scene->decodeFilePath(levelPath))));
        continue;
      }
      m_choice = RENAME;
    } else
      m_choice = m_overwrite->isChecked() ? OVERWRITE : KEEP_OLD;
    return fileNameOf(levelPath);
  }
}

// Level names -----------------------------------------------------------------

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
