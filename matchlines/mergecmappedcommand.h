#pragma once

// "Merge Wbn Levels": the selected Smart Raster columns merged into one new
// level, the leftmost column's place keeping the result, as one undo step.

#include "cellselection.h"
#include "dialogs.h"
#include "tfilepath.h"

class QLineEdit;

namespace RkGui {
class FileField;
}

// Where the merged level goes: a folder (scene aliases allowed) and a name.
class MergeCmappedDialog final : public RkGui::Dialog {
  Q_OBJECT

  RkGui::FileField *m_saveInFileFld;
  QLineEdit *m_fileNameFld;
  TFilePath &m_levelPath;

public:
  // levelPath is the proposal, and receives the path chosen.
  explicit MergeCmappedDialog(TFilePath &levelPath);

  int exec() override;

public slots:
  void accept() override;
};

// Copies the drawings the range shows into new levels named newLevelName
// (nothing saved), in the columns just right of the range; with withUndo
// records the copy.
void doCloneLevelNoSave(const TCellSelection::Range &range, const QString &newLevelName,
                        bool withUndo);
