#pragma once

// The options of a PSD file being loaded: one flattened image, the layers as
// the frames of one level, or one level per layer with groups ignored, made
// sub-xsheets or made levels of their own. OK reads the document and keeps
// the PSD paths of its levels, which the loader then loads one by one; the
// dialog also answers the loader's questions about the document's groups.

#include "dialogs.h"
#include "tfilepath.h"

#include <QStringList>

#include <memory>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;
class TPSDParser;

namespace RkGui {
class CheckBox;
}

class PsdSettingsPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  enum Mode { FLAT = 0, FRAMES = 1, COLUMNS = 2, FOLDER = 3 };

  PsdSettingsPopup();
  ~PsdSettingsPopup() override;

  // The file to load, as the loader has it (coded or absolute). The choices
  // stay as the user left them.
  void setPath(const TFilePath &path);
  const TFilePath &getPath() const { return m_path; }
  Mode getMode() const { return m_mode; }

  // The levels of the last document read, in the order the reader lists them.
  int getPsdLevelCount() const { return int(m_psdLevelPaths.size()); }
  // Empty for an index the document has not.
  TFilePath getPsdPath(int levelIndex) const;
  // The path of one layer of a group, for the sub-xsheet built from it.
  TFilePath getPsdFramePath(int levelIndex, int frameIndex) const;
  int getFramesCount(int levelIndex) const;
  bool isFolder(int levelIndex) const;
  bool isSubFolder(int levelIndex, int frameIndex) const;
  // The level index of the group that frame of the group is; -1 when none.
  int getSubfolderLevelIndex(int psdLevelIndex, int frameIndex) const;

  // "Expose in a Sub-Scene" is on and can be used in this mode.
  bool subxsheet() const;
  // 0 "FileName#LayerName", 1 "LayerName".
  int levelNameType() const;
  // 0 ignore groups, 1 groups as sub-xsheets, 2 groups as levels of frames.
  int getFolderOption() const;
  // Whether the last OK read the document; after a reader error the levels
  // of an earlier document are still listed, and must not be loaded.
  bool isParsed() const { return m_parsed; }

  // Modal; a scripted answer (1 OK, else Cancel) runs it without showing it.
  int exec() override;

public slots:
  void onOk();
  void onModeChanged();
  void onFolderOptionChange(int id);
  void doPsdParser();

private:
  TFilePath m_path;
  std::vector<TFilePath> m_psdLevelPaths;
  Mode m_mode = FLAT;
  bool m_parsed = false;

  QComboBox *m_loadMode;
  QComboBox *m_levelNameType;
  RkGui::CheckBox *m_createSubXSheet;
  QButtonGroup *m_psdFolderOptions;
  QTextEdit *m_modeDescription;
  QLabel *m_filename, *m_parentDir;
  QPushButton *m_okBtn, *m_cancelBtn;
  std::unique_ptr<TPSDParser> m_psdparser;

  static QStringList modesDescription;

  void enableLayerOptions(bool enabled);
  // The parser's index of the level with the layer id of level levelIndex;
  // -1 when there is none.
  int parserLevelIndex(int levelIndex) const;
};
