#include "tooloptions.h"

#include "commandmanager.h"
#include "drawingtool.h"
#include "tapplication.h"
#include "toolhandle.h"
#include "tproperty.h"
#include "ttool.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <climits>
#include <cmath>

namespace {

ToolHandle *currentToolHandle() {
  TApplication *application = TTool::getApplication();
  return application ? application->getCurrentTool() : nullptr;
}

// The name the tool's command shows in menus and on the tool bar, without its
// mnemonic; the id while no command carries it.
QString toolLabel(const TTool &tool) {
  const QString id = QString::fromStdString(tool.getName());
  if (QAction *action = CommandManager::instance()->getAction(tool.getName().c_str(), false)) {
    QString text = action->text();
    text.replace(QLatin1String("&&"), QLatin1String("\x01")).remove('&').replace('\x01', '&');
    if (!text.isEmpty()) return text;
  }
  return id;
}

QString fieldName(const TProperty &p) {
  return QString::fromStdString(p.getId().empty() ? p.getName() : p.getId());
}

void fitSpinBox(QDoubleSpinBox *box, double min, double max, bool maxLimited) {
  // Fractions of one need the third decimal ("Auto Close Gap" 0.115).
  const bool fine = maxLimited && max - min <= 1.0;
  box->setDecimals(fine ? 3 : 2);
  box->setSingleStep(fine ? 0.01 : 1.0);
  box->setRange(min, maxLimited ? max : 1e9);
}

}  // namespace

// Makes the field of each property it visits and the function that shows the
// property in it again. Kinds the bar has no field for get no caption either.
class ToolOptions::FieldMaker final : public TProperty::Visitor {
public:
  explicit FieldMaker(ToolOptions *bar) : m_bar(bar) {}

  void visit(TDoubleProperty *p) override { addNumber<QDoubleSpinBox>(p); }
  void visit(TIntProperty *p) override { addNumber<QSpinBox>(p); }

  void visit(TBoolProperty *p) override {
    auto *box = new QCheckBox(p->getQStringName(), m_bar);
    box->setObjectName(fieldName(*p));
    add(box, [box, p] { box->setChecked(p->getValue()); });
    link(box, &QCheckBox::toggled, [bar = m_bar, p](bool on) {
      if (bar->m_refreshing) return;
      p->setValue(on);
      bar->commit(p);
    });
  }

  void visit(TStringProperty *p) override {
    addCaption(*p);
    auto *edit = new QLineEdit(m_bar);
    edit->setObjectName(fieldName(*p));
    add(edit, [edit, p] { edit->setText(QString::fromStdWString(p->getValue())); });
    link(edit, &QLineEdit::editingFinished, [bar = m_bar, edit, p] {
      if (bar->m_refreshing || QString::fromStdWString(p->getValue()) == edit->text()) return;
      p->setValue(edit->text().toStdWString());
      bar->commit(p);
    });
  }

  void visit(TEnumProperty *p) override {
    addCaption(*p);
    auto *combo = new QComboBox(m_bar);
    combo->setObjectName(fieldName(*p));
    for (int i = 0; i < p->getCount(); ++i) {
      const QString shown = p->getItems()[size_t(i)].UIName;
      combo->addItem(shown.isEmpty() ? QString::fromStdWString(p->getRange()[size_t(i)]) : shown);
    }
    add(combo, [combo, p] { combo->setCurrentIndex(p->getIndex()); });
    link(combo, qOverload<int>(&QComboBox::currentIndexChanged), [bar = m_bar, p](int index) {
      if (bar->m_refreshing || index < 0 || index == p->getIndex()) return;
      try {
        p->setIndex(index);
      } catch (const RangeError &) {
      }
      bar->commit(p);
    });
  }

  void visit(TDoublePairProperty *p) override { addRange<QDoubleSpinBox>(p); }
  void visit(TIntPairProperty *p) override { addRange<QSpinBox>(p); }

  // Styles, pointers, colour chips, stylus and brush tips are edited by the
  // tools' own panels.
  void visit(TStyleIndexProperty *) override {}
  void visit(TPointerProperty *) override {}
  void visit(TColorChipProperty *) override {}
  void visit(TStylusProperty *) override {}
  void visit(TBrushTipProperty *) override {}

private:
  template <class S, class Signal, class F>
  void link(S *sender, Signal signal, F slot) {
    QObject::connect(sender, signal, m_bar, slot);
  }

  void addCaption(const TProperty &p) {
    auto *caption = new QLabel(p.getQStringName(), m_bar);
    caption->setObjectName(fieldName(p) + ":caption");
    m_bar->m_layout->addWidget(caption);
  }
  void add(QWidget *field, std::function<void()> refresh) {
    m_bar->m_layout->addWidget(field);
    m_bar->m_refreshers.push_back(std::move(refresh));
  }

  static void fit(QDoubleSpinBox *box, double min, double max, bool maxLimited) {
    fitSpinBox(box, min, max, maxLimited);
  }
  static void fit(QSpinBox *box, int min, int max, bool maxLimited) {
    box->setRange(min, maxLimited ? max : INT_MAX);
  }

  // The property takes what its field was given and the tool is told; a value
  // out of the property's range leaves it as it was.
  template <class Property, class Value>
  static void setFromField(ToolOptions *bar, Property *p, const Value &value) {
    if (bar->m_refreshing) return;
    try {
      p->setValue(value);
    } catch (const RangeError &) {
    }
    bar->commit(p);
  }

  template <class Box, class Property>
  void addNumber(Property *p) {
    using Number = typename Property::Range::first_type;
    addCaption(*p);
    auto *box = new Box(m_bar);
    box->setObjectName(fieldName(*p));
    box->setKeyboardTracking(false);
    fit(box, p->getRange().first, p->getRange().second, p->isMaxRangeLimited());
    add(box, [box, p] { box->setValue(p->getValue()); });
    link(box, qOverload<Number>(&Box::valueChanged),
         [bar = m_bar, p](Number v) { setFromField(bar, p, v); });
  }

  // A box for each end of the range. The ends never cross: moving one past
  // the other takes the other along.
  template <class Box, class Property>
  void addRange(Property *p) {
    using Number = typename Property::Range::first_type;
    addCaption(*p);
    const auto range = p->getRange();
    for (const bool isLow : {true, false}) {
      auto *box = new Box(m_bar);
      box->setObjectName(fieldName(*p) + (isLow ? ":min" : ":max"));
      box->setKeyboardTracking(false);
      fit(box, range.first, range.second, p->isMaxRangeLimited());
      add(box, [box, p, isLow] {
        const auto value = p->getValue();
        box->setValue(isLow ? value.first : value.second);
      });
      link(box, qOverload<Number>(&Box::valueChanged), [bar = m_bar, p, isLow](Number v) {
        auto value                           = p->getValue();
        (isLow ? value.first : value.second) = v;
        if (value.first > value.second) (isLow ? value.second : value.first) = v;
        setFromField(bar, p, value);
      });
    }
  }

  ToolOptions *m_bar;
};

ToolOptions::ToolOptions(QWidget *parent) : QFrame(parent) {
  setObjectName("toolOptionsPanel");
  setFixedHeight(26);
  m_layout = new QHBoxLayout(this);
  m_layout->setContentsMargins(4, 0, 4, 0);
  m_layout->setSpacing(8);
  if (ToolHandle *handle = currentToolHandle()) {
    connect(handle, &ToolHandle::toolSwitched, this, &ToolOptions::onToolSwitched);
    // The option shortcuts announce their changes so.
    connect(handle, &ToolHandle::toolChanged, this, &ToolOptions::refreshFields);
    rebuild(handle->getTool());
    return;
  }
  rebuild(nullptr);
}

ToolOptions::~ToolOptions() {}

QString ToolOptions::toolLabelText() const { return m_toolLabel ? m_toolLabel->text() : QString(); }

void ToolOptions::onToolSwitched() {
  ToolHandle *handle = currentToolHandle();
  rebuild(handle ? handle->getTool() : nullptr);
}

void ToolOptions::refreshFields() {
  if (m_refreshing) return;
  m_refreshing = true;
  for (const std::function<void()> &refresh : m_refreshers) refresh();
  m_refreshing = false;
}

void ToolOptions::commit(TProperty *property) {
  if (!m_tool) return;
  m_tool->onPropertyChanged(property->getName());
  property->notifyListeners();
  if (ToolHandle *handle = currentToolHandle())
    handle->notifyToolChanged();
  else
    refreshFields();
}

void ToolOptions::rebuild(TTool *tool) {
  while (QLayoutItem *item = m_layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  m_refreshers.clear();
  m_tool      = tool;
  m_toolLabel = new QLabel(tool ? toolLabel(*tool) : QString(), this);
  m_toolLabel->setObjectName("ToolOptionsToolName");
  m_layout->addWidget(m_toolLabel);
  if (tool) {
    // A drawing tool shows every group it has; another tool its first.
    auto *drawing    = dynamic_cast<DrawingTool *>(tool);
    const int groups = drawing ? drawing->getPropertyGroupCount() : 1;
    FieldMaker maker(this);
    for (int g = 0; g < groups; ++g)
      if (TPropertyGroup *group = tool->getProperties(g)) group->accept(maker);
  }
  m_layout->addStretch(1);
  refreshFields();
  emit newPanelCreated();
}
