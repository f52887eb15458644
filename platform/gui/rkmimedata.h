#pragma once

#include <QMimeData>

// Base of the clipboard records: the program copies a record before handing
// it to the clipboard, so each record knows how to copy itself.
class RkMimeData : public QMimeData {
  Q_OBJECT

public:
  RkMimeData();
  ~RkMimeData() override;

  virtual RkMimeData *clone() const = 0;
  // Called when the record leaves the clipboard; records that keep external
  // resources alive drop them here.
  virtual void releaseData() {}
};

// A deep copy of data: records copy themselves, plain mime data is copied
// format by format. Null gives null.
QMimeData *cloneData(const QMimeData *data);
