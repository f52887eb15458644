#pragma once

#include <QObject>

class TXshColumn;

// The current column of the xsheet, by index; -1 is the camera column.
class TColumnHandle final : public QObject {
  Q_OBJECT

public:
  explicit TColumnHandle(QObject *parent = nullptr);
  ~TColumnHandle() override;

  int getColumnIndex() const { return m_columnIndex; }
  // A new index forgets the column object set for the old one.
  void setColumnIndex(int index);

  // The column object at the current index, when a caller has set it; null
  // otherwise. Not owned.
  TXshColumn *getColumn() const { return m_column; }
  void setColumn(TXshColumn *column) { m_column = column; }

  void notifyColumnIndexSwitched() { emit columnIndexSwitched(); }

signals:
  void columnIndexSwitched();

private:
  int m_columnIndex     = -1;
  TXshColumn *m_column = nullptr;
};
