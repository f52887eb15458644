#include "boardsettingspopup.h"

class BoardSettingsPopup::Imp {};

BoardSettingsPopup::BoardSettingsPopup(QWidget *parent)
    : RkGui::Dialog(parent, true, false), m_imp(new Imp) {}
BoardSettingsPopup::~BoardSettingsPopup() { delete m_imp; }
void BoardSettingsPopup::update() {}
