#pragma once

// When and by whom a scene or a level was modified: one entry a save, the
// newest last. Kept in memory with the document it belongs to.

#include <QDateTime>
#include <QList>
#include <QString>

class TContentHistory {
public:
  struct Entry {
    QDateTime m_time;
    QString m_user;
  };

  explicit TContentHistory(bool isLevel = false) : m_isLevel(isLevel) {}

  bool isLevel() const { return m_isLevel; }
  // Records a modification at the current time by the current user.
  void modifiedNow();
  const QList<Entry> &entries() const { return m_entries; }
  // Empty when never modified.
  QDateTime lastModified() const;
  // One line an entry: "yyyy-MM-dd hh:mm:ss user".
  QString serialize() const;

private:
  bool m_isLevel;
  QList<Entry> m_entries;
};
