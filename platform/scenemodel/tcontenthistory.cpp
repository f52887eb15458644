#include "tcontenthistory.h"

#include "tsystem.h"

#include <QStringList>

void TContentHistory::modifiedNow() {
  m_entries.append({QDateTime::currentDateTime(), TSystem::getUserName()});
}

QDateTime TContentHistory::lastModified() const {
  return m_entries.isEmpty() ? QDateTime() : m_entries.last().m_time;
}

QString TContentHistory::serialize() const {
  QStringList lines;
  for (const Entry &entry : m_entries)
    lines << entry.m_time.toString("yyyy-MM-dd hh:mm:ss") + " " + entry.m_user;
  return lines.join('\n');
}
