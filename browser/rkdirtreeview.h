#pragma once

// A folder tree over the shared folder model.

#include "tfilepath.h"

#include <QTreeView>

class RkDirTreeView final : public QTreeView {
  Q_OBJECT

public:
  explicit RkDirTreeView(QWidget *parent = nullptr);

  // The folder of the current node; empty when there is none.
  TFilePath getCurrentPath() const;
};
