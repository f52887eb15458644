#pragma once

// What the item viewer shows: a list of items, each answering data by kind.
// Browsers implement it.

#include <QVariant>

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

  virtual ~RkItemListModel() {}

  virtual void refreshData() {}
  virtual int getItemCount() const = 0;
  // An invalid value for an index out of range.
  virtual QVariant getItemData(int index, DataType dataType, bool isSelected = false) = 0;
  // Binds the model's own commands to the selection while it is current.
  virtual void enableSelectionCommands(TSelection *selection) {}
  // Orders the items by a datum, largest first when isDiscendent.
  virtual void sortByDataModel(DataType dataType, bool isDiscendent) {}
  virtual bool isSceneItem(int index) const { return false; }
};
