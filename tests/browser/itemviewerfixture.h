#pragma once

// The item viewer's tests: a temporary home (HOME, the XDG folders and the
// settings profile inside it, set before the application is made, so that
// the user's own settings are never read or written) and a small item table
// model that records what the viewer asks of it.

#include "browsertesthome.h"
#include "rkitemlistmodel.h"
#include "tenv.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtTest>

#include <set>
#include <utility>
#include <vector>

class ItemViewerHome : public BrowserTestHome {
public:
  ItemViewerHome() { QDir().mkpath(path("profile")); }
};

// One item of the table model.
struct TableItem {
  QString name;
  int frames      = 0;
  bool folder     = false;
  QString path;
  int status      = RkItemListModel::VC_None;
  bool scene      = false;
  QString toolTip;  // empty: none
  QColor color;     // the thumbnail's colour; invalid: no thumbnail
};

inline TableItem tableItem(const QString &name, int frames = 0, bool folder = false,
                           const QString &path = QString()) {
  TableItem item;
  item.name   = name;
  item.frames = frames;
  item.folder = folder;
  item.path   = path;
  return item;
}

// Answers the viewer from a table of items and records its requests.
class ItemTableModel : public RkItemListModel {
public:
  std::vector<TableItem> items;
  bool renamable = false;
  bool acceptsDrops = false;
  int dragCount = 0;
  int dropCount = 0;
  std::vector<std::pair<int, QString>> renames;
  std::vector<int> menuIndices;
  std::set<int> askedNames;  // indices whose name or thumbnail was read

  ItemTableModel() = default;
  explicit ItemTableModel(std::vector<TableItem> list) : items(std::move(list)) {}

  int getItemCount() const override { return int(items.size()); }

  QVariant getItemData(int index, DataType type, bool isSelected = false) override {
    if (index < 0 || index >= getItemCount()) return QVariant();
    const TableItem &item = items[size_t(index)];
    switch (type) {
    case Name:
      askedNames.insert(index);
      return item.name;
    case Thumbnail: {
      askedNames.insert(index);
      if (!item.color.isValid()) return QVariant();
      QPixmap pixmap(80, 60);
      pixmap.fill(isSelected ? item.color.lighter(130) : item.color);
      return pixmap;
    }
    case Icon: {
      QPixmap pixmap(16, 16);
      pixmap.fill(item.folder ? QColor(230, 190, 60) : QColor(90, 140, 220));
      return pixmap;
    }
    case ToolTip:
      return item.toolTip.isEmpty() ? QVariant() : QVariant(item.toolTip);
    case FileSize:
      return item.folder ? QVariant() : QVariant(qlonglong(1024 * (index + 1)));
    case FrameCount:
      return item.frames;
    case FullPath:
      return item.path;
    case VersionControlStatus:
      return item.status;
    case FileType:
      return item.folder ? QString() : QString("png");
    case IsFolder:
      return item.folder;
    case PlayAvailable:
      return false;
    default:
      return QVariant();
    }
  }

  void startDragDrop() override { ++dragCount; }
  QMenu *getContextMenu(QWidget *, int index) override {
    menuIndices.push_back(index);
    return nullptr;
  }
  bool canRenameItem(int index) const override {
    return renamable && index >= 0 && index < getItemCount() && !items[size_t(index)].folder;
  }
  void renameItem(int index, const QString &newName) override {
    renames.push_back(std::make_pair(index, newName));
  }
  bool isSceneItem(int index) const override {
    return index >= 0 && index < getItemCount() && items[size_t(index)].scene;
  }
  bool acceptDrop(const QMimeData *) const override { return acceptsDrops; }
  bool drop(const QMimeData *) override {
    if (!acceptsDrops) return false;
    ++dropCount;
    return true;
  }
};

// The test program's main: the home and the settings profile before the
// application.
#define ITEMVIEWER_TEST_MAIN(TestObject)                         \
  QUILBO_TEST_MAIN(argc, argv) {                                 \
    ItemViewerHome home;                                         \
    QApplication app(argc, argv);                                \
    TEnv::setProfileDir(home.path("profile"));                   \
    TestObject test;                                             \
    const int result = QTest::qExec(&test, argc, argv);          \
    TEnv::setProfileDir(QString());                              \
    return result;                                               \
  }
