#pragma once

// Small fields that each edit one property of a property group: a choice, a
// flag, a text, a whole number and a real number. A field writes its property
// when the user edits it and reloads from it when its owner calls
// onPropertyChanged. The property is not owned and must outlive the field; a
// null property, or one of another kind, makes every operation a no-op.
// Property listeners are never notified here: the owner reads the properties
// when it needs them.

#include "checkbox.h"
#include "doublefield.h"
#include "intfield.h"
#include "lineedit.h"

#include <QComboBox>

class TProperty;

namespace RkGui {

class PropertyWidget {
public:
  explicit PropertyWidget(TProperty *property) : m_property(property) {}
  virtual ~PropertyWidget() = default;

  TProperty *property() const { return m_property; }

  // Shows the property's current value.
  virtual void onPropertyChanged() = 0;

protected:
  TProperty *m_property;
};

// For a TEnumProperty. The owner fills the list (shown text, and the item's
// value as item data) with the box's signals blocked, since a first entry
// becoming current would otherwise be written into the property, and then
// calls onPropertyChanged.
class PropertyComboBox : public QComboBox, public PropertyWidget {
  Q_OBJECT

public:
  PropertyComboBox(QWidget *parent, TProperty *property);

  void onPropertyChanged() override;

public slots:
  // Writes the current entry's data (its text when it has none); a value
  // that is no item of the property selects the first item.
  void onCurrentIndexChanged(const QString &text);
};

// For a TBoolProperty.
class PropertyCheckBox : public CheckBox, public PropertyWidget {
  Q_OBJECT

public:
  PropertyCheckBox(const QString &text, QWidget *parent, TProperty *property);

  void onPropertyChanged() override;

public slots:
  void onStateChanged(int state);
};

// For a TStringProperty: written on every keystroke.
class PropertyLineEdit : public LineEdit, public PropertyWidget {
  Q_OBJECT

public:
  PropertyLineEdit(QWidget *parent, TProperty *property);

  void onPropertyChanged() override;

public slots:
  void onTextChanged(const QString &text);
};

// For a TIntProperty. The owner gives the field the property's range.
class PropertyIntField : public IntField, public PropertyWidget {
  Q_OBJECT

public:
  PropertyIntField(QWidget *parent, TProperty *property);

  void onPropertyChanged() override;

public slots:
  // A value the property refuses (outside its range) leaves the property
  // as it was and the field shows the property's value again.
  void onValueChanged(bool isDragging);
};

// For a TDoubleProperty. The owner gives the field the property's range.
class PropertyDoubleField : public DoubleField, public PropertyWidget {
  Q_OBJECT

public:
  PropertyDoubleField(QWidget *parent, TProperty *property);

  void onPropertyChanged() override;

public slots:
  // As for the whole-number field.
  void onValueChanged(bool isDragging);
};

}  // namespace RkGui
