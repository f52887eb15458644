#include "camerasettingspopup.h"

class CameraSettingsPopup::Imp {};

CameraSettingsPopup::CameraSettingsPopup(QWidget *parent)
    : RkGui::Dialog(parent, false, true), m_imp(new Imp) {}
CameraSettingsPopup::~CameraSettingsPopup() { delete m_imp; }
void CameraSettingsPopup::updateFields() {}

void installCameraSettingsPopup() {}
