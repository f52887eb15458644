// How New Level, Level Settings and Scene Settings look on a real display: every row is
// laid out with its label, and the pictures are kept for a person to check
// (QUILBO_KEEP_TEST_FILES keeps the temporary folder and names it).

#include "cellselection.h"
#include "levelcreatepopup.h"
#include "levelsettingspopup.h"
#include "scenesettingspopup.h"
#include "tapp.h"
#include "tselectionhandle.h"

#include "kravoscene.h"
#include "levelproperties.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "preferences.h"
#include "tproject.h"
#include "tscenehandle.h"

#include "tenv.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "settingstestenv.h"

class SettingsDialogsLookTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  // The dialog's picture, saved; false when it is blank.
  bool shoot(QWidget *dialog, const QString &name) {
    const QImage image = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull() || !image.save(m_dir.filePath(name + ".png"))) return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != first) return true;
    return false;
  }

  // Every expected label is shown inside the dialog and no two overlap.
  void checkLabels(QWidget *dialog, const QStringList &expected) {
    QStringList shown;
    QList<QRect> rects;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
      if (!label->isVisible() || !expected.contains(label->text())) continue;
      const QRect r(label->mapTo(dialog, QPoint(0, 0)), label->size());
      QVERIFY2(dialog->rect().contains(r), qPrintable(label->text()));
      for (const QRect &other : rects) QVERIFY2(!other.intersects(r), qPrintable(label->text()));
      rects << r;
      shown << label->text();
    }
    for (const QString &text : expected) QVERIFY2(shown.contains(text), qPrintable(text));
  }

private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsSet("QUILBO_KEEP_TEST_FILES")) {
      m_dir.setAutoRemove(false);
      qInfo("pictures in %s", qPrintable(m_dir.path()));
    }
    QVERIFY(setUpSettingsTestEnvironment(m_dir));
    TApp::instance()->init();
  }
  void cleanupTestCase() { TEnv::setProfileDir(QString()); }

  void newLevel() {
    // Inches show the DPI row, which pixel units hide.
    QVERIFY(Preferences::instance()->setValue(linearUnits, "inch"));
    LevelCreatePopup popup;
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    checkLabels(&popup, {"Name:", "From:", "To:", "Step:", "Increment:", "Type:", "Save In:",
                         "Width:", "Height:", "DPI:"});
    QVERIFY(!popup.findChild<QLineEdit *>("nameFld")->text().isEmpty());
    QVERIFY(shoot(&popup, "newlevel"));
  }

  void levelSettingsOfTwoLevels() {
    QVERIFY(Preferences::instance()->setValue(showAdvancedOptions, true));
    QVERIFY(Preferences::instance()->setValue(cameraUnits, "inch"));
    QVERIFY(Preferences::instance()->setValue(pixelsOnly, false));
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    TXsheet *xsh      = scene->getXsheet();
    int column        = 0;
    for (const wchar_t *name : {L"Ink", L"Paint"}) {
      TXshLevel *level = scene->createNewLevel(OVL_XSHLEVEL, name, TDimension(1920, 1080), 120);
      QVERIFY(level && level->getSimpleLevel());
      level->getSimpleLevel()->getProperties()->setImageRes(TDimension(1920, 1080));
      xsh->setCell(0, column++, TXshCell(level, TFrameId(1)));
    }
    TCellSelection selection;
    selection.selectCells(0, 0, 0, 1);
    TApp::instance()->getCurrentSelection()->setSelection(&selection);
    LevelSettingsPopup popup;
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    checkLabels(&popup, {"Name:", "Path:", "DPI:", "Width:", "Height:", "Camera DPI:",
                         "Image DPI:", "Resolution:", "Antialias Softness:", "Subsampling:",
                         "Color Space Gamma:"});
    QCOMPARE(popup.findChild<QLineEdit *>("nameFld")->text(), QString("[Various]"));
    QVERIFY(shoot(&popup, "levelsettings"));
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
  }

  void sceneSettings() {
    SceneSettingsPopup popup;
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    checkLabels(&popup, {"Frame Rate:", "Camera BG Color:", "Field Guide Size:", "A/R:",
                         "Image Subsampling:", "WBN Subsampling:", "Marker Interval:",
                         "  Start Frame:", "Cell Marks:", "Overlay Image:", "Overlay Opacity:"});
    QVERIFY(shoot(&popup, "scenesettings"));
  }
};

QTEST_MAIN(SettingsDialogsLookTest)
#include "tst_gl_settingsdialogs.moc"
