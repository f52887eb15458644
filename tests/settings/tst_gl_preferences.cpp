// The Preferences dialog on a real display: the 30-bit check draws finer
// steps through its 10-bit view and gives the default surface format back,
// and the first pages are kept as pictures for a person to check.

#include "preferencespopup.h"

#include "preferences.h"

#include "tenv.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSet>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <GL/gl.h>

#include "settingstestenv.h"
#include "../dialogshot.h"

namespace {

// The distinct green levels along the middle row of a view's frame buffer.
int greenLevels(PreferencesPopup::Display30bitChecker::GLView *view) {
  view->makeCurrent();
  QOpenGLFunctions *f = view->context()->functions();
  f->glBindFramebuffer(GL_FRAMEBUFFER, view->defaultFramebufferObject());
  const int w = view->width() * view->devicePixelRatio();
  const int h = view->height() * view->devicePixelRatio();
  QVector<quint16> row(w * 4);
  f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
  f->glReadPixels(0, h / 2, w, 1, GL_RGBA, GL_UNSIGNED_SHORT, row.data());
  view->doneCurrent();
  QSet<quint16> greens;
  for (int x = 0; x < w; ++x) greens.insert(row[x * 4 + 1]);
  return greens.size();
}

}  // namespace

class PreferencesLookTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsSet("QUILBO_KEEP_TEST_FILES")) {
      m_dir.setAutoRemove(false);
      qInfo() << "pictures kept in" << m_dir.path();
    }
    QVERIFY(setUpSettingsTestEnvironment(m_dir));
    Preferences::instance()->load();
  }
  void cleanupTestCase() { TEnv::setProfileDir(QString()); }

  // Windows on the screen's own visual (as start-up makes them without
  // 30-bit display) keep the format they can have, or the window stays
  // blank; the lower view still draws through its 10-bit buffer.
  void check30bitDisplay_data() {
    QTest::addColumn<bool>("visualFixed");
    QTest::newRow("visual chosen for the format") << false;
    QTest::newRow("screen's own visual") << true;
  }
  void check30bitDisplay() {
    QFETCH(bool, visualFixed);
    const char *property = PreferencesPopup::Display30bitChecker::windowVisualFixedProperty();
    qApp->setProperty(property, visualFixed);
    const QSurfaceFormat before = QSurfaceFormat::defaultFormat();
    PreferencesPopup popup;
    {
      PreferencesPopup::Display30bitChecker checker(&popup);
      QCOMPARE(QSurfaceFormat::defaultFormat().greenBufferSize(),
               visualFixed ? before.greenBufferSize() : 10);
      checker.show();
      QVERIFY(QTest::qWaitForWindowExposed(&checker));
      QTRY_VERIFY(checker.upperView()->isValid() && checker.lowerView()->isValid());
      checker.upperView()->grabFramebuffer();
      checker.lowerView()->grabFramebuffer();
      const int eight = greenLevels(checker.upperView());
      const int ten   = greenLevels(checker.lowerView());
      QVERIFY2(ten > eight, qPrintable(QString("8-bit %1, 10-bit %2").arg(eight).arg(ten)));
      QVERIFY(eight > 1);
      // What the screen shows: the gradients and the text, not an empty window.
      const QImage shot = shootShownWindow(&checker, QDir(m_dir.path()),
                                           QString("check30bit-%1.png").arg(visualFixed));
      QSet<QRgb> colours;
      for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) colours.insert(shot.pixel(x, y));
      QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));
    }
    QCOMPARE(QSurfaceFormat::defaultFormat(), before);
    qApp->setProperty(property, QVariant());
  }

  void pages_data() {
    QTest::addColumn<int>("row");
    QTest::newRow("General") << 0;
    QTest::newRow("Interface") << 1;
    QTest::newRow("Loading") << 3;
  }
  void pages() {
    QFETCH(int, row);
    PreferencesPopup popup;
    popup.findChild<QListWidget *>("PreferencesCategoryList")->setCurrentRow(row);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    const QImage image = popup.grab().toImage();
    QVERIFY(!image.isNull());
    QVERIFY(image.save(m_dir.filePath(QString("preferences-%1.png").arg(QTest::currentDataTag()))));
    // Every widget of the page lies inside the dialog.
    QWidget *page = popup.findChild<QStackedWidget *>()->currentWidget();
    for (QWidget *w : page->findChildren<QWidget *>()) {
      if (!w->isVisible()) continue;
      const QRect r(w->mapTo(&popup, QPoint(0, 0)), w->size());
      QVERIFY2(popup.rect().contains(r), qPrintable(w->objectName() + " " +
                                                     w->metaObject()->className()));
    }
  }
};

QTEST_MAIN(PreferencesLookTest)
#include "tst_gl_preferences.moc"
