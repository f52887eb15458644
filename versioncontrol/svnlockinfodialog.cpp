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

QLabel *boldTitle(const QString &title) {
  auto *label = new QLabel("<b>" + title + "</b>");
  label->setTextFormat(Qt::RichText);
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

  m_dateLabel = lockInfoValueLabel(
      ageText(parseLockDate(status.m_lockDate), QDateTime::currentDateTime()), "lockDateLabel");

  beginVLayout();
  addWidget(boldTitle(tr("Edited By:")), m_userLabel);
  addWidget(boldTitle(tr("Host:")), m_hostLabel);
  addWidget(boldTitle(tr("Comment:")), m_commentLabel);
  addWidget(boldTitle(tr("Date:")), m_dateLabel);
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
  // No lock date (a file without a lock): nothing to tell.
  if (!date.isValid() || !now.isValid()) return QString();
  const qint64 days = date.toUTC().date().daysTo(now.toLocalTime().date());
  if (days != 0) return tr("%1 days ago.").arg(days);
  // Whole minutes of the clock on both sides, seconds left out.
  const QTime lockTime = QTime::fromString(date.toUTC().time().toString("hh:mm"), "hh:mm");
  const QTime nowTime  = QTime::fromString(now.toUTC().time().toString("hh:mm"), "hh:mm");
  return tr("%1 minutes ago.").arg(lockTime.secsTo(nowTime) / 60);
}
