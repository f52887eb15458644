#include "rkitemlistmodel.h"

#include <QColor>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QObject>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

// Where each status picture comes from, with the colour of the drawn stand-in
// used when the program's resources lack it.
struct StatusPictureSource {
  int status;
  const char *resource;
  QColor color;
  bool half;
  bool plus;
};

QPixmap drawnStatusPicture(const StatusPictureSource &source) {
  const int side = 32;
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF disc(3, 3, side - 6, side - 6);
  p.setPen(QPen(source.color.darker(160), 2));
  if (source.half) {
    p.setBrush(Qt::white);
    p.drawEllipse(disc);
    QPainterPath left;
    left.moveTo(disc.center());
    left.arcTo(disc, 90, 180);
    left.closeSubpath();
    p.fillPath(left, source.color);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc);
  } else {
    p.setBrush(source.color);
    p.drawEllipse(disc);
  }
  if (source.plus) {
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(side / 2.0, 9), QPointF(side / 2.0, side - 9));
    p.drawLine(QPointF(9, side / 2.0), QPointF(side - 9, side / 2.0));
  }
  return pixmap;
}

const std::array<QPixmap, 11> &statusPictures() {
  static const std::array<QPixmap, 11> pictures = [] {
    const StatusPictureSource sources[] = {
        {RkItemListModel::VC_ReadOnly, ":Resources/gray.png", QColor(150, 150, 150), false, false},
        {RkItemListModel::VC_Edited, ":Resources/green.png", QColor(40, 180, 60), false, false},
        {RkItemListModel::VC_Modified, ":Resources/red.png", QColor(210, 40, 40), false, false},
        {RkItemListModel::VC_ToUpdate, ":Resources/orange.png", QColor(240, 150, 20), false, false},
        {RkItemListModel::VC_Locked, ":Resources/bronze.png", QColor(170, 110, 50), false, false},
        {RkItemListModel::VC_Unversioned, ":Resources/plus.png", QColor(60, 110, 210), false, true},
        {RkItemListModel::VC_PartialEdited, ":Resources/halfGreen.png", QColor(40, 180, 60), true,
         false},
        {RkItemListModel::VC_PartialLocked, ":Resources/halfBronze.png", QColor(170, 110, 50), true,
         false},
        {RkItemListModel::VC_PartialModified, ":Resources/halfRed.png", QColor(210, 40, 40), true,
         false},
    };
    std::array<QPixmap, 11> result;
    for (const StatusPictureSource &source : sources) {
      QPixmap pixmap(QString::fromLatin1(source.resource));
      result[source.status] = pixmap.isNull() ? drawnStatusPicture(source) : pixmap;
    }
    return result;
  }();
  return pictures;
}

QString statusText(int status) {
  switch (status) {
  case RkItemListModel::VC_ReadOnly:
    return QObject::tr("Normal");
  case RkItemListModel::VC_Edited:
    return QObject::tr("Edited");
  case RkItemListModel::VC_Modified:
    return QObject::tr("Modified");
  case RkItemListModel::VC_ToUpdate:
    return QObject::tr("To Update");
  case RkItemListModel::VC_Locked:
    return QObject::tr("Locked");
  case RkItemListModel::VC_Unversioned:
    return QObject::tr("Unversioned");
  case RkItemListModel::VC_Missing:
    return QObject::tr("Missing");
  case RkItemListModel::VC_PartialEdited:
    return QObject::tr("Partially Edited");
  case RkItemListModel::VC_PartialLocked:
    return QObject::tr("Partially Locked");
  case RkItemListModel::VC_PartialModified:
    return QObject::tr("Partially Modified");
  default:
    return QObject::tr("None");
  }
}

QString sizeText(qint64 bytes) {
  if (bytes < 1024) return QString::number(bytes) + " bytes";
  // Megabytes and gigabytes come from the whole kilobytes, as the sizes
  // have always been shown.
  const qint64 kiloBytes = bytes >> 10;
  if (kiloBytes < 1024) return QString::number(kiloBytes) + " KB";
  if (kiloBytes <= 1048575) return QString::number(kiloBytes / 1024.0, 'g', 6) + " MB";
  return QString::number(kiloBytes / 1048576.0, 'g', 6) + " GB";
}

}  // namespace

int RkItemListModel::compareData(DataType dataType, int firstIndex, int secondIndex) {
  const QVariant a = getItemData(firstIndex, dataType, false);
  const QVariant b = getItemData(secondIndex, dataType, false);
  switch (dataType) {
  case Name:
  case FileType:
    return QString::localeAwareCompare(a.toString(), b.toString());
  case CreationDate:
  case ModifiedDate: {
    const QDateTime first = a.toDateTime(), second = b.toDateTime();
    if (first < second) return 1;
    if (first == second) return 0;
    if (first > second) return -1;
    return 0;
  }
  case FileSize: {
    const qint64 first = a.toLongLong(), second = b.toLongLong();
    return first > second ? 1 : first < second ? -1 : 0;
  }
  case FrameCount:
    return a.toInt() - b.toInt();
  case VersionControlStatus:
    return a.toInt() < b.toInt() ? 1 : 0;
  default:
    return 0;
  }
}

QString RkItemListModel::getItemDataAsString(int index, DataType dataType) {
  const QVariant value = getItemData(index, dataType, false);
  if (value == QVariant()) return QString();
  switch (dataType) {
  case Name:
  case ToolTip:
  case FullPath:
  case FileType:
    return value.toString();
  case CreationDate:
  case ModifiedDate:
    return QLocale::system().toString(value.toDateTime(), QLocale::LongFormat);
  case FileSize:
    if (getItemData(index, IsFolder, false).toBool()) return QString();
    return sizeText(value.toLongLong());
  case FrameCount: {
    const int count = value.toInt();
    return count > 0 ? QString::number(count) : QString();
  }
  case VersionControlStatus:
    return statusText(value.toInt());
  default:
    return QString();
  }
}

QString RkItemListModel::getItemDataIdentifierName(DataType dataType) {
  switch (dataType) {
  case Name:
    return QObject::tr("Name");
  case CreationDate:
    return QObject::tr("Date Created");
  case ModifiedDate:
    return QObject::tr("Date Modified");
  case FileSize:
    return QObject::tr("Size");
  case FrameCount:
    return QObject::tr("Frames");
  case FullPath:
    return QObject::tr("Path");
  case VersionControlStatus:
    return QObject::tr("Version Control");
  case FileType:
    return QObject::tr("Type");
  default:
    return QString();
  }
}

QPixmap getStatusPixmap(int status) {
  // Pixmaps need a GUI application; without one there is nothing to paint on.
  if (status < 0 || status > 10 || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    return QPixmap();
  return statusPictures()[status];
}

QPixmap RkItemListModel::getStatusPixmap(int status) { return ::getStatusPixmap(status); }
