#include "../dialogshot.h"
#include "svncommitdialog.h"
#include "svnupdatedialog.h"
#include "vcdialog_fixture.h"

#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

using namespace vcfixture;

namespace {

// Whether the picture holds pixels of the colour in the rectangle.
bool holdsColour(const QImage &shot, const QRect &rect, QRgb colour) {
  const QRect area = rect.intersected(shot.rect());
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c(shot.pixel(x, y));
      if (qAbs(c.red() - qRed(colour)) < 40 && qAbs(c.green() - qGreen(colour)) < 40 &&
          qAbs(c.blue() - qBlue(colour)) < 40)
        return true;
    }
  return false;
}

}  // namespace

// The two dialogs whose looks matter most, on screen.
class TestVcDialogShots : public QObject {
  Q_OBJECT

  DialogBed m_bed;

private slots:
  void initTestCase() { QVERIFY(m_bed.make()); }

  // The changed file's row is red and checked; the new ones wait unchecked.
  void putFolderTree() {
    QVERIFY(m_bed.commitFiles(m_bed.alice, {{"walk.pli", "1"}}));
    QVERIFY(writeFile(m_bed.alice + "/walk.pli", "2"));
    QVERIFY(writeFile(m_bed.alice + "/props/chair.pli", "c"));
    auto *dialog = new SVNCommitDialog(nullptr, m_bed.alice, {"."}, true, 0);
    auto *tree   = dialog->findChild<QTreeWidget *>("treeWidget");
    dialog->show();
    QTRY_VERIFY_WITH_TIMEOUT(!tree->isHidden(), kWait);
    const QImage shot = shootShownWindow(dialog, QDir(m_bed.root.path()), "vc_put_folder.png");
    QVERIFY(!shot.isNull());
    QTreeWidgetItem *walk = tree->findItems("walk.pli", Qt::MatchExactly).value(0);
    QVERIFY(walk);
    const QRect row = tree->visualItemRect(walk).translated(tree->viewport()->mapTo(dialog, {0, 0}));
    const qreal ratio = shot.width() / qreal(dialog->width());
    const QRect inShot(row.topLeft() * ratio, row.size() * ratio);
    QVERIFY(holdsColour(shot, inShot, qRgb(255, 0, 0)));
    QCOMPARE(dialog->findChild<QLabel *>("selectionLabel")->text(),
             QString("1 Selected / 3 Total"));
    delete dialog;
  }

  void updateConflictRows() {
    QVERIFY(m_bed.commitFiles(m_bed.alice, {{"c1.txt", "base\n"}, {"c2.txt", "base\n"}}));
    QVERIFY(svn("bob", {"update", "-q"}, m_bed.bob).exitCode == 0);
    for (const char *f : {"c1.txt", "c2.txt"}) {
      QVERIFY(writeFile(m_bed.alice + "/" + QString(f), "alice\n"));
      QVERIFY(writeFile(m_bed.bob + "/" + QString(f), "bob\n"));
    }
    QVERIFY(svn("alice", {"commit", "-q", "-m", "a"}, m_bed.alice).exitCode == 0);
    DialogBed::as("bob");
    auto *dialog = new SVNUpdateDialog(nullptr, m_bed.bob, {"c1.txt", "c2.txt"}, 0, false, false,
                                       false);
    auto *conflicts = dialog->findChild<QWidget *>("conflictWidget");
    dialog->show();
    QTRY_VERIFY_WITH_TIMEOUT(!conflicts->isHidden(), kWait);
    const QImage shot = shootShownWindow(dialog, QDir(m_bed.root.path()), "vc_update_conflicts.png");
    QVERIFY(!shot.isNull());
    // Every row's choices are on screen, inside the window.
    for (QRadioButton *radio : conflicts->findChildren<QRadioButton *>()) {
      QVERIFY(radio->isVisible());
      const QRect r(radio->mapTo(dialog, QPoint(0, 0)), radio->size());
      QVERIFY(dialog->rect().contains(r));
    }
    DialogBed::as("alice");
    delete dialog;
  }
};

QTEST_MAIN(TestVcDialogShots)
#include "tst_gl_vcdialogshots.moc"
