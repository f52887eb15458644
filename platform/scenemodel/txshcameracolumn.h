#pragma once

// The camera column of an xsheet (index -1): it holds no cells and no fx;
// it carries the toggles of the camera's header, of which the lock keeps the
// camera's keys from being edited and is saved with the sheet.

#include "txshcolumn.h"

class TXshCameraColumn final : public TXshColumn {
public:
  TXshCameraColumn();
  ~TXshCameraColumn() override;

  ColumnType getColumnType() const override { return eCameraType; }
  int getMaxFrame(bool ignoreLastStop = false) const override { return -1; }
  // No cells: callers that skip empty columns pass it over as before.
  bool isEmpty() const override { return true; }
  bool canBeParent() const override { return false; }
};
