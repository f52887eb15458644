#pragma once

// The folders of a user's first start from the build tree, for tests that
// work inside their own process: the source tree's stuff folder, and the
// user's data folder inside the test's temporary folder with the shipped
// files that start-up gives it (TEnv::installShippedFiles). The root folder
// the test had comes back when the object goes. Header-only.

#include "tenv.h"
#include "tfilepath.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class FreshBuildTreeProfile {
  QString m_root;
  QByteArray m_dataHome, m_rootVariable;
  bool m_hadDataHome, m_hadRootVariable;
  QStringList m_problems;

public:
  // stuff: the source tree's stuff folder; dataHome: the folder that stands
  // for the user's ~/.local/share.
  FreshBuildTreeProfile(const QString &stuff, const QString &dataHome)
      : m_root(TEnv::getStuffDir().getQString())
      , m_dataHome(qgetenv("XDG_DATA_HOME"))
      , m_rootVariable(qgetenv(TEnv::getRootVarName().c_str()))
      , m_hadDataHome(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
      , m_hadRootVariable(qEnvironmentVariableIsSet(TEnv::getRootVarName().c_str())) {
    TEnv::setArgPathValue(TEnv::getRootVarName(), "");
    qunsetenv(TEnv::getRootVarName().c_str());
    qputenv("XDG_DATA_HOME", QDir::cleanPath(dataHome).toLocal8Bit());
    TEnv::setFallbackStuffDir(QDir::cleanPath(stuff));
    m_problems = TEnv::installShippedFiles();
  }

  ~FreshBuildTreeProfile() {
    TEnv::resetFallbackStuffDir();
    if (m_hadDataHome)
      qputenv("XDG_DATA_HOME", m_dataHome);
    else
      qunsetenv("XDG_DATA_HOME");
    if (m_hadRootVariable) qputenv(TEnv::getRootVarName().c_str(), m_rootVariable);
    if (!m_root.isEmpty() && !m_hadRootVariable)
      TEnv::setArgPathValue(TEnv::getRootVarName(), m_root.toStdString());
  }

  FreshBuildTreeProfile(const FreshBuildTreeProfile &)            = delete;
  FreshBuildTreeProfile &operator=(const FreshBuildTreeProfile &) = delete;

  // What start-up would have reported; empty when every file was copied.
  const QStringList &problems() const { return m_problems; }
};
