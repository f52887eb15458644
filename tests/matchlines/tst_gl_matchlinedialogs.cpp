// "Apply Match Lines" and "Delete Lines" as a person sees them: the shots
// land in the test's own folder (and in $QUILBO_SHOT_DIR when set, to be
// looked at).

#include "../dialogshot.h"
#include "matchlinefixture.h"

#include "deletelines.h"
#include "matchlinesdialog.h"

#include "stylesheet.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

class MatchlineDialogsShotTest : public QObject {
  Q_OBJECT

  MatchlineFixture f;
  QTemporaryDir m_dir;

  QImage shoot(QWidget *dialog, const QString &name) {
    const QImage shot = shootShownWindow(dialog, QDir(m_dir.path()), name);
    dialog->hide();
    return shot;
  }
  // Pixels of the shot inside the widget that are near the colour.
  static int countNear(const QImage &shot, QWidget *top, QWidget *w, QColor c) {
    const QRect r(w->mapTo(top, QPoint()), w->size());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QColor p = shot.pixelColor(x, y);
        if (qAbs(p.red() - c.red()) < 40 && qAbs(p.green() - c.green()) < 40 &&
            qAbs(p.blue() - c.blue()) < 40)
          ++count;
      }
    return count;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    f.initProgram();
    qApp->setStyleSheet(RkGui::builtInStyleSheet());
  }
  void init() { f.newScene(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  void applyMatchLines() {
    MatchlinesDialog dialog;
    TPaletteP palette(greyPalette(8));
    RkGui::ScriptedAnswers::push(0);
    dialog.exec(palette.getPointer());
    const QImage shot = shoot(&dialog, "applymatchlines.png");
    QVERIFY(!shot.isNull());
    QCOMPARE(dialog.windowTitle(), QString("Apply Match Lines"));
    // Each line-stacking preset shows its blue L and red R.
    const QList<QPushButton *> presets = dialog.findChildren<QPushButton *>("MatchLineButton");
    QCOMPARE(presets.size(), 4);
    for (QPushButton *b : presets) {
      QVERIFY(countNear(shot, &dialog, b, Qt::blue) > 50);
      QVERIFY(countNear(shot, &dialog, b, Qt::red) > 50);
    }
  }

  void deleteLines() {
    DeleteInkDialog dialog("1-3, 5", 4);
    const QImage shot = shoot(&dialog, "deletelines.png");
    QVERIFY(!shot.isNull());
    QCOMPARE(dialog.windowTitle(), QString("Delete Lines"));
    QCOMPARE(dialog.findChild<QLineEdit *>("DeleteInkIndex")->text(), QString("4"));
    QCOMPARE(dialog.findChild<QLineEdit *>("DeleteInkFrames")->text(), QString("1-3, 5"));
  }
};

QTEST_MAIN(MatchlineDialogsShotTest)
#include "tst_gl_matchlinedialogs.moc"
