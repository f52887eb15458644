#pragma once

// The panel catalogue and the panel classes that wrap the contents of other
// subsystems and of the GUI library. Every type name of the catalogue has a
// factory registered at start-up; a content whose subsystem is not built yet
// is an empty widget named after the type.

#include "colorfield.h"
#include "paletteviewer.h"
#include "pane.h"
#include "schematicviewer.h"
#include "styleshortcutswitchablepanel.h"
#include "tfx.h"
#include "tpalette.h"
#include "tstageobjectid.h"
#include "txshcolumn.h"

#include <QList>
#include <QMetaObject>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class FunctionViewer;
class FxSettings;
class InsertFxPopup;
class StrokeSelection;
class StudioPaletteViewer;
class StyleEditor;
class TDoubleParam;
class TPaletteHandle;
class ToolOptions;

namespace PanelCatalogue {

// The type names of the catalogue, in the order they are registered. Calling
// it also keeps the catalogue's static objects in a program linked from
// static libraries.
QStringList panelTypes();

}  // namespace PanelCatalogue

// What the panels ask of subsystems outside this library: each owner installs
// its function at start-up. An unset request does nothing, and an unset check
// lets the deletion go on.
struct PanelServices {
  // Shows the fx's preview in a flipbook, not forcing a new one.
  std::function<void(TFxP fx)> showFxPreview;
  std::function<void(const QList<TFxP> &fxs)> collapseFxs;
  std::function<void(const QList<TStageObjectId> &objects)> collapseObjects;
  // Explodes the sub-xsheet of the column, as one undoable command.
  std::function<void(int column)> explodeColumn;
  // False when deleting would break expression references and the user
  // does not confirm.
  std::function<bool(const std::set<int> &columns, const std::set<TFx *> &fxs)> checkFxDeletion;
  std::function<bool(const QList<TStageObjectId> &objects)> checkObjectDeletion;
  // Deletes as one undoable change.
  std::function<void(const QList<TFxP> &fxs, const QList<FxSelection::Link> &links,
                     const QList<int> &columns)>
      deleteFxs;
  std::function<void(const std::vector<TStageObjectId> &objects,
                     const QList<StageObjectSelection::Link> &links, const QList<int> &splines)>
      deleteStageObjects;
  std::function<void(const QList<TXshColumnP> &columns)> addMissingLevelsToCast;
  std::function<void(TDoubleParam *curve)> saveCurve;
  std::function<void(TDoubleParam *curve)> loadCurve;
  std::function<void(TDoubleParam *curve, const std::string &name)> exportCurve;
  // Gives the selected strokes the style.
  std::function<void(StrokeSelection *selection, int styleIndex)> changeStrokesStyle;

  static PanelServices &instance();
};

// Xsheet, viewer and flipbook panels --------------------------------------

// Both show a viewer of their own made by the installed XsheetPanelContent;
// reset() turns it top to bottom ("Xsheet") or left to right ("Timeline").
class XsheetViewerPanel final : public TPanel {
  Q_OBJECT

public:
  explicit XsheetViewerPanel(QWidget *parent = nullptr);

  void reset() override;
  // Null while no viewer is installed.
  QWidget *getViewer() const { return m_viewer; }

private:
  QWidget *m_viewer;
};

class TimelineViewerPanel final : public TPanel {
  Q_OBJECT

public:
  explicit TimelineViewerPanel(QWidget *parent = nullptr);

  void reset() override;
  // Null while no viewer is installed.
  QWidget *getViewer() const { return m_viewer; }

private:
  QWidget *m_viewer;
};

class SceneViewerPanelContainer final : public StyleShortcutSwitchablePanel {
  Q_OBJECT

public:
  explicit SceneViewerPanelContainer(QWidget *parent = nullptr);
  bool isActivatableOnEnter() override { return true; }

public slots:
  // The viewer takes the focus and the panel's console becomes the current one.
  void widgetFocusOnEnter() override;
};

class ComboViewerPanelContainer final : public StyleShortcutSwitchablePanel {
  Q_OBJECT

public:
  explicit ComboViewerPanelContainer(QWidget *parent = nullptr);
  bool isActivatableOnEnter() override { return true; }

public slots:
  // The viewer takes the focus and the panel's console becomes the current one.
  void widgetFocusOnEnter() override;
};

// The frame of a flipbook (and of the colour model viewer).
class FlipbookBasePanel : public TPanel {
  Q_OBJECT

public:
  explicit FlipbookBasePanel(QWidget *parent = nullptr);
};

class FlipbookPanel final : public FlipbookBasePanel {
  Q_OBJECT

public:
  explicit FlipbookPanel(QWidget *parent = nullptr);

  void onDock(bool docked) override;
  // Zooms the image, not only the frame round it.
  void zoomContentsAndFitGeometry(bool forward) override;
  TPanelTitleBarButton *getMinimizeButton() const { return m_button; }
  // Invalid until the panel was minimized.
  QSize getFloatingSize() const { return m_floatingSize; }

public slots:
  void onMinimizeButtonToggled(bool doMinimize);

private:
  void initializeTitleBar(TPanelTitleBar *titleBar);

  QSize m_floatingSize;
  TPanelTitleBarButton *m_button = nullptr;
};

// Palette and style panels --------------------------------------------------

// Applies a style picked in the level palette to the selected strokes.
class CurrentStyleChangeCommand final : public ChangeStyleCommand {
public:
  bool onStyleChanged() override;
};

class PaletteViewerPanel final : public StyleShortcutSwitchablePanel {
  Q_OBJECT

public:
  explicit PaletteViewerPanel(QWidget *parent = nullptr);
  ~PaletteViewerPanel() override;

  void reset() override;
  int getViewType() override;
  void setViewType(int viewType) override;
  bool isActivatableOnEnter() override { return true; }

  PaletteViewer *getPaletteViewer() const { return m_paletteViewer; }
  // The handle that holds the frozen palette.
  TPaletteHandle *getPaletteHandle() const { return m_paletteHandle; }
  bool isFrozen() const { return m_isFrozen; }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

protected slots:
  void onColorStyleSwitched();
  void onPaletteSwitched();
  void onFreezeButtonToggled(bool isFrozen);
  void onSceneSwitched();
  void onPreferenceChanged(const QString &prefName) override;

private:
  void initializeTitleBar();

  TPaletteHandle *m_paletteHandle;
  PaletteViewer *m_paletteViewer;
  bool m_isFrozen = false;
  TPaletteP m_frozenPalette;
  std::unique_ptr<CurrentStyleChangeCommand> m_changeStyleCommand;
};

class StudioPaletteViewerPanel final : public TPanel {
  Q_OBJECT

public:
  explicit StudioPaletteViewerPanel(QWidget *parent = nullptr);

  int getViewType() override;
  void setViewType(int viewType) override;
  bool isActivatableOnEnter() override { return true; }

  StudioPaletteViewer *getStudioPaletteViewer() const { return m_studioPaletteViewer; }
  TPaletteHandle *getStudioPaletteHandle() const { return m_studioPaletteHandle; }

protected slots:
  void onColorStyleSwitched();
  void onPaletteSwitched();

private:
  TPaletteHandle *m_studioPaletteHandle;
  StudioPaletteViewer *m_studioPaletteViewer;
};

class StyleEditorPanel final : public TPanel {
  Q_OBJECT

public:
  explicit StyleEditorPanel(QWidget *parent = nullptr);

  StyleEditor *getStyleEditor() const { return m_styleEditor; }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

protected slots:
  void onPreferenceChanged(const QString &prefName);

private:
  StyleEditor *m_styleEditor;
};

// Schematic and function editor panels ----------------------------------

class SchematicScenePanel final : public TPanel {
  Q_OBJECT

public:
  explicit SchematicScenePanel(QWidget *parent = nullptr);

  // 1: stage schematic, 0: fx schematic.
  int getViewType() override;
  void setViewType(int viewType) override;

  SchematicViewer *getSchematicViewer() const { return m_schematicViewer; }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

protected slots:
  void onShowPreview(TFxP fx);
  void onCollapse(const QList<TFxP> &fxs);
  void onCollapse(QList<TStageObjectId> objects);
  void onExplodeChild(const QList<TFxP> &fxs);
  void onExplodeChild(QList<TStageObjectId> objects);
  void onEditObject();
  void onDeleteFxs(const FxSelection *selection);
  void onDeleteStageObjects(const StageObjectSelection *selection);
  void onColumnPaste(const QList<TXshColumnP> &columns);
  void onPreferenceChanged(const QString &prefName);

private:
  void disconnectAll();

  SchematicViewer *m_schematicViewer;
  QList<QMetaObject::Connection> m_connections;
};

class FunctionViewerPanel final : public TPanel {
  Q_OBJECT

public:
  explicit FunctionViewerPanel(QWidget *parent = nullptr);

  void reset() override;
  bool widgetInThisPanelIsFocused() override;

  FunctionViewer *getFunctionViewer() const { return m_functionViewer; }

public slots:
  void widgetFocusOnEnter() override;
  void widgetClearFocusOnLeave() override;

protected slots:
  void onIoCurve(int type, TDoubleParam *curve, const std::string &name);
  void onEditObject();

private:
  void attachHandles();

  FunctionViewer *m_functionViewer;
};

// The command "MI_PreviewFx": the preview of the current fx.
class FxPreviewCommand {
public:
  void onPreviewFx();
};

// Settings and tool wrapper panels ------------------------------------------

class FxSettingsPanel final : public TPanel {
  Q_OBJECT

public:
  explicit FxSettingsPanel(QWidget *parent = nullptr);
  // Only the position stored in "popups.ini" comes back, when it is on screen.
  void restoreFloatingPanelState() override;

  FxSettings *getFxSettings() const { return m_fxSettings; }

private:
  FxSettings *m_fxSettings;
};

class FxBrowserPanel final : public TPanel {
  Q_OBJECT

public:
  explicit FxBrowserPanel(QWidget *parent = nullptr);

  InsertFxPopup *getFxBrowser() const { return m_fxBrowser; }

private:
  InsertFxPopup *m_fxBrowser;
};

class LocatorPanel final : public TPanel {
  Q_OBJECT

public:
  explicit LocatorPanel(QWidget *parent = nullptr);
};

class OutputSettingsPanel final : public TPanel {
  Q_OBJECT

public:
  explicit OutputSettingsPanel(QWidget *parent = nullptr);
};

class PreviewSettingsPanel final : public TPanel {
  Q_OBJECT

public:
  explicit PreviewSettingsPanel(QWidget *parent = nullptr);
};

class ToolOptionPanel final : public TPanel {
  Q_OBJECT

public:
  explicit ToolOptionPanel(QWidget *parent = nullptr);

  ToolOptions *getToolOptions() const { return m_toolOption; }

private:
  ToolOptions *m_toolOption;
};

class CommandBarPanel final : public TPanel {
  Q_OBJECT

public:
  explicit CommandBarPanel(QWidget *parent = nullptr);
};

class AlignmentPanel final : public TPanel {
  Q_OBJECT

public:
  explicit AlignmentPanel(QWidget *parent = nullptr);
};

class VectorGuidedDrawingPanel final : public TPanel {
  Q_OBJECT

public:
  explicit VectorGuidedDrawingPanel(QWidget *parent = nullptr);
};

// Colour-field editor controllers -----------------------------------------

// Hands a colour field's colour to the style editor through a private palette
// whose style 1 carries it, and copies changes both ways.
class ColorFieldEditorController final : public QObject,
                                         public RkGui::ColorField::ColorFieldEditorController {
  Q_OBJECT

public:
  // Registers itself as the colour fields' controller.
  ColorFieldEditorController();
  ~ColorFieldEditorController() override;

  void edit(RkGui::ColorField *colorField) override;
  void hide() override;

  TPaletteHandle *getPaletteHandle() const { return m_colorFieldHandle; }
  RkGui::ColorField *getCurrentColorField() const { return m_currentColorField; }

protected slots:
  void onColorStyleChanged(bool isDragging);
  void onColorChanged(const TPixel32 &color, bool isDragging);

private:
  TPaletteP m_palette;
  TPaletteHandle *m_colorFieldHandle;
  // Guarded: the dialog that owns the field may delete it while recorded.
  QPointer<RkGui::ColorField> m_currentColorField;
};

class CleanupColorFieldEditorController final
    : public QObject,
      public RkGui::CleanupColorField::CleanupColorFieldEditorController {
  Q_OBJECT

public:
  CleanupColorFieldEditorController();
  ~CleanupColorFieldEditorController() override;

  void edit(RkGui::CleanupColorField *colorField) override;
  void hide() override;

  TPaletteHandle *getPaletteHandle() const { return m_colorFieldHandle; }
  RkGui::CleanupColorField *getCurrentColorField() const { return m_currentColorField; }

protected slots:
  void onColorStyleChanged();

private:
  TPaletteP m_palette;
  TPaletteHandle *m_colorFieldHandle;
  QPointer<RkGui::CleanupColorField> m_currentColorField;
  bool m_blackColor = false;
};
