#pragma once

// The Export panel's body: the clip list, the output folder, name, format
// with its options, "Use Markers", and Export. Its choices are kept in
// "exportsettings.txt" of the configuration folder.

#include <QFrame>

class ClipListViewer;
class QCheckBox;
class QComboBox;
class TFilePath;

namespace RkGui {
class FileField;
class LineEdit;
}  // namespace RkGui

class ExportPanel final : public QFrame {
  Q_OBJECT

  ClipListViewer *m_clipListViewer;
  RkGui::FileField *m_saveInFileFld;
  RkGui::LineEdit *m_fileNameFld;
  QComboBox *m_fileFormat;
  QCheckBox *m_useMarker;

public:
  explicit ExportPanel(QWidget *parent = nullptr);
  ~ExportPanel() override;

  // "exportsettings.txt" in the user's profile folder.
  static TFilePath settingsPath();
  // The movie Export writes: the Save in folder, the file name ("untitled"
  // when empty) and the format, decoded by the current scene.
  TFilePath outputPath() const;
  ClipListViewer *clipList() const { return m_clipListViewer; }
  // Reads and writes the settings file; a failed write throws TException
  // naming the file and the system's reason, and keeps the old file.
  void loadExportSettings();
  void saveExportSettings();

public slots:
  void generateMovie();
  void onUseMarkerToggled(bool on);
  void onSceneSwitched();
  void onFormatChanged(const QString &text);
  void openSettingsPopup();

protected:
  void showEvent(QShowEvent *event) override;
};
