#include "svnlockinfodialog.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimeZone>

namespace {

QLabel *lockInfoValueLabel(const QString &text, const char *objectName) {
  auto *label = new QLabel(text);
  label->setObjectName(objectName);
  // Plain text: the values come from the repository, never markup.
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setWordWrap(true);
  return label;
}

}  // namespace

SVNLockInfoDialog::SVNLockInfoDialog(QWidget *parent, const SVNStatus &status)
    : RkGui::Dialog(parent, true, false, "SVNLockInfoDialog") {
  setWindowTitle(tr("Version Control: Edit Info"));
  setObjectName("SVNLockInfoDialog");
  setAttribute(Qt::WA_DeleteOnClose);

  m_userLabel    = lockInfoValueLabel(status.m_lockOwner, "lockUserLabel");
  m_hostLabel    = lockInfoValueLabel(status.m_lockHostName, "lockHostLabel");
  m_commentLabel = lockInfoValueLabel(status.m_lockComment, "lockCommentLabel");

  const QDateTime date = parseLockDate(status.m_lockDate);
  QString dateText;
  if (date.isValid()) {
    dateText = QLocale().toString(date.toLocalTime(), QLocale::ShortFormat);
    const QString age = ageText(date, QDateTime::currentDateTimeUtc());
    if (!age.isEmpty()) dateText += " (" + age + ")";
  } else
    dateText = status.m_lockDate;
  m_dateLabel = lockInfoValueLabel(dateText, "lockDateLabel");

  beginVLayout();
  addWidget(tr("Edited by:"), m_userLabel);
  addWidget(tr("Host:"), m_hostLabel);
  addWidget(tr("Comment:"), m_commentLabel);
  addWidget(tr("Date:"), m_dateLabel);
  endVLayout();

  auto *closeButton = new QPushButton(tr("Close"));
  closeButton->setObjectName("closeButton");
  closeButton->setDefault(true);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
  addButtonBarWidget(closeButton);
}

QDateTime SVNLockInfoDialog::parseLockDate(const QString &text) {
  // The fraction of the seconds is left out: Qt reads at most milliseconds.
  const QString whole = text.left(19);
  QDateTime date      = QDateTime::fromString(whole, "yyyy-MM-ddThh:mm:ss");
  if (!date.isValid()) return QDateTime();
  date.setTimeSpec(Qt::UTC);
  return date;
}

QString SVNLockInfoDialog::ageText(const QDateTime &date, const QDateTime &now) {
  if (!date.isValid() || !now.isValid()) return QString();
  const qint64 seconds = date.secsTo(now);
  if (seconds < 60) return tr("just now");
  const qint64 minutes = seconds / 60;
  if (minutes < 60) return minutes == 1 ? tr("1 minute ago") : tr("%1 minutes ago").arg(minutes);
  const qint64 hours = minutes / 60;
  if (hours < 24) return hours == 1 ? tr("1 hour ago") : tr("%1 hours ago").arg(hours);
  const qint64 days = hours / 24;
  return days == 1 ? tr("1 day ago") : tr("%1 days ago").arg(days);
}
