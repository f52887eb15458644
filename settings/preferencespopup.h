#pragma once

// The Preferences dialog: every preference on one of fifteen category pages,
// written to the store the moment it is edited (no OK, Apply or Cancel).
// Controls are made from the store's item types; reactions carry an edit into
// the running program and tell the other panels through preferenceChanged.

#include "dialogs.h"
#include "preferences.h"
#include "tpixel.h"

#include <QList>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QMap>
#include <QPair>
#include <QSize>
#include <QSurfaceFormat>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QListWidget;
class QPushButton;
class QShowEvent;
class QStackedWidget;
class QTextEdit;

namespace RkGui {
class CheckBox;
class DoubleLineEdit;
class FileField;
class IntLineEdit;
class LineEdit;
class ProgressDialog;
}  // namespace RkGui

// A width and a height, edited side by side.
class SizeField final : public QWidget {
  Q_OBJECT

public:
  SizeField(QSize min, QSize max, QSize value, QWidget *parent = nullptr);

  QSize getValue() const;
  void setValue(const QSize &size);

signals:
  void editingFinished();

private:
  RkGui::IntLineEdit *m_fieldX, *m_fieldY;
};

class PreferencesPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  typedef QList<QPair<QString, QVariant>> ComboItems;

  class FormatProperties;
  class Display30bitChecker;
  class AdditionalStyleEdit;
  class ImportCopier;

  PreferencesPopup();
  ~PreferencesPopup() override;

  // The label of a preference; empty for an item the dialog never labels.
  static QString getUIString(PreferencesItemId id);
  // The fixed choices of a preference; empty when it has none.
  ComboItems getComboItemList(PreferencesItemId id) const;

  // The control editing id, connected and recorded; null for an item of a
  // type the dialog cannot edit.
  QWidget *createUI(PreferencesItemId id, const ComboItems &comboItems = ComboItems(),
                    bool isLineEdit = false, bool useMinMaxSlider = false);
  void insertUI(PreferencesItemId id, QGridLayout *layout,
                const ComboItems &comboItems = ComboItems(), bool isLineEdit = false,
                bool useMinMaxSlider = false);
  void insertDualUIs(PreferencesItemId leftId, PreferencesItemId rightId, QGridLayout *layout,
                     const ComboItems &leftComboItems = ComboItems(),
                     const ComboItems &rightComboItems = ComboItems(),
                     bool leftMinMaxSlider = false, bool rightMinMaxSlider = false);
  QGridLayout *insertGroupBoxUI(PreferencesItemId id, QGridLayout *layout);
  void insertFootNote(QGridLayout *layout);

  // The control of an item; null when no page placed it.
  QWidget *getUI(PreferencesItemId id) const { return m_controlIdMap.key(id, nullptr); }
  // Every item that has a control.
  QList<PreferencesItemId> placedItems() const { return m_controlIdMap.values(); }

  // The typefaces of the interface font, for the style list.
  ComboItems buildFontStyleList() const;

protected slots:
  void onChange();
  void onColorFieldChanged(const TPixel32 &color, bool isDragging);
  void onSliderChanged(bool ignore);

  void onAutoSaveExternallyChanged();
  void onAutoSavePeriodExternallyChanged();
  void onEditAdditionalStyleSheet();
  void onAdditionalStyleSheetEdited();
  void onPixelUnitExternallySelected(bool on);
  void onInterfaceFontChanged(const QString &text);
  void onLutPathChanged();
  void onCheck30bitDisplay();
  void onFrameFormatButton();
  void onAddLevelFormat();
  void onRemoveLevelFormat();
  void onEditLevelFormat();
  void onLevelFormatEdited();
  void onImportPolicyExternallyChanged(int policy);
  void onImportPreferences();
  void onImport();
  void onImportCopied();

private:
  typedef void (PreferencesPopup::*Callback)();

  QWidget *createGeneralPage();
  QWidget *createInterfacePage();
  QWidget *createVisualizationPage();
  QWidget *createLoadingPage();
  QWidget *createSavingPage();
  QWidget *createDrawingPage();
  QWidget *createToolsPage();
  QWidget *createXsheetPage();
  QWidget *createAnimationPage();
  QWidget *createPreviewPage();
  QWidget *createOnionSkinPage();
  QWidget *createColorsPage();
  QWidget *createImportExportPage();
  QWidget *createVersionControlPage();
  QWidget *createTouchTabletPage();
  QWidget *createImportPrefsPage();

  // Reactions to edits.
  void beforeUnitChanged();
  void beforeRoomChoiceChanged();
  void onStyleSheetTypeChanged();
  void onPixelsOnlyChanged();
  void onUnitChanged();
  void onColorCalibrationChanged();
  // Shows under the table's field why it is refused; nothing when it is not.
  void showLutError();
  void onDefaultProjectPathChanged();
  void onAutoSaveChanged();
  void onAutoSaveOptionsChanged();
  void onWatchFileSystemClicked();
  void onPathAliasPriorityChanged();
  void onShowAdvancedOptionsChanged();
  void onRecordAsUserChanged();
  void onDefLevelTypeChanged();
  void onUseNumpadForSwitchingStylesChanged();
  void onLevelBasedToolsDisplayChanged();
  void onShowKeyframesOnCellAreaChanged();
  void onUnifyColumnVisibilityTogglesChanged();
  void onShowQuickToolbarClicked();
  void onShowXsheetBreadcrumbsClicked();
  void onShowDragBarsChanged();
  void onModifyExpressionOnMovingReferencesChanged();
  void onBlankCountChanged();
  void onBlankColorChanged();
  void onOnionSkinVisibilityChanged();
  void onOnionColorChanged();
  void notifySceneChanged();
  void onChessboardChanged();
  void onUseThemeViewerColorsChanged();
  void onSVNEnabledChanged();

  void rebuildFormatsList();
  void sendNotice(const QString &key);
  // The item of the sender, running its pre-edit reaction; false when the
  // sender is no control of the dialog.
  bool beginEdit(PreferencesItemId &id);
  void endEdit(PreferencesItemId id);

  template <class T>
  T *control(PreferencesItemId id) const {
    return qobject_cast<T *>(getUI(id));
  }

  QMap<QWidget *, PreferencesItemId> m_controlIdMap;
  QMap<PreferencesItemId, Callback> m_onEditedFuncMap;
  QMap<PreferencesItemId, Callback> m_preEditedFuncMap;
  Preferences *m_pref;
  FormatProperties *m_formatProperties       = nullptr;
  AdditionalStyleEdit *m_additionalStyleEdit = nullptr;
  QPushButton *m_editLevelFormat             = nullptr;
  QComboBox *m_levelFormatNames              = nullptr;
  RkGui::FileField *m_importPrefpath;
  QCheckBox *m_importPrefsCB, *m_importFavoritesCB, *m_importRoomsCB, *m_importProjectsCB,
      *m_importFxPluginsCB, *m_importStudioPalettesCB, *m_importLibraryCB, *m_importKravofarmCB;
  QPushButton *m_importButton = nullptr;
  // The import under way: its copy runs on its own thread.
  ImportCopier *m_importCopier              = nullptr;
  RkGui::ProgressDialog *m_importProgress = nullptr;
  QListWidget *m_categoryList;
  QStackedWidget *m_stackedWidget;
  // While the units of before pixels-only come back one combo at a time, the
  // other still reads "pixel": that must not switch pixels-only on again.
  bool m_restoringUnits = false;
};

// The rule editor of a level format: name, path pattern and level options.
// Closing it, however, hands the rule back.
class PreferencesPopup::FormatProperties final : public RkGui::Dialog {
  Q_OBJECT

public:
  explicit FormatProperties(PreferencesPopup *parent);

  void setLevelFormat(const Preferences::LevelFormat &lf);
  Preferences::LevelFormat levelFormat() const;

public slots:
  void updateEnabledStatus();

private:
  QComboBox *m_dpiPolicy;
  RkGui::LineEdit *m_name, *m_regExp;
  RkGui::DoubleLineEdit *m_dpi, *m_colorSpaceGamma;
  RkGui::IntLineEdit *m_priority, *m_subsampling, *m_antialias;
  RkGui::CheckBox *m_premultiply, *m_whiteTransp, *m_doAntialias;
};

// The same dark gradient through an 8-bit and a 10-bit frame buffer, so the
// user sees whether the display shows 30-bit colour. The application's
// default surface format is the 10-bit one while the dialog exists.
class PreferencesPopup::Display30bitChecker final : public RkGui::Dialog {
  Q_OBJECT

public:
  class GLView;

  explicit Display30bitChecker(PreferencesPopup *parent);
  ~Display30bitChecker() override;

  // The application's property, true when start-up made every window on the
  // screen's default visual (no 10-bit window can be had then).
  static const char *windowVisualFixedProperty() { return "rkWindowVisualFixed"; }

  GLView *upperView() const { return m_upper; }
  GLView *lowerView() const { return m_lower; }

private:
  QSurfaceFormat m_currentDefaultFormat;
  GLView *m_upper, *m_lower;
};

// Plain-text editor of the additional style sheet.
class PreferencesPopup::AdditionalStyleEdit final : public RkGui::Dialog {
  Q_OBJECT

public:
  explicit AdditionalStyleEdit(PreferencesPopup *parent);

signals:
  void additionalSheetEdited();

public slots:
  void onOK();
  void onApply();

protected:
  void showEvent(QShowEvent *event) override;

private:
  QTextEdit *m_edit;
};

class PreferencesPopup::Display30bitChecker::GLView final : public QOpenGLWidget,
                                                            protected QOpenGLFunctions {
  Q_OBJECT

public:
  GLView(QWidget *parent, bool is30bit);
  bool is30bit() const { return m_is30bit; }

protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;

private:
  bool m_is30bit;
};

void installPreferencesPopup();
