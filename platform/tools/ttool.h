#pragma once

#include <string>

#include <QString>

#include "glwidgetforhighdpi.h"
#include "imagepainter.h"
#include "tgeometry.h"
#include "timage.h"
#include "txshcell.h"

#include <set>
#include <vector>

class QEvent;
class QKeyEvent;
class QMenu;
class SceneViewer;
class TMouseEvent;
class TPropertyGroup;
class TApplication;
class TSelection;

// Base of the drawing tools. The viewer hands the current tool its events; a
// tool overrides what it reacts to, and every other operation does nothing,
// answers false, null, 0 or an empty text.
class TTool {
public:
  // The view a tool works in; the program's scene viewer implements it.
  class Viewer : public GLWidgetForHighDpi {
  public:
    explicit Viewer(QWidget *parent = nullptr);
    ~Viewer() override;

    // Size of a device pixel in view units.
    virtual double getPixelSize() const { return 1.0; }
    // Repaint the whole view; GLInvalidateAll is the same.
    virtual void invalidateAll() {}
    virtual void GLInvalidateAll() {}
    // Repaint at least the stage rectangle.
    virtual void GLInvalidateRect(const TRectD &rect) {}
    // The tool's cursor and enabled state may have changed (a column was
    // locked or hidden): the viewer asks the tool again.
    virtual void invalidateToolStatus() {}

    virtual TAffine getViewMatrix() const { return TAffine(); }
    // Columns whose drawings lie under a GL window point (y up), nearest last.
    virtual int posToColumnIndex(const TPointD &p, double distance, bool includeInvisible = true) const {
      return -1;
    }
    virtual void posToColumnIndexes(const TPointD &p, std::vector<int> &indexes, double distance,
                                    bool includeInvisible = true) const {}
    virtual int posToRow(const TPointD &p, double distance, bool includeInvisible = true,
                         bool currentColumnOnly = false) const {
      return -1;
    }
    // Stage position to GL window position, and back.
    virtual TPointD worldToPos(const TPointD &worldPos) const { return worldPos; }
    virtual TPointD winToWorld(const TPointD &winPos) const { return winPos; }
    // The GL name drawn under a GL window point, or -1.
    virtual int pick(const TPointD &point) { return -1; }

    // Pan by a window delta (x right, y down); zoom and rotate about a GL
    // window point; turn the 3D view.
    virtual void pan(const TPointD &delta) {}
    virtual void zoom(const TPointD &center, double factor) {}
    virtual void rotate(const TPointD &center, double angle) {}
    virtual void rotate3D(double dPhi, double dTheta) {}
    virtual bool is3DView() const { return false; }
    virtual bool getIsFlippedX() const { return false; }
    virtual bool getIsFlippedY() const { return false; }
    // How far a window movement goes along the 3D depth axis.
    virtual double projectToZ(const TPointD &delta) { return 0.0; }

    // The dpi scale of the current level (1, 1 for other levels).
    virtual TPointD getDpiScale() const { return TPointD(1, 1); }
    // Guides of the rulers; no guides while guides are hidden.
    virtual int getVGuideCount() { return 0; }
    virtual int getHGuideCount() { return 0; }
    virtual double getHGuide(int index) { return 0.0; }
    virtual double getVGuide(int index) { return 0.0; }

    virtual void resetInputMethod() {}
    // Gives the view the keyboard focus.
    virtual void setFocus() { QWidget::setFocus(Qt::OtherFocusReason); }
    // The visible area in the current tool's coordinates.
    virtual TRectD getGeometry() const { return TRectD(); }
    virtual TRectD getCameraRect() const { return TRectD(0, 0, 0, 0); }
    virtual void bindFBO() {}
    virtual void releaseFBO() {}

    QWidget *viewerWidget() const { return m_viewerWidget; }
    int getGuidedStrokePickerMode() const { return m_guidedStrokePickerMode; }
    void setGuidedStrokePickerMode(int mode) { m_guidedStrokePickerMode = mode; }
    int getGuidedFrontStroke() const { return m_guidedFrontStroke; }
    void setGuidedFrontStroke(int index) { m_guidedFrontStroke = index; }
    int getGuidedBackStroke() const { return m_guidedBackStroke; }
    void setGuidedBackStroke(int index) { m_guidedBackStroke = index; }

    // How images are shown: checks, colour mask, compare, blank colour.
    ImagePainter::VisualSettings m_visualSettings;

  protected:
    QWidget *m_viewerWidget      = nullptr;
    int m_guidedStrokePickerMode = 0;
    int m_guidedFrontStroke      = -1;  // -1: no guide stroke chosen
    int m_guidedBackStroke       = -1;
  };

  // Bits: a level tool works in the level's dpi.
  enum ToolType { GenericTool = 0x1, LevelReadTool = 0x4, LevelWriteTool = 0x8 };

  // Vector images and splines, for callers that ask whether a tool draws vectors.
  enum { Vectors = 0x11 };

  // Rows r0..r1 of the current column that automatic drawing creation gave
  // a new drawing, and the cell they held before (empty for blank rows).
  struct CellOps {
    enum Type { ExistingToNew = 0, BlankToExisting = 1, BlankToNew = 2 };
    int r0    = 0;
    int r1    = 0;
    Type type = BlankToNew;
    TXshCell oldCell;
  };

  // What the last touchImage did: a frame was added, a level was added to
  // the cast, the level's frames were renumbered (never, here), and the rows
  // it wrote. Callers that create drawings themselves fill them the same way.
  static bool m_isFrameCreated;
  static bool m_isLevelCreated;
  static bool m_isLevelRenumbererd;
  static std::vector<CellOps> m_cellsData;

  // The drawing the current cell (or, while a level is edited, the current
  // frame of the current level) lets the tools draw on, created when the
  // preferences allow:
  // - a drawing shown in the cell is answered as it is, unless the cell
  //   continues a hold (the cell above shows the same drawing, or the cell
  //   holds it implicitly) and "EnableCreationInHoldCells" is on: then the
  //   rest of the hold takes a new drawing;
  // - an empty cell (or a stop frame) takes a new drawing when
  //   "EnableAutocreation" is on: in the level shown above it in the column,
  //   else below it, else in a new level of the kind "DefLevelType".
  // A new drawing is blank, or with duplicate a copy of the drawing it
  // replaces or follows. Its number follows the level's last one ("Animation
  // Sheet" numbering: the row's number when free). Locked and non-level
  // columns, looped rows, read-only levels and single-image levels give
  // nothing. Null when there is no drawing.
  static TImageP touchImage(bool duplicate = false);

  // The drawing of the current cell or current level frame, without
  // creating anything; null when none.
  TImageP getImage(bool toBeModified, int subsampling = 0) const;
  TFrameId getCurrentFid() const;

  // Where the current column's drawings are on the stage at the row (the
  // current row for -1); the identity while a level is edited on its own,
  // without a column or without an application.
  static TAffine getCurrentColumnMatrix(int frame = -1);
  // Stage points to the tool's own: the viewer hands the tool positions
  // through the inverse of this matrix.
  const TAffine &getMatrix() const { return m_matrix; }
  void setMatrix(const TAffine &matrix) { m_matrix = matrix; }

  // Cleared by the viewer while a navigation drag runs, so the tool records
  // no undo of its own; set again when the drag ends.
  void setCanUndo(bool on) { m_canUndo = on; }
  bool canUndo() const { return m_canUndo; }

  explicit TTool(std::string name);
  virtual ~TTool();

  const std::string &getName() const { return m_name; }
  virtual ToolType getToolType() const = 0;
  // Bits of ToolHandle::TargetType the tool works on; 0 until a tool sets them.
  virtual int getTargetType() const { return m_targetType; }

  // The registered tool of the name for the target (ToolHandle's registry).
  static TTool *getTool(const std::string &name, int targetType);
  static void setApplication(TApplication *application);
  static TApplication *getApplication();

  // Enabled unless disableString() gives a reason; the reason is returned.
  virtual QString updateEnabled(int row, int column);
  bool isEnabled() const { return m_enabled; }

  Viewer *getViewer() const { return m_viewer; }
  // Repaints the tool's viewer: all of it for an empty rectangle, else the
  // rectangle (stage units). Nothing without a viewer.
  void invalidate(const TRectD &rect = TRectD());
  // The viewer binds itself before each call; onSetViewer() follows.
  void setViewer(Viewer *viewer) { m_viewer = viewer; }

  virtual void updateTranslation() {}
  virtual TPropertyGroup *getProperties(int targetType) { return nullptr; }
  // True when the change was handled.
  virtual bool onPropertyChanged(std::string propertyName) { return false; }
  virtual TSelection *getSelection() { return nullptr; }

  virtual void onSetViewer() {}
  virtual void onActivate() {}
  virtual void onDeactivate() {}
  virtual void onEnter() {}
  virtual void onLeave() {}
  virtual void onImageChanged() {}
  // Recomputes how stage points map to the tool after the scene or the current
  // object moved: level tools follow the current column, others the stage.
  virtual void updateMatrix();
  virtual void onFrameSwitched() {}
  virtual void onSelectedFramesChanged() {}
  virtual void reset() {}
  virtual void saveTool() {}
  virtual void loadTool() {}

  virtual void draw() {}
  virtual void draw(SceneViewer *viewer) {}

  // True when the tool took the press before the viewer's own handling.
  virtual bool preLeftButtonDown() { return false; }
  virtual void leftButtonDown(const TPointD &pos, const TMouseEvent &e) = 0;
  virtual void leftButtonDrag(const TPointD &pos, const TMouseEvent &e) = 0;
  virtual void leftButtonUp(const TPointD &pos, const TMouseEvent &e) {}
  virtual void leftButtonDoubleClick(const TPointD &pos, const TMouseEvent &e) {}
  virtual void rightButtonDown(const TPointD &pos, const TMouseEvent &e) {}
  virtual void mouseMove(const TPointD &pos, const TMouseEvent &e) {}
  // True when the key was used.
  virtual bool keyDown(QKeyEvent *event) { return false; }
  virtual void onInputText(std::wstring preedit, std::wstring commit, int replacementStart,
                           int replacementLen) {}
  // True when the tool wants a key the viewer would otherwise leave to shortcuts.
  virtual bool isEventAcceptable(QEvent *event) { return false; }
  virtual bool isDragging() const { return false; }
  // True while the tool is taking typed text (the type tool with a text box
  // open): the viewer then leaves every key to it, shortcuts included.
  virtual bool isActive() const { return false; }

  virtual int getCursorId() const { return 0; }
  // Why the tool cannot be used right now; empty when it can.
  virtual QString disableString() { return QString(); }
  virtual void addContextMenuItems(QMenu *menu) {}

  // Guided drawing over the onion-skin guide strokes: tween the selected
  // guide strokes into the current drawing, tween the guide stroke to the
  // selected stroke, reverse the next (1) or previous (-1) guide stroke.
  // The vector tools do the work; the others do nothing.
  virtual void tweenSelectedGuideStrokes() {}
  virtual void tweenGuideStrokeToSelected() {}
  virtual void flipGuideStrokeDirection(int direction) {}

  virtual bool isPencilModeActive() { return false; }
  virtual bool isMyPaintStyleSelected() { return false; }

protected:
  std::string m_name;
  Viewer *m_viewer = nullptr;
  int m_targetType = 0;
  bool m_enabled   = true;
  bool m_canUndo   = true;
  TAffine m_matrix;

  // owner p6: the reference the align and distribute commands measure the
  // selection against (0 selection area, 1 first selected, 2 last selected,
  // 3 smallest object, 4 largest object, 5 camera area). Each tool keeps its
  // own; the align pane writes it when the user picks one.
public:
  virtual void setAlignMethod(int method) { m_alignMethod = method; }
  int getAlignMethod() const { return m_alignMethod; }

private:
  int m_alignMethod = 0;
  // end owner p6

  // owner p4: the frames selected in the level strip. One set for all tools:
  // the strip hands it to the current tool, which is told through
  // onSelectedFramesChanged().
public:
  void setSelectedFrames(const std::set<TFrameId> &selectedFrames);
  static const std::set<TFrameId> &getSelectedFrames();
  // end owner p4

private:
  TTool(const TTool &)            = delete;
  TTool &operator=(const TTool &) = delete;
};
