// The Edit Info window of a locked file: the lock's holder, host, comment
// and date with its age, shown as plain text; it runs no command.

#include "svnlockinfodialog.h"
#include "versioncontrolxmlreader.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <ctime>

class TestVcLockInfo : public QObject {
  Q_OBJECT

  static QString labelText(QWidget *dialog, const char *name) {
    auto *label = dialog->findChild<QLabel *>(name);
    return label ? label->text() : QString("<missing %1>").arg(name);
  }

private slots:
  // Days are counted on the local calendar: the same one on every machine.
  void initTestCase() {
    qputenv("TZ", "UTC");
    tzset();
  }

  // A status answer's lock, read by the status reader, as the window shows it.
  void showsTheLockOfAStatusAnswer() {
    const QString xml =
        "<?xml version=\"1.0\"?><status><target path=\".\">"
        "<entry path=\"walk.pli\"><wc-status item=\"normal\" revision=\"4\" props=\"none\">"
        "<commit revision=\"4\"><author>bob</author><date>2026-01-02T03:04:05.0Z</date></commit>"
        "<lock><token>opaquelocktoken:1</token><owner>bob</owner>"
        "<comment>studio-7:&lt;b&gt;fixing&lt;/b&gt; the walk</comment>"
        "<created>2026-05-04T10:20:30.123456Z</created></lock></wc-status></entry>"
        "</target></status>";
    const QList<SVNStatus> status = SVNStatusReader(xml).getStatus();
    QCOMPARE(status.size(), 1);

    SVNLockInfoDialog dialog(nullptr, status[0]);
    QCOMPARE(dialog.windowTitle(), QString("Version Control: Edit Info"));
    QCOMPARE(labelText(&dialog, "lockUserLabel"), QString("bob"));
    QCOMPARE(labelText(&dialog, "lockHostLabel"), QString("studio-7"));
    QCOMPARE(labelText(&dialog, "lockCommentLabel"), QString("<b>fixing</b> the walk"));
    QCOMPARE(dialog.findChild<QLabel *>("lockCommentLabel")->textFormat(), Qt::PlainText);
    const QString date = labelText(&dialog, "lockDateLabel");
    QVERIFY2(date.endsWith(" days ago.") || date.endsWith(" minutes ago."), qPrintable(date));
  }

  void closeButtonClosesTheWindow() {
    SVNStatus status;
    status.m_lockOwner = "bob";
    auto *dialog       = new SVNLockInfoDialog(nullptr, status);
    QPointer<SVNLockInfoDialog> guard(dialog);
    dialog->show();
    auto *close = dialog->findChild<QPushButton *>("closeButton");
    QVERIFY(close);
    close->click();
    QTRY_VERIFY(guard.isNull());  // deletes itself when closed
  }

  void lockDates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("client form") << "2026-05-04T10:20:30.123456Z"
                                 << QDateTime(QDate(2026, 5, 4), QTime(10, 20, 30), Qt::UTC);
    QTest::newRow("no fraction") << "2026-05-04T10:20:30Z"
                                 << QDateTime(QDate(2026, 5, 4), QTime(10, 20, 30), Qt::UTC);
    QTest::newRow("empty") << "" << QDateTime();
    QTest::newRow("not a date") << "yesterday" << QDateTime();
  }

  void lockDates() {
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const QDateTime date = SVNLockInfoDialog::parseLockDate(text);
    QCOMPARE(date.isValid(), expected.isValid());
    if (expected.isValid()) QCOMPARE(date.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
  }

  void ages_data() {
    QTest::addColumn<QDateTime>("lock");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");
    const QDate day(2026, 5, 4);
    QTest::newRow("three days") << QDateTime(day, QTime(12, 0), Qt::UTC)
                                << QDateTime(day.addDays(3), QTime(12, 0), Qt::UTC) << "3 days ago.";
    QTest::newRow("same day") << QDateTime(day, QTime(9, 15, 40), Qt::UTC)
                              << QDateTime(day, QTime(9, 40, 10), Qt::UTC) << "25 minutes ago.";
    QTest::newRow("seconds left out") << QDateTime(day, QTime(10, 0, 50), Qt::UTC)
                                      << QDateTime(day, QTime(10, 1, 20), Qt::UTC)
                                      << "1 minutes ago.";
    QTest::newRow("no lock") << QDateTime() << QDateTime(day, QTime(10, 0), Qt::UTC) << QString();
  }

  void ages() {
    QFETCH(QDateTime, lock);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    QCOMPARE(SVNLockInfoDialog::ageText(lock, now), expected);
  }
};

QTEST_MAIN(TestVcLockInfo)
#include "tst_vclockinfo.moc"
