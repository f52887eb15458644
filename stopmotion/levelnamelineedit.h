#pragma once

// The name of the level that captures go into: refuses characters that cannot
// stand in a file name and reports an edit only when the name changed.

#include "lineedit.h"

class QFocusEvent;

class LevelNameLineEdit : public RkGui::LineEdit {
  Q_OBJECT

public:
  explicit LevelNameLineEdit(QWidget *parent = nullptr);

protected:
  void focusInEvent(QFocusEvent *event) override;

signals:
  void levelNameEdited();

public slots:
  void onEditingFinished();

private:
  QString m_textOnFocusIn;
};
