#include "versioncontrolmanager.h"

#include "dialogs.h"
#include "kravoscene.h"
#include "tfilepath.h"
#include "tlevelset.h"
#include "tsystem.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "versioncontrol.h"
#include "versioncontrolxmlreader.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

VersionControlManager::VersionControlManager() {
  connect(&m_thread, &VersionControlThread::error, this, &VersionControlManager::onError);
}

VersionControlManager::~VersionControlManager() { disposeLevelSet(); }

VersionControlManager *VersionControlManager::instance() {
  static VersionControlManager theInstance;
  return &theInstance;
}

bool VersionControlManager::isWritableByBits(const QString &path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
  if (st.st_uid == ::geteuid()) return st.st_mode & S_IWUSR;
  if (st.st_gid == ::getegid()) return st.st_mode & S_IWGRP;
  gid_t groups[256];
  const int count = ::getgroups(256, groups);
  for (int i = 0; i < count; ++i)
    if (groups[i] == st.st_gid) return st.st_mode & S_IWGRP;
  return st.st_mode & S_IWOTH;
}

bool VersionControlManager::getFrameRange(const QString &decodedPath, unsigned int &from,
                                          unsigned int &to) {
  const TFilePath path(decodedPath);
  const QString folder = path.getParentDir().getQString();
  const QStringList files =
      VersionControl::frameFiles(folder, QString::fromStdString(path.getName()),
                                 QString::fromStdString(path.getType()));
  int first = -1, last = -1;
  for (int j = 0; j < files.size(); ++j) {
    const QString full = QDir(folder).filePath(files[j]);
    if (full.isEmpty() || !QFileInfo(full).isAbsolute()) continue;
    // The range is one run of writable files: a read-only file after its
    // start ends it, so no read-only frame is ever made editable.
    if (isWritableByBits(full)) {
      if (first == -1)
        first = j;
      else
        last = j;
    } else if (first != -1)
      break;
  }
  if (first == -1 || last == -1) return false;
  from = unsigned(first);
  to   = unsigned(last);
  return true;
}

void VersionControlManager::disposeLevelSet() {
  if (!m_levelSet || !m_deleteLater) {
    m_deleteLater = false;
    return;
  }
  for (int i = m_levelSet->getLevelCount() - 1; i >= 0; --i)
    m_levelSet->removeLevel(m_levelSet->getLevel(i), true);
  delete m_levelSet;
  m_levelSet    = nullptr;
  m_deleteLater = false;
}

void VersionControlManager::setFrameRange(TLevelSet *levelSet, bool deleteLater) {
  if (!levelSet) return;
  if (levelSet->getLevelCount() == 0 || m_isRunning) {
    if (deleteLater && levelSet != m_levelSet) {
      for (int i = levelSet->getLevelCount() - 1; i >= 0; --i)
        levelSet->removeLevel(levelSet->getLevel(i), true);
      delete levelSet;
    }
    return;
  }
  m_levelSet    = levelSet;
  m_deleteLater = deleteLater;
  m_scene       = nullptr;

  QStringList files;
  bool checkVersionControl = false;
  for (int i = 0; i < levelSet->getLevelCount(); ++i) {
    TXshLevel *level    = levelSet->getLevel(i);
    TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr;
    if (!sl) continue;
    if (!checkVersionControl && sl->getScene()) {
      const QString folder =
          sl->getScene()->decodeFilePath(sl->getPath()).getParentDir().getQString();
      checkVersionControl = VersionControl::isFolderUnderVersionControl(folder);
      if (checkVersionControl) setVersionControlCredentials(folder);
    }
    if (!sl->isReadOnly()) continue;
    if (!m_scene) m_scene = sl->getScene();
    if (!m_scene) continue;
    const TFilePath decoded = m_scene->decodeFilePath(sl->getPath());
    const int type          = sl->getType();
    if (type == PLI_XSHLEVEL || type == KVX_XSHLEVEL)
      files.append(VersionControlThread::pathArgument(decoded.getQString()));
    else if (type == OVL_XSHLEVEL && decoded.getDots() == "..") {
      unsigned int from = 0, to = 0;
      if (getFrameRange(decoded.getQString(), from, to))
        sl->setEditableRange(from, to, VersionControl::instance()->getUserName().toStdWString());
    }
  }

  if (checkVersionControl && !files.isEmpty()) {
    QStringList args;
    args << "proplist" << "--xml" << "-v" << "--" << files;
    const QString workingFolder =
        m_scene->decodeFilePath(m_scene->getScenePath()).getParentDir().getQString();
    disconnect(&m_thread, &VersionControlThread::done, nullptr, nullptr);
    connect(&m_thread, &VersionControlThread::done, this,
            &VersionControlManager::onFrameRangeDone);
    m_thread.executeCommand(workingFolder, "svn", args, true);
    m_isRunning = true;
    return;
  }
  disposeLevelSet();
  m_levelSet = nullptr;
  m_scene    = nullptr;
}

void VersionControlManager::onFrameRangeDone(const QString &text) {
  m_isRunning = false;
  SVNPartialLockReader reader(text);
  if (reader.hasError()) {
    // A broken reply changes nothing, as a failing query would.
    onError(tr("The version control client gave an answer that cannot be read: %1")
                .arg(reader.errorString()));
    return;
  }
  const QList<SVNPartialLock> locks = reader.getPartialLock();
  bool anyLock                      = false;
  for (const SVNPartialLock &lock : locks)
    if (!lock.m_partialLockList.isEmpty()) anyLock = true;

  if (anyLock && m_levelSet && m_scene) {
    const QString hostName = TSystem::getHostName();
    for (const SVNPartialLock &lock : locks) {
      if (lock.m_partialLockList.isEmpty()) continue;
      const TFilePath lockPath(lock.m_fileName);
      TXshSimpleLevel *level = nullptr;
      for (int i = 0; i < m_levelSet->getLevelCount() && !level; ++i) {
        TXshSimpleLevel *sl = m_levelSet->getLevel(i) ? m_levelSet->getLevel(i)->getSimpleLevel()
                                                      : nullptr;
        if (sl && m_scene->decodeFilePath(sl->getPath()) == lockPath) level = sl;
      }
      if (!level) continue;
      setVersionControlCredentials(lock.m_fileName);
      const QString userName = VersionControl::instance()->getUserName();
      for (const SVNPartialLockInfo &info : lock.m_partialLockList) {
        if (info.m_userName != userName || info.m_hostName != hostName) continue;
        // A range that does not start at frame 1 or runs backwards is no range.
        if (info.m_from >= 1 && info.m_to >= info.m_from) {
          level->setEditableRange(info.m_from - 1, info.m_to - 1, info.m_userName.toStdWString());
          emit levelRangeSet(level);
        }
        break;
      }
    }
    disposeLevelSet();
  } else if (!anyLock && m_levelSet && m_deleteLater) {
    for (int i = m_levelSet->getLevelCount() - 1; i >= 0; --i) {
      TXshLevel *level = m_levelSet->getLevel(i);
      if (TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr)
        sl->clearEditableRange();
      m_levelSet->removeLevel(level, true);
    }
    delete m_levelSet;
    m_deleteLater = false;
  }
  m_levelSet = nullptr;
  m_scene    = nullptr;
}

void VersionControlManager::onError(const QString &text) {
  m_isRunning = false;
  disposeLevelSet();
  m_levelSet = nullptr;
  m_scene    = nullptr;
  RkGui::warning(text);
}
