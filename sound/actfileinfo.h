#pragma once

// An act file of an outside lip-sync program: the acts (mouth positions) it
// declares and, frame by frame, the act to show and a comment.

#include "tfilepath.h"

#include <QList>
#include <QString>

class ActFileInfo {
  QList<QString> m_actorActs;
  QList<QString> m_comments;
  QList<QString> m_actsIdentifier;
  QString m_fileName;

public:
  // Reads the file; one that cannot be opened gives no acts and no frames.
  explicit ActFileInfo(const TFilePath &path);

  int getFrameCount() const { return m_comments.size(); }
  const QList<QString> &getComments() const { return m_comments; }
  const QList<QString> &getActorActs() const { return m_actorActs; }
  const QList<QString> &getActsIdentifier() const { return m_actsIdentifier; }
  const QString &getFileName() const { return m_fileName; }
};
