#pragma once

// What the item viewer shows: a list of items, each answering data by kind.
// The viewer holds no item itself; it asks the model for every datum and
// hands sorting, renaming, dragging, dropping and context menus back to it.
// Browsers implement it. The shared formatting of data into display text,
// the column titles and the comparison used for sorting live here.

#include <QPixmap>
#include <QString>
#include <QVariant>

class QMenu;
class QMimeData;
class QWidget;
class TSelection;

class RkItemListModel {
public:
  enum DataType {
    Name                 = 0,
    Thumbnail            = 1,
    Icon                 = 2,
    ToolTip              = 3,
    CreationDate         = 4,
    ModifiedDate         = 5,
    FileSize             = 6,
    FrameCount           = 7,
    FullPath             = 8,
    PlayAvailable        = 9,
    VersionControlStatus = 10,
    FileType             = 11,
    IsFolder             = 12
  };

  // Version-control state of an item.
  enum Status {
    VC_None            = 0,
    VC_ReadOnly        = 1,
    VC_Edited          = 2,
    VC_Modified        = 3,
    VC_ToUpdate        = 4,
    VC_Locked          = 5,
    VC_Unversioned     = 6,
    VC_Missing         = 7,
    VC_PartialEdited   = 8,
    VC_PartialLocked   = 9,
    VC_PartialModified = 10
  };

  RkItemListModel() = default;
  virtual ~RkItemListModel() {}

  // The current order; implementations update both when they sort, the
  // header reads them to mark the sorted column and flip the direction.
  DataType getCurrentOrderType() const { return m_orderType; }
  bool isDiscendentOrder() const { return m_isDiscendent; }
  void setIsDiscendentOrder(bool isDiscendent) { m_isDiscendent = isDiscendent; }
  void setOrderType(DataType dataType) { m_orderType = dataType; }

  virtual void refreshData() {}
  virtual int getItemCount() const = 0;
  // How items a and b compare by a datum. Texts: negative when a's sorts
  // first; dates: 1 when a is older; sizes and counts: positive when a is
  // larger; statuses: 1 when a's value is smaller. Sorting puts a before b
  // when the result is positive for the descending order.
  virtual int compareData(DataType dataType, int firstIndex, int secondIndex);
  // Orders the items by a datum, largest first when isDiscendent.
  virtual void sortByDataModel(DataType dataType, bool isDiscendent) {}
  // An invalid (or false) value for an index out of range, -1 included: the
  // viewer asks before it checks the index. isSelected is true only when the
  // thumbnails view asks for a selected item's picture.
  virtual QVariant getItemData(int index, DataType dataType, bool isSelected = false) = 0;
  // The datum as the viewer writes it: sizes in bytes, KB, MB or GB (empty
  // for a folder), dates in the system's long format, frame counts above 0,
  // status words; empty for an invalid datum.
  virtual QString getItemDataAsString(int index, DataType dataType);
  // The column title of a datum; empty for data that make no column.
  virtual QString getItemDataIdentifierName(DataType dataType);
  // Starts a drag of the selected items.
  virtual void startDragDrop() {}
  // A new menu for the item (index may be out of range: empty space), or
  // null. The caller runs and deletes it.
  virtual QMenu *getContextMenu(QWidget *parent, int index) { return nullptr; }
  // Binds the model's own commands to the selection while it is current.
  virtual void enableSelectionCommands(TSelection *selection) {}
  virtual bool canRenameItem(int index) const { return false; }
  virtual void renameItem(int index, const QString &newName) {}
  // A scene item (the thumbnails view decorates it).
  virtual bool isSceneItem(int index) const { return false; }
  virtual bool acceptDrop(const QMimeData *data) const { return false; }
  // True when the dropped data were taken.
  virtual bool drop(const QMimeData *data) { return false; }

  // The status picture (see the free function below), for painters that
  // hold a model.
  static QPixmap getStatusPixmap(int status);

protected:
  bool m_isDiscendent   = true;
  DataType m_orderType  = Name;
};

// The small picture of a version-control status (RkItemListModel::Status);
// null for VC_None, VC_Missing (marked by the text colour instead) and any
// unknown value. Built once, shared for the life of the program.
QPixmap getStatusPixmap(int status);
