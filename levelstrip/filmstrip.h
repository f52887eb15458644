#pragma once

// The level strip: the frames of the current level as a strip of icons
// (FilmstripFrames) inside the panel with its level chooser (Filmstrip).

#include "dialogs.h"
#include "frameheadgadget.h"
#include "saveloadqsettings.h"
#include "tfilepath.h"
#include "tselection.h"

#include <QFrame>
#include <QPointF>
#include <QSize>

#include <functional>
#include <map>
#include <vector>

class QComboBox;
class QDrag;
class QMenu;
class QResizeEvent;
class QScrollArea;
class SceneViewer;
class TFilmstripSelection;
class TXshLevel;
class TXshSimpleLevel;
class InbetweenDialog;

// ---- owner p1
// A frame number as digits and a letter: the tens padded to three digits,
// then A..I for units 1..9 and a blank for 0 (1 -> "000A", 123 -> "012C").
QString fidToFrameNumberWithLetter(int f);
// ---- end owner p1

class FilmstripFrames final : public QFrame, public TSelection::View, public FrameHeadStrip {
  Q_OBJECT
  Q_PROPERTY(QColor BGColor READ getBGColor WRITE setBGColor)
  Q_PROPERTY(QColor LightLineColor READ getLightLineColor WRITE setLightLineColor)
  Q_PROPERTY(QColor DarkLineColor READ getDarkLineColor WRITE setDarkLineColor)

public:
  enum SelectionMode {
    SIMPLE_SELECT      = 0,
    SHIFT_SELECT       = 1,
    CTRL_SELECT        = 2,
    START_DRAG_SELECT  = 3,
    DRAG_SELECT        = 4,
    ONLY_SELECT        = 5,
    SELECT_EMPTY_SPACE = 6
  };

  FilmstripFrames(QScrollArea *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~FilmstripFrames() override;

  // ---- owner p1: the view (data, geometry, painting, scrolling, navigator,
  // following the level, the frame and the active viewer, select())

  TXshSimpleLevel *getLevel() const override;
  int y2index(int y) const;
  int x2index(int x) const;
  int index2y(int index) const;
  int index2x(int index) const;
  TFrameId index2fid(int index) const;
  int fid2index(const TFrameId &fid) const;
  int getFramesHeight() const;
  int getFramesWidth() const;
  int getOneFrameHeight();
  int getOneFrameWidth();
  QSize getIconSize() const override { return m_iconSize; }
  int getFrameLabelWidth() const { return m_frameLabelWidth; }
  void updateContentHeight(int minimumHeight = -1);
  void updateContentWidth(int minimumWidth = -1);
  void showFrame(int index);
  void scroll(int dy);
  void setOrientation(bool isVertical);
  bool isVertical() const { return m_isVertical; }
  void setNavigator(bool showNavigator) { m_showNavigator = showNavigator; }
  void setComboBox(bool showComboBox) { m_showComboBox = showComboBox; }
  TFrameId getCurrentFrameId();
  void select(int index, SelectionMode mode = SIMPLE_SELECT);
  void execNavigatorPan(const QPoint &point);
  TFilmstripSelection *getSelection() const { return m_selection; }
  // The text under a frame's icon: "Single Frame" for the one frame of a
  // single image, else the number (with the letter preference: "012C").
  static QString getFrameLabel(const TFrameId &fid);

  QColor getBGColor() const { return m_bgColor; }
  void setBGColor(const QColor &color) { m_bgColor = color; }
  QColor getLightLineColor() const { return m_lightLineColor; }
  void setLightLineColor(const QColor &color) { m_lightLineColor = color; }
  QColor getDarkLineColor() const { return m_darkLineColor; }
  void setDarkLineColor(const QColor &color) { m_darkLineColor = color; }

  // FrameHeadStrip
  QWidget *frameHeadWidget() const override { return const_cast<FilmstripFrames *>(this); }
  bool isVerticalStrip() const override { return m_isVertical; }

  // TSelection::View
  void onSelectionChanged() override { update(); }

  // ---- end owner p1

  // ---- owner p3: interaction (mouse, keys, context menu, drag out, inbetween)

  void createSelectLevelMenu(QMenu *menu);
  void startDragDrop();
  void inbetween();

  // Runs the drag of frames that startDragDrop() built (with the copy and
  // move actions allowed) and returns when the drop ends. The default runs
  // QDrag::exec; tests put a recorder here instead of a nested event loop.
  // An empty function restores the default.
  using DragRunner = std::function<void(QDrag *drag)>;
  static void setDragRunner(DragRunner runner);

  // ---- end owner p3

public slots:
  // ---- owner p1
  void onLevelChanged();
  void onLevelSwitched(TXshLevel *);
  void onFrameSwitched();
  void getViewer();
  void disconnectViewer();
  // ---- owner p3
  void orientationToggled(bool);
  void comboBoxToggled(bool);
  void navigatorToggled(bool);
  void levelSelected(int);

signals:
  void orientationToggledSignal(bool);
  void comboBoxToggledSignal();
  void navigatorToggledSignal();
  void levelSelectedSignal(int);

protected:
  // ---- owner p3 (the handlers), except paintEvent/showEvent/hideEvent (p1)
  void timerEvent(QTimerEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void enterEvent(QEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  // ---- owner p1
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  // Paints one frame's icon into r; bit 0 of flags: inside the inbetween range.
  void drawFrameIcon(QPainter &p, const QRect &r, int index, const TFrameId &fid, int flags);

private:
  // ---- owner p3 (private helpers of the interaction)
  void startAutoPanning();
  void stopAutoPanning();

  // ---- owner p1 (private helpers of the view)
  // The part of the current frame the followed viewer shows, in cell
  // coordinates; empty when there is none to show.
  QRect computeNaviRect();
  bool isInInbetweenBand(const TFrameId &fid) const;
  void setFixedHeightIfChanged(int height);
  void setFixedWidthIfChanged(int width);
  int parentHeight() const;
  int parentWidth() const;

  // ---- members (p1 initialises them in the constructor; p3 may add its
  // own below its marker)
  bool m_isVertical     = true;
  bool m_showNavigator  = true;
  bool m_showComboBox   = true;
  QColor m_bgColor, m_lightLineColor, m_darkLineColor;
  QScrollArea *m_scrollArea                     = nullptr;
  TFilmstripSelection *m_selection              = nullptr;
  FilmstripFrameHeadGadget *m_frameHeadGadget   = nullptr;
  InbetweenDialog *m_inbetweenDialog            = nullptr;
  SceneViewer *m_viewer                         = nullptr;
  bool m_justStartedSelection                   = false;
  int m_indexForResetSelection                  = -1;
  bool m_allowResetSelection                    = false;
  int m_timerInterval                           = 100;
  QPoint m_pos;
  const QSize m_iconSize;
  const int m_frameLabelWidth  = 11;
  int m_scrollSpeed            = 0;
  int m_dragSelectionStartIndex = -1, m_dragSelectionEndIndex = -1;
  int m_timerId                = 0;
  bool m_selecting             = false;
  bool m_dragDropArmed         = false;
  QPoint m_naviRectPos;
  QPointF m_icon2ViewerRatio;
  bool m_isNavigatorPanning    = false;
  // ---- owner p1 more members
  // ---- owner p3 more members
};

// ---- owner p3: the panel and the inbetween dialog

// The level strip panel: a level chooser above the scrolling strip. The
// chooser lists the drawing levels the scene uses and remembers, per level,
// the frame last worked on; the panel keeps the strip's orientation and the
// shown parts in the room's settings.
class Filmstrip final : public QWidget, public SaveLoadQSettings {
  Q_OBJECT

public:
  Filmstrip(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~Filmstrip() override;

  FilmstripFrames *getFrames() const { return m_frames; }
  QComboBox *getChooseLevelCombo() const { return m_chooseLevelCombo; }
  QScrollArea *getFrameArea() const { return m_frameArea; }

  void setOrientation(bool isVertical);
  bool isVertical() const { return m_isVertical; }
  bool isNavigatorShown() const { return m_showNavigator; }
  bool isComboBoxShown() const { return m_showComboBox; }

  void save(QSettings &settings, bool forPopupIni = false) const override;
  void load(QSettings &settings) override;

  void updateWindowTitle();
  void updateCurrentLevelComboItem();

protected:
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

public slots:
  void onLevelSwitched(TXshLevel *oldLevel);
  void onSliderMoved(int val);
  void onLevelChanged();
  void updateChooseLevelComboItems();
  void onChooseLevelComboChanged(int index);
  void onFrameSwitched();
  void orientationToggled(bool isVertical);
  void comboBoxToggled();
  void navigatorToggled();

private:
  // The chooser's text of a level: name, " *" when unsaved, "  [#n]" for a
  // frame number n (none when n is negative).
  static QString levelItemText(TXshSimpleLevel *level, int frameNumber);
  void releaseLevels();

  FilmstripFrames *m_frames         = nullptr;
  QScrollArea *m_frameArea          = nullptr;
  QComboBox *m_chooseLevelCombo     = nullptr;
  // Listed levels, each referenced while listed.
  std::vector<TXshSimpleLevel *> m_levels;
  std::map<TXshSimpleLevel *, TFrameId> m_workingFrames;
  bool m_isVertical    = true;
  bool m_showNavigator = true;
  bool m_showComboBox  = true;
  std::vector<QMetaObject::Connection> m_connections;
};

// Chooses the interpolation of an inbetweening; the item index is the
// interpolation code (linear, ease in, ease out, ease in and out).
class InbetweenDialog final : public RkGui::Dialog {
  Q_OBJECT

public:
  explicit InbetweenDialog(QWidget *parent);

  QString getValue() const;
  // Selects the item with exactly that text, else the first one.
  void setValue(const QString &text);
  // The index of the item with exactly that text, or -1.
  int getIndex(const QString &text) const;

  // Modal; a scripted answer (the dialog's title) takes the place of the
  // user: button 1 accepts, with the item of the answer's text when given.
  int exec() override;

private:
  QComboBox *m_comboBox = nullptr;
};

// ---- end owner p3
