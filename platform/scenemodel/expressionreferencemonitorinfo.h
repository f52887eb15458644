#pragma once

// What an expression refers to: the columns and parameters whose changes
// must update it.

#include <QMap>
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

// The expression records of one xsheet, by curve. The xsheet owns it; the
// expression-reference bookkeeping fills it.
class ExpressionReferenceMonitor {
  QMap<TDoubleParam *, ExpressionReferenceMonitorInfo> m_info;

public:
  QMap<TDoubleParam *, ExpressionReferenceMonitorInfo> &info() { return m_info; }
  const QMap<TDoubleParam *, ExpressionReferenceMonitorInfo> &info() const { return m_info; }
  void clearAll() { m_info.clear(); }
};
