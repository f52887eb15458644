// The repeated choice question: a choice must solve the object's problem
// before the dialog returns it, "Apply to All" answers the later objects,
// and a cancel or an unanswered question gives CANCEL.

#include "dialogs.h"
#include "validatedchoicedialog.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QtTest>

namespace {

// An object's problem: it needs a value of at least m_needed. "Raise"
// solves it; "Keep" solves it only when the value is already enough.
struct Need {
  int m_value;
  int m_needed;
};

class RaiseDialog final : public RkGui::ValidatedChoiceDialog {
public:
  enum { KEEP = FIRST_RESOLUTION, RAISE };

  int m_prepared = 0;

  RaiseDialog() : ValidatedChoiceDialog(nullptr, APPLY_TO_ALL) {
    QRadioButton *keep = new QRadioButton("Keep", this);
    keep->setChecked(true);
    buttonGroup()->addButton(keep, KEEP);
    addWidget(keep);
    QRadioButton *raise = new QRadioButton("Raise", this);
    buttonGroup()->addButton(raise, RAISE);
    addWidget(raise);
    endVLayout();
  }

protected:
  void initializeUserInteraction(const void *) override { ++m_prepared; }
  QString acceptResolution(void *obj, int resolution, bool) override {
    Need &need = *static_cast<Need *>(obj);
    if (resolution == RAISE) {
      need.m_value = need.m_needed;
      return QString();
    }
    if (need.m_value >= need.m_needed) return QString();
    return resolution == NO_RESOLUTION ? QString("%1 is too small.").arg(need.m_value)
                                       : QString("Keeping %1 is not enough.").arg(need.m_value);
  }
};

}  // namespace

class ValidatedChoiceDialogTest : public QObject {
  Q_OBJECT

private slots:
  void init() { RkGui::ScriptedAnswers::clear(); }
  void cleanup() { RkGui::ScriptedAnswers::resetInteractive(); }

  void aChoiceMustSolveTheProblem_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<int>("after");
    QTest::newRow("no problem") << 5 << QList<int>() << int(RkGui::ValidatedChoiceDialog::NO_RESOLUTION)
                                << QStringList() << 5;
    QTest::newRow("raise") << 1 << QList<int>{RaiseDialog::RAISE} << int(RaiseDialog::RAISE)
                           << QStringList{"1 is too small."} << 3;
    QTest::newRow("keep is refused, then raise")
        << 1 << QList<int>{RaiseDialog::KEEP, RaiseDialog::RAISE} << int(RaiseDialog::RAISE)
        << QStringList{"1 is too small.", "Keeping 1 is not enough."} << 3;
    QTest::newRow("cancel") << 1 << QList<int>{0} << int(RkGui::ValidatedChoiceDialog::CANCEL)
                            << QStringList{"1 is too small."} << 1;
    QTest::newRow("a choice the dialog lacks cancels")
        << 1 << QList<int>{9} << int(RkGui::ValidatedChoiceDialog::CANCEL)
        << QStringList{"1 is too small."} << 1;
    QTest::newRow("unanswered") << 1 << QList<int>() << int(RkGui::ValidatedChoiceDialog::CANCEL)
                                << QStringList{"1 is too small."} << 1;
  }
  void aChoiceMustSolveTheProblem() {
    QFETCH(int, value);
    QFETCH(QList<int>, answers);
    QFETCH(int, result);
    QFETCH(QStringList, asked);
    QFETCH(int, after);
    for (int answer : answers) RkGui::ScriptedAnswers::push(answer);
    RaiseDialog dialog;
    Need need{value, 3};
    QCOMPARE(dialog.execute(&need), result);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), asked);
    QCOMPARE(need.m_value, after);
    QCOMPARE(dialog.m_prepared, 1);
    QCOMPARE(RkGui::ScriptedAnswers::pendingCount(), 0);
  }

  // After "Apply to All" the choice answers the next objects it solves,
  // until reset.
  void applyToAllAnswersTheNextObjects() {
    RaiseDialog dialog;
    Need first{1, 3}, second{0, 2}, third{0, 2};
    RkGui::ScriptedAnswers::push(RaiseDialog::RAISE, true);
    QCOMPARE(dialog.execute(&first), int(RaiseDialog::RAISE));
    QCOMPARE(dialog.execute(&second), int(RaiseDialog::RAISE));
    QCOMPARE(second.m_value, 2);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);

    dialog.reset();
    RkGui::ScriptedAnswers::push(RaiseDialog::RAISE);
    QCOMPARE(dialog.execute(&third), int(RaiseDialog::RAISE));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 2);
  }
};

QTEST_MAIN(ValidatedChoiceDialogTest)
#include "tst_validatedchoicedialog.moc"
