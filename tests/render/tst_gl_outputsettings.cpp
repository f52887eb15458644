// The output and preview settings panels on a real display at the width a
// docked panel gets: every label and button shows its whole text, every
// field lies inside the panel, and the texts are drawn. The pictures are
// saved for a look.

#include "../platform/scenemodel/renderscenefixture.h"

#include "kravoscene.h"
#include "outputsettingspopup.h"
#include "pane.h"
#include "renderpanels.h"
#include "tapp.h"
#include "tenv.h"
#include "tiio.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "tscenehandle.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

bool outputShotWithinWidth(const QRect &outer, const QRect &inner) {
  return inner.left() >= outer.left() && inner.right() <= outer.right();
}

// Whether the rectangle of the image holds pixels of more than one colour:
// something is drawn there.
bool outputShotHasInk(const QImage &image, const QRect &rect) {
  const QRect r = rect.intersected(image.rect());
  if (r.isEmpty()) return false;
  const QRgb first = image.pixel(r.topLeft());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qAbs(qGray(image.pixel(x, y)) - qGray(first)) > 60) return true;
  return false;
}

}  // namespace

class GlOutputSettingsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    initImageIo();
    TApp::instance()->init();
    installRenderPanels();
    auto scene = RenderSceneFixture::makeScene();
    scene->getProperties()->getOutputProperties()->setPath(TFilePath("+outputs/shot.png"));
    TApp::instance()->getCurrentScene()->setScene(scene.release());
  }

  void panelShowsEveryText_data() {
    QTest::addColumn<QString>("panelType");
    QTest::newRow("output") << "OutputSettingsPanel";
    QTest::newRow("preview") << "PreviewSettingsPanel";
  }
  void panelShowsEveryText() {
    QFETCH(QString, panelType);
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, panelType));
    QVERIFY(panel);
    panel->resize(380, 800);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    auto *page = panel->findChild<OutputSettingsPopup *>();
    QVERIFY(page);
    QApplication::processEvents();

    const QImage shot = panel->grab().toImage();
    QVERIFY(shot.save(QDir(QCoreApplication::applicationDirPath()).filePath(QString("outputsettings_%1.png").arg(panelType))));

    const QRect pageRect(page->mapTo(panel.get(), QPoint(0, 0)), page->size());
    int labels = 0;
    for (QLabel *label : page->findChildren<QLabel *>()) {
      if (!label->isVisibleTo(panel.get()) || label->text().isEmpty()) continue;
      const QString text = label->text();
      QVERIFY2(label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width(),
               qPrintable(text + " is cut"));
      const QRect r(label->mapTo(panel.get(), QPoint(0, 0)), label->size());
      QVERIFY2(outputShotWithinWidth(pageRect, r),
               qPrintable(text + " reaches past the panel's sides"));
      QVERIFY2(outputShotHasInk(shot, r), qPrintable(text + " is not drawn"));
      ++labels;
    }
    QVERIFY(labels > 0);
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
      if (!button->isVisibleTo(panel.get()) || button->text().isEmpty()) continue;
      QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 6 <= button->width(),
               qPrintable(button->text() + " is cut"));
      const QRect r(button->mapTo(panel.get(), QPoint(0, 0)), button->size());
      QVERIFY2(outputShotWithinWidth(pageRect, r),
               qPrintable(button->text() + " reaches past the panel's sides"));
    }
    // Fields are wide enough to read what they hold.
    for (QWidget *field : page->findChildren<QWidget *>()) {
      if (!field->isVisibleTo(panel.get())) continue;
      if (!qobject_cast<QComboBox *>(field) && !qobject_cast<QLineEdit *>(field)) continue;
      QVERIFY2(field->width() >= 40, qPrintable(field->objectName()));
      const QRect r(field->mapTo(panel.get(), QPoint(0, 0)), field->size());
      QVERIFY2(outputShotWithinWidth(pageRect, r),
               qPrintable(field->objectName() + " reaches past the panel's sides"));
    }
  }
};

QTEST_MAIN(GlOutputSettingsTest)
#include "tst_gl_outputsettings.moc"
