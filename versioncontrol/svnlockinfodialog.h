#pragma once

// The "Version Control: Edit Info" window of one locked file: who holds the
// lock, on which computer, the lock's comment and when it was taken. It only
// shows what a status answer said; it runs no command.

#include "dialogs.h"
#include "versioncontrolxmlreader.h"

#include <QDateTime>
#include <QString>

class QLabel;

class SVNLockInfoDialog final : public RkGui::Dialog {
  Q_OBJECT

public:
  SVNLockInfoDialog(QWidget *parent, const SVNStatus &status);

  // The lock date as the client writes it ("2026-05-04T10:20:30.123456Z"),
  // read as UTC; invalid when it is not such a date.
  static QDateTime parseLockDate(const QString &text);
  // How long ago date was, seen at now: "3 days ago." on another day,
  // "25 minutes ago." on the same day; empty for an invalid date.
  static QString ageText(const QDateTime &date, const QDateTime &now);

private:
  QLabel *m_userLabel;
  QLabel *m_hostLabel;
  QLabel *m_commentLabel;
  QLabel *m_dateLabel;
};
