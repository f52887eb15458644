#pragma once

// The Convert dialog: turns level and image files into another format on a
// worker thread, with progress and cancel.

#include "dialogs.h"
#include "tfilepath.h"
#include "tpalette.h"
#include "tpixel.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

class Convert2Wbn;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QCheckBox;
class TPropertyGroup;

namespace ImageUtils {
class FrameTaskNotifier;
}
namespace RkGui {
class CheckBox;
class ColorField;
class DoubleLineEdit;
class FileField;
class IntLineEdit;
class ProgressDialog;
}  // namespace RkGui

class ConvertPopup : public RkGui::Dialog {
  Q_OBJECT

public:
  class Converter;

  // What a conversion reads, taken from the controls when it starts: the
  // worker never touches a widget or the scene.
  struct Settings {
    std::vector<TFilePath> sources, fullSources;
    QString saveInText;
    TFilePath saveInFolder;
    QString fileName, format, wbnMode, unpaintedFolderText, unpaintedSuffix, paletteText;
    TFilePath palettePath;
    TPropertyGroup *properties = nullptr;
    bool skip = false, removeDot = false, saveBackup = false, appendDefaultPalette = false,
         removeUnusedStyles = false, autoclose = false, rangeEnabled = false;
    QString startText, endText;
    TPixel32 bgColor = TPixel32::White;
    int tolerance = 0, antialiasIndex = 0, antialiasValue = 0;
    double dpi = 72, frameRate = 24;
    TFrameId frameTemplate;
  };

  const QString WbnMode_Unpainted, WbnMode_UnpaintedFromNonAA, WbnMode_PaintedFromTwoImages,
      WbnMode_PaintedFromNonAA, SameAsPainted, CreateNewPalette;

  explicit ConvertPopup(bool specifyInput = false);
  ~ConvertPopup() override;

  void setFiles(const std::vector<TFilePath> &paths);
  bool isConverting() const { return m_isConverting; }
  QString getWbnMode() const;

  // These work on the settings taken when the conversion started.
  TFilePath getDestinationFilePath(const TFilePath &source) const;
  void getFrameRange(const TFilePath &source, TFrameId &from, TFrameId &to) const;
  // Null when none was chosen or it cannot be read (then said so).
  TPaletteP readUserProvidedPalette() const;
  bool isSaveWbnBackupToNopaintActive() const;
  Convert2Wbn *makeWbnConverter(const TFilePath &source) const;
  const Settings &settings() const { return m_settings; }
  ImageUtils::FrameTaskNotifier *notifier() const { return m_notifier; }
  // A window of its own, not a child: it shows while this dialog is hidden.
  RkGui::ProgressDialog *progressDialog() const { return m_progressDialog; }

  // The writer options of a format, made once for the program.
  static TPropertyGroup *getFormatProperties(const std::string &ext);

  // The dialog of the file browser, one for the program.
  static ConvertPopup *browserInstance();

public slots:
  void apply();
  void onOptionsClicked();
  void onFormatSelected(const QString &format);
  void onWbnModeSelected(const QString &mode);
  void onRangeChanged();
  void onFileInChanged();
  void onAntialiasSelected(int index);
  void onPalettePathChanged();
  void onDpiModeSelected(int index);
  void onLevelConverted(const TFilePath &path);
  void onConvertFinished();
  void onFormatChanged(const QString &format);

private:
  QFrame *createWbnSettings();
  void captureSettings();
  void setMainHeight(int height);

  RkGui::FileField *m_saveInFileFld, *m_convertFileFld = nullptr, *m_unpaintedFolder,
      *m_palettePath;
  RkGui::IntLineEdit *m_fromFld, *m_toFld, *m_antialiasIntensity, *m_tolerance;
  QLineEdit *m_fileNameFld, *m_unpaintedSuffix;
  RkGui::ColorField *m_bgColorField;
  QFrame *m_wbnFrame;
  QCheckBox *m_applyAutoclose, *m_removeDotBeforeFrameNumber, *m_saveBackupToNopaint,
      *m_appendDefaultPalette, *m_removeUnusedStyles;
  RkGui::CheckBox *m_skip;
  QComboBox *m_antialias, *m_wbnMode, *m_fileFormat;
  QLabel *m_bgColorLabel, *m_suffixLabel, *m_unpaintedFolderLabel;
  QPushButton *m_okBtn, *m_cancelBtn, *m_formatOptions;
  QComboBox *m_dpiMode;
  RkGui::DoubleLineEdit *m_dpiFld;
  double m_imageDpi = 0;
  Converter *m_converter = nullptr;
  ImageUtils::FrameTaskNotifier *m_notifier;
  RkGui::ProgressDialog *m_progressDialog;
  std::vector<TFilePath> m_srcFilePaths;
  bool m_isConverting = false;

  Settings m_settings;
};

class ConvertPopupWithInput final : public ConvertPopup {
  Q_OBJECT

public:
  ConvertPopupWithInput() : ConvertPopup(true) {}
};
