#pragma once

// One preference of the store: its key, type, value and range, and what the
// store does after the value changes.

#include <QMetaType>
#include <QString>
#include <QVariant>

class Preferences;

class PreferencesItem {
public:
  typedef void (Preferences::*OnEditedFunc)();

  QString idString;
  QMetaType::Type type = QMetaType::UnknownType;
  QVariant value;
  QVariant min;
  QVariant max;
  OnEditedFunc onEditedFunc = nullptr;

  PreferencesItem() = default;
  PreferencesItem(const QString &id, QMetaType::Type type, const QVariant &value,
                  const QVariant &min = QVariant(), const QVariant &max = QVariant(),
                  OnEditedFunc onEdited = nullptr)
      : idString(id), type(type), value(value), min(min), max(max), onEditedFunc(onEdited) {}
};
