#pragma once

// A one-line field for a frame number. While frame numbers are shown with
// letters (one shown frame spans ten numbers) it reads and writes "001A"
// style text; otherwise the frame id's own text.

#include "tfilepath.h"

#include <QLineEdit>

class FrameNumberLineEdit : public QLineEdit {
  Q_OBJECT

public:
  FrameNumberLineEdit(QWidget *parent = nullptr, TFrameId fId = TFrameId(1),
                      bool acceptLetter = true);

  // Shows the frame, cursor at the start.
  void setValue(TFrameId fId);
  // The frame typed; number -1 for a text that is no frame.
  TFrameId getValue() const;

protected:
  void focusInEvent(QFocusEvent *event) override;

private:
  // The preference may have changed since the field was made.
  void updateValidator();

  bool m_acceptLetter;
  bool m_withLetters = false;
};
