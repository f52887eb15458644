#pragma once

// The tool options bar: a strip that shows the options of the current tool.
// It follows the application's tool handle and rebuilds its row whenever the
// current tool changes; each rebuild is announced with newPanelCreated(), so
// the panel around it can hand the keyboard's tab order to the new fields.
//
// Each option gets a field bound to the tool's property: the field shows the
// property's value and follows it whenever the tool handle says the tool
// changed (as the option shortcuts do); editing the field sets the property,
// tells the tool and announces the change the same way.

#include <QFrame>

#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class TProperty;
class TTool;

class ToolOptions final : public QFrame {
  Q_OBJECT

public:
  explicit ToolOptions(QWidget *parent = nullptr);
  ~ToolOptions() override;

  // The tool whose options are shown; null before any tool is current.
  TTool *getShownTool() const { return m_tool; }
  // The text the row starts with: the shown tool's label in the command
  // catalogue (its id while the catalogue has none), or empty.
  QString toolLabelText() const;

public slots:
  // Shows the options of the application's current tool.
  void onToolSwitched();
  // Every field shows its property's value again.
  void refreshFields();

signals:
  // A new row of option fields was built.
  void newPanelCreated();

private:
  class FieldMaker;
  friend class FieldMaker;

  void rebuild(TTool *tool);
  // A field changed its property: the tool hears of it, then everyone else.
  void commit(TProperty *property);

  QHBoxLayout *m_layout = nullptr;
  QLabel *m_toolLabel   = nullptr;
  TTool *m_tool         = nullptr;
  std::vector<std::function<void()>> m_refreshers;
  bool m_refreshing = false;
};
