#include "svncommitframerangedialog.h"

#include "kravoscene.h"
#include "svnlockframerangedialog.h"
#include "texception.h"
#include "tfilepath.h"
#include "tfilestatus.h"
#include "tsystem.h"
#include "txshlevel.h"
#include "txshsimplelevel.h"
#include "versioncontrol.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QString bareName(const TFilePath &path) { return path.withoutParentDir().getQString(); }

QString messageOf(const TException &e) { return QString::fromStdWString(e.getMessage()); }

}  // namespace

SVNCommitFrameRangeDialog::SVNCommitFrameRangeDialog(QWidget *, const QString &workingDir,
                                                     const QString &file)
    : VersionControlDialog(workingDir, tr("Version Control: Put"), 350, 150), m_file(file) {
  setObjectName("SVNCommitFrameRangeDialog");
  auto *layout = newContentLayout();
  layout->setAlignment(Qt::AlignHCenter);
  m_waitingLabel->hide();
  m_textLabel->setText(tr("Note: the file will be updated too."));
  layout->addLayout(newLabelRow());
  layout->addSpacing(10);
  layout->addLayout(newCommentRow());
  addContent(layout);

  const TFilePath level(levelPath());
  const TFilePath hook = TXshSimpleLevel::getExistingHookFile(level);
  if (!hook.isEmpty()) m_hookFileName = bareName(hook);
  m_isOVLLevel = level.getDots() == "..";

  m_commitButton = m_mainButton = newButton(tr("Put"), "commitButton");
  connect(m_commitButton, &QPushButton::clicked, this,
          &SVNCommitFrameRangeDialog::onPutButtonClicked);
  addButtonBarWidget(m_commitButton, createCancelButton());
}

SVNCommitFrameRangeDialog::~SVNCommitFrameRangeDialog() = default;

QString SVNCommitFrameRangeDialog::levelPath() const {
  return (TFilePath(m_workingDir) + TFilePath(m_file)).getQString();
}

QStringList SVNCommitFrameRangeDialog::lockTargets() const {
  QStringList targets;
  if (!m_isOVLLevel) targets << m_file;
  if (!m_hookFileName.isEmpty()) targets << m_hookFileName;
  return targets;
}

void SVNCommitFrameRangeDialog::onPutButtonClicked() {
  // The lock held from here on is given back by the close box only.
  m_commitButton->setEnabled(false);
  m_cancelButton->setEnabled(false);
  setCommentVisible(false);
  showWorking(tr("Updating file..."));
  if (m_isOVLLevel && m_hookFileName.isEmpty()) {
    onUpdateDone();
    return;
  }
  runCommand(QStringList{"update"} + pathArguments(lockTargets()), false, this,
             &SVNCommitFrameRangeDialog::onUpdateDone);
}

void SVNCommitFrameRangeDialog::onUpdateDone() {
  m_scene.reset(new KravoScene);
  try {
    m_level = m_scene->loadLevel(TFilePath(levelPath()));
  } catch (const TException &e) {
    m_level = nullptr;
    onError(messageOf(e));
    return;
  }
  if (!m_level || !m_level->getSimpleLevel()) {
    m_level = nullptr;
    onError(tr("The level %1 cannot be loaded.").arg(m_file));
    return;
  }
  m_textLabel->setText(tr("Locking file..."));
  if (m_isOVLLevel && m_hookFileName.isEmpty()) {
    onLockDone();
    return;
  }
  runCommand(QStringList{"lock"} + pathArguments(lockTargets()), false, this, [this] {
    m_lockHeld = true;
    onLockDone();
  });
}

void SVNCommitFrameRangeDialog::onLockDone() {
  m_textLabel->setText(tr("Getting frame range edit information..."));
  if (m_isOVLLevel) {
    onPropSetDone();
    return;
  }
  runCommand(QStringList{"proplist", "--xml", "-v"} + pathArguments({m_file}), true, this,
             &SVNCommitFrameRangeDialog::onPropGetDone);
}

void SVNCommitFrameRangeDialog::onPropGetDone(const QString &xmlResponse) {
  const QList<SVNPartialLock> locks = SVNPartialLockReader(xmlResponse).getPartialLock();
  if (locks.isEmpty() || locks.first().m_partialLockList.isEmpty()) {
    endWithoutRange();
    return;
  }
  m_lockInfos = locks.first().m_partialLockList;
  QList<SVNPartialLockInfo> others;
  for (const SVNPartialLockInfo &e : m_lockInfos) {
    if (FrameRangeClaims::isMine(e)) {
      m_myInfo    = e;
      m_hasMyInfo = true;
    } else
      others << e;
  }
  // Only others' claims: there is no range of this user's to put, and their
  // claims stay as they are.
  if (!m_hasMyInfo) {
    endWithoutRange();
    return;
  }
  m_textLabel->setText(tr("Updating frame range edit information..."));
  const QString path = VersionControlThread::pathArgument(m_file);
  if (others.isEmpty())
    runCommand({"propdel", "--", "partial-lock", path}, true, this,
               &SVNCommitFrameRangeDialog::onPropSetDone);
  else
    runCommand({"propset", "--", "partial-lock", FrameRangeClaims::value(others), path}, true,
               this, &SVNCommitFrameRangeDialog::onPropSetDone);
}

void SVNCommitFrameRangeDialog::endWithoutRange() {
  m_scene.reset();
  m_level = nullptr;
  showResult(tr("No frame range edited."));
  if (!m_lockHeld) return;
  m_lockHeld = false;
  runCommand(QStringList{"unlock"} + pathArguments(lockTargets()), true, this, [] {});
}

bool SVNCommitFrameRangeDialog::mergeOneFileLevel(QString &reason) {
  // A claim that starts before frame 1 or runs backwards names no frames.
  if (m_myInfo.m_from < 1 || m_myInfo.m_to < m_myInfo.m_from) {
    reason = tr("The frame range %1-%2 is not valid.").arg(m_myInfo.m_from).arg(m_myInfo.m_to);
    return false;
  }
  const TFilePath level(levelPath());
  try {
    TXshSimpleLevel *sl = m_level->getSimpleLevel();
    sl->setEditableRange(m_myInfo.m_from - 1, m_myInfo.m_to - 1,
                         m_myInfo.m_userName.toStdWString());
    m_level->setDirtyFlag(true);
    m_level->save();
  } catch (const TException &e) {
    reason = messageOf(e);
    return false;
  } catch (...) {
    reason = tr("The level %1 could not be saved.").arg(m_file);
    return false;
  }
  m_scene.reset();
  m_level = nullptr;

  // The work is in the level now: its copy goes.
  TFilePath last = TXshSimpleLevel::getTemporaryLevelPath(
      level, m_myInfo.m_userName.toStdWString(), m_myInfo.m_hostName.toStdWString(),
      m_myInfo.m_from, m_myInfo.m_to);
  if (TSystem::doesExistFileOrLevel(last)) TSystem::removeFileOrLevel(last);
  if (last.getType() == "wbn") {
    last = last.withType("qsd");
    if (TSystem::doesExistFileOrLevel(last)) TSystem::removeFileOrLevel(last);
  }
  const TFilePath hook = TXshSimpleLevel::getHookPath(last);
  if (TSystem::doesExistFileOrLevel(hook)) TSystem::removeFileOrLevel(hook);
  return true;
}

bool SVNCommitFrameRangeDialog::mergeSequenceHooks(QString &reason) {
  const TFilePath level(levelPath());
  const TFilePath folder = level.getParentDir();
  // "<level>_<user>_<host>_<from>-<to>_hooks.xml": read after the known
  // prefix, so that a "_" in a name never shifts the range.
  const QString prefix = QString::fromStdWString(level.getWideName()) + "_" +
                         VersionControl::instance()->getUserName() + "_" +
                         TSystem::getHostName() + "_";
  const QStringList xmlFiles = QDir(folder.getQString())
                                   .entryList(QStringList("*.xml"), QDir::Files | QDir::Hidden,
                                              QDir::Unsorted);
  for (const QString &name : xmlFiles) {
    if (!name.startsWith(prefix, Qt::CaseSensitive)) continue;
    QString range = name.mid(prefix.size());
    range.remove("_hooks");
    range = range.left(range.indexOf('.'));
    const QStringList ends = range.split('-');
    if (ends.size() != 2) continue;
    bool okFrom = false, okTo = false;
    const unsigned from = ends[0].toUInt(&okFrom);
    const unsigned to   = ends[1].toUInt(&okTo);
    if (!okFrom || !okTo || from < 1 || to < from) continue;
    const TFilePath hookFile = folder + TFilePath(name);
    if (!TFileStatus(hookFile).doesExist()) break;
    try {
      TXshSimpleLevel *sl = m_level->getSimpleLevel();
      sl->mergeTemporaryHookFile(from - 1, to - 1, hookFile);
      // The frame files are the user's own, edited in place: only the hook
      // file is written, never the frames locked by others.
      sl->saveHookFile();
    } catch (const TException &e) {
      reason = messageOf(e);
      return false;
    }
    TSystem::removeFileOrLevel(hookFile);
    break;
  }
  m_scene.reset();
  m_level = nullptr;
  return true;
}

void SVNCommitFrameRangeDialog::onPropSetDone() {
  m_textLabel->setText(tr("Putting changes..."));
  QString reason;
  const bool merged = m_isOVLLevel ? mergeSequenceHooks(reason) : mergeOneFileLevel(reason);
  if (!merged) {
    undoAfterFailedMerge(reason);
    return;
  }
  if (m_hookFileName.isEmpty()) {
    const TFilePath hook = TXshSimpleLevel::getHookPath(TFilePath(levelPath()));
    if (TFileStatus(hook).doesExist()) {
      m_newHookFileName = bareName(hook);
      m_textLabel->setText(tr("Adding hook file to repository..."));
      runCommand(QStringList{"add", "--parents"} + pathArguments({m_newHookFileName}), true,
                 this, &SVNCommitFrameRangeDialog::onHookFileAdded);
      return;
    }
  }
  commit();
}

void SVNCommitFrameRangeDialog::undoAfterFailedMerge(const QString &reason) {
  m_scene.reset();
  m_level = nullptr;
  const QString text = tr("The frame range could not be put: %1").arg(reason);
  auto fail          = [this, text] { onError(text); };
  if (m_isOVLLevel || m_lockInfos.isEmpty()) {
    if (!m_lockHeld) {
      fail();
      return;
    }
    m_lockHeld = false;
    runCommand(QStringList{"unlock"} + pathArguments(lockTargets()), true, this, fail);
    return;
  }
  // The claim comes back as it was read, then the lock goes.
  runCommand({"propset", "--", "partial-lock", FrameRangeClaims::value(m_lockInfos),
              VersionControlThread::pathArgument(m_file)},
             true, this, [this, fail] {
               m_lockHeld = false;
               runCommand(QStringList{"unlock"} + pathArguments(lockTargets()), true, this,
                          fail);
             });
}

void SVNCommitFrameRangeDialog::onHookFileAdded() {
  m_textLabel->setText(tr("Setting the needs-lock property to hook file..."));
  runCommand(QStringList{"propset", "svn:needs-lock", "'*'"} + pathArguments({m_newHookFileName}),
             true, this, &SVNCommitFrameRangeDialog::commit);
}

void SVNCommitFrameRangeDialog::commit() {
  m_textLabel->setText(tr("Putting changes..."));
  m_filesToCommit.clear();
  if (m_isOVLLevel) {
    const TFilePath level(levelPath());
    // Anchored: level "A" never takes the frames of "BA".
    const QString folder = QFileInfo(m_file).path();
    const QStringList frames = VersionControl::frameFiles(
        level.getParentDir().getQString(), QString::fromStdWString(level.getWideName()),
        QString::fromStdString(level.getType()));
    for (const QString &frame : frames)
      m_filesToCommit << (folder == "." ? frame : folder + "/" + frame);
  } else
    m_filesToCommit << m_file;
  if (!m_hookFileName.isEmpty())
    m_filesToCommit << m_hookFileName;
  else if (!m_newHookFileName.isEmpty())
    m_filesToCommit << m_newHookFileName;
  QStringList args{"commit", messageArgument(comment(), " commit changes.")};
  runCommand(args + pathArguments(m_filesToCommit), true, this,
             &SVNCommitFrameRangeDialog::onCommitDone);
}

void SVNCommitFrameRangeDialog::onCommitDone() {
  m_lockHeld = false;  // the commit gave the locks back
  m_waitingLabel->hide();
  finishWith(tr("Put done successfully."), QStringList(m_file));
}

void SVNCommitFrameRangeDialog::closeEvent(QCloseEvent *event) {
  if (releaseBeforeClose(event, lockTargets())) return;
  VersionControlDialog::closeEvent(event);
}
