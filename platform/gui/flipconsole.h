#pragma once

// The playback console under a viewer or a flipbook: a playback bar (play,
// loop, pause, first/previous/next/last, the rate field, the display
// toggles, an optional custom widget of the owner) and a frame slider. It
// plays the frame range on a timer and asks its owner to draw each frame.
// The one used last is the current console: the playback commands press its
// buttons.

#include "imagepainter.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <set>
#include <vector>

class FlipConsoleOwner;
class QAction;
class QActionGroup;
class QSlider;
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
    eSound       = 19,
    eHisto       = 20,
    eSaveImg     = 21,
    eCompare     = 22,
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

  // Linked consoles play together; one switch for the whole program.
  static void toggleLinked();
  static bool isLinked() { return m_isLinkedPlaying; }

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
  void setMarkers(int from, int to) {
    m_markerFrom = from;
    m_markerTo   = to;
  }
  void getMarkers(int &from, int &to) const {
    from = m_markerFrom;
    to   = m_markerTo;
  }
  void setFrameHandle(TFrameHandle *frameHandle) { m_frameHandle = frameHandle; }
  TFrameHandle *getFrameHandle() const { return m_frameHandle; }

  // ---- rate and playback ----
  // Frames per second played; rates below 1 play at 1. forceUpdate also
  // restarts the timing of a running playback.
  void setFrameRate(int rate, bool forceUpdate = true);
  int getCurrentFps() const { return m_fps; }
  bool isPlaying() const { return m_playing; }
  // The time source of playback in milliseconds; tests inject theirs.
  void setClock(std::function<qint64()> msecs);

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

  // The per-frame render state of a preview (one entry per frame), drawn
  // along the frame slider while enabled; the vector belongs to the caller.
  void enableProgressBar(bool enable);
  bool isProgressBarEnabled() const { return m_progressBarEnabled; }
  void setProgressBarStatus(const std::vector<unsigned char> *status);
  const std::vector<unsigned char> *getProgressBarStatus() const { return m_progressStatus; }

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

private:
  void buildWidgets(const std::vector<int> &leaveOut, QWidget *customWidget,
                    bool enableBlankFrames);
  QAction *addGadget(QToolBar *bar, EGadget gadget, const QString &text, bool checkable,
                     unsigned group, const std::vector<int> &leaveOut);
  void applyCustomizeMask();
  void startPlayback(bool loop);
  void stopPlayback();
  void resetPlayTiming();
  void playRange(int &first, int &last) const;
  void showFrame(int frame);
  void updateSettings();
  void onSliderMoved(int frame);
  void onRateEdited(int rate);

  static bool m_isLinkedPlaying;
  int m_stopAt  = 0;
  int m_startAt = 0;
  QStringList m_calls;

  FlipConsoleOwner *m_owner  = nullptr;
  TFrameHandle *m_frameHandle = nullptr;
  QString m_customizeId;
  bool m_isLinkable = false;

  int m_from = 1, m_to = 0, m_step = 1;
  int m_currentFrame = 1;
  int m_markerFrom = 1, m_markerTo = 0;
  int m_fps = 24;

  bool m_playing = false;
  bool m_looping = false;
  int m_playStartFrame  = 1;
  qint64 m_playStartTime = 0;
  std::function<qint64()> m_clock;
  QTimer *m_playTimer = nullptr;

  bool m_active = false;
  bool m_progressBarEnabled = false;
  const std::vector<unsigned char> *m_progressStatus = nullptr;
  unsigned m_customizeMask = eShowAll;

  ImagePainter::VisualSettings m_settings;

  QWidget *m_playbar = nullptr;
  QWidget *m_frameSliderBar = nullptr;
  QSlider *m_slider = nullptr;
  QSpinBox *m_frameField = nullptr;
  QSpinBox *m_rateField = nullptr;
  QAction *m_rateAction = nullptr;
  QAction *m_customAction = nullptr;
  std::map<int, QAction *> m_gadgets;
  std::map<int, unsigned> m_gadgetGroup;
  std::set<int> m_hiddenGadgets;  // hidden by enableButton
};
