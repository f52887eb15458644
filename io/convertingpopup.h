#pragma once

// The small notice shown while old raster levels are converted on loading;
// the lip-sync import shows it too.

#include "dialogs.h"

#include <QString>

namespace IoCmd {

class ConvertingPopup : public RkGui::Dialog {
  Q_OBJECT

public:
  ConvertingPopup(QWidget *parent, QString fileName);
};

}  // namespace IoCmd
