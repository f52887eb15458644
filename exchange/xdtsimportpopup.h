#pragma once

// Asked once when a time sheet opens as a scene: where each track's level
// lies (fields filled with files found next to the sheet, shown with a blue
// border) and which cell marks stand for the sheet's two inbetween symbols.

#include "dialogs.h"

#include "tfilepath.h"

#include <QMap>
#include <QStringList>

class KravoScene;
class QComboBox;

namespace RkGui {
class FileField;
}

class XDTSImportPopup final : public RkGui::Dialog {
  Q_OBJECT

  QMap<QString, RkGui::FileField *> m_fields;
  QStringList m_pathSuggestedLevels;
  KravoScene *m_scene;
  QComboBox *m_tick1Combo;
  QComboBox *m_tick2Combo;

public:
  XDTSImportPopup(QStringList levelNames, KravoScene *scene, TFilePath scenePath);

  // The text of the name's path field; empty for a name without field.
  QString getLevelPath(const QString &levelName) const;
  // The chosen marks; a combo without a current item reads as none (-1).
  void getMarkerIds(int &tick1Id, int &tick2Id) const;
  // Fills the empty and suggested fields from the folder of samplePath.
  void updateSuggestions(const QString &samplePath);

  RkGui::FileField *field(const QString &levelName) const { return m_fields.value(levelName); }
  bool isSuggested(const QString &levelName) const {
    return m_pathSuggestedLevels.contains(levelName);
  }

private slots:
  void onPathChanged();
};
