#pragma once

// The playback console under a viewer or a flipbook: a playback bar (play,
// loop, ping-pong, pause, first/previous/next/last, the rate field, the
// display toggles, an optional custom widget of the owner) and a frame
// slider that shows the marked part and a preview's render progress. It
// plays the frame range on a timer and asks its owner to draw each frame.
// The one used last is the current console: the playback commands press its
// buttons. A right click on the bar shows or hides groups of gadgets.

#include "imagepainter.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <set>
#include <vector>

class FlipConsoleOwner;
class FlipSlider;
class QAction;
class QActionGroup;
class QMenu;
class QSpinBox;
class QTimer;
class QToolBar;
class QVBoxLayout;
class TFrameHandle;

class FlipConsole : public QWidget {
  Q_OBJECT

public:
  // The buttons (gadgets); the values are fixed, masks and settings hold them.
  enum EGadget {
    ePlay        = 1,
    eLoop        = 2,
    ePingPong    = 3,
    eRate        = 4,  // the rate field
    ePause       = 5,
    ePrev        = 6,
    eNext        = 7,
    eFirst       = 8,
    eLast        = 9,
    eRed         = 10,
    eGreen       = 11,
    eBlue        = 12,
    eGRed        = 13,
    eGGreen      = 14,
    eGBlue       = 15,
    eMatte       = 16,
    eBegin       = 17,  // the marked part's first frame on the slider
    eEnd         = 18,  // the marked part's last frame on the slider
    eSound       = 19,
    eHisto       = 20,
    eSaveImg     = 21,
    eCompare     = 22,
    eCustomize   = 23,  // the customise menu of a right click
    eSave        = 24,
    // The scene viewer's own buttons.
    eDefineSubCamera = 25,
    eFilledRaster    = 26,
    eDefineLoadBox   = 27,
    eUseLoadBox      = 28,
    eLocator         = 29,
    eZoomIn          = 30,
    eZoomOut         = 31,
    eFlipHorizontal  = 32,
    eFlipVertical    = 33,
    eResetView       = 34,
    eBlankFrames     = 35,
    eDecreaseGain    = 36,
    eResetGain       = 37,
    eIncreaseGain    = 38,
    // The background of the shown image.
    eBlackBg = 0x40000,
    eWhiteBg = 0x80000,
    eCheckBg = 0x100000
  };
  Q_ENUM(EGadget)

  // Groups of gadgets the user shows or hides (bits of the customise mask).
  enum EShowGroup {
    eShowCompare        = 0x1,
    eShowColor          = 0x2,
    eShowFramerate      = 0x4,
    eShowVcr            = 0x8,
    eShowBg             = 0x10,
    eShowCustom         = 0x20,
    eShowHisto          = 0x40,
    eShowSave           = 0x80,
    eShowDefineSubCamera = 0x100,
    eShowFilledRaster   = 0x200,
    eShowDefineLoadBox  = 0x400,
    eShowUseLoadBox     = 0x800,
    eShowViewerControls = 0x1000,
    eShowSound          = 0x2000,
    eShowGain           = 0x4000,
    eShowAll            = 0x7fff
  };

  // A console with every gadget and no owner: pressed buttons are only
  // announced.
  explicit FlipConsole(QWidget *parent = nullptr);
  // The console of a viewer: gadgetsToLeaveOut are not made; customWidget
  // (may be null) goes at the end of the playback bar; owner draws the
  // frames. The owner adds the console to its layout. isLinkable: playback
  // follows the linked consoles; enableBlankFrames: the blank-frames gadget
  // exists.
  FlipConsole(QVBoxLayout *layout, const std::vector<int> &gadgetsToLeaveOut, bool isLinkable,
              QWidget *customWidget, const QString &customizeId, FlipConsoleOwner *owner,
              bool enableBlankFrames);
  ~FlipConsole() override;

  // The console used last; null when none exists. A console that dies stops
  // being current.
  static FlipConsole *m_currentConsole;
  static FlipConsole *getCurrent() { return m_currentConsole; }
  void makeCurrent() { m_currentConsole = this; }

  // As a click on the button does.
  void pressButton(EGadget button);

  // Linked consoles play together; one switch for the whole program. While
  // it is on, play, pause and frame moves of a linkable console are made on
  // every other linkable console too.
  static void toggleLinked();
  static bool isLinked() { return m_isLinkedPlaying; }
  bool isLinkable() const { return m_isLinkable; }

  // Flips back and forth over the drawings around the current frame.
  void triggerInbetweenFlip();

  // Playback stops on this 1-based frame; 0 plays to the end.
  void setStopAt(int frame);
  int getStopAt() const { return m_stopAt; }
  // Playback starts on this 1-based frame; 0 starts at the first.
  void setStartAt(int frame) { m_startAt = frame; }
  int getStartAt() const { return m_startAt; }

  // What reached the console, oldest first: "press <gadget>",
  // "inbetween flip", "stop at <frame>".
  QStringList calls() const { return m_calls; }
  void clearCalls() { m_calls.clear(); }

  // ---- frames ----
  // The 1-based frames the console plays; from > to: none.
  void setFrameRange(int from, int to, int step, int current = -1);
  void getFrameRange(int &from, int &to, int &step) const {
    from = m_from;
    to   = m_to;
    step = m_step;
  }
  // Moves the console to frame without drawing it. forceResetting restarts
  // the playback timing from there.
  void setCurrentFrame(int frame, bool forceResetting = false);
  int getCurrentFrame() const { return m_currentFrame; }
  // The marked part of the range; from > to shows no markers.
  void setMarkers(int from, int to);
  void getMarkers(int &from, int &to) const {
    from = m_markerFrom;
    to   = m_markerTo;
  }
  void setFrameHandle(TFrameHandle *frameHandle) { m_frameHandle = frameHandle; }
  TFrameHandle *getFrameHandle() const { return m_frameHandle; }

  // ---- rate and playback ----
  // Frames per second played, 1 to 99 (the rate field's range); other rates
  // are brought into it. forceUpdate also
  // restarts the timing of a running playback.
  void setFrameRate(int rate, bool forceUpdate = true);
  int getCurrentFps() const { return m_fps; }
  bool isPlaying() const { return m_playing; }
  // The time source of playback in milliseconds; tests inject theirs.
  void setClock(std::function<qint64()> msecs);
  // Looping with the blank-frames gadget checked shows this many blank
  // frames of this colour before each new loop; both come from the
  // preferences blanksCount and blankColor (onPreferenceChanged).
  void setBlankFrames(int count, const TPixel32 &color);
  int getBlanksCount() const { return m_blanksCount; }
  TPixel32 getBlankColor() const { return m_blankColor; }

  // ---- gadgets ----
  void enableButton(EGadget gadget, bool enable, bool doShowHide = true);
  bool isButtonEnabled(EGadget gadget) const;
  bool hasButton(EGadget gadget) const;
  void setChecked(EGadget gadget, bool checked);
  bool isChecked(EGadget gadget) const;

  // ---- parts ----
  void setCustomizemask(unsigned mask);
  unsigned getCustomizeMask() const { return m_customizeMask; }
  QString getCustomizeId() const { return m_customizeId; }
  void showHidePlaybar(bool visible);
  void showHideFrameSlider(bool visible);
  bool isPlaybarShown() const;
  bool isFrameSliderShown() const;

  // An active console is the current one; an inactive one does not play.
  void setActive(bool active);
  bool isActive() const { return m_active; }

  // The per-frame render state of a preview, drawn along the frame slider
  // while enabled: entry i is frame from + i of the range, valued as
  // FlipSlider::FrameStatus (0 not started, 1 being rendered, 2 ready,
  // 3 failed). The vector belongs to the caller, who keeps it alive while
  // set and calls updateProgressBar after changing it.
  void enableProgressBar(bool enable);
  bool isProgressBarEnabled() const { return m_progressBarEnabled; }
  void setProgressBarStatus(const std::vector<unsigned char> *status);
  const std::vector<unsigned char> *getProgressBarStatus() const { return m_progressStatus; }
  void updateProgressBar();
  FlipSlider *getFrameSlider() const { return m_slider; }

  // The menu of a right click on the bar: one checkable entry per group of
  // gadgets the console has.
  QMenu *createCustomizeMenu(QWidget *parent);

  const ImagePainter::VisualSettings &getVisualSettings() const { return m_settings; }

public slots:
  void onPreferenceChanged(const QString &prefName);
  // One step of the playback timer: shows the frame the clock has reached.
  void advancePlayback();

signals:
  void buttonPressed(FlipConsole::EGadget button);
  void playStateChanged(bool playing);
  // The user typed a rate into the rate field.
  void changeSceneFps(int fps);
  void sliderReleased();
  // The user showed or hid a group through the customise menu.
  void customizeMaskChanged(unsigned mask);

protected:
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  void buildWidgets(const std::vector<int> &leaveOut, QWidget *customWidget,
                    bool enableBlankFrames);
  QAction *addGadget(QToolBar *bar, EGadget gadget, const QString &text, bool checkable,
                     unsigned group, const std::vector<int> &leaveOut);
  void applyCustomizeMask();
  enum PlayMode { PlayOnce, PlayLoop, PlayPingPong };
  void startPlayback(PlayMode mode);
  void stopPlayback();
  // What this linkable console did, done by the other linked ones.
  void forLinked(const std::function<void(FlipConsole *)> &action);
  void moveToFrame(int frame);
  void resetPlayTiming();
  void playRange(int &first, int &last) const;
  void showFrame(int frame);
  void updateSettings();
  void onSliderMoved(int frame);
  void onRateEdited(int rate);

  static bool m_isLinkedPlaying;
  static std::vector<FlipConsole *> m_linkable;
  static bool m_followingLink;
  int m_stopAt  = 0;
  int m_startAt = 0;
  QStringList m_calls;

  FlipConsoleOwner *m_owner  = nullptr;
  TFrameHandle *m_frameHandle = nullptr;
  QString m_customizeId;
  bool m_isLinkable = false;
  bool m_hasRate = true, m_hasMarkers = true, m_hasCustomizeMenu = true;

  int m_from = 1, m_to = 0, m_step = 1;
  int m_currentFrame = 1;
  int m_markerFrom = 1, m_markerTo = 0;
  int m_fps = 24;

  bool m_playing = false;
  PlayMode m_playMode = PlayOnce;
  bool m_showingBlank = false;
  int m_blanksCount   = 0;
  TPixel32 m_blankColor = TPixel32::White;
  int m_playStartFrame  = 1;
  qint64 m_playStartTime = 0;
  bool m_soundClocked    = false;  // the frames follow the owner's sound
  bool m_soundEnded      = false;  // the Play ends with the sound's end
  std::function<qint64()> m_clock;
  QTimer *m_playTimer = nullptr;

  bool m_active = false;
  bool m_progressBarEnabled = false;
  const std::vector<unsigned char> *m_progressStatus = nullptr;
  unsigned m_customizeMask = eShowAll;

  ImagePainter::VisualSettings m_settings;

  QWidget *m_playbar = nullptr;
  QWidget *m_frameSliderBar = nullptr;
  FlipSlider *m_slider = nullptr;
  QSpinBox *m_frameField = nullptr;
  QSpinBox *m_rateField = nullptr;
  QAction *m_rateAction = nullptr;
  QAction *m_customAction = nullptr;
  std::map<int, QAction *> m_gadgets;
  std::map<int, unsigned> m_gadgetGroup;
  std::set<int> m_hiddenGadgets;  // hidden by enableButton
};
