#pragma once

// "Import Kravo Lip Sync File": picks a lip-sync data file ("wbz") and hands
// it to the lip-sync import dialog (command MI_ImportMagpieFile).

#include "filebrowserpopup.h"

class ImportLipSyncFilePopup : public FileBrowserPopup {
  Q_OBJECT

public:
  ImportLipSyncFilePopup();

protected:
  // The project's drawings folder while a scene is open.
  void initFolder() override;
  // An existing file goes to the import dialog, which takes over; a missing
  // one is reported and keeps this dialog open.
  bool execute() override;
  void showEvent(QShowEvent *event) override;
};
