#pragma once

// What an expression refers to: the columns and parameters whose changes
// must update it.

#include <QSet>
#include <QString>

class TDoubleParam;

class ExpressionReferenceMonitorInfo {
  QString m_name;
  bool m_ignored = false;
  QSet<int> m_colRefMap;
  QSet<TDoubleParam *> m_paramRefMap;

public:
  QString &name() { return m_name; }
  const QString &name() const { return m_name; }
  bool &ignored() { return m_ignored; }
  bool ignored() const { return m_ignored; }
  QSet<int> &colRefMap() { return m_colRefMap; }
  const QSet<int> &colRefMap() const { return m_colRefMap; }
  QSet<TDoubleParam *> &paramRefMap() { return m_paramRefMap; }
  const QSet<TDoubleParam *> &paramRefMap() const { return m_paramRefMap; }
};
