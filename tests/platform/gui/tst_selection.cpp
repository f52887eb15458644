#include "rkitemlistmodel.h"
#include "rkitemselection.h"
#include "tselection.h"
#include "tselectionhandle.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(TSelection *)

namespace {

// A selection of one flag, which binds two commands to its own methods.
class FlagSelection : public TSelection {
public:
  bool selected        = true;
  int copies           = 0;
  int pastes           = 0;
  int enableCalls      = 0;
  int stepSum          = 0;
  bool bindPasteTwice  = false;

  FlagSelection() { m_alternativeCommandNames.insert("MI_Copy", "Copy Flag"); }

  void enableCommands() override {
    ++enableCalls;
    TSelection::enableCommands();
    enableCommand(this, "MI_Copy", &FlagSelection::copy);
    if (bindPasteTwice) enableCommand(this, "MI_Paste", &FlagSelection::copy);
    enableCommand(this, "MI_Paste", &FlagSelection::paste);
    enableCommand(this, "MI_Step2", &FlagSelection::step, 2);
    enableCommand(this, "MI_SelectNone", &TSelection::selectNone);
  }
  bool isEmpty() const override { return !selected; }
  void selectNone() override { selected = false; }

  void copy() { ++copies; }
  void paste() { ++pastes; }
  void step(int n) { stepSum += n; }
};

// Binds only its own command.
class OtherSelection final : public TSelection {
public:
  bool selected = true;
  void enableCommands() override {
    enableCommand(this, "MI_Clear", &OtherSelection::clear);
  }
  bool isEmpty() const override { return !selected; }
  void selectNone() override { selected = false; }
  void clear() {}
};

// Counts how many of its kind are alive.
class CountedHandler final : public CommandHandlerInterface {
public:
  static int alive;
  std::function<void()> action;
  explicit CountedHandler(std::function<void()> a = {}) : action(std::move(a)) { ++alive; }
  ~CountedHandler() override { --alive; }
  void execute() override {
    if (action) action();
  }
};
int CountedHandler::alive = 0;

class RecordingView final : public TSelection::View {
public:
  int changes = 0, enables = 0;
  void onSelectionChanged() override { ++changes; }
  void enableCommands() override { ++enables; }
};

TSelectionHandle *handle() { return TSelectionHandle::getCurrent(); }

// A browser's list: a parent-folder entry first, then files; it binds one
// command of its own.
class FolderModel final : public RkItemListModel {
public:
  QStringList names{"..", "a.png", "b.png"};
  int getItemCount() const override { return names.size(); }
  QVariant getItemData(int index, DataType type, bool) override {
    if (type != Name || index < 0 || index >= names.size()) return QVariant();
    return names[index];
  }
  void enableSelectionCommands(TSelection *selection) override {
    selection->enableCommand("MI_Clear", new CountedHandler);
  }
};

}  // namespace

class SelectionTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { qRegisterMetaType<TSelection *>(); }

  void cleanup() {
    // Selections die with their test; what a test pushed is popped here.
    for (int i = 0; i < 8; ++i) handle()->popSelection();
    handle()->setSelection(nullptr);
    QCOMPARE(CountedHandler::alive, 0);
  }

  void madeCurrentItBindsItsCommands() {
    FlagSelection selection;
    QSignalSpy switched(handle(), &TSelectionHandle::selectionSwitched);
    QVERIFY(!TSelection::executeCommand("MI_Copy"));
    selection.makeCurrent();
    QCOMPARE(TSelection::getCurrent(), &selection);
    QVERIFY(selection.isCurrent());
    QCOMPARE(selection.enableCalls, 1);
    QCOMPARE(handle()->getEnabledCommands(), (QStringList{"MI_Copy", "MI_Paste", "MI_Step2", "MI_SelectNone"}));
    QVERIFY(TSelection::executeCommand("MI_Copy"));
    QVERIFY(TSelection::executeCommand("MI_Step2"));
    QCOMPARE(selection.copies, 1);
    QCOMPARE(selection.stepSum, 2);
    QVERIFY(!TSelection::executeCommand("MI_Clear"));
    QVERIFY(TSelection::executeCommand("MI_SelectNone"));
    QVERIFY(selection.isEmpty());
    QCOMPARE(switched.count(), 1);
    QVERIFY(!switched.at(0).at(0).value<TSelection *>());
    QCOMPARE(switched.at(0).at(1).value<TSelection *>(), &selection);
  }

  void makingItCurrentAgainChangesNothing() {
    FlagSelection selection;
    selection.makeCurrent();
    QSignalSpy switched(handle(), &TSelectionHandle::selectionSwitched);
    selection.makeCurrent();
    QCOMPARE(switched.count(), 0);
    QCOMPARE(selection.enableCalls, 1);
    QVERIFY(selection.selected);
  }

  // The old selection is emptied and its commands go; the new one's come.
  void anotherSelectionTakesOver() {
    FlagSelection first;
    OtherSelection second;
    first.makeCurrent();
    QSignalSpy switched(handle(), &TSelectionHandle::selectionSwitched);
    second.makeCurrent();
    QVERIFY(!first.selected);
    QVERIFY(second.selected);
    QCOMPARE(handle()->getEnabledCommands(), QStringList{"MI_Clear"});
    QVERIFY(!TSelection::executeCommand("MI_Copy"));
    QCOMPARE(first.copies, 0);
    QCOMPARE(switched.count(), 1);
    QCOMPARE(switched.at(0).at(0).value<TSelection *>(), &first);
    QCOMPARE(switched.at(0).at(1).value<TSelection *>(), &second);
  }

  void noneCurrentClearsTheSelection() {
    FlagSelection selection;
    selection.makeCurrent();
    TSelection::setCurrent(nullptr);
    QVERIFY(!TSelection::getCurrent());
    QVERIFY(!selection.selected);
    QVERIFY(handle()->getEnabledCommands().isEmpty());
  }

  void makeNotCurrentOnlyWhenCurrent() {
    FlagSelection first, second;
    first.makeCurrent();
    second.makeNotCurrent();
    QCOMPARE(TSelection::getCurrent(), &first);
    QVERIFY(second.selected);
    first.makeNotCurrent();
    QVERIFY(!TSelection::getCurrent());
  }

  // Binding one id twice keeps the later handler, and the earlier one is freed.
  void lastBindingWins() {
    FlagSelection selection;
    selection.bindPasteTwice = true;
    selection.makeCurrent();
    QCOMPARE(handle()->getEnabledCommands().count("MI_Paste"), 1);
    QVERIFY(TSelection::executeCommand("MI_Paste"));
    QCOMPARE(selection.pastes, 1);
    QCOMPARE(selection.copies, 0);

    selection.enableCommand("MI_Paste", new CountedHandler());
    selection.enableCommand("MI_Paste", new CountedHandler());
    QCOMPARE(CountedHandler::alive, 1);
  }

  void bindingsBelongToTheCurrentSelectionOnly() {
    FlagSelection current, idle;
    current.makeCurrent();
    idle.enableCommand("MI_Idle", new CountedHandler());
    QCOMPARE(CountedHandler::alive, 0);
    QVERIFY(!handle()->isCommandEnabled("MI_Idle"));

    current.enableCommand("MI_Extra", new CountedHandler());
    QCOMPARE(CountedHandler::alive, 1);
    TSelection::setCurrent(nullptr);
    QCOMPARE(CountedHandler::alive, 0);
  }

  // A command may switch the selection, which drops the binding it runs from.
  void commandThatSwitchesTheSelection() {
    FlagSelection first;
    OtherSelection second;
    first.makeCurrent();
    bool ran = false;
    first.enableCommand("MI_Switch", new CountedHandler([&]() {
                          second.makeCurrent();
                          ran = true;
                        }));
    QVERIFY(TSelection::executeCommand("MI_Switch"));
    QVERIFY(ran);
    QCOMPARE(TSelection::getCurrent(), &second);
    QCOMPARE(CountedHandler::alive, 0);
  }

  void pushAndPop() {
    FlagSelection outer;
    OtherSelection inner;
    outer.makeCurrent();
    handle()->pushSelection();
    QVERIFY(!TSelection::getCurrent());
    QVERIFY(outer.selected);
    QVERIFY(!TSelection::executeCommand("MI_Copy"));

    inner.makeCurrent();
    QVERIFY(handle()->isCommandEnabled("MI_Clear"));
    QSignalSpy switched(handle(), &TSelectionHandle::selectionSwitched);
    handle()->popSelection();
    QCOMPARE(TSelection::getCurrent(), &outer);
    QCOMPARE(outer.enableCalls, 2);
    QVERIFY(!handle()->isCommandEnabled("MI_Clear"));
    QVERIFY(TSelection::executeCommand("MI_Copy"));
    QCOMPARE(switched.count(), 1);
    QCOMPARE(switched.at(0).at(1).value<TSelection *>(), &outer);

    handle()->popSelection();
    QCOMPARE(TSelection::getCurrent(), &outer);
  }

  // A dialog pushes and makes the same selection current for its lifetime.
  void pushTheSameSelectionAgain() {
    FlagSelection selection;
    selection.makeCurrent();
    handle()->pushSelection();
    selection.makeCurrent();
    QVERIFY(selection.selected);
    QSignalSpy switched(handle(), &TSelectionHandle::selectionSwitched);
    handle()->popSelection();
    QCOMPARE(TSelection::getCurrent(), &selection);
    QVERIFY(TSelection::executeCommand("MI_Copy"));
    QCOMPARE(switched.count(), 0);
  }

  void dyingSelectionStopsBeingCurrent() {
    auto selection = std::make_unique<FlagSelection>();
    selection->makeCurrent();
    selection->enableCommand("MI_Extra", new CountedHandler());
    QSignalSpy switched(handle(), &TSelectionHandle::selectionSwitched);
    selection.reset();
    QVERIFY(!TSelection::getCurrent());
    QVERIFY(handle()->getEnabledCommands().isEmpty());
    QCOMPARE(CountedHandler::alive, 0);
    QCOMPARE(switched.count(), 1);
    QVERIFY(!switched.at(0).at(0).value<TSelection *>());
  }

  void dyingSelectionLeavesTheStack() {
    OtherSelection current;
    auto pushed = std::make_unique<FlagSelection>();
    pushed->makeCurrent();
    handle()->pushSelection();
    current.makeCurrent();
    pushed.reset();
    QCOMPARE(TSelection::getCurrent(), &current);
    handle()->popSelection();
    QVERIFY(!TSelection::getCurrent());
  }

  void handleSelectNoneKeepsItCurrent() {
    FlagSelection selection;
    selection.makeCurrent();
    QSignalSpy changed(handle(), &TSelectionHandle::selectionChanged);
    handle()->selectNone();
    QVERIFY(!selection.selected);
    QCOMPARE(TSelection::getCurrent(), &selection);
    QVERIFY(TSelection::executeCommand("MI_Copy"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<TSelection *>(), &selection);
  }

  void viewIsToldAndMayBind() {
    FlagSelection selection;
    RecordingView view;
    selection.setView(&view);
    QCOMPARE(selection.getView(), &view);
    selection.notifyView();
    QCOMPARE(view.changes, 1);
    selection.makeCurrent();
    QCOMPARE(view.enables, 1);

    FlagSelection copy(selection);
    QVERIFY(!copy.getView());
    QVERIFY(!copy.isCurrent());
    copy.notifyView();
    QCOMPARE(view.changes, 1);
  }

  void alternativeNamesWhileCurrent() {
    FlagSelection flag;
    OtherSelection other;
    QCOMPARE(handle()->getAlternativeCommandName("MI_Copy"), QString());
    flag.makeCurrent();
    QCOMPARE(handle()->getAlternativeCommandName("MI_Copy"), QString("Copy Flag"));
    QCOMPARE(handle()->getAlternativeCommandName("MI_Paste"), QString());
    other.makeCurrent();
    QCOMPARE(handle()->getAlternativeCommandName("MI_Copy"), QString());
    FlagSelection copy(flag);
    QCOMPARE(copy.getAlternativeCommandNames().value("MI_Copy"), QString("Copy Flag"));
  }

  void itemSelection() {
    FolderModel model;
    RkItemSelection selection;
    selection.setModel(&model);
    QSignalSpy changed(&selection, &RkItemSelection::itemSelectionChanged);

    selection.selectAll();
    QCOMPARE(selection.getSelectedIndices(), (std::set<int>{1, 2}));
    model.names[0] = "folder";
    selection.selectAll();
    QCOMPARE(selection.getSelectedIndices(), (std::set<int>{0, 1, 2}));
    selection.select(1, false);
    selection.select(1, false);
    QVERIFY(!selection.isSelected(1));
    int picked[] = {2, 0, 2};
    selection.select(picked, 3);
    QCOMPARE(selection.getSelectedIndices(), (std::set<int>{0, 2}));
    selection.select(nullptr, 0);
    QVERIFY(selection.isEmpty());
    selection.select(1, true);
    selection.selectNone();
    QVERIFY(selection.isEmpty());
    QCOMPARE(changed.count(), 8);

    // Made current, it lets the model bind its commands.
    selection.makeCurrent();
    QVERIFY(TSelection::executeCommand("MI_Clear"));
    selection.makeNotCurrent();
  }

  void baseAddsNoMenuEntries() {
    OtherSelection selection;
    QVERIFY(!selection.addMenuActions(nullptr));
  }
};

QTEST_GUILESS_MAIN(SelectionTest)
#include "tst_selection.moc"
