#pragma once

// The file dialogs that import and export camera calibration files: the
// generic open and save dialogs, opening in the library's calibration folder.

#include "genericfilepopups.h"

class LoadCalibrationFilePopup final : public GenericLoadFilePopup {
  Q_OBJECT

public:
  explicit LoadCalibrationFilePopup(QWidget *parent);
  ~LoadCalibrationFilePopup() override;

protected:
  void showEvent(QShowEvent *event) override;
};

class ExportCalibrationFilePopup final : public GenericSaveFilePopup {
  Q_OBJECT

public:
  explicit ExportCalibrationFilePopup(QWidget *parent);
  ~ExportCalibrationFilePopup() override;

protected:
  void showEvent(QShowEvent *event) override;
};
