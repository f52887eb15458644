#pragma once

// The preference store. Only the types other records need are declared so
// far; the store itself grows here.

#include "levelproperties.h"
#include "preferencesitem.h"

#include <QObject>
#include <QRegExp>
#include <QString>

class Preferences final : public QObject {
  Q_OBJECT

public:
  // A rule giving the options of the levels whose path matches.
  struct LevelFormat {
    QString m_name;
    QRegExp m_pathFormat;
    LevelOptions m_options;
    int m_priority;

    explicit LevelFormat(const QString &name = QString())
        : m_name(name), m_pathFormat(".*", Qt::CaseInsensitive), m_priority(1) {}
  };

private:
  Preferences();
  ~Preferences() override;
};
