// Canvas Size and the Palette Gizmo as a person sees them: the shots land in
// the test's own folder (and in $QUILBO_SHOT_DIR when set, to be looked at).
// The anchor arrows point out where the canvas grows and in where it is cut.

#include "../dialogshot.h"
#include "popupfixture.h"

#include "canvassizepopup.h"
#include "peggingwidget.h"
#include "pltgizmopopup.h"

#include "doublelineedit.h"
#include "stylesheet.h"

#include "kravoscene.h"
#include "tscenehandle.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>

namespace {

QImage iconOf(const QPushButton *b) {
  return b->icon().pixmap(30, 30).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage arrow(bool corner, double angle) {
  const QPixmap pix(corner ? ":Resources/pegging_topright_arrow.png"
                           : ":Resources/pegging_top_arrow.png");
  return pix.transformed(QTransform().rotate(angle)).toImage().convertToFormat(QImage::Format_ARGB32);
}

bool isBlank(const QImage &image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y))) return false;
  return true;
}

}  // namespace

class AdjustDialogsShotTest : public QObject {
  Q_OBJECT

  PopupFixture m_fixture;

  QImage shoot(QWidget *dialog, const QString &name) {
    return shootShownWindow(dialog, QDir(m_fixture.m_dir.path()), name);
  }

private slots:
  void initTestCase() {
    m_fixture.setUp();
    qApp->setStyleSheet(RkGui::builtInStyleSheet());
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    TXshSimpleLevel *sl =
        scene->createNewLevel(OVL_XSHLEVEL, L"A", TDimension(1920, 1080), 100)->getSimpleLevel();
    TApp::instance()->getCurrentLevel()->setLevel(sl);
  }
  void cleanupTestCase() {
    TApp::instance()->getCurrentLevel()->setLevel(nullptr);
    m_fixture.tearDown();
  }

  // 2000 x 1000 at the centre: wider, lower. Left and right point out; up,
  // down and the corners point in.
  void canvasSize() {
    CanvasSizePopup popup;
    popup.show();
    popup.findChild<RkGui::DoubleLineEdit *>("NewWidth")->setText("2000");
    popup.findChild<RkGui::DoubleLineEdit *>("NewHeight")->setText("1000");
    const QImage shot = shoot(&popup, "canvassize.png");
    QVERIFY(!shot.isNull());
    QCOMPARE(popup.windowTitle(), QString("Canvas Size"));
    PeggingWidget *pegging = popup.getPeggingWidget();
    QCOMPARE(iconOf(pegging->button(e10)), arrow(false, -90));
    QCOMPARE(iconOf(pegging->button(e12)), arrow(false, 90));
    QCOMPARE(iconOf(pegging->button(e01)), arrow(false, 180));
    QCOMPARE(iconOf(pegging->button(e21)), arrow(false, 0));
    QCOMPARE(iconOf(pegging->button(e00)), arrow(true, 90));
    QCOMPARE(iconOf(pegging->button(e22)), arrow(true, -90));
    QVERIFY(isBlank(iconOf(pegging->button(e11))));
    popup.hide();
  }

  // Top-left anchor: three arrows; a narrower width turns the right and the
  // diagonal arrows, the down arrow stays.
  void topLeftAnchor() {
    CanvasSizePopup popup;
    popup.show();
    auto *width            = popup.findChild<RkGui::DoubleLineEdit *>("NewWidth");
    PeggingWidget *pegging = popup.getPeggingWidget();
    width->setText("2000");
    QTest::mouseClick(pegging->button(e00), Qt::LeftButton);
    QCOMPARE(pegging->getPeggingPosition(), e00);
    QCOMPARE(iconOf(pegging->button(e01)), arrow(false, 90));
    QCOMPARE(iconOf(pegging->button(e10)), arrow(false, 180));
    QCOMPARE(iconOf(pegging->button(e11)), arrow(true, 90));
    for (PeggingPositions p : {e00, e02, e12, e20, e21, e22})
      QVERIFY(isBlank(iconOf(pegging->button(p))));
    width->setText("1000");
    QCOMPARE(iconOf(pegging->button(e01)), arrow(false, -90));
    QCOMPARE(iconOf(pegging->button(e10)), arrow(false, 180));
    QCOMPARE(iconOf(pegging->button(e11)), arrow(true, -90));
    popup.hide();
  }

  void paletteGizmo() {
    PltGizmoPopup popup;
    const QImage shot = shoot(&popup, "palettegizmo.png");
    QVERIFY(!shot.isNull());
    QCOMPARE(popup.windowTitle(), QString("Palette Gizmo"));
    popup.hide();
  }
};

QTEST_MAIN(AdjustDialogsShotTest)
#include "tst_gl_adjustdialogs.moc"
