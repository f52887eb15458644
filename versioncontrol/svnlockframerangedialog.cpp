#include "svnlockframerangedialog.h"

#include "intlineedit.h"
#include "texception.h"
#include "tfilepath.h"
#include "tsystem.h"
#include "versioncontrol.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace FrameRangeClaims {

QString value(const QList<SVNPartialLockInfo> &entries) {
  QStringList pieces;
  for (const SVNPartialLockInfo &e : entries)
    pieces << e.m_userName + "@" + e.m_hostName + ":" + QString::number(e.m_from) + ":" +
                  QString::number(e.m_to);
  return pieces.join(";");
}

bool isMine(const SVNPartialLockInfo &entry) {
  // One host name for writing and for matching claims.
  return entry.m_userName == VersionControl::instance()->getUserName() &&
         entry.m_hostName == TSystem::getHostName();
}

bool isFree(unsigned from, unsigned to, const QList<SVNPartialLockInfo> &claims) {
  if (from > to) return false;
  for (const SVNPartialLockInfo &c : claims)
    if (from <= c.m_to && c.m_from <= to) return false;
  return true;
}

unsigned frameNumberOf(const QString &file, int index) {
  // "<level>.<number>.<type>" or "<level>_<number>.<type>": the number in the
  // name, not the place in the list, so a frame file missing on disk shifts
  // no other.
  try {
    const TFilePath path(file);
    if (path.getDots() == ".") {
      const int number = path.getFrame().getNumber();
      if (number >= 0) return unsigned(number);
    }
  } catch (const TException &) {
  }
  // Underscored names where the file-name rule reads them as plain names.
  static const QRegularExpression underscored("_([0-9]{1,4})\\.[^./]+$");
  const QRegularExpressionMatch match = underscored.match(file);
  return match.hasMatch() ? match.captured(1).toUInt() : unsigned(index + 1);
}

QList<SVNPartialLockInfo> lockedRanges(const QStringList &files, const QList<SVNStatus> &status) {
  // Paired by path: a file missing from the answer never shifts the others.
  QHash<QString, int> byPath;
  byPath.reserve(status.size());
  for (int i = 0; i < status.size(); ++i) byPath.insert(status[i].m_path, i);
  QList<SVNPartialLockInfo> result;
  SVNPartialLockInfo open;
  bool hasOwner = false;
  for (int i = 0; i < files.size(); ++i) {
    const int at = byPath.value(files[i], -1);
    if (at < 0 || !status[at].m_isLocked) continue;
    const SVNStatus &entry  = status[at];
    const unsigned position = frameNumberOf(files[i], i);
    if (!hasOwner || entry.m_lockOwner != open.m_userName) {
      if (hasOwner) result << open;
      open            = SVNPartialLockInfo();
      open.m_userName = entry.m_lockOwner;
      open.m_from     = position;
      hasOwner        = true;
    }
    open.m_to = position;
  }
  if (hasOwner) result << open;
  return result;
}

QString describe(const QList<SVNPartialLockInfo> &entries, bool withHost) {
  QStringList texts;
  for (const SVNPartialLockInfo &e : entries)
    texts << (withHost ? QObject::tr("%1 on %2 is editing frames from %3 to %4.")
                             .arg(e.m_userName, e.m_hostName)
                             .arg(e.m_from)
                             .arg(e.m_to)
                       : QObject::tr("%1 is editing frames from %2 to %3")
                             .arg(e.m_userName)
                             .arg(e.m_from)
                             .arg(e.m_to));
  return texts.join("\n\n");
}

}  // namespace FrameRangeClaims

namespace {

QStringList propListArguments(const QString &file) {
  return QStringList{"proplist", "--xml", "-v"} + VersionControlDialog::pathArguments({file});
}

QList<SVNPartialLockInfo> partialLocks(const QString &xml) {
  const QList<SVNPartialLock> locks = SVNPartialLockReader(xml).getPartialLock();
  return locks.isEmpty() ? QList<SVNPartialLockInfo>() : locks.first().m_partialLockList;
}

}  // namespace

FrameRangeEditDialog::FrameRangeEditDialog(const QString &workingDir, int frameCount)
    : VersionControlDialog(workingDir, tr("Version Control: Edit Frame Range"), 300, 220) {
  auto *layout = newContentLayout();
  layout->addLayout(newLabelRow());
  layout->addSpacing(10);

  auto *rangeRow = new QHBoxLayout;
  m_fromLabel    = new QLabel(tr("From:"));
  m_fromLabel->setMaximumWidth(60);
  m_fromLineEdit = new RkGui::IntLineEdit(nullptr, 1);
  m_fromLineEdit->setObjectName("fromLineEdit");
  m_fromLineEdit->setRange(1, std::max(1, frameCount));
  m_toLabel = new QLabel(tr("To:"));
  m_toLabel->setMaximumWidth(60);
  m_toLineEdit = new RkGui::IntLineEdit;
  m_toLineEdit->setObjectName("toLineEdit");
  m_toLineEdit->setRange(1, std::max(1, frameCount));
  m_toLineEdit->setValue(frameCount);
  rangeRow->addStretch();
  rangeRow->addWidget(m_fromLabel);
  rangeRow->addWidget(m_fromLineEdit);
  rangeRow->addWidget(m_toLabel);
  rangeRow->addWidget(m_toLineEdit);
  rangeRow->addStretch();
  layout->addLayout(rangeRow);
  layout->addLayout(newCommentRow());
  setFieldsVisible(false);
  addContent(layout);

  m_lockButton = m_mainButton = newButton(tr("Edit"), "lockButton");
  m_lockButton->hide();
  m_cancelButton = newButton(tr("Cancel"), "cancelButton");
  m_cancelButton->hide();
  addButtonBarWidget(m_lockButton, m_cancelButton);
  connect(m_fromLineEdit, &QLineEdit::textChanged, this,
          &FrameRangeEditDialog::onFromLineEditTextChanged);
  connect(m_toLineEdit, &QLineEdit::textChanged, this,
          &FrameRangeEditDialog::onToLineEditTextChanged);
}

void FrameRangeEditDialog::onFromLineEditTextChanged() { validate(); }
void FrameRangeEditDialog::onToLineEditTextChanged() { validate(); }

void FrameRangeEditDialog::validate() {
  const unsigned from = unsigned(m_fromLineEdit->getValue());
  const unsigned to   = unsigned(m_toLineEdit->getValue());
  m_fromIsValid = FrameRangeClaims::isFree(from, from, m_lockInfos);
  m_toIsValid   = FrameRangeClaims::isFree(to, to, m_lockInfos);
  // Both ends free is not enough: the range is ordered and encloses no claim.
  const bool rangeFree = FrameRangeClaims::isFree(from, to, m_lockInfos);
  const QString red    = "color: red; background-color: red;";
  m_fromLineEdit->setStyleSheet(m_fromIsValid && rangeFree ? QString() : red);
  m_toLineEdit->setStyleSheet(m_toIsValid && rangeFree ? QString() : red);
  m_lockButton->setEnabled(m_fromIsValid && m_toIsValid && rangeFree);
}

void FrameRangeEditDialog::setFieldsVisible(bool visible) {
  for (QWidget *w : std::initializer_list<QWidget *>{m_fromLabel, m_fromLineEdit, m_toLabel,
                                                     m_toLineEdit})
    w->setVisible(visible);
  setCommentVisible(visible);
}

void FrameRangeEditDialog::showClaims(bool withHost) {
  m_textLabel->setText(m_lockInfos.isEmpty() ? tr("No frame range edited.")
                                             : FrameRangeClaims::describe(m_lockInfos, withHost));
  setMinimumSize(300, m_lockInfos.isEmpty() ? 180 : 155 + 25 * m_lockInfos.size());
  m_lockButton->show();
  m_cancelButton->show();
  validate();
  m_waitingLabel->hide();
  setFieldsVisible(true);
}

void FrameRangeEditDialog::switchToCloseButton() {
  setCommentVisible(false);
  VersionControlDialog::switchToCloseButton();
}

SVNLockFrameRangeDialog::SVNLockFrameRangeDialog(QWidget *, const QString &workingDir,
                                                 const QString &file, int frameCount)
    : FrameRangeEditDialog(workingDir, frameCount), m_file(file) {
  setObjectName("SVNLockFrameRangeDialog");
  connect(m_lockButton, &QPushButton::clicked, this, &SVNLockFrameRangeDialog::onLockButtonClicked);
  connect(m_cancelButton, &QPushButton::clicked, this,
          &SVNLockFrameRangeDialog::onCancelButtonClicked);
  m_textLabel->setText(tr("Temporary Lock file..."));
  runCommand(QStringList{"lock"} + pathArguments({m_file}), false, this,
             &SVNLockFrameRangeDialog::onLockDone);
}

void SVNLockFrameRangeDialog::onLockDone() {
  if (m_hasError) return;
  m_lockHeld = true;
  m_textLabel->setText(tr("Getting frame range edit information..."));
  runCommand(propListArguments(m_file), true, this, &SVNLockFrameRangeDialog::onPropGetDone);
}

void SVNLockFrameRangeDialog::onPropGetDone(const QString &xmlResponse) {
  m_lockInfos = partialLocks(xmlResponse);
  showClaims(true);
}

void SVNLockFrameRangeDialog::onLockButtonClicked() {
  m_lockButton->setEnabled(false);
  QList<SVNPartialLockInfo> entries = m_lockInfos;
  SVNPartialLockInfo mine;
  mine.m_userName = VersionControl::instance()->getUserName();
  mine.m_hostName = TSystem::getHostName();
  mine.m_from     = unsigned(m_fromLineEdit->getValue());
  mine.m_to       = unsigned(m_toLineEdit->getValue());
  entries << mine;
  runCommand({"propset", "--", "partial-lock", FrameRangeClaims::value(entries),
              VersionControlThread::pathArgument(m_file)},
             true, this, &SVNLockFrameRangeDialog::onPropSetDone);
}

void SVNLockFrameRangeDialog::onPropSetDone() {
  QStringList args{"commit", messageArgument(comment(), " edit frame range.")};
  runCommand(args + pathArguments({m_file}), true, this, &SVNLockFrameRangeDialog::finish);
}

void SVNLockFrameRangeDialog::finish() {
  m_lockHeld = false;  // the commit gave it back
  finishAndClose(QStringList(m_file));
}

void SVNLockFrameRangeDialog::onCancelButtonClicked() {
  m_lockHeld = false;
  m_cancelButton->setEnabled(false);
  m_lockButton->setEnabled(false);
  runCommand(QStringList{"unlock"} + pathArguments({m_file}), true, this, &QDialog::close);
}

void SVNLockFrameRangeDialog::closeEvent(QCloseEvent *event) {
  if (releaseBeforeClose(event, m_file)) return;
  FrameRangeEditDialog::closeEvent(event);
}

SVNUnlockFrameRangeDialog::SVNUnlockFrameRangeDialog(QWidget *, const QString &workingDir,
                                                     const QString &file)
    : VersionControlDialog(workingDir, tr("Version Control: Unlock Frame Range"), 300, 150)
    , m_file(file) {
  setObjectName("SVNUnlockFrameRangeDialog");
  m_waitingLabel->hide();
  m_textLabel->setText(tr("Note: the file will be updated too. Are you sure ?"));
  addStatusLines();
  m_unlockButton = m_mainButton = newButton(tr("Unlock"), "unlockButton");
  connect(m_unlockButton, &QPushButton::clicked, this,
          &SVNUnlockFrameRangeDialog::onUnlockButtonClicked);
  addButtonBarWidget(m_unlockButton, createCancelButton());
}

void SVNUnlockFrameRangeDialog::onUnlockButtonClicked() {
  m_unlockButton->setEnabled(false);
  showWorking(tr("Updating file..."));
  runCommand(QStringList{"update"} + pathArguments({m_file}), false, this,
             &SVNUnlockFrameRangeDialog::onUpdateDone);
}

void SVNUnlockFrameRangeDialog::onUpdateDone() {
  m_textLabel->setText(tr("Locking file..."));
  runCommand(QStringList{"lock"} + pathArguments({m_file}), false, this,
             &SVNUnlockFrameRangeDialog::onLockDone);
}

void SVNUnlockFrameRangeDialog::onLockDone() {
  m_lockHeld = true;
  m_textLabel->setText(tr("Getting frame range edit information..."));
  runCommand(propListArguments(m_file), true, this, &SVNUnlockFrameRangeDialog::onPropGetDone);
}

void SVNUnlockFrameRangeDialog::onPropGetDone(const QString &xmlResponse) {
  m_lockInfos = partialLocks(xmlResponse);
  if (m_lockInfos.isEmpty()) {
    showResult(tr("No frame range edited."));
    // Nothing to write: the lock taken for it goes back at once.
    m_lockHeld = false;
    runCommand(QStringList{"unlock"} + pathArguments({m_file}), true, this, [] {});
    return;
  }
  QList<SVNPartialLockInfo> others;
  for (const SVNPartialLockInfo &e : m_lockInfos) {
    if (FrameRangeClaims::isMine(e))
      m_myInfo = e;
    else
      others << e;
  }
  m_textLabel->setText(tr("Updating frame range edit information..."));
  const QString path = VersionControlThread::pathArgument(m_file);
  if (others.isEmpty())
    runCommand({"propdel", "--", "partial-lock", path}, true, this,
               &SVNUnlockFrameRangeDialog::onPropSetDone);
  else
    runCommand({"propset", "--", "partial-lock", FrameRangeClaims::value(others), path}, true,
               this, &SVNUnlockFrameRangeDialog::onPropSetDone);
}

void SVNUnlockFrameRangeDialog::onPropSetDone() {
  m_textLabel->setText(tr("Putting changes..."));
  const QString message = "-m" + m_myInfo.m_userName + " on " + m_myInfo.m_hostName +
                          " unlock frames from " + QString::number(m_myInfo.m_from) + " to " +
                          QString::number(m_myInfo.m_to) + ".";
  runCommand(QStringList{"commit", message} + pathArguments({m_file}), true, this,
             &SVNUnlockFrameRangeDialog::onCommitDone);
}

void SVNUnlockFrameRangeDialog::onCommitDone() {
  m_lockHeld = false;
  finishWith(tr("Unlock done successfully."), QStringList(m_file));
}

void SVNUnlockFrameRangeDialog::closeEvent(QCloseEvent *event) {
  if (releaseBeforeClose(event, m_file)) return;
  VersionControlDialog::closeEvent(event);
}

SVNLockMultiFrameRangeDialog::SVNLockMultiFrameRangeDialog(QWidget *, const QString &workingDir,
                                                           const QStringList &files)
    : FrameRangeEditDialog(workingDir, files.size()), m_files(files) {
  setObjectName("SVNLockMultiFrameRangeDialog");
  connect(m_lockButton, &QPushButton::clicked, this,
          &SVNLockMultiFrameRangeDialog::onLockButtonClicked);
  connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  runStatus(m_files, true, false, this, &SVNLockMultiFrameRangeDialog::onStatusRetrieved);
}

void SVNLockMultiFrameRangeDialog::onStatusRetrieved(const QString &xmlResponse) {
  m_waitingLabel->hide();
  m_status    = SVNStatusReader(xmlResponse).getStatus();
  m_lockInfos = FrameRangeClaims::lockedRanges(m_files, m_status);
  showClaims(false);
}

void SVNLockMultiFrameRangeDialog::onLockButtonClicked() {
  m_lockButton->setEnabled(false);
  const int from = m_fromLineEdit->getValue();
  const int to   = m_toLineEdit->getValue();
  for (int i = 0; i < m_files.size(); ++i) {
    const unsigned number = FrameRangeClaims::frameNumberOf(m_files[i], i);
    if (number >= unsigned(std::max(from, 0)) && number <= unsigned(std::max(to, 0)))
      m_filesToLock << m_files[i];
  }
  setFieldsVisible(false);
  showWorking(tr("Editing %1 items...").arg(m_filesToLock.size()));
  QStringList args{"lock", messageArgument(comment(), " edit frame range.")};
  runCommand(args + pathArguments(m_filesToLock), true, this,
             &SVNLockMultiFrameRangeDialog::onLockDone);
}

void SVNLockMultiFrameRangeDialog::onLockDone() { finishAndClose(m_files); }

SVNUnlockMultiFrameRangeDialog::SVNUnlockMultiFrameRangeDialog(QWidget *,
                                                               const QString &workingDir,
                                                               const QStringList &files)
    : VersionControlDialog(workingDir, tr("Version Control: Unlock Frame Range"), 300, 150)
    , m_files(files) {
  setObjectName("SVNUnlockMultiFrameRangeDialog");
  m_waitingLabel->hide();
  addStatusLines();
  m_unlockButton = m_mainButton = newButton(tr("Unlock"), "unlockButton");
  m_unlockButton->hide();
  connect(m_unlockButton, &QPushButton::clicked, this,
          &SVNUnlockMultiFrameRangeDialog::onUnlockButtonClicked);
  addButtonBarWidget(m_unlockButton, createCancelButton());
  runStatus(m_files, true, false, this, &SVNUnlockMultiFrameRangeDialog::onStatusRetrieved);
}

void SVNUnlockMultiFrameRangeDialog::onStatusRetrieved(const QString &xmlResponse) {
  m_waitingLabel->hide();
  m_status = SVNStatusReader(xmlResponse).getStatus();
  const QString user = VersionControl::instance()->getUserName();
  QHash<QString, SVNStatus> byPath;
  for (const SVNStatus &s : m_status) byPath.insert(s.m_path, s);
  for (const QString &file : m_files) {
    const auto it = byPath.constFind(file);
    if (it != byPath.constEnd() && it->m_isLocked && it->m_lockOwner == user)
      m_filesToUnlock << file;
  }
  if (m_filesToUnlock.isEmpty()) {
    showResult(tr("No items to unlock."));
    return;
  }
  m_textLabel->setText(tr("%1 items to unlock.").arg(m_filesToUnlock.size()));
  m_unlockButton->show();
}

void SVNUnlockMultiFrameRangeDialog::onUnlockButtonClicked() {
  m_unlockButton->setEnabled(false);
  showWorking(tr("Unlocking %1 items...").arg(m_filesToUnlock.size()));
  runCommand(QStringList{"unlock"} + pathArguments(m_filesToUnlock), true, this,
             &SVNUnlockMultiFrameRangeDialog::onUnlockDone);
}

void SVNUnlockMultiFrameRangeDialog::onUnlockDone() { finishAndClose(m_filesToUnlock); }

FrameRangeInfoDialog::FrameRangeInfoDialog(const QString &workingDir)
    : VersionControlDialog(workingDir, tr("Version Control: Edit Info"), 300, 150) {
  beginHLayout();
  addWidgets(m_waitingLabel, m_textLabel);
  endHLayout();
  m_mainButton = newCloseButton();
  addButtonBarWidget(m_mainButton);
}

void FrameRangeInfoDialog::showClaims(const QList<SVNPartialLockInfo> &claims, bool withHost) {
  m_waitingLabel->hide();
  if (claims.isEmpty()) {
    m_textLabel->setText(tr("No frame range edited."));
    return;
  }
  m_textLabel->setText(FrameRangeClaims::describe(claims, withHost));
  setMinimumSize(300, 75 + 25 * claims.size());
}

void FrameRangeInfoDialog::showError(const QString &text) { showErrorText(text); }

SVNFrameRangeLockInfoDialog::SVNFrameRangeLockInfoDialog(QWidget *, const QString &workingDir,
                                                         const QString &file)
    : FrameRangeInfoDialog(workingDir), m_file(file) {
  setObjectName("SVNFrameRangeLockInfoDialog");
  runCommand(propListArguments(m_file), true, this, &SVNFrameRangeLockInfoDialog::onPropGetDone);
}

void SVNFrameRangeLockInfoDialog::onPropGetDone(const QString &xmlResponse) {
  showClaims(partialLocks(xmlResponse), true);
}

SVNMultiFrameRangeLockInfoDialog::SVNMultiFrameRangeLockInfoDialog(QWidget *,
                                                                   const QString &workingDir,
                                                                   const QStringList &files)
    : FrameRangeInfoDialog(workingDir), m_files(files) {
  setObjectName("SVNMultiFrameRangeLockInfoDialog");
  runStatus(m_files, true, false, this, &SVNMultiFrameRangeLockInfoDialog::onStatusRetrieved);
}

void SVNMultiFrameRangeLockInfoDialog::onStatusRetrieved(const QString &xmlResponse) {
  showClaims(FrameRangeClaims::lockedRanges(m_files, SVNStatusReader(xmlResponse).getStatus()),
             false);
}
