#include "formatsettingspopups.h"

class FormatSettingsPopup::Imp {};

FormatSettingsPopup::FormatSettingsPopup(QWidget *parent, const std::string &, TPropertyGroup *,
                                         TFrameId *, bool)
    : RkGui::Dialog(parent, true, false), m_imp(new Imp) {}
FormatSettingsPopup::~FormatSettingsPopup() { delete m_imp; }
void FormatSettingsPopup::setLevelPath(const TFilePath &) {}
void FormatSettingsPopup::setFormatProperties(TPropertyGroup *) {}

bool openFormatSettingsPopup(QWidget *, const std::string &, TPropertyGroup *, TFrameId *, bool,
                             const TFilePath &) {
  return false;
}
