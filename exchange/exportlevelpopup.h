#pragma once

// The Export Level dialog: a file dialog with a format choice, the export
// options (background, antialiasing, vector camera and thickness) and a
// preview of one frame as it will be written. With several xsheet columns
// selected it writes one level per column into the shown folder.

#include "exportlevelcommand.h"
#include "filebrowserpopup.h"
#include "planeviewer.h"

#include "shortcutzoomer.h"
#include "tframehandle.h"

#include <QFrame>

#include <map>
#include <set>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class TPropertyGroup;
class TSelection;
class TXsheet;

namespace RkGui {
class CheckBox;
class ColorField;
class IntLineEdit;
class MeasuredDoubleLineEdit;
}  // namespace RkGui

// The "Export Options" page of the dialog. Its values live in its widgets for
// the run; the camera fields follow the scene's camera each time it shows.
class ExportLevelOptionsPanel final : public QFrame {
  Q_OBJECT

public:
  explicit ExportLevelOptionsPanel(QWidget *parent = nullptr);

  IoCmd::ExportLevelOptions getOptions() const;
  // Vector options are offered only when a level to export is a vector one.
  void updateOnSelection();

  RkGui::ColorField *m_bgColorField;
  QCheckBox *m_noAntialias;
  QWidget *m_pliOptions;
  RkGui::MeasuredDoubleLineEdit *m_widthFld, *m_heightFld;
  QLabel *m_widthLabel, *m_heightLabel, *m_dpiLabel;
  RkGui::IntLineEdit *m_hResFld, *m_vResFld;
  RkGui::MeasuredDoubleLineEdit *m_resScale;
  QComboBox *m_thicknessTransformMode;
  RkGui::MeasuredDoubleLineEdit *m_fromThicknessScale, *m_fromThicknessDisplacement,
      *m_toThicknessScale, *m_toThicknessDisplacement;

signals:
  void optionsChanged();

public slots:
  void updateXRes();
  void updateYRes();
  void scaleRes();
  void onThicknessTransformModeChanged();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void updateDpi();
  void updateCameraDefault();
};

class ExportLevelPopup final : public FileBrowserPopup {
  Q_OBJECT

public:
  using ExportOptions = ExportLevelOptionsPanel;

  // The preview: the frame on a chessboard, panned and zoomed.
  class Swatch final : public PlaneViewer {
  public:
    class ShortcutZoomer final : public ImageUtils::ShortcutZoomer {
      Swatch *m_swatch;

    public:
      explicit ShortcutZoomer(Swatch *swatch)
          : ImageUtils::ShortcutZoomer(swatch), m_swatch(swatch) {}
      bool zoom(bool, bool) override { return false; }
      bool setActualPixelSize() override;
    };

    explicit Swatch(QWidget *parent = nullptr);
    ~Swatch() override;

    TImageP image() const { return m_img; }
    void setImage(const TImageP &img) { m_img = img; }
    // One image pixel on one screen pixel.
    void setActualPixelSize();

  protected:
    void showEvent(QShowEvent *event) override;
    void paintGL() override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    TImageP m_img;
    ShortcutZoomer m_zoomer;
  };

  ExportLevelPopup();
  ~ExportLevelPopup() override;

  IoCmd::ExportLevelOptions getOptions(const std::string &ext);
  // Made on the first request for ext and kept for the dialog's life.
  TPropertyGroup *getFormatProperties(const std::string &ext);

  ExportOptions *exportOptions() const { return m_exportOptions; }
  Swatch *swatch() const { return m_swatch; }
  TFrameHandle *frameIndexHandle() { return &m_levelFrameIndexHandle; }

protected:
  bool execute() override;
  void setVisible(bool visible) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

public slots:
  void onOptionsClicked();
  void onRetas(int state);
  void initFolder() override;
  void updateOnSelection();
  void onformatChanged(const QString &format);
  void checkAlpha();
  void updatePreview();

private:
  QTabBar *m_tabBar;
  RkGui::CheckBox *m_retas;
  QComboBox *m_format;
  QPushButton *m_formatOptions;
  ExportOptions *m_exportOptions;
  Swatch *m_swatch;
  std::map<std::string, TPropertyGroup *> m_formatProperties;
  TFrameHandle m_levelFrameIndexHandle;
  QWidget *m_frameNavigator;
  // The selection current when the dialog opened, kept current while it shows.
  TSelection *m_heldSelection = nullptr;
};

namespace IoCmd {

// Writes the level of each selected column (the simple level of its first
// occupied cell) as basePath renamed after the level. Empty columns and
// columns without a simple level are skipped; after a failed, refused or
// cancelled export no further column is written. True only when at least one
// level was written and nothing failed or was cancelled.
bool exportColumnLevels(const TFilePath &basePath, TXsheet *xsh, const std::set<int> &columns,
                        const ExportLevelOptions &opts, OverwriteCallbacks *overwriteCB,
                        ProgressCallbacks *progressCB);

// The overwrite question of a several-level export: "Continue to All"
// answers every later request of the same export.
class MultiExportOverwriteCB final : public OverwriteCallbacks {
public:
  bool m_yesToAll = false;
  bool m_stopped  = false;
  bool overwriteRequest(const TFilePath &fp) override;
};

}  // namespace IoCmd

// Binds "MI_ExportLevel" to the dialog, made on its first use.
void installExportLevelPopup();
