// The Load Folder dialog as a user sees it on a real display: grabbed from
// the screen into loadfolderpopup.png beside the test program, with the
// chosen folder current and in view in the tree and both buttons readable;
// and the overwrite question of an import (loadfolderoverwrite.png),
// answered with its own button.

#include "popupfixture.h"

#include "foldertreeframe.h"
#include "loadfolderpopup.h"
#include "rkdirtreeview.h"

#include "dialogs.h"
#include "iocommand.h"
#include "tapp.h"
#include "tiio.h"
#include "tscenehandle.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <QPushButton>
#include <QScreen>

class LoadFolderPopupScreenTest : public QObject {
  Q_OBJECT

  PopupFixture m_fixture;

private slots:
  void initTestCase() {
    m_fixture.setUp();
    IoCmd::installLoadResources();
    // The pictures loaded are read, as in the program.
    initImageIo();
  }
  void cleanupTestCase() {
    IoCmd::setLoadResourcesFunction(IoCmd::LoadResourcesFunction());
    m_fixture.tearDown();
  }

  void dialogOnScreen() {
    const TFilePath shots = m_fixture.projectFolder(TProject::Extras) + TFilePath("shots");
    QVERIFY(QDir().mkpath(shots.getQString() + "/sub"));
    m_fixture.m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_fixture.m_window));

    LoadFolderPopup popup;
    auto *tree = qobject_cast<FolderTreeFrame *>(popup.folderTree());
    QVERIFY(tree);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    popup.raise();
    popup.activateWindow();
    tree->setCurrentPath(shots);
    QCOMPARE(popup.getFolder(), shots);

    RkDirTreeView *view   = tree->treeView();
    const QModelIndex node = view->currentIndex();
    QCOMPARE(node.data().toString(), QString("shots"));
    QTRY_VERIFY(view->viewport()->rect().intersects(view->visualRect(node)));
    for (QPushButton *button : popup.findChildren<QPushButton *>())
      if (button->isVisible())
        QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(button->text()),
                 qPrintable(button->text()));

    QTest::qWait(200);
    const QImage shot =
        popup.screen()->grabWindow(popup.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(shot.save(QCoreApplication::applicationDirPath() + "/loadfolderpopup.png"));
    QCOMPARE(shot.size(), popup.size() * popup.devicePixelRatioF());
    // The current folder's row stands out from the empty space below the rows.
    const QRect row     = view->visualRect(node);
    const QPoint inRow  = view->viewport()->mapTo(&popup, row.center());
    const QPoint below  = view->viewport()->mapTo(
        &popup, QPoint(row.center().x(), view->viewport()->height() - 5));
    QVERIFY(shot.pixelColor(inRow) != shot.pixelColor(below));
    popup.hide();
    m_fixture.m_window->hide();
  }

  // The question lists its two choices under the text, and "Skip" keeps the
  // file at the destination.
  void overwriteQuestionOnScreen() {
    const TFilePath extras = m_fixture.projectFolder(TProject::Extras);
    QVERIFY(QDir().mkpath(extras.getQString() + "/outside"));
    const QString outside = m_fixture.m_dir.filePath("elsewhere/outside");
    QVERIFY(QDir().mkpath(outside));
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(outside + "/a.0001.png"));
    image.fill(Qt::blue);
    QVERIFY(image.save(extras.getQString() + "/outside/a.0001.png"));
    QFile kept(extras.getQString() + "/outside/a.0001.png");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    const QByteArray before = kept.readAll();
    kept.close();

    m_fixture.m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_fixture.m_window));
    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::push(2);  // Import
    RkGui::ScriptedAnswers::setInteractive(true);
    QString question;
    QSize grabbedSize;
    bool seen = false;
    std::function<void()> answer = [&]() {
      auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      if (!dialog || dialog->objectName() != "LoadFolderOverwriteDialog") {
        QTimer::singleShot(50, answer);
        return;
      }
      seen = true;
      QLabel *label = dialog->findChild<QLabel *>("choiceQuestion");
      question      = label ? label->text() : QString();
      QTest::qWait(200);
      const QImage shot = dialog->screen()->grabWindow(dialog->winId()).toImage();
      shot.save(QCoreApplication::applicationDirPath() + "/loadfolderoverwrite.png");
      grabbedSize = shot.size();
      dialog->findChild<QRadioButton *>("skip")->setChecked(true);
      dialog->findChild<QPushButton *>("choiceApply")->click();
    };
    QTimer::singleShot(50, answer);
    IoCmd::LoadResourceArguments args{TFilePath(outside)};
    QCOMPARE(IoCmd::loadResources(args, false), 1);
    RkGui::ScriptedAnswers::resetInteractive();
    QVERIFY(seen);
    QCOMPARE(question, QString("File \"a..png\" already exists.\nDo you want to overwrite it?"));
    QVERIFY(!grabbedSize.isEmpty());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), before);
    m_fixture.m_window->hide();
  }
};

QTEST_MAIN(LoadFolderPopupScreenTest)
#include "tst_gl_loadfolderpopup.moc"
