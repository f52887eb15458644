#include "versioncontrolxmlreader.h"

namespace {

// The program's own lock comments are "<host>:<text>".
void splitLockComment(const QString &comment, QString &host, QString &text) {
  const int colon = comment.indexOf(QLatin1Char(':'));
  if (colon < 0) {
    host.clear();
    text = comment;
  } else {
    host = comment.left(colon);
    text = comment.mid(colon + 1);
  }
}

// Reads on until the end of the current element, nested ones included.
void skipElement(QXmlStreamReader &reader) {
  reader.skipCurrentElement();
}

// The element's text; nested elements are passed over.
QString elementText(QXmlStreamReader &reader) {
  return reader.readElementText(QXmlStreamReader::SkipChildElements);
}

}  // namespace

// Status ---------------------------------------------------------------------

SVNStatusReader::SVNStatusReader(const QString &xmlSVNResponse) : m_data(xmlSVNResponse) {
  addData(m_data);
  resetCurrent();
  while (!atEnd()) {
    readNext();
    if (isStartElement() && name() == QLatin1String("entry")) {
      readEntry();
      resetCurrent();
    }
  }
}

void SVNStatusReader::resetCurrent() {
  m_currentPath.clear();
  m_currentCommitRevision.clear();
  m_currentAuthor.clear();
  m_currentDate.clear();
  m_currentIsLocked = false;
  m_currentLockComment.clear();
  m_currentLockOwner.clear();
  m_currentLockDate.clear();
}

void SVNStatusReader::readEntry() {
  m_currentPath = attributes().value(QLatin1String("path")).toString();
  int record    = -1;  // this entry's record, once its "wc-status" has made it
  while (readNextStartElement()) {
    if (name() == QLatin1String("wc-status")) {
      const QXmlStreamAttributes attrs = attributes();
      readWcStatus(attrs.value(QLatin1String("item")).toString(),
                   attrs.value(QLatin1String("revision")).toString());
      if (hasError()) return;
      record = m_status.size() - 1;
    } else if (name() == QLatin1String("repos-status"))
      readReposStatus(record);
    else
      readUnknownElement();
  }
}

void SVNStatusReader::readWcStatus(const QString &item, const QString &revision) {
  while (readNextStartElement()) {
    if (name() == QLatin1String("commit"))
      readCommit();
    else if (name() == QLatin1String("lock"))
      readLock(-1);
    else
      readUnknownElement();
  }
  if (hasError()) return;
  SVNStatus s;
  s.m_item            = item;
  s.m_workingRevision = revision;
  s.m_commitRevision  = m_currentCommitRevision;
  s.m_author          = m_currentAuthor;
  s.m_path            = m_currentPath;
  s.m_commitDate      = m_currentDate;
  s.m_isLocked        = m_currentIsLocked;
  s.m_lockOwner       = m_currentLockOwner;
  s.m_lockDate        = m_currentLockDate;
  splitLockComment(m_currentLockComment, s.m_lockHostName, s.m_lockComment);
  m_status.append(s);
}

void SVNStatusReader::readCommit() {
  m_currentCommitRevision = attributes().value(QLatin1String("revision")).toString();
  while (readNextStartElement()) {
    if (name() == QLatin1String("author"))
      m_currentAuthor = elementText(*this);
    else if (name() == QLatin1String("date"))
      m_currentDate = elementText(*this);
    else
      readUnknownElement();
  }
}

void SVNStatusReader::readReposStatus(int recordIndex) {
  const QXmlStreamAttributes attrs = attributes();
  const QString props = attrs.value(QLatin1String("props")).toString();
  const QString item  = attrs.value(QLatin1String("item")).toString();
  while (readNextStartElement()) {
    if (name() == QLatin1String("lock"))
      readLock(recordIndex < 0 ? -2 : recordIndex);
    else
      readUnknownElement();
  }
  if (hasError() || recordIndex < 0) return;
  m_status[recordIndex].m_repoStatus = props != QLatin1String("none") ? props : item;
}

// recordIndex -1: the working copy's lock; >= 0: the repository's lock of
// that record; -2: a repository lock of an entry with no record, dropped.
void SVNStatusReader::readLock(int recordIndex) {
  QString owner, comment, created;
  while (readNextStartElement()) {
    if (name() == QLatin1String("owner"))
      owner = elementText(*this);
    else if (name() == QLatin1String("comment"))
      comment = elementText(*this);
    else if (name() == QLatin1String("created"))
      created = elementText(*this);
    else
      readUnknownElement();
  }
  if (hasError()) return;
  if (recordIndex == -1) {
    m_currentIsLocked    = true;
    m_currentLockOwner   = owner;
    m_currentLockComment = comment;
    m_currentLockDate    = created;
  } else if (recordIndex >= 0) {
    SVNStatus &s  = m_status[recordIndex];
    s.m_isLocked  = true;
    s.m_lockOwner = owner;
    s.m_lockDate  = created;
    splitLockComment(comment, s.m_lockHostName, s.m_lockComment);
  }
}

void SVNStatusReader::readUnknownElement() { skipElement(*this); }

// Log ------------------------------------------------------------------------

SVNLogReader::SVNLogReader(const QString &xmlSVNResponse) : m_data(xmlSVNResponse) {
  addData(m_data);
  while (!atEnd()) {
    readNext();
    if (isStartElement() && name() == QLatin1String("logentry")) readEntry();
  }
}

void SVNLogReader::readEntry() {
  m_currentAuthor.clear();
  m_currentDate.clear();
  m_currentMsg.clear();
  m_currentRevision = attributes().value(QLatin1String("revision")).toString();
  while (readNextStartElement()) {
    if (name() == QLatin1String("author"))
      m_currentAuthor = elementText(*this);
    else if (name() == QLatin1String("date"))
      m_currentDate = elementText(*this);
    else if (name() == QLatin1String("msg"))
      m_currentMsg = elementText(*this);
    else
      readUnknownElement();
  }
  if (hasError()) return;
  SVNLog log;
  log.m_revision = m_currentRevision;
  log.m_author   = m_currentAuthor;
  log.m_date     = m_currentDate;
  log.m_msg      = m_currentMsg;
  m_log.append(log);
}

void SVNLogReader::readUnknownElement() { skipElement(*this); }

// Info -----------------------------------------------------------------------

SVNInfoReader::SVNInfoReader(const QString &xmlSVNResponse) : m_data(xmlSVNResponse) {
  addData(m_data);
  while (!atEnd()) {
    readNext();
    if (isStartElement() && name() == QLatin1String("entry")) readEntry();
  }
}

void SVNInfoReader::readEntry() {
  m_revision = attributes().value(QLatin1String("revision")).toString();
  while (readNextStartElement()) {
    if (name() == QLatin1String("url"))
      m_url = elementText(*this);
    else
      readUnknownElement();
  }
}

void SVNInfoReader::readUnknownElement() { skipElement(*this); }

// List -----------------------------------------------------------------------

SVNListReader::SVNListReader(const QString &xmlSVNResponse) : m_data(xmlSVNResponse) {
  addData(m_data);
  while (!atEnd()) {
    readNext();
    if (isStartElement() && name() == QLatin1String("entry")) readEntry();
  }
}

void SVNListReader::readEntry() {
  SVNListInfo info;
  info.m_kind = attributes().value(QLatin1String("kind")).toString();
  while (readNextStartElement()) {
    if (name() == QLatin1String("name"))
      info.m_name = elementText(*this);
    else
      readUnknownElement();
  }
  if (!hasError()) m_listInfo.append(info);
}

QStringList SVNListReader::getDirs() const {
  QStringList dirs;
  for (const SVNListInfo &info : m_listInfo)
    if (info.m_kind == QLatin1String("dir")) dirs.append(info.m_name);
  return dirs;
}

void SVNListReader::readUnknownElement() { skipElement(*this); }

// Frame-range locks -------------------------------------------------------------

SVNPartialLockReader::SVNPartialLockReader(const QString &xmlSVNResponse)
    : m_data(xmlSVNResponse) {
  addData(m_data);
  while (!atEnd()) {
    readNext();
    if (isStartElement() && name() == QLatin1String("target")) readTarget();
  }
}

void SVNPartialLockReader::readTarget() {
  m_currentPartialLock            = SVNPartialLock();
  m_currentPartialLock.m_fileName = attributes().value(QLatin1String("path")).toString();
  while (readNextStartElement()) {
    if (name() == QLatin1String("property") &&
        attributes().value(QLatin1String("name")) == QLatin1String("partial-lock")) {
      const QString value = elementText(*this);
      if (hasError()) return;
      m_currentPartialLock.m_partialLockList = parseValue(value);
      m_partialLock.append(m_currentPartialLock);
    } else
      readUnknownElement();
  }
}

QList<SVNPartialLockInfo> SVNPartialLockReader::parseValue(const QString &value) {
  QList<SVNPartialLockInfo> locks;
  const QStringList entries = value.split(QLatin1Char(';'));
  for (const QString &entry : entries) {
    const QStringList parts = entry.split(QLatin1Char(':'));
    if (parts.size() != 3) continue;
    const QStringList who = parts[0].split(QLatin1Char('@'));
    if (who.size() != 2) continue;
    SVNPartialLockInfo info;
    info.m_userName = who[0];
    info.m_hostName = who[1];
    info.m_from     = parts[1].toUInt();  // not a number: 0
    info.m_to       = parts[2].toUInt();
    locks.append(info);
  }
  return locks;
}

void SVNPartialLockReader::readUnknownElement() { skipElement(*this); }

// Configuration ----------------------------------------------------------------

SVNConfigReader::SVNConfigReader(const QString &xml) : m_data(xml) {
  addData(m_data);
  while (!atEnd()) {
    readNext();
    if (!isStartElement()) continue;
    if (name() == QLatin1String("repository"))
      readRepository();
    else if (name() == QLatin1String("svnPath"))
      m_path = elementText(*this);
  }
}

void SVNConfigReader::readRepository() {
  SVNRepository repo;
  while (readNextStartElement()) {
    if (name() == QLatin1String("name"))
      repo.m_name = elementText(*this);
    else if (name() == QLatin1String("localPath"))
      repo.m_localPath = elementText(*this);
    else if (name() == QLatin1String("repoPath"))
      repo.m_repoPath = elementText(*this);
    else if (name() == QLatin1String("username"))
      // Who the user is in this repository; a password is never read here.
      repo.m_username = elementText(*this);
    else
      readUnknownElement();
  }
  if (hasError()) return;
  m_repositories.append(repo);  // the front end adds the credentials
}

void SVNConfigReader::readUnknownElement() { skipElement(*this); }
