#pragma once

// The playback bar under a viewer or a flipbook. The one used last is the
// current console: the playback commands press its buttons.
//
// Until the flipbooks land this console only records what reaches it and
// announces pressed buttons; the viewer that owns it does the moving.

#include <QStringList>
#include <QWidget>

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
    eHisto       = 20,
    eSaveImg     = 21,
    eCompare     = 22,
    eSave        = 24,
    // The scene viewer's own buttons.
    eDefineSubCamera = 25,
    eLocator         = 29,
    eZoomIn          = 30,
    eZoomOut         = 31,
    eFlipHorizontal  = 32,
    eFlipVertical    = 33,
    eResetView       = 34,
    eBlankFrames     = 35
  };

  explicit FlipConsole(QWidget *parent = nullptr);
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

  // What reached the console, oldest first: "press <gadget>",
  // "inbetween flip", "stop at <frame>".
  QStringList calls() const { return m_calls; }
  void clearCalls() { m_calls.clear(); }

signals:
  void buttonPressed(FlipConsole::EGadget button);

private:
  static bool m_isLinkedPlaying;
  int m_stopAt = 0;
  QStringList m_calls;
};
