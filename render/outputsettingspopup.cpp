#include "outputsettingspopup.h"

class OutputSettingsPopup::Imp {
public:
  bool m_isPreview = false;
};

OutputSettingsPopup::OutputSettingsPopup(QWidget *parent, bool isPreview)
    : QFrame(parent), m_imp(new Imp) {
  m_imp->m_isPreview = isPreview;
}
OutputSettingsPopup::~OutputSettingsPopup() { delete m_imp; }
bool OutputSettingsPopup::isPreview() const { return m_imp->m_isPreview; }
TOutputProperties *OutputSettingsPopup::getProperties() const { return nullptr; }
void OutputSettingsPopup::updateField() {}
