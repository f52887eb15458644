#pragma once

// Editing options of tools and file formats. A property has a name, a kind
// and a value; groups of them are shown by option bars and format dialogs,
// which walk them with a Visitor.

#include "texception.h"
#include "tpixel.h"

#include <QString>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TIStream;
class TOStream;

template <class T>
class TRangeProperty;
typedef TRangeProperty<int> TIntProperty;
typedef TRangeProperty<double> TDoubleProperty;

class TBoolProperty;
class TStringProperty;
class TEnumProperty;
class TDoublePairProperty;
class TIntPairProperty;
class TStyleIndexProperty;
class TPointerProperty;
class TColorChipProperty;
class TStylusProperty;
class TBrushTipProperty;

class TProperty {
public:
  class Visitor {
  public:
    virtual ~Visitor() = default;
    virtual void visit(TDoubleProperty *p)     = 0;
    virtual void visit(TIntProperty *p)        = 0;
    virtual void visit(TBoolProperty *p)       = 0;
    virtual void visit(TStringProperty *p)     = 0;
    virtual void visit(TEnumProperty *p)       = 0;
    virtual void visit(TDoublePairProperty *p) = 0;
    virtual void visit(TIntPairProperty *p)    = 0;
    virtual void visit(TStyleIndexProperty *p) = 0;
    virtual void visit(TPointerProperty *p)    = 0;
    virtual void visit(TColorChipProperty *p)  = 0;
    virtual void visit(TStylusProperty *p)     = 0;
    virtual void visit(TBrushTipProperty *p)   = 0;
  };

  // Told by the editing widgets when a value changed; setters never notify by
  // themselves, so a batch of changes can be announced once.
  class Listener {
  public:
    virtual ~Listener() = default;
    virtual void onPropertyChanged() = 0;
  };

  explicit TProperty(const std::string &name)
      : m_name(name), m_qstringName(QString::fromStdString(name)) {}
  virtual ~TProperty() = default;

  virtual TProperty *clone() const = 0;
  virtual std::string getValueAsString() = 0;
  virtual void accept(Visitor &v) = 0;

  // Takes the value of a property of the same kind; false (nothing changed)
  // for another kind or a value this one cannot hold.
  virtual bool assignValueFrom(const TProperty &src) = 0;

  const std::string &getName() const { return m_name; }
  // The name shown to the user; translated names replace it at run time.
  QString getQStringName() const { return m_qstringName; }
  void setQStringName(const QString &name) { m_qstringName = name; }

  const std::string &getId() const { return m_id; }
  void setId(const std::string &id) { m_id = id; }

  void addListener(Listener *listener);
  void removeListener(Listener *listener);
  void notifyListeners() const;

protected:
  // Copies name, id and shown name but not the listeners: a clone is watched
  // by whoever made it.
  TProperty(const TProperty &src)
      : m_name(src.m_name), m_qstringName(src.m_qstringName), m_id(src.m_id) {}
  TProperty &operator=(const TProperty &) = delete;

private:
  std::string m_name;
  QString m_qstringName;
  std::string m_id;
  std::vector<Listener *> m_listeners;
};

template <class T>
class TRangeProperty final : public TProperty {
public:
  typedef std::pair<T, T> Range;

  // Throws RangeError when value is outside the range.
  TRangeProperty(const std::string &name, T minValue, T maxValue, T value,
                 bool isMaxRangeLimited = true)
      : TProperty(name), m_range(minValue, maxValue), m_value(minValue),
        m_isMaxRangeLimited(isMaxRangeLimited) {
    setValue(value);
  }

  TProperty *clone() const override { return new TRangeProperty<T>(*this); }

  Range getRange() const { return m_range; }
  T getValue() const { return m_value; }
  bool isMaxRangeLimited() const { return m_isMaxRangeLimited; }

  // Without a max limit any value at or above the minimum is taken. The
  // dragging flag is for listeners only and takes no part in the check.
  void setValue(T v, bool isDragging = false) {
    Q_UNUSED(isDragging);
    if (v < m_range.first || (m_isMaxRangeLimited && v > m_range.second)) throw RangeError();
    m_value = v;
  }

  std::string getValueAsString() override { return QString::number(m_value).toStdString(); }
  void accept(Visitor &v) override { v.visit(this); }

  bool assignValueFrom(const TProperty &src) override {
    auto p = dynamic_cast<const TRangeProperty<T> *>(&src);
    if (!p) return false;
    try {
      setValue(p->getValue());
    } catch (const RangeError &) {
      return false;
    }
    return true;
  }

private:
  TRangeProperty(const TRangeProperty &) = default;

  Range m_range;
  T m_value;
  bool m_isMaxRangeLimited;
};

class TDoublePairProperty final : public TProperty {
public:
  typedef std::pair<double, double> Range;
  typedef std::pair<double, double> Value;

  // Throws RangeError when either value is outside the range.
  TDoublePairProperty(const std::string &name, double minValue, double maxValue, double v0,
                      double v1, bool isMaxRangeLimited = true);

  TProperty *clone() const override { return new TDoublePairProperty(*this); }

  Range getRange() const { return m_range; }
  Value getValue() const { return m_value; }
  bool isMaxRangeLimited() const { return m_isMaxRangeLimited; }
  bool isLinearSlider() const { return m_isLinearSlider; }
  void setNonLinearSlider() { m_isLinearSlider = false; }

  // Both members are checked against the range; their order is not.
  void setValue(const Value &v);

  std::string getValueAsString() override;
  void accept(Visitor &v) override { v.visit(this); }
  bool assignValueFrom(const TProperty &src) override;

private:
  TDoublePairProperty(const TDoublePairProperty &) = default;

  Range m_range;
  Value m_value;
  bool m_isMaxRangeLimited;
  bool m_isLinearSlider = true;
};

class TIntPairProperty final : public TProperty {
public:
  typedef std::pair<int, int> Range;
  typedef std::pair<int, int> Value;

  TIntPairProperty(const std::string &name, int minValue, int maxValue, int v0, int v1,
                   bool isMaxRangeLimited = true);

  TProperty *clone() const override { return new TIntPairProperty(*this); }

  Range getRange() const { return m_range; }
  Value getValue() const { return m_value; }
  bool isMaxRangeLimited() const { return m_isMaxRangeLimited; }

  void setValue(const Value &v);

  std::string getValueAsString() override;
  void accept(Visitor &v) override { v.visit(this); }
  bool assignValueFrom(const TProperty &src) override;

private:
  TIntPairProperty(const TIntPairProperty &) = default;

  Range m_range;
  Value m_value;
  bool m_isMaxRangeLimited;
};

class TBoolProperty final : public TProperty {
public:
  TBoolProperty(const std::string &name, bool value) : TProperty(name), m_value(value) {}

  TProperty *clone() const override { return new TBoolProperty(*this); }

  bool getValue() const { return m_value; }
  void setValue(bool v) { m_value = v; }

  std::string getValueAsString() override { return m_value ? "1" : "0"; }
  void accept(Visitor &v) override { v.visit(this); }
  bool assignValueFrom(const TProperty &src) override;

private:
  TBoolProperty(const TBoolProperty &) = default;

  bool m_value;
};

class TStringProperty final : public TProperty {
public:
  TStringProperty(const std::string &name, const std::wstring &value)
      : TProperty(name), m_value(value) {}

  TProperty *clone() const override { return new TStringProperty(*this); }

  std::wstring getValue() const { return m_value; }
  void setValue(const std::wstring &v) { m_value = v; }

  std::string getValueAsString() override;
  void accept(Visitor &v) override { v.visit(this); }
  bool assignValueFrom(const TProperty &src) override;

private:
  TStringProperty(const TStringProperty &) = default;

  std::wstring m_value;
};

class TEnumProperty final : public TProperty {
public:
  typedef std::vector<std::wstring> Range;

  // What the user sees of an item: a translated name and an optional icon.
  struct Item {
    QString UIName;
    QString iconName;
    Item(const QString &name = QString(), const QString &icon = QString())
        : UIName(name), iconName(icon) {}
  };
  typedef std::vector<Item> Items;

  explicit TEnumProperty(const std::string &name) : TProperty(name) {}
  // Throws RangeError when value is not one of the items.
  TEnumProperty(const std::string &name, const Range &range, const std::wstring &value);

  TProperty *clone() const override { return new TEnumProperty(*this); }

  // Adds an item shown with its own text; the first item becomes current.
  void addValue(const std::wstring &value, const QString &iconName = QString());
  void setItemUIName(const std::wstring &value, const QString &uiName);
  void deleteAllValues();

  // Position of the first item equal to item (exact comparison), or -1.
  int indexOf(const std::wstring &item) const;
  bool isValue(const std::wstring &item) const { return indexOf(item) >= 0; }

  const Range &getRange() const { return m_range; }
  const Items &getItems() const { return m_items; }
  int getCount() const { return int(m_range.size()); }

  // -1 while there are no items.
  int getIndex() const { return m_index; }
  // Both throw RangeError for an index or a value that is not an item.
  void setIndex(int index);
  void setValue(const std::wstring &value);
  // The current item; empty while there are no items.
  std::wstring getValue() const;

  std::string getValueAsString() override;
  void accept(Visitor &v) override { v.visit(this); }
  bool assignValueFrom(const TProperty &src) override;

private:
  TEnumProperty(const TEnumProperty &) = default;

  Range m_range;
  Items m_items;
  int m_index = -1;
};

// Which styles a tool paints with: "current", or a list of style ids as text.
class TStyleIndexProperty final : public TProperty {
public:
  TStyleIndexProperty(const std::string &name, const std::wstring &value)
      : TProperty(name), m_value(value) {}

  TProperty *clone() const override { return new TStyleIndexProperty(*this); }

  std::wstring getValue() const { return m_value; }
  void setValue(const std::wstring &v) { m_value = v; }

  std::string getValueAsString() override;
  void accept(Visitor &v) override { v.visit(this); }
  bool assignValueFrom(const TProperty &src) override;

private:
  TStyleIndexProperty(const TStyleIndexProperty &) = default;

  std::wstring m_value;
};

// An object handed to an option widget; not owned.
class TPointerProperty final : public TProperty {
public:
  TPointerProperty(const std::string &name, void *value) : TProperty(name), m_value(value) {}

  TProperty *clone() const override { return new TPointerProperty(*this); }

  void *getValue() const { return m_value; }
  void setValue(void *v) { m_value = v; }

  // A pointer has no text form worth saving.
  std::string getValueAsString() override { return std::string(); }
  void accept(Visitor &v) override { v.visit(this); }
  bool assignValueFrom(const TProperty &src) override;

private:
  TPointerProperty(const TPointerProperty &) = default;

  void *m_value;
};

// A choice among named colours.
class TColorChipProperty final : public TProperty {
public:
  struct ColorChip {
    std::wstring name;
    TPixel32 color;
    ColorChip(const std::wstring &n = std::wstring(), const TPixel32 &c = TPixel32::Black)
        : name(n), color(c) {}
  };
  typedef std::vector<ColorChip> ColorChips;

  explicit TColorChipProperty(const std::string &name) : TProperty(name) {}

  TProperty *clone() const override { return new TColorChipProperty(*this); }

  // The first chip becomes current.
  void addChip(const std::wstring &name, const TPixel32 &color);
  const ColorChips &getChips() const { return m_chips; }
  int getCount() const { return int(m_chips.size()); }

  // -1 while there are no chips. setIndex throws RangeError for a bad index.
  int getIndex() const { return m_index; }
  void setIndex(int index);
  std::wstring getValue() const;
  TPixel32 getColor() const;

  std::string getValueAsString() override;
  void accept(Visitor &v) override { v.visit(this); }
  bool assignValueFrom(const TProperty &src) override;

private:
  TColorChipProperty(const TColorChipProperty &) = default;

  ColorChips m_chips;
  int m_index = -1;
};

// Whether a tool follows the stylus' pressure and tilt.
class TStylusProperty final : public TProperty {
public:
  TStylusProperty(const std::string &name, bool pressure = true, bool tilt = false)
      : TProperty(name), m_pressure(pressure), m_tilt(tilt) {}

  TProperty *clone() const override { return new TStylusProperty(*this); }

  bool getPressureEnabled() const { return m_pressure; }
  void setPressureEnabled(bool on) { m_pressure = on; }
  bool getTiltEnabled() const { return m_tilt; }
  void setTiltEnabled(bool on) { m_tilt = on; }

  // "<pressure> <tilt>", each 0 or 1.
  std::string getValueAsString() override;
  void accept(Visitor &v) override { v.visit(this); }
  bool assignValueFrom(const TProperty &src) override;

private:
  TStylusProperty(const TStylusProperty &) = default;

  bool m_pressure;
  bool m_tilt;
};

// The brush tip a tool paints with, by the tip's id name; empty for the round tip.
class TBrushTipProperty final : public TProperty {
public:
  TBrushTipProperty(const std::string &name, const std::wstring &value = std::wstring())
      : TProperty(name), m_value(value) {}

  TProperty *clone() const override { return new TBrushTipProperty(*this); }

  std::wstring getValue() const { return m_value; }
  void setValue(const std::wstring &v) { m_value = v; }

  std::string getValueAsString() override;
  void accept(Visitor &v) override { v.visit(this); }
  bool assignValueFrom(const TProperty &src) override;

private:
  TBrushTipProperty(const TBrushTipProperty &) = default;

  std::wstring m_value;
};

class TPropertyGroup {
public:
  TPropertyGroup() = default;
  virtual ~TPropertyGroup();

  TPropertyGroup(const TPropertyGroup &) = delete;
  TPropertyGroup &operator=(const TPropertyGroup &) = delete;

  // A group of clones of every property, all owned by the new group.
  virtual TPropertyGroup *clone() const;

  // Takes ownership.
  void add(TProperty *p);
  // Lists a property the caller keeps (a tool's member); not deleted here.
  void bind(TProperty &p);

  int getPropertyCount() const { return int(m_properties.size()); }
  // Null for an index out of range or an unknown name; with two properties of
  // one name, the first added.
  TProperty *getProperty(int i) const;
  TProperty *getProperty(const std::string &name) const;

  void accept(TProperty::Visitor &v);

  // Takes the value of each property of g that has a property of the same
  // name and kind here; the others are left alone.
  void setProperties(const TPropertyGroup *g);

  // One "property" element per property, its name and kind in attributes
  // and its value inside; pointer properties have no value to write.
  void saveData(TOStream &os) const;
  // Reads the elements up to the end of the current one. A property found by
  // name and kind takes the value read; values it cannot hold and elements
  // it does not know leave it as it was.
  void loadData(TIStream &is);

  void clear();

private:
  std::vector<std::pair<TProperty *, bool>> m_properties;  // property, owned
  std::map<std::string, TProperty *> m_table;
};
