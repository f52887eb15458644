// The file browser's table inside a Subversion working copy, as a user sees
// it on a real display: each file marked by its status as the client reports
// it for two users of one repository. A file modified here, one locked by
// this user on this computer, one locked by the other user elsewhere, one the
// other user changed since, one only the repository has and one the
// repository does not know. The grab is saved beside the test program.

#include "filebrowserfixture.h"

#include "../versioncontrol/vc_fixture.h"
#include "filebrowsermodel.h"
#include "fileselection.h"
#include "rkitemview.h"
#include "stylesheet.h"
#include "tsystem.h"
#include "versioncontrol.h"

#include <QImage>
#include <QStandardPaths>

namespace {

// The most coloured pixel of a box: the mark's own colour, not its outline
// or the row's ground.
QColor vcMarkColour(const QImage &image, const QRect &box) {
  QColor best(Qt::white);
  int bestSaturation = -1;
  for (int x = box.left(); x <= box.right(); ++x)
    for (int y = box.top(); y <= box.bottom(); ++y) {
      const QColor c = image.pixelColor(x, y);
      if (c.hsvSaturation() > bestSaturation && c.value() > 60) {
        best           = c;
        bestSaturation = c.hsvSaturation();
      }
    }
  return best;
}

}  // namespace

class TstGlBrowserVersionControl : public QObject {
  Q_OBJECT

  QString m_mine;
  QString m_theirs;

  static bool svnOk(const vcfixture::Result &r) {
    if (r.exitCode != 0) qWarning("svn: %s", qPrintable(r.err));
    return r.exitCode == 0;
  }

private slots:
  void initTestCase() {
    if (QStandardPaths::findExecutable("svn").isEmpty() ||
        QStandardPaths::findExecutable("svnadmin").isEmpty())
      QSKIP("svn and svnadmin are needed");
    const QString base = fileBrowserHome()->files("vcshot");
    const QString url  = vcfixture::createRepository(base);
    QVERIFY(!url.isEmpty());
    m_mine   = base + "/mine";
    m_theirs = base + "/theirs";
    QVERIFY(vcfixture::checkout(url, m_mine));
    QVERIFY(vcfixture::checkout(url, m_theirs));

    for (const char *name : {"modified.png", "edited.png", "locked.png", "toupdate.png",
                             "readonly.png", "walk.0001.png", "walk.0002.png"})
      QVERIFY(vcfixture::writeFile(m_mine + "/" + name, name));
    QVERIFY(svnOk(vcfixture::svn("alice", {"add", "--force", "--", "."}, m_mine)));
    QVERIFY(svnOk(vcfixture::svn("alice", {"commit", "-m", "first", "--", "."}, m_mine)));
    QVERIFY(svnOk(vcfixture::svn("bob", {"update", "--", "."}, m_theirs)));

    // The other user: a newer revision of one file, a file only the
    // repository has, a lock taken on another computer.
    QVERIFY(vcfixture::writeFile(m_theirs + "/toupdate.png", "newer"));
    QVERIFY(vcfixture::writeFile(m_theirs + "/missing.png", "theirs"));
    QVERIFY(svnOk(vcfixture::svn("bob", {"add", "--", "missing.png"}, m_theirs)));
    QVERIFY(svnOk(vcfixture::svn("bob", {"commit", "-m", "second", "--", "."}, m_theirs)));
    QVERIFY(svnOk(vcfixture::svn("bob", {"lock", "-m", "farhost:painting", "--", "locked.png"},
                                 m_theirs)));

    // This user: a lock on this computer, a change, a new file.
    QVERIFY(svnOk(vcfixture::svn(
        "alice", {"lock", "-m", TSystem::getHostName() + ":editing", "--", "edited.png"},
        m_mine)));
    QVERIFY(vcfixture::writeFile(m_mine + "/modified.png", "changed here"));
    QVERIFY(vcfixture::writeFile(m_mine + "/unversioned.png", "new"));

    Preferences::instance()->setValue(SVNEnabled, true, false);
    QList<SVNRepository> repositories;
    repositories.append({"Studio", m_mine, url, "alice", ""});
    VersionControl::instance()->setRepositories(repositories);
    VersionControl::instance()->setUserName("alice");
    RkDirModel::instance()->forceRefresh();
  }

  void tableShowsStatuses() {
    QWidget window;
    window.resize(1250, 420);
    auto *browser = new FileBrowser(&window, Qt::WindowFlags(), false, true);
    browser->setGeometry(0, 0, 1250, 420);
    browser->setStyleSheet(RkGui::builtInStyleSheet());
    RkItemViewerPanel *panel = browser->getItemViewer()->getPanel();
    panel->setTableView();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    browser->setFolder(TFilePath(m_mine), true, true);

    const QList<QPair<QString, int>> expected = {
        {"modified.png", RkItemListModel::VC_Modified},
        {"edited.png", RkItemListModel::VC_Edited},
        {"locked.png", RkItemListModel::VC_Locked},
        {"toupdate.png", RkItemListModel::VC_ToUpdate},
        {"unversioned.png", RkItemListModel::VC_Unversioned},
        {"missing.png", RkItemListModel::VC_Missing},
    };
    auto statusOf = [&](const QString &name) {
      const int index = browser->findIndexWithPath(TFilePath(m_mine + "/" + name));
      return index < 0 ? -1
                       : browser->getItemData(index, RkItemListModel::VersionControlStatus).toInt();
    };
    // The tree asks the client in the background; the statuses of listed
    // files follow its answer.
    for (const auto &item : expected)
      if (item.second != RkItemListModel::VC_Missing)
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(item.first), item.second, 20000);
    // Files only the repository has join the list when the folder is listed
    // again (the same folder shown anew is not re-listed by itself).
    browser->refreshCurrentFolderItems();
    QCOMPARE(statusOf("missing.png"), int(RkItemListModel::VC_Missing));

    browser->selectItems({});
    panel->update();
    QTest::qWait(100);
    const QImage table = browser->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(table.save(QCoreApplication::applicationDirPath() + "/browser_vc_table.png"));

    panel->updateViewParameters(panel->width());
    auto markOf = [&](const QString &name) {
      const QRect row = panel->index2pos(browser->findIndexWithPath(TFilePath(m_mine + "/" + name)));
      const QRect box(panel->mapTo(browser, QPoint(row.left() + 2, row.top() + 2)), QSize(12, 12));
      return vcMarkColour(table, box);
    };
    // Each mark in the colour of its status: green edited here, bronze locked
    // elsewhere, red modified, orange to update, blue unversioned.
    const QColor edited = markOf("edited.png"), locked = markOf("locked.png"),
                 modified = markOf("modified.png"), toUpdate = markOf("toupdate.png"),
                 added = markOf("unversioned.png");
    auto hueNear = [](const QColor &c, int hue, int tolerance) {
      const int h = c.hsvHue();
      return h >= 0 && std::min(std::abs(h - hue), 360 - std::abs(h - hue)) <= tolerance &&
             c.hsvSaturation() > 80;
    };
    QVERIFY2(hueNear(edited, 128, 35), qPrintable(edited.name()));
    QVERIFY2(hueNear(modified, 0, 20), qPrintable(modified.name()));
    QVERIFY2(hueNear(toUpdate, 35, 20), qPrintable(toUpdate.name()));
    QVERIFY2(hueNear(locked, 30, 25), qPrintable(locked.name()));
    QVERIFY2(hueNear(added, 220, 35), qPrintable(added.name()));
    // Bronze is darker than orange.
    QVERIFY2(locked.value() < toUpdate.value(), qPrintable(locked.name() + toUpdate.name()));
  }
};

FILEBROWSER_TEST_MAIN(TstGlBrowserVersionControl)
#include "tst_gl_browserversioncontrol.moc"
