// A flipbook on the second frame of a three-frame sequence, as the user sees
// it; the picture is kept as flipbookscreenshot.png in the test's folder.

#include "flipbookroom.h"

#include "flipconsole.h"
#include "imageviewer.h"
#include "tenv.h"
#include "tfilepath.h"
#include "viewfile.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class FlipbookScreenshotTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    TEnv::setProfileDir(m_dir.filePath("profile"));
    installFlipbookProgram();
  }

  void showsTheSecondFrame() {
    const QColor colors[] = {QColor(220, 30, 30), QColor(30, 200, 60), QColor(40, 60, 230)};
    for (int frame = 1; frame <= 3; ++frame) {
      QImage image(160, 120, QImage::Format_ARGB32);
      image.fill(colors[frame - 1]);
      QVERIFY(image.save(m_dir.filePath(QString("seq.%1.png").arg(frame, 4, 10, QChar('0')))));
    }

    FlipbookRoom room;
    FlipBook *flipbook = viewFile(TFilePath(m_dir.filePath("seq..png")), -1, -1, 1, 1);
    QVERIFY(flipbook);
    TPanel *panel = FlipbookRoom::panelOf(flipbook);
    QVERIFY(panel);
    panel->resize(480, 400);
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    flipbook->showFrame(2);
    QTRY_COMPARE(flipbook->getCurrentFrame(), 2);

    ImageViewer *viewer = flipbook->getImageViewer();
    QVERIFY(viewer);
    QTRY_VERIFY(viewer->isVisible() && viewer->getImage());
    QVERIFY(flipbook->getFlipConsole());

    const QImage shot = panel->grab().toImage();
    const QString file = QDir::current().filePath("flipbookscreenshot.png");
    QVERIFY(shot.save(file));
    qInfo() << "screenshot:" << file;

    const QColor centre = shot.pixelColor(viewer->mapTo(panel, viewer->rect().center()));
    const QColor expected = colors[1];
    QVERIFY2(qAbs(centre.red() - expected.red()) <= 2 &&
                 qAbs(centre.green() - expected.green()) <= 2 &&
                 qAbs(centre.blue() - expected.blue()) <= 2,
             qPrintable(centre.name()));
  }
};

QTEST_MAIN(FlipbookScreenshotTest)
#include "tst_gl_flipbookscreenshot.moc"
