#include "dialogs.h"

#include "tenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using RkGui::ScriptedAnswers;

using Ask = std::function<int()>;
Q_DECLARE_METATYPE(Ask)

namespace {

// Runs action on the modal box as soon as the event loop shows it.
void onModal(const std::function<void(QWidget *)> &action) {
  QTimer::singleShot(0, [action]() {
    QWidget *modal = QApplication::activeModalWidget();
    QVERIFY(modal);
    action(modal);
  });
}

QPushButton *buttonWithText(QWidget *dialog, const QString &text) {
  for (QPushButton *button : dialog->findChildren<QPushButton *>())
    if (button->text() == text) return button;
  return nullptr;
}

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
  }

  void init() {
    ScriptedAnswers::clear();
    ScriptedAnswers::resetInteractive();
  }

  void cleanupTestCase() { TEnv::setProfileDir(QString()); }

  void offscreenIsNotInteractive() { QVERIFY(!ScriptedAnswers::isInteractive()); }

  void everyFormTakesTheScriptedAnswer_data() {
    using namespace RkGui;
    QTest::addColumn<Ask>("ask");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("text");
    QTest::newRow("two buttons")
        << Ask([]() { return MsgBox("Delete?", "Delete", "Cancel"); }) << 2 << "Delete?";
    QTest::newRow("three buttons")
        << Ask([]() { return MsgBox("Paste?", "In place", "New level", "Cancel", 1); }) << 3
        << "Paste?";
    QTest::newRow("four buttons")
        << Ask([]() { return MsgBox("Save?", "All", "Scene", "Discard", "Cancel", 0); }) << 4
        << "Save?";
    QTest::newRow("button list")
        << Ask([]() { return MsgBox("Import?", QStringList{"Import", "Load", "Cancel"}, 0); })
        << 1 << "Import?";
    QTest::newRow("typed with list")
        << Ask([]() { return MsgBox(INFORMATION, "Exported.", {"OK", "Open folder"}, 0); }) << 2
        << "Exported.";
    QTest::newRow("typed, one button")
        << Ask([]() { return MsgBox(WARNING, "No cells selected."); }) << 1
        << "No cells selected.";
    QTest::newRow("closed") << Ask([]() { return MsgBox("Go on?", "Yes", "No"); }) << 0
                            << "Go on?";
    QTest::newRow("radio choices")
        << Ask([]() { return RadioButtonMsgBox(WARNING, "Collapsing?", {"Keep", "Drop"}); }) << 2
        << "Collapsing?";
    QTest::newRow("created box") << Ask([]() {
      std::unique_ptr<Dialog> box(createMsgBox(QUESTION, "Import or load?", {"Import", "Load"}, 0));
      return box->exec();
    }) << 2 << "Import or load?";
  }

  void everyFormTakesTheScriptedAnswer() {
    QFETCH(Ask, ask);
    QFETCH(int, answer);
    QFETCH(QString, text);
    ScriptedAnswers::push(answer);
    QCOMPARE(ask(), answer);
    QCOMPARE(ScriptedAnswers::askedTexts(), QStringList{text});
    QCOMPARE(ScriptedAnswers::pendingCount(), 0);
  }

  // Without an answer a test is never left waiting: the box counts as closed.
  void unansweredQuestionCountsAsClosed_data() { everyFormTakesTheScriptedAnswer_data(); }

  void unansweredQuestionCountsAsClosed() {
    QFETCH(Ask, ask);
    QFETCH(QString, text);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unanswered question"));
    QCOMPARE(ask(), 0);
    QCOMPARE(ScriptedAnswers::askedTexts(), QStringList{text});
  }

  void answersAreTakenInOrder() {
    ScriptedAnswers::push(2);
    ScriptedAnswers::push(1);
    QCOMPARE(RkGui::MsgBox("First?", "A", "B"), 2);
    QCOMPARE(RkGui::MsgBox("Second?", "A", "B"), 1);
    QCOMPARE(ScriptedAnswers::askedTexts(), (QStringList{"First?", "Second?"}));
  }

  // One-button messages are recorded but leave the queued answers to the questions.
  void messagesDoNotTakeAnswers() {
    ScriptedAnswers::push(2);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not shown"));
    RkGui::error("Failed to save.");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not shown"));
    RkGui::warning("Careful.");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not shown"));
    RkGui::info("Done.");
    RkGui::MsgBoxInPopup(RkGui::CRITICAL, "Failed to reset room!");
    QCOMPARE(ScriptedAnswers::pendingCount(), 1);
    QCOMPARE(ScriptedAnswers::askedTexts(), (QStringList{"Failed to save.", "Careful.", "Done."}));
    QCOMPARE(ScriptedAnswers::popupTexts(), QStringList{"Failed to reset room!"});
    QCOMPARE(RkGui::MsgBox("Then?", "A", "B"), 2);
  }

  void checkboxStateIsScripted_data() {
    QTest::addColumn<int>("initial");
    QTest::addColumn<bool>("scripted");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("expected");
    QTest::newRow("checked by the answer") << int(Qt::Unchecked) << true << true << int(Qt::Checked);
    QTest::newRow("unchecked by the answer") << int(Qt::Checked) << true << false
                                             << int(Qt::Unchecked);
    QTest::newRow("answer without a state keeps it") << int(Qt::Checked) << false << false
                                                     << int(Qt::Checked);
  }

  void checkboxStateIsScripted() {
    QFETCH(int, initial);
    QFETCH(bool, scripted);
    QFETCH(bool, checked);
    QFETCH(int, expected);
    if (scripted)
      ScriptedAnswers::push(2, checked);
    else
      ScriptedAnswers::push(2);
    std::unique_ptr<RkGui::MessageAndCheckboxDialog> box(RkGui::createMsgandCheckbox(
        RkGui::QUESTION, "Save only the scene?", "Do not show again.", {"Scene", "All", "Cancel"},
        0, Qt::CheckState(initial)));
    QCOMPARE(box->exec(), 2);
    QCOMPARE(box->getChecked(), expected);
    QCOMPARE(ScriptedAnswers::askedTexts(), QStringList{"Save only the scene?"});
  }

  void getTextAnswers_data() {
    QTest::addColumn<int>("script");  // 0 none, 1 text, 2 cancel
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("ok");
    QTest::newRow("confirmed") << 1 << "My Preset" << true;
    QTest::newRow("cancelled") << 2 << "" << false;
    QTest::newRow("unanswered") << 0 << "" << false;
  }

  void getTextAnswers() {
    QFETCH(int, script);
    QFETCH(QString, result);
    QFETCH(bool, ok);
    if (script == 1) ScriptedAnswers::pushText("My Preset");
    if (script == 2) ScriptedAnswers::pushTextCancelled();
    if (script == 0)
      QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unanswered text request"));
    bool gotOk = !ok;
    QCOMPARE(RkGui::getText("Preset name", "Enter the name for Brush", "draft", &gotOk), result);
    QCOMPARE(gotOk, ok);
    QCOMPARE(ScriptedAnswers::askedTexts(), QStringList{"Enter the name for Brush"});
  }

  // A message above a window is that window's dialog: it does not block,
  // and stays shown until its button closes it.
  void messageAboveAWindowStaysUntilAnswered() {
    QWidget window;
    window.show();
    RkGui::MsgBoxInPopup(RkGui::INFORMATION, "Loose.");
    RkGui::MsgBoxAbove(&window, RkGui::INFORMATION, "Rendered.");
    QCOMPARE(ScriptedAnswers::popupTexts(), (QStringList{"Loose.", "Rendered."}));
    QCOMPARE(ScriptedAnswers::popupWindows(),
             (QList<QPointer<QWidget>>{nullptr, QPointer<QWidget>(&window)}));
    QVERIFY(!window.findChild<QDialog *>());

    ScriptedAnswers::setInteractive(true);
    RkGui::MsgBoxAbove(&window, RkGui::WARNING, "Look here.");
    QPointer<QDialog> box = window.findChild<QDialog *>("MsgBoxAbove");
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(box->isWindow());
    QVERIFY(!box->isModal());
    QCOMPARE(box->findChild<QLabel *>("MsgBoxText")->text(), QString("Look here."));
    QCOMPARE(ScriptedAnswers::popupWindows().last(), QPointer<QWidget>(&window));
    // Its window taking the focus back does not close it.
    window.activateWindow();
    QCoreApplication::processEvents();
    QVERIFY(box && box->isVisible());
    buttonWithText(box, "OK")->click();
    QTRY_VERIFY(!box);
  }

  void clearForgetsAnswersAndTexts() {
    ScriptedAnswers::push(1);
    RkGui::MsgBoxInPopup(RkGui::INFORMATION, "x");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not shown"));
    RkGui::info("y");
    ScriptedAnswers::clear();
    QCOMPARE(ScriptedAnswers::pendingCount(), 0);
    QVERIFY(ScriptedAnswers::askedTexts().isEmpty());
    QVERIFY(ScriptedAnswers::popupTexts().isEmpty());
    QVERIFY(ScriptedAnswers::popupWindows().isEmpty());
  }

  // A real session: the box is modal and answers with the button pressed.
  void interactiveBoxReturnsThePressedButton_data() {
    QTest::addColumn<QString>("press");  // empty: the box is closed
    QTest::addColumn<int>("expected");
    QTest::newRow("first") << "Yes" << 1;
    QTest::newRow("third") << "Cancel" << 3;
    QTest::newRow("closed") << "" << 0;
  }

  void interactiveBoxReturnsThePressedButton() {
    QFETCH(QString, press);
    QFETCH(int, expected);
    ScriptedAnswers::setInteractive(true);
    onModal([press](QWidget *box) {
      QCOMPARE(box->findChild<QLabel *>("MsgBoxText")->text(), QString("Overwrite?"));
      QPushButton *defaultButton = box->findChild<QPushButton *>("MsgBoxButton2");
      QVERIFY(defaultButton && defaultButton->isDefault());
      if (press.isEmpty())
        box->close();
      else
        buttonWithText(box, press)->click();
    });
    QCOMPARE(RkGui::MsgBox("Overwrite?", "Yes", "No", "Cancel", 1), expected);
  }

  void interactiveRadioBoxReturnsTheChoice() {
    ScriptedAnswers::setInteractive(true);
    onModal([](QWidget *box) {
      QList<QRadioButton *> radios = box->findChildren<QRadioButton *>();
      QCOMPARE(radios.size(), 2);
      QVERIFY(radios[0]->isChecked());
      radios[1]->setChecked(true);
      buttonWithText(box, "OK")->click();
    });
    QCOMPARE(RkGui::RadioButtonMsgBox(RkGui::WARNING, "Exploding?", {"Keep", "Drop"}), 2);
  }

  void interactiveGetText() {
    ScriptedAnswers::setInteractive(true);
    onModal([](QWidget *box) {
      QLineEdit *field = box->findChild<QLineEdit *>("GetTextField");
      QCOMPARE(field->text(), QString("New Format"));
      field->setText("Print");
      buttonWithText(box, "OK")->click();
    });
    bool ok = false;
    QCOMPARE(RkGui::getText("New Level Format", "Assign the new level format name:",
                            "New Format", &ok),
             QString("Print"));
    QVERIFY(ok);
  }

  void dialogRowsAndButtonBar() {
    RkGui::Dialog dialog(nullptr, true, true, "TestRows");
    QLineEdit *name  = new QLineEdit;
    QLineEdit *other = new QLineEdit;
    dialog.setLabelWidth(80);
    dialog.beginVLayout();
    dialog.addWidget("Name:", name);
    dialog.beginHLayout();
    dialog.addWidget(other);
    dialog.endHLayout();
    dialog.endVLayout();
    QPushButton *ok     = new QPushButton("OK");
    QPushButton *cancel = new QPushButton("Cancel");
    dialog.addButtonBarWidget(ok, cancel);

    QLabel *label = nullptr;
    for (QLabel *l : dialog.findChildren<QLabel *>())
      if (l->text() == "Name:") label = l;
    QVERIFY(label);
    QCOMPARE(label->width(), 80);
    QCOMPARE(name->parentWidget(), label->parentWidget());
    QCOMPARE(ok->parentWidget()->objectName(), QString("dialogButtonFrame"));
    QVERIFY(dialog.buttonLayout()->indexOf(ok) < dialog.buttonLayout()->indexOf(cancel));
  }

  void dialogWithoutButtonBar() {
    RkGui::Dialog dialog;
    QVERIFY(!dialog.buttonLayout());
    QPushButton button("Lost");
    dialog.addButtonBarWidget(&button);
    QVERIFY(button.parentWidget() == nullptr);
  }

  void dialogClosedOnHide() {
    RkGui::Dialog dialog;
    QSignalSpy closed(&dialog, &RkGui::Dialog::dialogClosed);
    dialog.show();
    dialog.hide();
    QCOMPARE(closed.count(), 1);
  }

  void namedDialogRemembersItsSize() {
    {
      RkGui::Dialog dialog(nullptr, false, false, "SizedDialog");
      dialog.show();
      dialog.resize(345, 234);
      dialog.hide();
    }
    RkGui::Dialog again(nullptr, false, false, "SizedDialog");
    again.show();
    QCOMPARE(again.size(), QSize(345, 234));
    again.hide();
  }
};

QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
