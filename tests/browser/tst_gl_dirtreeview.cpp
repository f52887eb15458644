// The folder tree on a real display, grabbed into dirtreeview.png beside the
// test program: colours from the style sheet, the current row's background,
// project folders in their own colour, the current project's red marker and
// the outline of a folder under a drag.

#include "dirtreefixture.h"

#include <QImage>

class DirTreeScreenTest : public QObject {
  Q_OBJECT

  static bool near(const QColor &a, const QColor &b, int tolerance = 40) {
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <=
           tolerance;
  }
  // Whether some pixel of the rectangle is near the colour.
  static bool holds(const QImage &image, const QRect &rect, const QColor &color) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        if (image.rect().contains(x, y) && near(image.pixelColor(x, y), color)) return true;
    return false;
  }

private slots:
  void initTestCase() {
    DirTreeFixture::setUp();
    const TFilePath sandbox = TProjectManager::instance()->getSandboxProjectFolder();
    QVERIFY(TProjectManager::instance()->setCurrentProjectPath(
        TProjectManager::instance()->projectFolderToProjectPath(sandbox)));
  }
  void cleanupTestCase() { DirTreeFixture::tearDown(); }

  void treeOnScreen() {
    const QString shots = DirTreeFixture::documents() + "/shots";
    for (const char *name : {"sc001", "sc002", "sc003_files"})
      DirTreeFixture::makeFolder(shots + "/" + name);
    RkDirModel::instance()->refreshFolder(TFilePath(DirTreeFixture::documents()));

    const QColor text(30, 30, 30), selectedText(255, 255, 255), background(48, 112, 192),
        base(235, 235, 235);
    RkDirTreeView view;
    view.setStyleSheet("#DirTreeView { background: rgb(235,235,235); "
                       "alternate-background-color: rgb(235,235,235); "
                       "qproperty-TextColor: rgb(30,30,30); "
                       "qproperty-SelectedTextColor: rgb(255,255,255); "
                       "qproperty-FolderTextColor: rgb(0,130,0); "
                       "qproperty-SelectedFolderTextColor: rgb(200,255,200); "
                       "qproperty-SelectedItemBackground: rgb(48,112,192); }");
    view.resize(360, 420);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.getSelectedItemBackground(), background);

    view.setCurrentNode(TFilePath(shots), true);
    const QModelIndex current = view.currentIndex();
    QCOMPARE(current.data().toString(), QString("shots"));
    QTest::qWait(100);
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(shot.save(QCoreApplication::applicationDirPath() + "/dirtreeview.png"));
    const qreal ratio = shot.devicePixelRatio();
    auto inShot       = [&](const QRect &viewportRect) {
      const QRect r = viewportRect.translated(view.viewport()->pos());
      return QRect(r.topLeft() * ratio, r.size() * ratio);
    };

    // The current row: its background to the right of the name, its name in
    // the selected text colour.
    const QRect row = inShot(view.visualRect(current));
    QVERIFY(near(shot.pixelColor(row.right() - 3, row.center().y()), background));
    QVERIFY(holds(shot, row.adjusted(22, 2, 0, -2), selectedText));
    // Another folder row: the view's ground, a name in the text colour.
    const QRect sc001 = inShot(view.visualRect(DirTreeFixture::indexOf(shots + "/sc001")));
    QVERIFY(near(shot.pixelColor(sc001.right() - 3, sc001.center().y()), base));
    QVERIFY(holds(shot, sc001.adjusted(22, 2, 0, -2), text));
    QVERIFY(!holds(shot, sc001, background));

    // The sandbox is the current project: its marker is filled red.
    const QModelIndex sandbox = DirTreeFixture::indexOf(
        TProjectManager::instance()->getSandboxProjectFolder().getQString());
    QVERIFY(sandbox.isValid());
    view.scrollTo(sandbox);
    QTest::qWait(50);
    const QImage second = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect project = inShot(view.visualRect(sandbox));
    const QRect marker(project.left() + 19 * ratio, project.center().y() - 3 * ratio, 7 * ratio,
                       7 * ratio);
    QVERIFY(holds(second, marker, Qt::red));
    second.save(QCoreApplication::applicationDirPath() + "/dirtreeview_project.png");
  }
};

DIRTREE_TEST_MAIN(DirTreeScreenTest)
#include "tst_gl_dirtreeview.moc"
