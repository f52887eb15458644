#include "versioncontroltimeline.h"

#include "kravoscene.h"
#include "tfilepath.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const int SvnTimeout = 30000;

// A repository made by the client itself, with a checked-out working copy.
class Repository {
public:
  Repository() {
    m_ok = m_dir.isValid() && run(QStringList{"create", repoPath()}, m_dir.path(), "svnadmin") &&
           run({"checkout", "-q", "--", url(), workingCopy()}, m_dir.path());
  }
  bool isValid() const { return m_ok; }
  QString repoPath() const { return m_dir.filePath("repo"); }
  QString url() const { return QUrl::fromLocalFile(repoPath()).toString(); }
  QString workingCopy() const { return m_dir.filePath("wc"); }
  QString localPath(const QString &name) const { return QDir(workingCopy()).filePath(name); }

  bool run(const QStringList &args, const QString &folder = QString(),
           const QString &program = "svn") {
    QProcess process;
    process.setWorkingDirectory(folder.isEmpty() ? workingCopy() : folder);
    QStringList all = args;
    if (program == "svn") all.prepend("--non-interactive");
    process.start(program, all);
    if (!process.waitForFinished(SvnTimeout) || process.exitCode() != 0) {
      qWarning() << program << args << process.readAllStandardError();
      return false;
    }
    return true;
  }

  // Writes the picture and commits it (adding it the first time).
  bool commitPicture(const QString &name, const QColor &color, const QString &message) {
    const bool isNew = !QFile::exists(localPath(name));
    QImage picture(60, 60, QImage::Format_RGB32);
    picture.fill(color);
    if (!picture.save(localPath(name), "PNG")) return false;
    if (isNew && !run({"add", "-q", "--", peg(name)})) return false;
    return run({"commit", "-q", "-m", message, "--", peg(name)});
  }

  bool allowRevisionPropertyChanges() {
    const QString hook = QDir(repoPath()).filePath("hooks/pre-revprop-change");
    QFile file(hook);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  }

  static QString peg(const QString &name) { return name.contains('@') ? name + '@' : name; }

private:
  QTemporaryDir m_dir;
  bool m_ok = false;
};

QColor centreColor(QListWidgetItem *item) {
  return item->icon().pixmap(60, 60).toImage().pixelColor(30, 30);
}

QColor fileColor(const QString &path) { return QImage(path).pixelColor(30, 30); }

}  // namespace

class TestVcTimeline : public QObject {
  Q_OBJECT

  QTemporaryDir m_tempRoot;

  template <class T>
  static T *child(QWidget *parent, const QString &name) {
    T *widget = parent->findChild<T *>(name);
    if (!widget) qFatal("missing child %s", qPrintable(name));
    return widget;
  }

  // The timeline's exports land somewhere under the temporary folder.
  QStringList exportedFiles() const {
    QStringList found;
    QDirIterator it(m_tempRoot.path(), {"svn_temp_img_*"}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found.append(it.next());
    return found;
  }

private slots:
  void initTestCase() {
    if (QStandardPaths::findExecutable("svn").isEmpty() ||
        QStandardPaths::findExecutable("svnadmin").isEmpty())
      QSKIP("the Subversion client is not installed");
    QVERIFY(m_tempRoot.isValid());
    // Every temporary file of this run, the dialog's included, goes under here.
    qputenv("TMPDIR", m_tempRoot.path().toLocal8Bit());
  }

  void listsRevisionsNewestFirstAndGetsTheSelectedOne() {
    Repository repo;
    QVERIFY(repo.isValid());
    // A blank and an "@" in the name: both must reach the client whole.
    const QString name = "shot 1@take.png";
    const QList<QColor> colors = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < colors.size(); i++)
      QVERIFY(repo.commitPicture(name, colors[i], QString("change %1").arg(i + 1)));

    QPointer<SVNTimeline> timeline = new SVNTimeline(nullptr, repo.workingCopy(), name, {});
    QSignalSpy done(timeline.data(), &SVNTimeline::commandDone);
    timeline->show();
    QListWidget *list         = child<QListWidget>(timeline, "timelineList");
    QPushButton *getSelected  = child<QPushButton>(timeline, "updateToRevisionButton");
    QPushButton *getLast      = child<QPushButton>(timeline, "updateButton");
    QCheckBox *sceneContents  = child<QCheckBox>(timeline, "sceneContentsCheckBox");
    QVERIFY(sceneContents->isHidden());

    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 3, SvnTimeout);
    for (int row = 0; row < 3; row++) {
      const int revision = 3 - row;
      QVERIFY(list->item(row)->toolTip().contains(QString("</b>: %1<br>").arg(revision)));
      QVERIFY(list->item(row)->text().contains(QString("Comment: change %1").arg(revision)));
    }
    // Every row gets the picture of its own revision.
    for (int row = 0; row < 3; row++)
      QTRY_COMPARE_WITH_TIMEOUT(centreColor(list->item(row)), colors[2 - row], SvnTimeout);

    QVERIFY(!getSelected->isEnabled());
    list->setCurrentRow(2);
    QVERIFY(getSelected->isEnabled());
    list->clearSelection();
    QVERIFY(!getSelected->isEnabled());
    list->setCurrentRow(2);

    getSelected->click();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, SvnTimeout);
    QCOMPARE(done.at(0).at(0).toStringList(), QStringList{name});
    QCOMPARE(fileColor(repo.localPath(name)), QColor(Qt::red));

    // The list comes back from a new history, that of the working copy's
    // revision, with nothing selected.
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, SvnTimeout);
    QVERIFY(list->item(0)->toolTip().contains("</b>: 1<br>"));
    QVERIFY(!getSelected->isEnabled());
    QVERIFY(sceneContents->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(centreColor(list->item(0)), QColor(Qt::red), SvnTimeout);

    getLast->click();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, SvnTimeout);
    QCOMPARE(fileColor(repo.localPath(name)), QColor(Qt::blue));
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 3, SvnTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(exportedFiles().size() == 3, SvnTimeout);

    // Already current: nothing is fetched and the list comes straight back.
    getLast->click();
    QTRY_VERIFY_WITH_TIMEOUT(!child<QWidget>(timeline, "timelineWidget")->isHidden(),
                             SvnTimeout);
    QVERIFY(!getLast->isHidden());
    QCOMPARE(done.count(), 2);

    timeline->close();
    QTRY_VERIFY(timeline.isNull());
    QVERIFY(exportedFiles().isEmpty());
  }

  void exportsStayInAPrivateFolder() {
    Repository repo;
    QVERIFY(repo.isValid());
    QVERIFY(repo.commitPicture("a.png", Qt::red, "one"));
    QVERIFY(repo.commitPicture("a.png", Qt::green, "two"));

    QPointer<SVNTimeline> timeline = new SVNTimeline(nullptr, repo.workingCopy(), "a.png", {});
    QListWidget *list = child<QListWidget>(timeline, "timelineList");
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 2, SvnTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(centreColor(list->item(1)), QColor(Qt::red), SvnTimeout);

    const QStringList files = exportedFiles();
    QCOMPARE(files.size(), 2);
    for (const QString &file : files) {
      const QFileInfo folder(QFileInfo(file).absolutePath());
      QVERIFY2(folder.absoluteFilePath() != QDir(m_tempRoot.path()).absolutePath(),
               qPrintable(file));
      QCOMPARE(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                       QFileDevice::WriteGroup | QFileDevice::WriteOther),
               QFileDevice::Permissions());
    }
    delete timeline.data();
    QVERIFY(exportedFiles().isEmpty());
    for (const QString &file : files) QVERIFY(!QFileInfo::exists(QFileInfo(file).absolutePath()));
  }

  void sceneThumbnailsShowTheIconOfTheirRevision() {
    Repository repo;
    QVERIFY(repo.isValid());
    const QString scene = repo.localPath("sc1.zmr");
    const QString icon  = KravoScene::getIconPath(TFilePath(scene)).getQString();
    const QString iconName = QDir(repo.workingCopy()).relativeFilePath(icon);
    QVERIFY(QDir().mkpath(QFileInfo(icon).absolutePath()));
    QVERIFY(repo.run({"add", "-q", "--depth=empty", "--", QFileInfo(iconName).path()}));
    const QList<QColor> colors = {Qt::yellow, Qt::cyan};
    for (int i = 0; i < colors.size(); i++) {
      QFile file(scene);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QByteArray("scene ") + QByteArray::number(i));
      file.close();
      QImage picture(80, 40, QImage::Format_RGB32);
      picture.fill(colors[i]);
      QVERIFY(picture.save(icon, "PNG"));
      if (i == 0) QVERIFY(repo.run({"add", "-q", "--", "sc1.zmr", iconName}));
      QVERIFY(repo.run({"commit", "-q", "-m", "take", "--", "."}));
    }

    QPointer<SVNTimeline> timeline = new SVNTimeline(nullptr, repo.workingCopy(), "sc1.zmr", {});
    QListWidget *list = child<QListWidget>(timeline, "timelineList");
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 2, SvnTimeout);
    // A wide icon is scaled into the square and centred on white.
    for (int row = 0; row < 2; row++) {
      QTRY_COMPARE_WITH_TIMEOUT(centreColor(list->item(row)), colors[1 - row], SvnTimeout);
      QCOMPARE(list->item(row)->icon().pixmap(60, 60).toImage().pixelColor(30, 5),
               QColor(Qt::white));
    }
    delete timeline.data();
    QVERIFY(exportedFiles().isEmpty());
  }

  void ageInDaysOrMinutes() {
    Repository repo;
    QVERIFY(repo.isValid());
    QVERIFY(repo.allowRevisionPropertyChanges());
    QVERIFY(repo.commitPicture("b.png", Qt::red, "old"));
    QVERIFY(repo.run({"propset", "--revprop", "-r", "1", "svn:date", "2020-05-01T09:30:12.000000Z",
                      "--", repo.url()}));
    QVERIFY(repo.commitPicture("b.png", Qt::green, "new"));

    QPointer<SVNTimeline> timeline = new SVNTimeline(nullptr, repo.workingCopy(), "b.png", {});
    QListWidget *list = child<QListWidget>(timeline, "timelineList");
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 2, SvnTimeout);

    const qint64 days = QDate(2020, 5, 1).daysTo(QDate::currentDate());
    QVERIFY2(list->item(1)->text().contains(
                 QString("Date: 05-01-2020 ( %1 days ago )").arg(days)),
             qPrintable(list->item(1)->text()));
    // The latest revision is dated now in UTC, compared with the local date.
    if (QDateTime::currentDateTimeUtc().date() == QDate::currentDate())
      QVERIFY2(list->item(0)->text().contains(" minutes ago )"), qPrintable(list->item(0)->text()));
    QVERIFY(list->item(0)->text().startsWith("\nDate: "));
    QVERIFY(list->item(0)->text().endsWith("\nComment: new"));
    delete timeline.data();
  }

  void requestDuringAnotherCommandWaitsForIt() {
    Repository repo;
    QVERIFY(repo.isValid());
    QVERIFY(repo.commitPicture("c.png", Qt::red, "one"));
    QVERIFY(repo.commitPicture("c.png", Qt::green, "two"));
    QVERIFY(repo.run({"update", "-q", "-r", "1", "--", "c.png"}));
    QCOMPARE(fileColor(repo.localPath("c.png")), QColor(Qt::red));

    QPointer<SVNTimeline> timeline = new SVNTimeline(nullptr, repo.workingCopy(), "c.png", {});
    QSignalSpy done(timeline.data(), &SVNTimeline::commandDone);
    // Pressed while the history is still being read.
    child<QPushButton>(timeline, "updateButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, SvnTimeout);
    QCOMPARE(fileColor(repo.localPath("c.png")), QColor(Qt::green));
    QTRY_COMPARE_WITH_TIMEOUT(child<QListWidget>(timeline, "timelineList")->count(), 2, SvnTimeout);
    QVERIFY(child<QLabel>(timeline, "textLabel")->isHidden());
    delete timeline.data();
  }

  void clientErrorIsShown() {
    Repository repo;
    QVERIFY(repo.isValid());
    QPointer<SVNTimeline> timeline =
        new SVNTimeline(nullptr, repo.workingCopy(), "never added.png", {});
    timeline->show();
    QLabel *text = child<QLabel>(timeline, "textLabel");
    QTRY_VERIFY_WITH_TIMEOUT(text->text().contains("never added.png"), SvnTimeout);
    QVERIFY(text->text().contains("E1"));  // the client's own error code
    QVERIFY(child<QWidget>(timeline, "timelineWidget")->isHidden());
    QVERIFY(child<QLabel>(timeline, "waitingLabel")->isHidden());
    QVERIFY(child<QPushButton>(timeline, "closeButton")->isEnabled());
    QCOMPARE(child<QListWidget>(timeline, "timelineList")->count(), 0);
    timeline->close();
    QTRY_VERIFY(timeline.isNull());
  }

  void sceneContentsOnlyForScenes_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("shown");
    QTest::newRow("scene") << "sc1.zmr" << true;
    QTest::newRow("upper-case type") << "sc1.ZMR" << false;
    QTest::newRow("picture") << "a.png" << false;
  }

  void sceneContentsOnlyForScenes() {
    QFETCH(QString, fileName);
    QFETCH(bool, shown);
    Repository repo;
    QVERIFY(repo.isValid());
    SVNTimeline *timeline = new SVNTimeline(nullptr, repo.workingCopy(), fileName, {});
    QCheckBox *box = child<QCheckBox>(timeline, "sceneContentsCheckBox");
    QCOMPARE(!box->isHidden(), shown);
    QVERIFY(!box->isChecked());
    QCOMPARE(timeline->windowTitle(), "Version Control: Timeline " + fileName);
    delete timeline;
  }
};

QTEST_MAIN(TestVcTimeline)
#include "tst_vctimeline.moc"
