#pragma once

// The options dialog of an output (or input) file format: one field per
// property of the format's group, edited in place, and the two boxes of the
// frame-number template (padding and separator) for picture sequences.

#include "dialogs.h"
#include "tfilepath.h"

#include <string>

class TFrameId;
class TPropertyGroup;

class FormatSettingsPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  // props and tmplFId are edited in place and must outlive the dialog;
  // either may be null.
  FormatSettingsPopup(QWidget *parent, const std::string &format, TPropertyGroup *props,
                      TFrameId *tmplFId = nullptr, bool forInput = false);
  ~FormatSettingsPopup() override;

  // The level the options are for (shown in the title).
  void setLevelPath(const TFilePath &path);
  // Reloads every field from the properties.
  void setFormatProperties(TPropertyGroup *props);

private:
  void updateTitle();
  void updateFrameExample();

  class Imp;
  Imp *m_imp;
};

// Shows the modal options dialog of format over props (and over the
// frame-number template when one is given), hands it levelPath when that is
// not empty, deletes it when it is closed and answers true. Answers false
// without showing anything only when there is nothing to edit: props missing
// or empty and no template to show.
bool openFormatSettingsPopup(QWidget *parent, const std::string &format, TPropertyGroup *props,
                             TFrameId *tmplFId = nullptr, bool forInput = false,
                             const TFilePath &levelPath = TFilePath());
