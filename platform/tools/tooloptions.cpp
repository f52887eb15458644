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

  void visit(TDoubleProperty *p) override {
    addCaption(*p);
    auto *box = new QDoubleSpinBox(m_bar);
    box->setObjectName(fieldName(*p));
    box->setKeyboardTracking(false);
    fitSpinBox(box, p->getRange().first, p->getRange().second, p->isMaxRangeLimited());
    add(box, [box, p] { box->setValue(p->getValue()); });
    link(box, qOverload<double>(&QDoubleSpinBox::valueChanged), [bar = m_bar, p](double v) {
      if (bar->m_refreshing) return;
      try {
        p->setValue(v);
      } catch (const RangeError &) {
      }
      bar->commit(p);
    });
  }

  void visit(TIntProperty *p) override {
    addCaption(*p);
    auto *box = new QSpinBox(m_bar);
    box->setObjectName(fieldName(*p));
    box->setKeyboardTracking(false);
    box->setRange(p->getRange().first, p->isMaxRangeLimited() ? p->getRange().second : INT_MAX);
    add(box, [box, p] { box->setValue(p->getValue()); });
    link(box, qOverload<int>(&QSpinBox::valueChanged), [bar = m_bar, p](int v) {
      if (bar->m_refreshing) return;
      try {
        p->setValue(v);
      } catch (const RangeError &) {
      }
      bar->commit(p);
    });
  }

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

  void visit(TDoublePairProperty *p) override {
    addCaption(*p);
    const auto range = p->getRange();
    auto *low        = new QDoubleSpinBox(m_bar);
    auto *high       = new QDoubleSpinBox(m_bar);
    low->setObjectName(fieldName(*p) + ":min");
    high->setObjectName(fieldName(*p) + ":max");
    for (QDoubleSpinBox *box : {low, high}) {
      box->setKeyboardTracking(false);
      fitSpinBox(box, range.first, range.second, p->isMaxRangeLimited());
    }
    add(low, [low, p] { low->setValue(p->getValue().first); });
    add(high, [high, p] { high->setValue(p->getValue().second); });
    // The ends never cross: moving one past the other takes the other along.
    auto edited = [bar = m_bar, p](bool isLow, double v) {
      if (bar->m_refreshing) return;
      auto value = p->getValue();
      (isLow ? value.first : value.second) = v;
      if (value.first > value.second) (isLow ? value.second : value.first) = v;
      try {
        p->setValue(value);
      } catch (const RangeError &) {
      }
      bar->commit(p);
    };
    link(low, qOverload<double>(&QDoubleSpinBox::valueChanged),
            [edited](double v) { edited(true, v); });
    link(high, qOverload<double>(&QDoubleSpinBox::valueChanged),
            [edited](double v) { edited(false, v); });
  }

  void visit(TIntPairProperty *p) override {
    addCaption(*p);
    const auto range = p->getRange();
    auto *low        = new QSpinBox(m_bar);
    auto *high       = new QSpinBox(m_bar);
    low->setObjectName(fieldName(*p) + ":min");
    high->setObjectName(fieldName(*p) + ":max");
    for (QSpinBox *box : {low, high}) {
      box->setKeyboardTracking(false);
      box->setRange(range.first, p->isMaxRangeLimited() ? range.second : INT_MAX);
    }
    add(low, [low, p] { low->setValue(p->getValue().first); });
    add(high, [high, p] { high->setValue(p->getValue().second); });
    auto edited = [bar = m_bar, p](bool isLow, int v) {
      if (bar->m_refreshing) return;
      auto value = p->getValue();
      (isLow ? value.first : value.second) = v;
      if (value.first > value.second) (isLow ? value.second : value.first) = v;
      try {
        p->setValue(value);
      } catch (const RangeError &) {
      }
      bar->commit(p);
    };
    link(low, qOverload<int>(&QSpinBox::valueChanged), [edited](int v) { edited(true, v); });
    link(high, qOverload<int>(&QSpinBox::valueChanged), [edited](int v) { edited(false, v); });
  }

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
