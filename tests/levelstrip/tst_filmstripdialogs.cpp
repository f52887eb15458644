// The add-frames and renumber dialogs: what they show when built, what they
// read back (checking nothing), their buttons, Enter and the window's close
// button, and how a run is answered without a person.

#include "addfilmstripframespopup.h"
#include "cellfixture.h"
#include "intlineedit.h"
#include "renumberpopup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit *field(QWidget *dialog, const char *name) {
  QLineEdit *edit = dialog->findChild<QLineEdit *>(name);
  if (!edit) qWarning("no field %s", name);
  return edit;
}

QPushButton *button(QWidget *dialog, const char *name) {
  return dialog->findChild<QPushButton *>(name);
}

QStringList labelTexts(QWidget *dialog) {
  QStringList texts;
  for (QLabel *label : dialog->findChildren<QLabel *>()) texts << label->text();
  return texts;
}

}  // namespace

class FilmstripDialogsTest : public QObject {
  Q_OBJECT

  CellFixture f;

private slots:
  void initTestCase() { f.initProgram(); }
  void init() { RkGui::ScriptedAnswers::clear(); }
  void cleanup() {
    AddFilmstripFramesPopup::setExecHook(nullptr);
    RenumberPopup::setExecHook(nullptr);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void addFramesStartsAtOnes() {
    AddFilmstripFramesPopup popup;
    QCOMPARE(popup.windowTitle(), QString("Add Frames"));
    for (const char *name : {"startFld", "endFld", "stepFld"}) QCOMPARE(field(&popup, name)->text(), QString("1"));
    int start = 0, end = 0, step = 0;
    popup.getParameters(start, end, step);
    QCOMPARE(QVector<int>({start, end, step}), QVector<int>({1, 1, 1}));
    QCOMPARE(button(&popup, "okBtn")->text(), QString("Add"));
    QCOMPARE(button(&popup, "cancelBtn")->text(), QString("Cancel"));
    QCOMPARE(labelTexts(&popup), (QStringList{"From Frame:", "To Frame:", "Step:"}));

    field(&popup, "endFld")->setText("9");
    popup.update();
    QCOMPARE(field(&popup, "endFld")->text(), QString("1"));
  }

  // What is typed is passed on as it is: the command decides.
  void addFramesReadsWhatIsTyped_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("negative") << "-5" << -5;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    QTest::newRow("no number") << "" << 0;
  }
  void addFramesReadsWhatIsTyped() {
    QFETCH(QString, text);
    QFETCH(int, value);
    AddFilmstripFramesPopup popup;
    field(&popup, "startFld")->setText(text);
    field(&popup, "stepFld")->setText(text);
    int start = 1, end = 1, step = 1;
    popup.getParameters(start, end, step);
    QCOMPARE(start, value);
    QCOMPARE(end, 1);
    QCOMPARE(step, value);
  }

  void fieldsTakeTheWholeRangeButTheLowestInt() {
    AddFilmstripFramesPopup add;
    RenumberPopup renumber;
    QList<RkGui::IntLineEdit *> fields = add.findChildren<RkGui::IntLineEdit *>();
    fields += renumber.findChildren<RkGui::IntLineEdit *>();
    QCOMPARE(fields.size(), 5);
    for (RkGui::IntLineEdit *edit : fields) {
      QCOMPARE(edit->getMinValue(), -2147483647);
      QCOMPARE(edit->getMaxValue(), 2147483647);
    }
  }

  void addFramesButtons_data() {
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<int>("result");
    QTest::newRow("Add") << "okBtn" << int(QDialog::Accepted);
    QTest::newRow("Cancel") << "cancelBtn" << int(QDialog::Rejected);
  }
  void addFramesButtons() {
    QFETCH(QString, pressed);
    QFETCH(int, result);
    AddFilmstripFramesPopup popup;
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QTest::mouseClick(button(&popup, pressed.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(popup.result(), result);
    QVERIFY(!popup.isVisible());
  }

  void renumberShowsTheValuesGiven() {
    RenumberPopup popup;
    QCOMPARE(popup.windowTitle(), QString("Renumber"));
    QCOMPARE(field(&popup, "startFld")->text(), QString("1"));
    QCOMPARE(field(&popup, "stepFld")->text(), QString("1"));
    QCOMPARE(labelTexts(&popup), (QStringList{"Start:", "Step:"}));
    QCOMPARE(button(&popup, "okBtn")->text(), QString("Renumber"));
    QVERIFY(button(&popup, "okBtn")->isDefault());
    QCOMPARE(button(&popup, "cancelBtn")->text(), QString("Cancel"));

    popup.setValues(12, 1);
    QCOMPARE(field(&popup, "startFld")->text(), QString("12"));
    field(&popup, "stepFld")->setText("-5");
    int start = 0, step = 0;
    popup.getValues(start, step);
    QCOMPARE(start, 12);
    QCOMPARE(step, -5);
  }

  void enterRenumbersAndClosingCancels() {
    RenumberPopup popup;
    popup.setValues(12, 2);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QTest::keyClick(field(&popup, "stepFld"), Qt::Key_Return);
    QCOMPARE(popup.result(), int(QDialog::Accepted));
    QVERIFY(!popup.isVisible());

    RenumberPopup closed;
    closed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&closed));
    closed.close();
    QCOMPARE(closed.result(), int(QDialog::Rejected));
  }

  // Without a person: the hook first, else a scripted answer to the title,
  // else cancelled.
  void runsAreAnsweredWithoutAPerson() {
    AddFilmstripFramesPopup add;
    QCOMPARE(add.exec(), int(QDialog::Rejected));
    RkGui::ScriptedAnswers::push(1);
    QCOMPARE(add.exec(), int(QDialog::Accepted));
    RkGui::ScriptedAnswers::push(2);
    QCOMPARE(add.exec(), int(QDialog::Rejected));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             (QStringList{"Add Frames", "Add Frames", "Add Frames"}));

    RenumberPopup renumber;
    RkGui::ScriptedAnswers::push(1);
    QCOMPARE(renumber.exec(), int(QDialog::Accepted));
    RenumberPopup::setExecHook([](RenumberPopup *popup) {
      popup->setValues(3, 4);
      return int(QDialog::Accepted);
    });
    QCOMPARE(renumber.exec(), int(QDialog::Accepted));
    QCOMPARE(renumber.result(), int(QDialog::Accepted));
    int start = 0, step = 0;
    renumber.getValues(start, step);
    QCOMPARE(start, 3);
    QCOMPARE(step, 4);
  }
};

QTEST_MAIN(FilmstripDialogsTest)
#include "tst_filmstripdialogs.moc"
