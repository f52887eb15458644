#include "stopmotionsaveinfolderpopup.h"

#include "stopmotioncontroller.h"

StopMotionSaveInFolderPopup::StopMotionSaveInFolderPopup(QWidget *parent)
    : RkGui::Dialog(parent) {}

QString StopMotionSaveInFolderPopup::getPath() { return QString(); }
QString StopMotionSaveInFolderPopup::getParentPath() { return QString(); }

void StopMotionController::openSaveInFolderPopup() {}
