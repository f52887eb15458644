#pragma once

// A one-line field for a frame number. While frame numbers are shown with
// letters (one shown frame spans ten numbers) it reads and writes "001A"
// style text; otherwise the frame id as the current project writes it in
// file names.

#include "lineedit.h"
#include "tfilepath.h"
#include "tproject.h"

class QFocusEvent;
class QRegExpValidator;
class QShowEvent;

class FrameNumberLineEdit : public RkGui::LineEdit, public TProjectManager::Listener {
  Q_OBJECT

public:
  // acceptLetter: frame ids with a letter suffix in the project's format, and
  // the field follows project switches; else one to four digits.
  FrameNumberLineEdit(QWidget *parent = nullptr, TFrameId fId = TFrameId(1),
                      bool acceptLetter = true);
  ~FrameNumberLineEdit() override;

  // Shows the frame, cursor at the start.
  void setValue(TFrameId fId);
  // The frame typed; EMPTY_FRAME (-1) for a text that is no frame.
  TFrameId getValue() const;

  // The validator of the current letters preference.
  void updateValidator();
  // The width that the project's frame format needs.
  void updateSize();

  void onProjectSwitched() override;
  void onProjectChanged() override;

protected:
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  QRegExpValidator *m_regexpValidator     = nullptr;
  QRegExpValidator *m_regexpValidator_alt = nullptr;
  QString m_textOnFocusIn;
  bool m_listening = false;
};
