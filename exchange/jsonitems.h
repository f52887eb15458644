#pragma once

// The exchange models write their lists of items as JSON arrays of objects.

#include <QJsonArray>
#include <QJsonObject>

// Every item written as an object of the array, in list order.
template <class List>
QJsonArray writtenArray(const List &items) {
  QJsonArray array;
  for (const auto &item : items) {
    QJsonObject object;
    item.write(object);
    array.append(object);
  }
  return array;
}
