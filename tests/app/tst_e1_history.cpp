// The per-day file history and its file.

#include "history.h"
#include "tenv.h"

#include <QDate>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

class HistoryTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  History *history() const { return History::instance(); }
  QString filePath() const { return QDir(TEnv::getProfileDir()).filePath("file_history.txt"); }

  static QByteArray line(const QDate &date, const QString &path) {
    return QString("%1 %2 %3 %4\n")
        .arg(date.day())
        .arg(date.month())
        .arg(date.year())
        .arg(path)
        .toUtf8();
  }

  void write(const QByteArray &contents) {
    QFile file(filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    history()->load();
  }

  QByteArray contents() const {
    QFile file(filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  static QStringList files(const History::Day *day) {
    std::vector<TFilePath> paths;
    day->getFiles(paths);
    QStringList list;
    for (const TFilePath &path : paths) list << path.getQString();
    return list;
  }

  QList<QDate> dates() const {
    QList<QDate> list;
    for (int i = 0; i < history()->getDayCount(); ++i) list << history()->getDay(i)->m_timeStamp;
    return list;
  }

  // Days of use ending yesterday, oldest first.
  static QByteArray pastDays(int count, QList<QDate> *days) {
    QByteArray text;
    for (int i = count; i >= 1; --i) {
      const QDate date = QDate::currentDate().addDays(-i);
      days->append(date);
      text += line(date, QString("/work/day%1.zmr").arg(i));
    }
    return text;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    TEnv::setProfileDir(m_dir.filePath("profile"));
    QVERIFY(QDir().mkpath(TEnv::getProfileDir()));
  }

  void init() { write(QByteArray()); }

  void aFileIsRecordedOncePerDay() {
    history()->addItem(TFilePath("/work/b.zmr"));
    history()->addItem(TFilePath("/work/a.pli"));
    history()->addItem(TFilePath("/work/b.zmr"));
    QCOMPARE(history()->getDayCount(), 1);
    const QDate today = QDate::currentDate();
    QCOMPARE(contents(), line(today, "/work/a.pli") + line(today, "/work/b.zmr"));
    history()->load();
    QCOMPARE(files(history()->getDay(today)), QStringList({"/work/a.pli", "/work/b.zmr"}));
  }

  // A new day beyond the seventh pushes out only the oldest; loading keeps
  // every day the file holds.
  void aNewDayPushesTheOldestOut_data() {
    QTest::addColumn<int>("pastCount");
    QTest::addColumn<int>("kept");
    QTest::newRow("seven days before") << 7 << 7;
    QTest::newRow("ten days before") << 10 << 10;
    QTest::newRow("three days before") << 3 << 4;
  }

  void aNewDayPushesTheOldestOut() {
    QFETCH(int, pastCount);
    QFETCH(int, kept);
    QList<QDate> days;
    write(pastDays(pastCount, &days));
    QCOMPARE(dates(), days);

    history()->addItem(TFilePath("/work/today.zmr"));
    days.append(QDate::currentDate());
    while (days.size() > kept) days.removeFirst();
    QCOMPARE(dates(), days);

    history()->load();
    QCOMPARE(dates(), days);
    QCOMPARE(files(history()->getDay(QDate::currentDate())), QStringList{"/work/today.zmr"});
  }

  void linesAreGroupedByDate() {
    const QDate a(2023, 12, 31), b(2024, 1, 2), c(2024, 2, 1);
    write(line(c, "/x/3") + line(a, "/x/1") + line(c, "/x/2") + line(b, "/x/4") + line(a, "/x/1"));
    QCOMPARE(dates(), QList<QDate>({a, b, c}));
    QCOMPARE(files(history()->getDay(c)), QStringList({"/x/2", "/x/3"}));
    QCOMPARE(files(history()->getDay(a)), QStringList{"/x/1"});
  }

  void readingStopsAtAMalformedLine_data() {
    QTest::addColumn<QByteArray>("bad");
    QTest::newRow("no path") << QByteArray("3 4 2024   \n");
    QTest::newRow("no year") << QByteArray("3 4 /x/y\n");
    QTest::newRow("text") << QByteArray("hello\n");
    QTest::newRow("empty line") << QByteArray("\n");
  }

  void readingStopsAtAMalformedLine() {
    QFETCH(QByteArray, bad);
    const QDate a(2024, 4, 1), b(2024, 4, 2);
    write(line(a, "/x/1") + bad + line(b, "/x/2"));
    QCOMPARE(dates(), QList<QDate>{a});
  }

  void pathsComeBackAsWritten() {
    const QStringList paths = {"/work/my scene.zmr",
                               QString::fromUtf8("/work/\xc3\xa9t\xc3\xa9/a.pli"), "/work/a..png"};
    for (const QString &path : paths) history()->addItem(TFilePath(path));
    history()->load();
    QStringList expected = paths;
    std::sort(expected.begin(), expected.end(),
              [](const QString &l, const QString &r) { return TFilePath(l) < TFilePath(r); });
    QCOMPARE(files(history()->getDay(QDate::currentDate())), expected);
    // Blanks around the path on a line written by hand are not part of it.
    write("5 6 2024 \t /work/padded.zmr \t\r\n");
    QCOMPARE(files(history()->getDay(QDate(2024, 6, 5))), QStringList{"/work/padded.zmr"});
  }

  // A path that cannot stand on one line would end the reading of every
  // later line, so it is not recorded.
  void aPathWithALineBreakIsNotRecorded() {
    const QDate past = QDate::currentDate().addDays(-1);
    write(line(past, "/work/kept.zmr"));
    history()->addItem(TFilePath(QString("/work/two\nlines.zmr")));
    history()->addItem(TFilePath(QString()));
    history()->addItem(TFilePath("/work/later.zmr"));
    history()->load();
    QCOMPARE(dates(), QList<QDate>({past, QDate::currentDate()}));
    QCOMPARE(files(history()->getDay(QDate::currentDate())), QStringList{"/work/later.zmr"});
  }

  void daysAreNamed() {
    const QDate today = QDate::currentDate(), old = QDate(2020, 3, 14);
    write(line(old, "/x/1") + line(today.addDays(-1), "/x/2") + line(today, "/x/3"));
    QCOMPARE(history()->getDay(2)->getDate(), std::string("today"));
    QCOMPARE(history()->getDay(1)->getDate(), std::string("yesterday"));
    const std::string longDate = QLocale::system().toString(old, QLocale::LongFormat).toStdString();
    QCOMPARE(history()->getDay(0)->getDate(), longDate);

    QCOMPARE(history()->getDay(std::string("yesterday")), history()->getDay(1));
    QCOMPARE(history()->getDay(longDate), history()->getDay(0));
    QVERIFY(!history()->getDay(std::string("tomorrow")));
    QVERIFY(!history()->getDay(QDate(2021, 1, 1)));
  }

  void aMissingFileGivesNoDays() {
    QVERIFY(QFile::remove(filePath()));
    history()->load();
    QCOMPARE(history()->getDayCount(), 0);
  }
};

QTEST_GUILESS_MAIN(HistoryTest)
#include "tst_e1_history.moc"
