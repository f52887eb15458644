#include "versioncontrolxmlreader.h"

#include <QtTest>

namespace {

QString statusEntry(const QString &path, const QString &wc, const QString &repos = QString()) {
  return "<entry path=\"" + path + "\">" + wc + repos + "</entry>";
}

QString statusDoc(const QString &entries) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<status><target path=\".\">" + entries +
         "<against revision=\"4\"/></target></status>\n";
}

QString lockXml(const QString &comment) {
  return "<lock><token>opaquelocktoken:1</token><owner>bob</owner><comment>" + comment +
         "</comment><created>2020-05-01T09:30:12.000000Z</created></lock>";
}

QString proplistDoc(const QString &targets) {
  return "<?xml version=\"1.0\"?>\n<properties>" + targets + "</properties>";
}

QString target(const QString &path, const QString &props) {
  return "<target path=\"" + path + "\">" + props + "</target>";
}

QString prop(const QString &name, const QString &value) {
  return "<property name=\"" + name + "\">" + value + "</property>";
}

}  // namespace

class TestSvnXmlReaders : public QObject {
  Q_OBJECT

private slots:
  void statusOfCommittedFile() {
    const QString xml = statusDoc(statusEntry(
        "A.pli",
        "<wc-status item=\"modified\" revision=\"3\" props=\"none\"><commit revision=\"2\">"
        "<author>alice</author><date>2020-05-01T09:30:12.000000Z</date></commit></wc-status>"));
    SVNStatusReader reader(xml);
    const QList<SVNStatus> status = reader.getStatus();
    QCOMPARE(status.size(), 1);
    QCOMPARE(status[0].m_path, QString("A.pli"));
    QCOMPARE(status[0].m_item, QString("modified"));
    QCOMPARE(status[0].m_workingRevision, QString("3"));
    QCOMPARE(status[0].m_commitRevision, QString("2"));
    QCOMPARE(status[0].m_author, QString("alice"));
    QCOMPARE(status[0].m_commitDate, QString("2020-05-01T09:30:12.000000Z"));
    QVERIFY(status[0].m_repoStatus.isEmpty());
    QVERIFY(!status[0].m_isLocked);
    QVERIFY(!status[0].m_isPartialLocked && !status[0].m_isPartialEdited);
    QCOMPARE(status[0].m_editFrom, 0u);
    QVERIFY(!reader.hasError());
  }

  void lockCommentSplit_data() {
    QTest::addColumn<bool>("inRepository");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("text");
    for (bool repo : {false, true}) {
      const char *where = repo ? "repos" : "wc";
      QTest::newRow(qPrintable(QString("%1 host and text").arg(where)))
          << repo << "studio-3:inking" << "studio-3" << "inking";
      QTest::newRow(qPrintable(QString("%1 no colon").arg(where)))
          << repo << "just text" << "" << "just text";
      QTest::newRow(qPrintable(QString("%1 two colons").arg(where)))
          << repo << "pc:a:b" << "pc" << "a:b";
    }
  }

  void lockCommentSplit() {
    QFETCH(bool, inRepository);
    QFETCH(QString, comment);
    QFETCH(QString, host);
    QFETCH(QString, text);
    const QString wc = "<wc-status item=\"normal\" revision=\"1\" props=\"none\">" +
                       (inRepository ? QString() : lockXml(comment)) + "</wc-status>";
    const QString repos = inRepository ? "<repos-status item=\"none\" props=\"none\">" +
                                             lockXml(comment) + "</repos-status>"
                                       : QString();
    SVNStatusReader reader(statusDoc(statusEntry("A.pli", wc, repos)));
    const QList<SVNStatus> status = reader.getStatus();
    QCOMPARE(status.size(), 1);
    QVERIFY(status[0].m_isLocked);
    QCOMPARE(status[0].m_lockOwner, QString("bob"));
    QCOMPARE(status[0].m_lockDate, QString("2020-05-01T09:30:12.000000Z"));
    QCOMPARE(status[0].m_lockHostName, host);
    QCOMPARE(status[0].m_lockComment, text);
  }

  void repositoryState_data() {
    QTest::addColumn<QString>("props");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("expected");
    QTest::newRow("props changed") << "modified" << "none" << "modified";
    QTest::newRow("props none") << "none" << "added" << "added";
  }

  void repositoryState() {
    QFETCH(QString, props);
    QFETCH(QString, item);
    QFETCH(QString, expected);
    const QString xml = statusDoc(statusEntry(
        "b.png", "<wc-status item=\"normal\" revision=\"1\" props=\"none\"/>",
        "<repos-status item=\"" + item + "\" props=\"" + props + "\"/>"));
    const QList<SVNStatus> status = SVNStatusReader(xml).getStatus();
    QCOMPARE(status.size(), 1);
    QCOMPARE(status[0].m_repoStatus, expected);
  }

  void unversionedEntryTakesNothingFromThePreviousOne() {
    const QString xml = statusDoc(
        statusEntry("a.pli",
                    "<wc-status item=\"normal\" revision=\"5\" props=\"none\">" + lockXml("h:c") +
                        "<commit revision=\"4\"><author>alice</author><date>d</date></commit>"
                        "</wc-status>") +
        statusEntry("new.pli", "<wc-status item=\"unversioned\" props=\"none\"/>"));
    const QList<SVNStatus> status = SVNStatusReader(xml).getStatus();
    QCOMPARE(status.size(), 2);
    QCOMPARE(status[1].m_path, QString("new.pli"));
    QCOMPARE(status[1].m_item, QString("unversioned"));
    QVERIFY(status[1].m_workingRevision.isEmpty());
    QVERIFY(status[1].m_commitRevision.isEmpty());
    QVERIFY(status[1].m_author.isEmpty());
    QVERIFY(status[1].m_commitDate.isEmpty());
    QVERIFY(!status[1].m_isLocked);
    QVERIFY(status[1].m_lockHostName.isEmpty());
  }

  void reposStatusBeforeAnyRecordChangesNothing() {
    const QString xml =
        statusDoc("<entry path=\"x\"><repos-status item=\"modified\" props=\"none\">" +
                  lockXml("h:c") + "</repos-status></entry>");
    QVERIFY(SVNStatusReader(xml).getStatus().isEmpty());
  }

  void unknownElementsAreSkippedWhole() {
    // An "entry" nested in an unknown child must not be read as an entry.
    const QString xml = statusDoc(statusEntry(
        "a", "<wc-status item=\"normal\" revision=\"1\"><extra><entry path=\"no\"/></extra>"
             "<commit revision=\"1\"><author>al</author><x><author>no</author></x></commit>"
             "</wc-status>"));
    const QList<SVNStatus> status = SVNStatusReader(xml).getStatus();
    QCOMPARE(status.size(), 1);
    QCOMPARE(status[0].m_author, QString("al"));
  }

  void log() {
    const QString xml =
        "<?xml version=\"1.0\"?><log>"
        "<logentry revision=\"7\"><author>bob</author><date>2020-05-02T10:00:00.000000Z</date>"
        "<msg>two\nlines</msg><paths><path>/x</path></paths></logentry>"
        "<logentry revision=\"6\"><date>2020-05-01T10:00:00.000000Z</date><msg></msg>"
        "</logentry></log>";
    SVNLogReader reader(xml);
    const QList<SVNLog> log = reader.getLog();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log[0].m_revision, QString("7"));
    QCOMPARE(log[0].m_author, QString("bob"));
    QCOMPARE(log[0].m_msg, QString("two\nlines"));
    QCOMPARE(log[1].m_revision, QString("6"));
    QVERIFY(log[1].m_author.isEmpty());
    QCOMPARE(log[1].m_date, QString("2020-05-01T10:00:00.000000Z"));
  }

  void info() {
    const QString xml =
        "<?xml version=\"1.0\"?><info>"
        "<entry kind=\"file\" path=\"a\" revision=\"12\"><url>file:///r/a</url>"
        "<repository><root>file:///r</root></repository></entry>"
        "<entry kind=\"file\" path=\"b\" revision=\"13\"></entry></info>";
    SVNInfoReader reader(xml);
    QCOMPARE(reader.getRevision(), QString("13"));
    QCOMPARE(reader.getURL(), QString("file:///r/a"));
  }

  void listAndDirs() {
    const QString xml =
        "<?xml version=\"1.0\"?><lists><list path=\"file:///r\">"
        "<entry kind=\"file\"><name>a.pli</name><size>3</size></entry>"
        "<entry kind=\"dir\"><name>scenes</name><commit revision=\"1\"/></entry>"
        "<entry kind=\"file\"><name>b.png</name></entry></list></lists>";
    SVNListReader reader(xml);
    QCOMPARE(reader.getList().size(), 3);
    QCOMPARE(reader.getList()[1].m_kind, QString("dir"));
    QCOMPARE(reader.getDirs(), QStringList{"scenes"});
  }

  void partialLockValue_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("expected");  // "user|host|from|to"
    QTest::newRow("two entries") << "al@pc1:3:7;bo@pc2:8:9"
                                 << QStringList{"al|pc1|3|7", "bo|pc2|8|9"};
    QTest::newRow("trailing separator") << "al@pc1:3:7;" << QStringList{"al|pc1|3|7"};
    QTest::newRow("no at") << "alpc1:3:7" << QStringList();
    QTest::newRow("two ats") << "a@l@pc1:3:7" << QStringList();
    QTest::newRow("four parts") << "al@pc1:3:7:9" << QStringList();
    QTest::newRow("first frame not a number") << "al@pc1:x:7" << QStringList{"al|pc1|0|7"};
    QTest::newRow("empty") << "" << QStringList();
  }

  void partialLockValue() {
    QFETCH(QString, value);
    QFETCH(QStringList, expected);
    const QString xml = proplistDoc(target("/w/A.pli", prop("partial-lock", value)));
    const QList<SVNPartialLock> locks = SVNPartialLockReader(xml).getPartialLock();
    QCOMPARE(locks.size(), 1);
    QCOMPARE(locks[0].m_fileName, QString("/w/A.pli"));
    QStringList got;
    for (const SVNPartialLockInfo &info : locks[0].m_partialLockList) {
      QVERIFY(info.m_fileName.isEmpty());
      got << QString("%1|%2|%3|%4").arg(info.m_userName, info.m_hostName).arg(info.m_from).arg(
                 info.m_to);
    }
    QCOMPARE(got, expected);
  }

  void partialLockTargets() {
    const QString xml = proplistDoc(
        target("/w/A.pli", prop("svn:needs-lock", "*") + prop("partial-lock", "al@pc:1:2")) +
        target("/w/B.pli", prop("svn:needs-lock", "*")) +
        target("/w/C.pli", prop("partial-lock", "bo@pc:4:4")));
    const QList<SVNPartialLock> locks = SVNPartialLockReader(xml).getPartialLock();
    QCOMPARE(locks.size(), 2);
    QCOMPARE(locks[0].m_fileName, QString("/w/A.pli"));
    QCOMPARE(locks[0].m_partialLockList.size(), 1);
    QCOMPARE(locks[1].m_fileName, QString("/w/C.pli"));
    QCOMPARE(locks[1].m_partialLockList[0].m_userName, QString("bo"));
  }

  void config() {
    const QString xml =
        "<?xml version=\"1.0\"?><versioncontrol><svnPath>/old</svnPath>"
        "<repository><name>Main</name><localPath>/w/main</localPath><user>x</user>"
        "<repoPath>file:///r/main</repoPath></repository>"
        "<repository><name>Second</name></repository><svnPath>/opt/svn/bin</svnPath>"
        "</versioncontrol>";
    SVNConfigReader reader(xml);
    QCOMPARE(reader.getSVNPath(), QString("/opt/svn/bin"));
    const QList<SVNRepository> repos = reader.getRepositories();
    QCOMPARE(repos.size(), 2);
    QCOMPARE(repos[0].m_name, QString("Main"));
    QCOMPARE(repos[0].m_localPath, QString("/w/main"));
    QCOMPARE(repos[0].m_repoPath, QString("file:///r/main"));
    QCOMPARE(repos[1].m_name, QString("Second"));
    QVERIFY(repos[1].m_localPath.isEmpty());
  }

  // Broken replies stop the reading with an error and keep the complete records.
  void brokenReplies_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("records");
    const QString okEntry = statusEntry("a", "<wc-status item=\"normal\" revision=\"1\"/>");
    QTest::newRow("status cut inside an entry")
        << "status" << statusDoc(okEntry).left(statusDoc(okEntry).indexOf("<against")) +
                           "<entry path=\"b\"><wc-status item=\"mod" << 1;
    QTest::newRow("status cut in a lock")
        << "status" << statusDoc(okEntry).left(statusDoc(okEntry).indexOf("<against")) +
                           "<entry path=\"b\"><wc-status item=\"normal\"><lock><owner>x" << 1;
    QTest::newRow("status mismatched tags") << "status" << "<status><entry path=\"a\"><wc-status "
                                                           "item=\"x\"></entry></status>" << 0;
    QTest::newRow("status garbage") << "status" << "not xml at all <<<" << 0;
    QTest::newRow("log cut") << "log"
                             << "<log><logentry revision=\"2\"><author>a</author></logentry>"
                                "<logentry revision=\"1\"><author>b" << 1;
    QTest::newRow("log bad entity") << "log" << "<log><logentry revision=\"2\"><msg>&bogus;</msg>"
                                                "</logentry></log>" << 0;
    QTest::newRow("list cut") << "list" << "<lists><list><entry kind=\"dir\"><name>s</name></entry>"
                                           "<entry kind=\"file\"><na" << 1;
    QTest::newRow("partial lock cut")
        << "lock" << proplistDoc(target("/a", prop("partial-lock", "a@b:1:2"))).left(90) << 0;
    QTest::newRow("partial lock cut after a target")
        << "lock" << proplistDoc(target("/a", prop("partial-lock", "a@b:1:2"))).chopped(13) +
                         "<target path=\"/b\"><property name=\"partial-lock\">x@y:1"
        << 1;
  }

  void brokenReplies() {
    QFETCH(QString, kind);
    QFETCH(QString, xml);
    QFETCH(int, records);
    int got      = -1;
    bool failed  = false;
    QString text;
    if (kind == "status") {
      SVNStatusReader r(xml);
      got = r.getStatus().size(), failed = r.hasError(), text = r.errorString();
    } else if (kind == "log") {
      SVNLogReader r(xml);
      got = r.getLog().size(), failed = r.hasError(), text = r.errorString();
    } else if (kind == "list") {
      SVNListReader r(xml);
      got = r.getList().size(), failed = r.hasError(), text = r.errorString();
    } else {
      SVNPartialLockReader r(xml);
      got = r.getPartialLock().size(), failed = r.hasError(), text = r.errorString();
    }
    QCOMPARE(got, records);
    QVERIFY(failed);
    QVERIFY(!text.isEmpty());
  }

  void emptyText() {
    QVERIFY(SVNStatusReader(QString()).getStatus().isEmpty());
    QVERIFY(SVNLogReader(QString()).getLog().isEmpty());
    QVERIFY(SVNInfoReader(QString()).getRevision().isEmpty());
    QVERIFY(SVNInfoReader(QString()).getURL().isEmpty());
    QVERIFY(SVNListReader(QString()).getList().isEmpty());
    QVERIFY(SVNListReader(QString()).getDirs().isEmpty());
    QVERIFY(SVNPartialLockReader(QString()).getPartialLock().isEmpty());
  }
};

QTEST_GUILESS_MAIN(TestSvnXmlReaders)
#include "tst_vc_xmlreader.moc"
