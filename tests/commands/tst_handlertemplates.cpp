#include "commanddefinition.h"
#include "menuitemhandlers.h"
#include "tselection.h"

#include <QAction>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

namespace {

// A popup the user types into; counts how often one is built.
class TestPopup final : public QWidget {
public:
  static int built;
  QLineEdit *field;

  TestPopup() {
    ++built;
    field = new QLineEdit(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(field);
  }
};
int TestPopup::built = 0;

// Built before its command is defined, as every popup handler is.
OpenPopupCommandHandler<TestPopup> openTestPopup("MI_TestPopup");

class Target {
public:
  virtual ~Target() {}
  virtual void run() { calls.append("base"); }
  void step(int n) { calls.append(QString("step %1").arg(n)); }
  QStringList calls;
};

class DerivedTarget final : public Target {
public:
  void run() override { calls.append("derived"); }
};

}  // namespace

class TestHandlerTemplates : public QObject {
  Q_OBJECT

  QWidget m_owner;
  CommandManager *m_manager = CommandManager::instance();

private slots:
  void popupIsBuiltOnceAndToggled() {
    QCOMPARE(TestPopup::built, 0);
    QVERIFY(!openTestPopup.getPopup());
    createMenuFileAction(&m_owner, "MI_TestPopup", "Popup...", "");

    m_manager->execute("MI_TestPopup");
    TestPopup *popup = openTestPopup.getPopup();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QVERIFY(!popup->parentWidget());
    popup->field->setText("typed");

    m_manager->execute("MI_TestPopup");
    QVERIFY(!popup->isVisible());

    m_manager->getAction("MI_TestPopup")->trigger();
    QVERIFY(popup->isVisible());
    QCOMPARE(openTestPopup.getPopup(), popup);
    QCOMPARE(popup->field->text(), QString("typed"));
    QCOMPARE(TestPopup::built, 1);
  }

  void minimisedOrClosedPopups() {
    TestPopup *popup = openTestPopup.getPopup();
    QVERIFY(popup && popup->isVisible());
    // Minimised still counts as visible: the trigger hides it.
    popup->showMinimized();
    m_manager->execute("MI_TestPopup");
    QVERIFY(!popup->isVisible());
    m_manager->execute("MI_TestPopup");
    QVERIFY(popup->isVisible());

    // Closed by its window's button: shown again, not rebuilt.
    QVERIFY(popup->close());
    m_manager->execute("MI_TestPopup");
    QVERIFY(popup->isVisible());
    QCOMPARE(openTestPopup.getPopup(), popup);
    QCOMPARE(TestPopup::built, 1);
    popup->hide();
  }

  void helpersCallTheirTarget() {
    DerivedTarget target;
    CommandHandlerHelper<Target> helper(&target, &Target::run);
    helper.execute();
    CommandHandlerHelper2<Target, int> stepper(&target, &Target::step, 3);
    stepper.execute();
    stepper.execute();
    QCOMPARE(target.calls, (QStringList{"derived", "step 3", "step 3"}));
  }

  void setCommandHandlerBindsForTheRun() {
    DerivedTarget target;
    // Bound before the command exists, then defined.
    setCommandHandler("MI_TestBound", &target, &Target::run);
    QAction *action = createMenuFileAction(&m_owner, "MI_TestBound", "Bound", "");
    action->trigger();
    m_manager->execute("MI_TestBound");
    QCOMPARE(target.calls, (QStringList{"derived", "derived"}));
    m_manager->setHandler("MI_TestBound", nullptr);
  }

  void selectionBindingsRunThroughTheManager() {
    struct StepSelection final : TSelection {
      QList<int> steps;
      void enableCommands() override {
        enableCommand(this, "MI_TestStep4", &StepSelection::step, 4);
      }
      bool isEmpty() const override { return false; }
      void selectNone() override {}
      void step(int n) { steps.append(n); }
    };
    createMenuCellsAction(&m_owner, "MI_TestStep4", "Step 4", "");
    StepSelection selection;
    m_manager->execute("MI_TestStep4");
    QVERIFY(selection.steps.isEmpty());
    selection.makeCurrent();
    m_manager->execute("MI_TestStep4");
    QCOMPARE(selection.steps, (QList<int>{4}));
    selection.makeNotCurrent();
    m_manager->execute("MI_TestStep4");
    QCOMPARE(selection.steps, (QList<int>{4}));
  }
};

QTEST_MAIN(TestHandlerTemplates)
#include "tst_handlertemplates.moc"
