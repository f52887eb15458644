#pragma once

#include <QMap>
#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

class QMenu;

// A command id of the catalogue, such as "MI_Copy".
typedef const char *CommandId;

// What runs when a command fires. Whoever a handler is given to owns it.
class CommandHandlerInterface {
public:
  virtual ~CommandHandlerInterface() {}
  virtual void execute() = 0;
};

// Base of every selection. While a selection is the current one (see
// TSelectionHandle) the commands it bound in enableCommands() act on it; when
// another one becomes current its bindings are dropped.
//
// Binding the same id twice while current keeps only the later handler.
class TSelection {
public:
  // A widget that shows the selection and repaints when told.
  class View {
  public:
    virtual ~View() {}
    virtual void onSelectionChanged() = 0;
    // Lets the view bind commands of its own when the selection becomes current.
    virtual void enableCommands() {}
  };

  TSelection();
  // A copy has no view and is not current.
  TSelection(const TSelection &other);
  TSelection &operator=(const TSelection &other);
  // A current selection that dies stops being current first.
  virtual ~TSelection();

  // Runs each time the selection becomes current; the base lets the view
  // bind its commands.
  virtual void enableCommands();
  virtual bool isEmpty() const = 0;
  virtual void selectNone()    = 0;
  // Adds the selection's own entries to a context menu; true when it added any.
  virtual bool addMenuActions(QMenu *menu) { return false; }

  // Binds the handler to the id for as long as this selection stays current;
  // the binding owns the handler. Given while not current, the handler is
  // deleted unused.
  void enableCommand(CommandId id, CommandHandlerInterface *handler);
  // The same with a handler that calls a method of target (taking value).
  template <class T, class M>
  void enableCommand(T *target, CommandId id, void (M::*method)()) {
    enableCommand(id, new FunctionHandler([target, method]() { (target->*method)(); }));
  }
  template <class T, class M, class R, class V>
  void enableCommand(T *target, CommandId id, void (M::*method)(R), V value) {
    std::decay_t<R> argument(value);
    enableCommand(id, new FunctionHandler(
                          [target, method, argument]() { (target->*method)(argument); }));
  }

  bool isCurrent() const { return getCurrent() == this; }
  void makeCurrent();
  // Leaves no selection current, when this one was.
  void makeNotCurrent();
  static TSelection *getCurrent();
  // Null leaves no selection current.
  static void setCurrent(TSelection *selection);
  // Runs what the current selection bound to the id; false when nothing is bound.
  static bool executeCommand(CommandId id);

  // Not owned.
  void setView(View *view) { m_view = view; }
  View *getView() const { return m_view; }
  void notifyView();

  // Labels that stand for the catalogue's labels of some commands while this
  // selection is current, by command id.
  const QMap<QString, QString> &getAlternativeCommandNames() const {
    return m_alternativeCommandNames;
  }

protected:
  // Filled by the subclasses, in their setAlternativeCommandNames().
  QMap<QString, QString> m_alternativeCommandNames;

private:
  class FunctionHandler final : public CommandHandlerInterface {
    std::function<void()> m_function;

  public:
    explicit FunctionHandler(std::function<void()> function) : m_function(std::move(function)) {}
    void execute() override { m_function(); }
  };

  View *m_view = nullptr;
};
