#include "tproperty.h"
#include "tstream.h"

#include <algorithm>

namespace {

std::string toUtf8(const std::wstring &s) { return QString::fromStdWString(s).toStdString(); }

template <class P>
bool copyPlainValue(P &dst, const TProperty &src) {
  auto p = dynamic_cast<const P *>(&src);
  if (!p) return false;
  dst.setValue(p->getValue());
  return true;
}

template <class V, class R>
bool pairOutOfRange(const V &v, const R &range, bool maxLimited) {
  if (v.first < range.first || v.second < range.first) return true;
  return maxLimited && (v.first > range.second || v.second > range.second);
}

}  // namespace

void TProperty::addListener(Listener *listener) {
  if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
    m_listeners.push_back(listener);
}

void TProperty::removeListener(Listener *listener) {
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                    m_listeners.end());
}

void TProperty::notifyListeners() const {
  // A listener may detach itself while being told.
  const std::vector<Listener *> listeners = m_listeners;
  for (Listener *l : listeners) l->onPropertyChanged();
}

TDoublePairProperty::TDoublePairProperty(const std::string &name, double minValue,
                                         double maxValue, double v0, double v1,
                                         bool isMaxRangeLimited)
    : TProperty(name), m_range(minValue, maxValue), m_value(minValue, minValue),
      m_isMaxRangeLimited(isMaxRangeLimited) {
  setValue(Value(v0, v1));
}

void TDoublePairProperty::setValue(const Value &v) {
  if (pairOutOfRange(v, m_range, m_isMaxRangeLimited)) throw RangeError();
  m_value = v;
}

std::string TDoublePairProperty::getValueAsString() {
  return QString("%1,%2").arg(m_value.first).arg(m_value.second).toStdString();
}

bool TDoublePairProperty::assignValueFrom(const TProperty &src) {
  try {
    return copyPlainValue(*this, src);
  } catch (const RangeError &) {
    return false;
  }
}

TIntPairProperty::TIntPairProperty(const std::string &name, int minValue, int maxValue, int v0,
                                   int v1, bool isMaxRangeLimited)
    : TProperty(name), m_range(minValue, maxValue), m_value(minValue, minValue),
      m_isMaxRangeLimited(isMaxRangeLimited) {
  setValue(Value(v0, v1));
}

void TIntPairProperty::setValue(const Value &v) {
  if (pairOutOfRange(v, m_range, m_isMaxRangeLimited)) throw RangeError();
  m_value = v;
}

std::string TIntPairProperty::getValueAsString() {
  return std::to_string(m_value.first) + "," + std::to_string(m_value.second);
}

bool TIntPairProperty::assignValueFrom(const TProperty &src) {
  try {
    return copyPlainValue(*this, src);
  } catch (const RangeError &) {
    return false;
  }
}

bool TBoolProperty::assignValueFrom(const TProperty &src) { return copyPlainValue(*this, src); }

std::string TStringProperty::getValueAsString() { return toUtf8(m_value); }

bool TStringProperty::assignValueFrom(const TProperty &src) {
  return copyPlainValue(*this, src);
}

TEnumProperty::TEnumProperty(const std::string &name, const Range &range,
                             const std::wstring &value)
    : TProperty(name) {
  for (const std::wstring &item : range) addValue(item);
  setValue(value);
}

void TEnumProperty::addValue(const std::wstring &value, const QString &iconName) {
  m_range.push_back(value);
  m_items.push_back(Item(QString::fromStdWString(value), iconName));
  if (m_index < 0) m_index = 0;
}

void TEnumProperty::setItemUIName(const std::wstring &value, const QString &uiName) {
  int i = indexOf(value);
  if (i >= 0) m_items[i].UIName = uiName;
}

void TEnumProperty::deleteAllValues() {
  m_range.clear();
  m_items.clear();
  m_index = -1;
}

int TEnumProperty::indexOf(const std::wstring &item) const {
  auto it = std::find(m_range.begin(), m_range.end(), item);
  return it == m_range.end() ? -1 : int(it - m_range.begin());
}

void TEnumProperty::setIndex(int index) {
  if (index < 0 || index >= int(m_range.size())) throw RangeError();
  m_index = index;
}

void TEnumProperty::setValue(const std::wstring &value) {
  int i = indexOf(value);
  if (i < 0) throw RangeError();
  m_index = i;
}

std::wstring TEnumProperty::getValue() const {
  return m_index < 0 ? std::wstring() : m_range[m_index];
}

std::string TEnumProperty::getValueAsString() { return toUtf8(getValue()); }

bool TEnumProperty::assignValueFrom(const TProperty &src) {
  auto p = dynamic_cast<const TEnumProperty *>(&src);
  if (!p || p->getIndex() < 0) return false;
  int i = indexOf(p->getValue());
  if (i < 0) return false;
  m_index = i;
  return true;
}

std::string TStyleIndexProperty::getValueAsString() { return toUtf8(m_value); }

bool TStyleIndexProperty::assignValueFrom(const TProperty &src) {
  return copyPlainValue(*this, src);
}

bool TPointerProperty::assignValueFrom(const TProperty &src) {
  return copyPlainValue(*this, src);
}

void TColorChipProperty::addChip(const std::wstring &name, const TPixel32 &color) {
  m_chips.push_back(ColorChip(name, color));
  if (m_index < 0) m_index = 0;
}

void TColorChipProperty::setIndex(int index) {
  if (index < 0 || index >= int(m_chips.size())) throw RangeError();
  m_index = index;
}

std::wstring TColorChipProperty::getValue() const {
  return m_index < 0 ? std::wstring() : m_chips[m_index].name;
}

TPixel32 TColorChipProperty::getColor() const {
  return m_index < 0 ? TPixel32::Black : m_chips[m_index].color;
}

std::string TColorChipProperty::getValueAsString() { return toUtf8(getValue()); }

bool TColorChipProperty::assignValueFrom(const TProperty &src) {
  auto p = dynamic_cast<const TColorChipProperty *>(&src);
  if (!p || p->getIndex() < 0) return false;
  for (int i = 0; i < int(m_chips.size()); ++i)
    if (m_chips[i].name == p->getValue()) {
      m_index = i;
      return true;
    }
  return false;
}

std::string TStylusProperty::getValueAsString() {
  return std::string(m_pressure ? "1" : "0") + " " + (m_tilt ? "1" : "0");
}

bool TStylusProperty::assignValueFrom(const TProperty &src) {
  auto p = dynamic_cast<const TStylusProperty *>(&src);
  if (!p) return false;
  m_pressure = p->m_pressure;
  m_tilt     = p->m_tilt;
  return true;
}

std::string TBrushTipProperty::getValueAsString() { return toUtf8(m_value); }

bool TBrushTipProperty::assignValueFrom(const TProperty &src) {
  return copyPlainValue(*this, src);
}

TPropertyGroup::~TPropertyGroup() { clear(); }

TPropertyGroup *TPropertyGroup::clone() const {
  TPropertyGroup *g = new TPropertyGroup();
  for (const auto &entry : m_properties) g->add(entry.first->clone());
  return g;
}

void TPropertyGroup::add(TProperty *p) {
  if (!p) return;
  m_properties.push_back(std::make_pair(p, true));
  m_table.insert(std::make_pair(p->getName(), p));
}

void TPropertyGroup::bind(TProperty &p) {
  m_properties.push_back(std::make_pair(&p, false));
  m_table.insert(std::make_pair(p.getName(), &p));
}

TProperty *TPropertyGroup::getProperty(int i) const {
  if (i < 0 || i >= int(m_properties.size())) return nullptr;
  return m_properties[i].first;
}

TProperty *TPropertyGroup::getProperty(const std::string &name) const {
  auto it = m_table.find(name);
  return it == m_table.end() ? nullptr : it->second;
}

void TPropertyGroup::accept(TProperty::Visitor &v) {
  for (const auto &entry : m_properties) entry.first->accept(v);
}

void TPropertyGroup::setProperties(const TPropertyGroup *g) {
  if (!g || g == this) return;
  for (const auto &entry : g->m_properties) {
    TProperty *dst = getProperty(entry.first->getName());
    if (dst) dst->assignValueFrom(*entry.first);
  }
}

void TPropertyGroup::clear() {
  for (const auto &entry : m_properties)
    if (entry.second) delete entry.first;
  m_properties.clear();
  m_table.clear();
}

namespace {

// The kind names written into the "type" attribute.
class KindOf final : public TProperty::Visitor {
public:
  std::string kind;
  void visit(TDoubleProperty *) override { kind = "double"; }
  void visit(TIntProperty *) override { kind = "int"; }
  void visit(TBoolProperty *) override { kind = "bool"; }
  void visit(TStringProperty *) override { kind = "string"; }
  void visit(TEnumProperty *) override { kind = "enum"; }
  void visit(TDoublePairProperty *) override { kind = "doublePair"; }
  void visit(TIntPairProperty *) override { kind = "intPair"; }
  void visit(TStyleIndexProperty *) override { kind = "styleIndex"; }
  void visit(TPointerProperty *) override { kind = "pointer"; }
  void visit(TColorChipProperty *) override { kind = "colorChip"; }
  void visit(TStylusProperty *) override { kind = "stylus"; }
  void visit(TBrushTipProperty *) override { kind = "brushTip"; }
};

class ValueWriter final : public TProperty::Visitor {
  TOStream &m_os;

public:
  explicit ValueWriter(TOStream &os) : m_os(os) {}
  void visit(TDoubleProperty *p) override { m_os << p->getValue(); }
  void visit(TIntProperty *p) override { m_os << p->getValue(); }
  void visit(TBoolProperty *p) override { m_os << int(p->getValue()); }
  void visit(TStringProperty *p) override { m_os << p->getValue(); }
  void visit(TEnumProperty *p) override { m_os << p->getValue(); }
  void visit(TDoublePairProperty *p) override {
    m_os << p->getValue().first << p->getValue().second;
  }
  void visit(TIntPairProperty *p) override { m_os << p->getValue().first << p->getValue().second; }
  void visit(TStyleIndexProperty *p) override { m_os << p->getValue(); }
  void visit(TPointerProperty *) override {}
  void visit(TColorChipProperty *p) override { m_os << p->getValue(); }
  void visit(TStylusProperty *p) override {
    m_os << int(p->getPressureEnabled()) << int(p->getTiltEnabled());
  }
  void visit(TBrushTipProperty *p) override { m_os << p->getValue(); }
};

// Stream errors (a damaged file) go to the caller; a value the property
// refuses is dropped.
class ValueReader final : public TProperty::Visitor {
  TIStream &m_is;

public:
  explicit ValueReader(TIStream &is) : m_is(is) {}
  void visit(TDoubleProperty *p) override {
    double v;
    m_is >> v;
    try {
      p->setValue(v);
    } catch (const RangeError &) {
    }
  }
  void visit(TIntProperty *p) override {
    int v;
    m_is >> v;
    try {
      p->setValue(v);
    } catch (const RangeError &) {
    }
  }
  void visit(TBoolProperty *p) override {
    int v;
    m_is >> v;
    p->setValue(v != 0);
  }
  void visit(TStringProperty *p) override {
    std::wstring v;
    m_is >> v;
    p->setValue(v);
  }
  void visit(TEnumProperty *p) override {
    std::wstring v;
    m_is >> v;
    if (p->indexOf(v) >= 0) p->setValue(v);
  }
  void visit(TDoublePairProperty *p) override {
    double a, b;
    m_is >> a >> b;
    try {
      p->setValue(TDoublePairProperty::Value(a, b));
    } catch (const RangeError &) {
    }
  }
  void visit(TIntPairProperty *p) override {
    int a, b;
    m_is >> a >> b;
    try {
      p->setValue(TIntPairProperty::Value(a, b));
    } catch (const RangeError &) {
    }
  }
  void visit(TStyleIndexProperty *p) override {
    std::wstring v;
    m_is >> v;
    p->setValue(v);
  }
  void visit(TPointerProperty *) override {}
  void visit(TColorChipProperty *p) override {
    std::wstring v;
    m_is >> v;
    const auto &chips = p->getChips();
    for (int i = 0; i < int(chips.size()); ++i)
      if (chips[i].name == v) {
        p->setIndex(i);
        break;
      }
  }
  void visit(TStylusProperty *p) override {
    int pressure, tilt;
    m_is >> pressure >> tilt;
    p->setPressureEnabled(pressure != 0);
    p->setTiltEnabled(tilt != 0);
  }
  void visit(TBrushTipProperty *p) override {
    std::wstring v;
    m_is >> v;
    p->setValue(v);
  }
};

}  // namespace

void TPropertyGroup::saveData(TOStream &os) const {
  for (const auto &entry : m_properties) {
    TProperty *p = entry.first;
    KindOf kind;
    p->accept(kind);
    os.openChild("property", {{"name", p->getName()}, {"type", kind.kind}});
    ValueWriter writer(os);
    p->accept(writer);
    os.closeChild();
  }
}

void TPropertyGroup::loadData(TIStream &is) {
  std::string tag;
  while (is.matchTag(tag)) {
    TProperty *p = tag == "property" ? getProperty(is.getTagAttribute("name")) : nullptr;
    if (p) {
      KindOf kind;
      p->accept(kind);
      if (kind.kind == is.getTagAttribute("type")) {
        ValueReader reader(is);
        p->accept(reader);
      }
    }
    is.closeChild();
  }
}
