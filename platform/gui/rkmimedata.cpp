#include "rkmimedata.h"

#include <QStringList>

RkMimeData::RkMimeData() {}

RkMimeData::~RkMimeData() {}

QMimeData *cloneData(const QMimeData *data) {
  if (!data) return nullptr;
  if (const RkMimeData *record = qobject_cast<const RkMimeData *>(data)) return record->clone();

  QMimeData *copy = new QMimeData;
  const QStringList formats = data->formats();
  for (const QString &format : formats) copy->setData(format, data->data(format));
  // Images and colours are kept as values, not bytes: copy them as values.
  if (data->hasImage()) copy->setImageData(data->imageData());
  if (data->hasColor()) copy->setColorData(data->colorData());
  return copy;
}
