#pragma once

// The name of the level that captures go into: refuses characters that cannot
// stand in a file name and reports an edit only when the name changed.

#include "lineedit.h"

class LevelNameLineEdit : public RkGui::LineEdit {
  Q_OBJECT

public:
  explicit LevelNameLineEdit(QWidget *parent = nullptr);

signals:
  void levelNameEdited();
};
