#pragma once

// Records of the Subversion client's XML replies and the readers that make
// them. A reader parses the whole text in its constructor and never throws:
// on malformed or truncated text it keeps what it read before the fault, and
// hasError()/errorString() (of QXmlStreamReader) tell the caller about it.

#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

struct SVNStatus {
  QString m_item;
  QString m_workingRevision;
  QString m_commitRevision;
  QString m_author;
  QString m_path;
  QString m_commitDate;
  QString m_repoStatus;
  bool m_isLocked = false;
  QString m_lockOwner;
  QString m_lockHostName;
  QString m_lockComment;
  QString m_lockDate;
  bool m_isPartialLocked = false;
  bool m_isPartialEdited = false;
  unsigned int m_editFrom = 0;
  unsigned int m_editTo   = 0;
};

struct SVNLog {
  QString m_revision;
  QString m_author;
  QString m_date;
  QString m_msg;
};

struct SVNListInfo {
  QString m_kind;
  QString m_name;
};

struct SVNPartialLockInfo {
  QString m_fileName;
  QString m_userName;
  QString m_hostName;
  unsigned int m_from = 0;  // first and last frame, counted from 1
  unsigned int m_to   = 0;
};

struct SVNPartialLock {
  QString m_fileName;
  QList<SVNPartialLockInfo> m_partialLockList;
};

struct SVNRepository {
  QString m_name;
  QString m_localPath;
  QString m_repoPath;
  QString m_username;
  QString m_password;  // kept in memory only
};

class SVNStatusReader final : public QXmlStreamReader {
  QList<SVNStatus> m_status;
  QString m_data;
  QString m_currentPath;
  QString m_currentCommitRevision;
  QString m_currentAuthor;
  QString m_currentDate;
  bool m_currentIsLocked = false;
  QString m_currentLockComment;
  QString m_currentLockOwner;
  QString m_currentLockDate;

  void resetCurrent();
  void readEntry();
  void readWcStatus(const QString &item, const QString &revision);
  void readReposStatus(int recordIndex);
  void readLock(int recordIndex);
  void readCommit();
  void readUnknownElement();

public:
  explicit SVNStatusReader(const QString &xmlSVNResponse);
  QList<SVNStatus> getStatus() const { return m_status; }
};

class SVNLogReader final : public QXmlStreamReader {
  QList<SVNLog> m_log;
  QString m_data;
  QString m_currentRevision;
  QString m_currentAuthor;
  QString m_currentDate;
  QString m_currentMsg;

  void readEntry();
  void readUnknownElement();

public:
  explicit SVNLogReader(const QString &xmlSVNResponse);
  QList<SVNLog> getLog() const { return m_log; }
};

class SVNInfoReader final : public QXmlStreamReader {
  QString m_data;
  QString m_revision;
  QString m_url;

  void readEntry();
  void readUnknownElement();

public:
  explicit SVNInfoReader(const QString &xmlSVNResponse);
  QString getRevision() const { return m_revision; }
  QString getURL() const { return m_url; }
};

class SVNListReader final : public QXmlStreamReader {
  QString m_data;
  QList<SVNListInfo> m_listInfo;

  void readEntry();
  void readUnknownElement();

public:
  explicit SVNListReader(const QString &xmlSVNResponse);
  QList<SVNListInfo> getList() const { return m_listInfo; }
  // The names of the folders among the entries, in list order.
  QStringList getDirs() const;
};

class SVNPartialLockReader final : public QXmlStreamReader {
  QList<SVNPartialLock> m_partialLock;
  QString m_data;
  SVNPartialLock m_currentPartialLock;

  void readTarget();
  void readUnknownElement();

public:
  explicit SVNPartialLockReader(const QString &xmlSVNResponse);
  QList<SVNPartialLock> getPartialLock() const { return m_partialLock; }

  // The locks of a "partial-lock" value: "user@host:from:to" entries joined
  // by ";"; entries of any other shape are dropped.
  static QList<SVNPartialLockInfo> parseValue(const QString &value);
};

// Reads the text of "versioncontrol.xml": the repositories and the client's folder.
class SVNConfigReader final : public QXmlStreamReader {
  QList<SVNRepository> m_repositories;
  QString m_data;
  QString m_path;

  void readRepository();
  void readUnknownElement();

public:
  explicit SVNConfigReader(const QString &xml);
  QList<SVNRepository> getRepositories() const { return m_repositories; }
  QString getSVNPath() const { return m_path; }
};
