#include "flipconsole.h"

#include "flipconsoleowner.h"
#include "flipslider.h"
#include "preferences.h"

#include <QAction>
#include <QActionGroup>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

FlipConsole *FlipConsole::m_currentConsole = nullptr;
bool FlipConsole::m_isLinkedPlaying        = false;
std::vector<FlipConsole *> FlipConsole::m_linkable;
bool FlipConsole::m_followingLink = false;

namespace {

// The playback clock of consoles no test replaced: milliseconds since the
// program's first use of it.
qint64 flipConsoleSteadyMsecs() {
  static QElapsedTimer timer;
  if (!timer.isValid()) timer.start();
  return timer.elapsed();
}

const int kMaxFps = 99;

// The groups of the customise menu, in the order of the bar.
struct ShowGroupEntry {
  unsigned group;
  const char *text;
};
const ShowGroupEntry kShowGroups[] = {
    {FlipConsole::eShowVcr, QT_TRANSLATE_NOOP("FlipConsole", "Playback Controls")},
    {FlipConsole::eShowFramerate, QT_TRANSLATE_NOOP("FlipConsole", "Framerate")},
    {FlipConsole::eShowSound, QT_TRANSLATE_NOOP("FlipConsole", "Sound")},
    {FlipConsole::eShowColor, QT_TRANSLATE_NOOP("FlipConsole", "Color Channels")},
    {FlipConsole::eShowBg, QT_TRANSLATE_NOOP("FlipConsole", "Background Colors")},
    {FlipConsole::eShowCompare, QT_TRANSLATE_NOOP("FlipConsole", "Compare to Snapshot")},
    {FlipConsole::eShowSave, QT_TRANSLATE_NOOP("FlipConsole", "Save")},
    {FlipConsole::eShowHisto, QT_TRANSLATE_NOOP("FlipConsole", "Histogram")},
    {FlipConsole::eShowDefineSubCamera, QT_TRANSLATE_NOOP("FlipConsole", "Define Sub-camera")},
    {FlipConsole::eShowFilledRaster,
     QT_TRANSLATE_NOOP("FlipConsole", "Display Areas as Filled")},
    {FlipConsole::eShowDefineLoadBox, QT_TRANSLATE_NOOP("FlipConsole", "Define Loading Box")},
    {FlipConsole::eShowUseLoadBox, QT_TRANSLATE_NOOP("FlipConsole", "Use Loading Box")},
    {FlipConsole::eShowGain, QT_TRANSLATE_NOOP("FlipConsole", "Gain")},
    {FlipConsole::eShowViewerControls, QT_TRANSLATE_NOOP("FlipConsole", "Viewer Controls")},
    {FlipConsole::eShowCustom, QT_TRANSLATE_NOOP("FlipConsole", "Custom Controls")}};

}  // namespace

FlipConsole::FlipConsole(QWidget *parent) : QWidget(parent) {
  m_clock = flipConsoleSteadyMsecs;
  buildWidgets({}, nullptr, true);
  onPreferenceChanged(QString());
}

FlipConsole::FlipConsole(QVBoxLayout *layout, const std::vector<int> &gadgetsToLeaveOut,
                         bool isLinkable, QWidget *customWidget, const QString &customizeId,
                         FlipConsoleOwner *owner, bool enableBlankFrames)
    : QWidget(layout ? layout->parentWidget() : nullptr)
    , m_owner(owner)
    , m_customizeId(customizeId)
    , m_isLinkable(isLinkable) {
  m_clock = flipConsoleSteadyMsecs;
  buildWidgets(gadgetsToLeaveOut, customWidget, enableBlankFrames);
  if (m_isLinkable) m_linkable.push_back(this);
  onPreferenceChanged(QString());
}

FlipConsole::~FlipConsole() {
  if (m_currentConsole == this) m_currentConsole = nullptr;
  m_linkable.erase(std::remove(m_linkable.begin(), m_linkable.end(), this), m_linkable.end());
}

QAction *FlipConsole::addGadget(QToolBar *bar, EGadget gadget, const QString &text,
                                bool checkable, unsigned group,
                                const std::vector<int> &leaveOut) {
  if (std::find(leaveOut.begin(), leaveOut.end(), int(gadget)) != leaveOut.end())
    return nullptr;
  QAction *action = bar->addAction(text);
  action->setCheckable(checkable);
  action->setObjectName(QString("FlipConsoleGadget%1").arg(int(gadget)));
  // A click on the bar is a press of the gadget; a checkable gadget has
  // already flipped its state, so pressButton must not flip it again.
  connect(action, &QAction::triggered, this, [this, gadget, checkable, action]() {
    if (checkable && gadget != ePlay && gadget != eLoop && gadget != ePingPong &&
        gadget != ePause)
      action->setChecked(!action->isChecked());
    pressButton(gadget);
  });
  m_gadgets[int(gadget)]     = action;
  m_gadgetGroup[int(gadget)] = group;
  return action;
}

void FlipConsole::buildWidgets(const std::vector<int> &leaveOut, QWidget *customWidget,
                               bool enableBlankFrames) {
  // Listeners may take the pressed gadget through a queued connection.
  qRegisterMetaType<FlipConsole::EGadget>("FlipConsole::EGadget");
  auto leftOut = [&leaveOut](EGadget g) {
    return std::find(leaveOut.begin(), leaveOut.end(), int(g)) != leaveOut.end();
  };
  m_hasRate          = !leftOut(eRate);
  m_hasMarkers       = !leftOut(eBegin) && !leftOut(eEnd);
  m_hasCustomizeMenu = !leftOut(eCustomize);
  auto *mainLayout = new QVBoxLayout(this);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->setSpacing(0);

  // The frame slider: the current frame's field and the slider.
  m_frameSliderBar = new QWidget(this);
  m_frameSliderBar->setObjectName("FlipConsoleFrameSlider");
  auto *sliderLayout = new QHBoxLayout(m_frameSliderBar);
  sliderLayout->setContentsMargins(2, 0, 2, 0);
  m_frameField = new QSpinBox(m_frameSliderBar);
  m_frameField->setRange(1, 1);
  m_slider = new FlipSlider(m_frameSliderBar);
  m_slider->setObjectName("FlipConsoleSlider");
  sliderLayout->addWidget(m_frameField);
  sliderLayout->addWidget(m_slider, 1);
  connect(m_slider, &FlipSlider::valueChanged, this, &FlipConsole::onSliderMoved);
  connect(m_slider, &FlipSlider::sliderReleased, this, &FlipConsole::sliderReleased);
  connect(m_frameField, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &FlipConsole::onSliderMoved);

  // The playback bar.
  m_playbar = new QWidget(this);
  m_playbar->setObjectName("FlipConsolePlaybar");
  auto *barLayout = new QHBoxLayout(m_playbar);
  barLayout->setContentsMargins(0, 0, 0, 0);
  auto *bar = new QToolBar(m_playbar);
  barLayout->addWidget(bar, 1);

  addGadget(bar, eFirst, tr("First Frame"), false, eShowVcr, leaveOut);
  addGadget(bar, ePrev, tr("Previous Frame"), false, eShowVcr, leaveOut);
  QAction *play  = addGadget(bar, ePlay, tr("Play"), true, eShowVcr, leaveOut);
  QAction *loop  = addGadget(bar, eLoop, tr("Loop"), true, eShowVcr, leaveOut);
  QAction *pingPong = addGadget(bar, ePingPong, tr("Ping Pong"), true, eShowVcr, leaveOut);
  QAction *pause = addGadget(bar, ePause, tr("Pause"), true, eShowVcr, leaveOut);
  addGadget(bar, eNext, tr("Next Frame"), false, eShowVcr, leaveOut);
  addGadget(bar, eLast, tr("Last Frame"), false, eShowVcr, leaveOut);

  m_rateField = new QSpinBox(bar);
  m_rateField->setRange(1, kMaxFps);
  m_rateField->setValue(m_fps);
  m_rateField->setToolTip(tr("Frame Rate"));
  m_rateAction = bar->addWidget(m_rateField);
  connect(m_rateField, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &FlipConsole::onRateEdited);

  addGadget(bar, eSound, tr("Soundtrack"), true, eShowSound, leaveOut);

  bar->addSeparator();
  addGadget(bar, eRed, tr("Red Channel"), true, eShowColor, leaveOut);
  addGadget(bar, eGreen, tr("Green Channel"), true, eShowColor, leaveOut);
  addGadget(bar, eBlue, tr("Blue Channel"), true, eShowColor, leaveOut);
  addGadget(bar, eMatte, tr("Alpha Channel"), true, eShowColor, leaveOut);
  addGadget(bar, eGRed, tr("Red Channel in Greyscale"), true, eShowColor, leaveOut);
  addGadget(bar, eGGreen, tr("Green Channel in Greyscale"), true, eShowColor, leaveOut);
  addGadget(bar, eGBlue, tr("Blue Channel in Greyscale"), true, eShowColor, leaveOut);
  QAction *black = addGadget(bar, eBlackBg, tr("Black Background"), true, eShowBg, leaveOut);
  QAction *white = addGadget(bar, eWhiteBg, tr("White Background"), true, eShowBg, leaveOut);
  QAction *check = addGadget(bar, eCheckBg, tr("Checkered Background"), true, eShowBg, leaveOut);
  addGadget(bar, eCompare, tr("Compare to Snapshot"), true, eShowCompare, leaveOut);
  addGadget(bar, eSave, tr("Save Images"), false, eShowSave, leaveOut);
  addGadget(bar, eSaveImg, tr("Snapshot"), false, eShowSave, leaveOut);
  addGadget(bar, eHisto, tr("Histogram"), false, eShowHisto, leaveOut);
  addGadget(bar, eDefineSubCamera, tr("Define Sub-camera"), true, eShowDefineSubCamera,
            leaveOut);
  addGadget(bar, eFilledRaster, tr("Display Areas as Filled"), true, eShowFilledRaster,
            leaveOut);
  addGadget(bar, eDefineLoadBox, tr("Define Loading Box"), true, eShowDefineLoadBox, leaveOut);
  addGadget(bar, eUseLoadBox, tr("Use Loading Box"), true, eShowUseLoadBox, leaveOut);
  addGadget(bar, eDecreaseGain, tr("Decrease Gain"), false, eShowGain, leaveOut);
  addGadget(bar, eResetGain, tr("Reset Gain"), false, eShowGain, leaveOut);
  addGadget(bar, eIncreaseGain, tr("Increase Gain"), false, eShowGain, leaveOut);
  if (enableBlankFrames)
    addGadget(bar, eBlankFrames, tr("Blank Frames"), true, eShowVcr, leaveOut);

  bar->addSeparator();
  addGadget(bar, eFlipHorizontal, tr("Flip Horizontally"), true, eShowViewerControls, leaveOut);
  addGadget(bar, eFlipVertical, tr("Flip Vertically"), true, eShowViewerControls, leaveOut);
  addGadget(bar, eZoomIn, tr("Zoom In"), false, eShowViewerControls, leaveOut);
  addGadget(bar, eZoomOut, tr("Zoom Out"), false, eShowViewerControls, leaveOut);
  addGadget(bar, eResetView, tr("Reset View"), false, eShowViewerControls, leaveOut);
  addGadget(bar, eLocator, tr("Locator"), false, eShowViewerControls, leaveOut);

  if (customWidget) m_customAction = bar->addWidget(customWidget);

  // Play, loop and pause show the playing state: one of them is down.
  auto *vcrGroup = new QActionGroup(this);
  for (QAction *a : {play, loop, pingPong, pause})
    if (a) vcrGroup->addAction(a);
  if (pause) pause->setChecked(true);
  auto *bgGroup = new QActionGroup(this);
  bgGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (QAction *a : {black, white, check})
    if (a) bgGroup->addAction(a);

  mainLayout->addWidget(m_frameSliderBar);
  mainLayout->addWidget(m_playbar);

  m_playTimer = new QTimer(this);
  m_playTimer->setTimerType(Qt::PreciseTimer);
  connect(m_playTimer, &QTimer::timeout, this, &FlipConsole::advancePlayback);

  applyCustomizeMask();
}

void FlipConsole::pressButton(EGadget button) {
  m_calls << QString("press %1").arg(int(button));
  QAction *action = m_gadgets.count(int(button)) ? m_gadgets[int(button)] : nullptr;
  switch (button) {
  case ePlay:
  case eLoop:
  case ePingPong: {
    const PlayMode mode =
        button == ePlay ? PlayOnce : button == eLoop ? PlayLoop : PlayPingPong;
    startPlayback(mode);
    if (!m_playing && m_gadgets.count(ePause)) m_gadgets[ePause]->setChecked(true);
    forLinked([mode](FlipConsole *other) {
      other->startPlayback(mode);
      if (!other->m_playing && other->m_gadgets.count(ePause))
        other->m_gadgets[ePause]->setChecked(true);
    });
    break;
  }
  case ePause:
    stopPlayback();
    forLinked([](FlipConsole *other) { other->stopPlayback(); });
    break;
  case eFirst:
  case eLast:
  case ePrev:
  case eNext: {
    stopPlayback();
    if (m_from > m_to) break;
    int frame = m_currentFrame;
    if (button == eFirst) frame = m_from;
    if (button == eLast) frame = m_to;
    if (button == ePrev) frame = std::max(m_from, m_currentFrame - m_step);
    if (button == eNext) frame = std::min(m_to, m_currentFrame + m_step);
    moveToFrame(frame);
    break;
  }
  default:
    // The toggles flip as a click flips them.
    if (action && action->isCheckable()) action->setChecked(!action->isChecked());
    updateSettings();
    if (button == eSound && m_playing && m_owner) {
      if (isChecked(eSound)) {
        int first, last;
        playRange(first, last);
        m_owner->onPlaySound(first, last, m_fps, m_playMode != PlayOnce);
      } else
        m_owner->onStopSound();
    }
    break;
  }
  emit buttonPressed(button);
}

void FlipConsole::toggleLinked() { m_isLinkedPlaying = !m_isLinkedPlaying; }

void FlipConsole::forLinked(const std::function<void(FlipConsole *)> &action) {
  // A console moved by the link does not pass the move on: no echo.
  if (!m_isLinkedPlaying || !m_isLinkable || m_followingLink) return;
  m_followingLink = true;
  const std::vector<FlipConsole *> others = m_linkable;
  for (FlipConsole *other : others)
    if (other != this && std::count(m_linkable.begin(), m_linkable.end(), other))
      action(other);
  m_followingLink = false;
}

void FlipConsole::moveToFrame(int frame) {
  showFrame(frame);
  forLinked([frame](FlipConsole *other) {
    other->stopPlayback();
    if (other->m_from > other->m_to) return;
    const int f = std::min(other->m_to, std::max(other->m_from, frame));
    if (f != other->m_currentFrame) other->showFrame(f);
  });
}

void FlipConsole::triggerInbetweenFlip() { m_calls << QString("inbetween flip"); }

void FlipConsole::setStopAt(int frame) {
  m_stopAt = frame;
  m_calls << QString("stop at %1").arg(frame);
}

// ---- frames -----------------------------------------------------------------

void FlipConsole::setFrameRange(int from, int to, int step, int current) {
  m_from = from;
  m_to   = to;
  m_step = std::max(1, step);
  const bool empty = from > to;
  QSignalBlocker b1(m_slider), b2(m_frameField);
  m_slider->setEnabled(!empty);
  m_frameField->setEnabled(!empty);
  m_slider->setRange(from, empty ? from : to);
  m_slider->setSingleStep(m_step);
  m_frameField->setRange(from, empty ? from : to);
  if (current >= 0) setCurrentFrame(current);
}

void FlipConsole::setCurrentFrame(int frame, bool forceResetting) {
  m_currentFrame = frame;
  QSignalBlocker b1(m_slider), b2(m_frameField);
  m_slider->setValue(frame);
  m_frameField->setValue(frame);
  if (forceResetting && m_playing) resetPlayTiming();
}

void FlipConsole::setMarkers(int from, int to) {
  m_markerFrom = from;
  m_markerTo   = to;
  if (m_hasMarkers) m_slider->setMarkers(from, to);
}

void FlipConsole::showFrame(int frame) {
  setCurrentFrame(frame);
  m_showingBlank = false;
  if (m_owner) m_owner->onDrawFrame(frame, m_settings, nullptr, 0);
}

void FlipConsole::onSliderMoved(int frame) {
  if (frame == m_currentFrame) return;
  stopPlayback();
  forLinked([](FlipConsole *other) { other->stopPlayback(); });
  moveToFrame(frame);
}

// ---- rate and playback --------------------------------------------------------

void FlipConsole::setFrameRate(int rate, bool forceUpdate) {
  m_fps = std::min(kMaxFps, std::max(1, rate));
  {
    QSignalBlocker blocker(m_rateField);
    m_rateField->setValue(m_fps);
  }
  if (forceUpdate && m_playing) resetPlayTiming();
}

void FlipConsole::onRateEdited(int rate) {
  setFrameRate(rate, true);
  emit changeSceneFps(m_fps);
}

void FlipConsole::setClock(std::function<qint64()> msecs) {
  m_clock = msecs ? std::move(msecs) : std::function<qint64()>(flipConsoleSteadyMsecs);
}

void FlipConsole::setBlankFrames(int count, const TPixel32 &color) {
  m_blanksCount = std::max(0, count);
  m_blankColor  = color;
}

void FlipConsole::playRange(int &first, int &last) const {
  first = m_from;
  last  = m_to;
  // The marked part, when it lies inside the range, bounds the playback.
  if (m_markerFrom <= m_markerTo && m_markerFrom >= m_from && m_markerTo <= m_to) {
    first = m_markerFrom;
    last  = m_markerTo;
  }
  if (m_startAt > 0) first = std::max(first, m_startAt);
  if (m_stopAt > 0) last = std::min(last, m_stopAt);
}

void FlipConsole::resetPlayTiming() {
  m_playStartFrame = m_currentFrame;
  m_playStartTime  = m_clock();
  m_soundClocked   = false;
}

void FlipConsole::startPlayback(PlayMode mode) {
  int first, last;
  playRange(first, last);
  if (first > last) return;
  m_playMode          = mode;
  const EGadget shown = mode == PlayOnce ? ePlay : mode == PlayLoop ? eLoop : ePingPong;
  if (m_gadgets.count(shown)) m_gadgets[shown]->setChecked(true);
  // Pressing play while playing starts over from where the console stands.
  if (m_currentFrame < first || m_currentFrame >= last) showFrame(first);
  resetPlayTiming();
  m_playTimer->start(std::max(1, 500 / m_fps));
  if (!m_playing) {
    m_playing = true;
    emit playStateChanged(true);
  }
  if (m_owner && isChecked(eSound)) m_owner->onPlaySound(first, last, m_fps, mode != PlayOnce);
}

void FlipConsole::stopPlayback() {
  if (!m_playing) return;
  m_playTimer->stop();
  m_playing = false;
  // A Play that ran to the end of its sound lets the last frame's sound
  // play out; a Pause cuts it.
  if (m_owner && isChecked(eSound) && !m_soundEnded) m_owner->onStopSound();
  m_soundEnded = false;
  // A pause on a blank frame shows the frame again.
  if (m_showingBlank) showFrame(m_currentFrame);
  m_startAt = 0;
  m_stopAt  = 0;
  if (m_gadgets.count(ePause)) m_gadgets[ePause]->setChecked(true);
  emit playStateChanged(false);
}

void FlipConsole::advancePlayback() {
  if (!m_playing) return;
  int first, last;
  playRange(first, last);
  if (first > last) {
    stopPlayback();
    return;
  }
  // While the sound plays it sets the pace, frames skipped when they come
  // late; once it ends the clock goes on from the frame it reached.
  qint64 soundMsecs = 0;
  if (m_owner && isChecked(eSound) && m_owner->soundClock(soundMsecs))
    m_soundClocked = true;
  else if (m_soundClocked)
    resetPlayTiming();
  const qint64 elapsed =
      std::max<qint64>(0, m_soundClocked ? soundMsecs : m_clock() - m_playStartTime);
  const qint64 steps = elapsed * m_fps / 1000;
  // Positions count the played frames from first: k + 1 of them.
  const qint64 k     = (last - first) / m_step;
  const qint64 start = std::max<qint64>(0, std::min<qint64>(k, (m_playStartFrame - first) / m_step));
  qint64 pos         = start + steps;
  bool ended = false, blank = false;
  if (m_playMode == PlayOnce) {
    if (pos > k) pos = k, ended = true;
  } else if (m_playMode == PlayLoop) {
    const int blanks = isChecked(eBlankFrames) ? m_blanksCount : 0;
    pos %= k + 1 + blanks;
    if (pos > k) pos = k, blank = true;
  } else if (k > 0) {
    // Forward then back, the ends shown once per turn.
    pos %= 2 * k;
    if (pos > k) pos = 2 * k - pos;
  } else
    pos = 0;
  const int frame = int(first + pos * m_step);
  if (blank) {
    if (!m_showingBlank) {
      setCurrentFrame(frame);
      m_showingBlank = true;
      if (m_owner) {
        ImagePainter::VisualSettings vs = m_settings;
        vs.m_drawBlankFrame             = true;
        vs.m_blankColor                 = m_blankColor;
        m_owner->onDrawFrame(frame, vs, nullptr, 0);
      }
    }
  } else if (frame != m_currentFrame || m_showingBlank)
    showFrame(frame);
  if (ended) {
    m_soundEnded = m_soundClocked;
    stopPlayback();
  }
}

// ---- gadgets --------------------------------------------------------------------

void FlipConsole::enableButton(EGadget gadget, bool enable, bool doShowHide) {
  auto it = m_gadgets.find(int(gadget));
  if (it == m_gadgets.end()) return;
  it->second->setEnabled(enable);
  if (doShowHide) {
    if (enable)
      m_hiddenGadgets.erase(int(gadget));
    else
      m_hiddenGadgets.insert(int(gadget));
    applyCustomizeMask();
  }
}

bool FlipConsole::isButtonEnabled(EGadget gadget) const {
  auto it = m_gadgets.find(int(gadget));
  return it != m_gadgets.end() && it->second->isEnabled();
}

bool FlipConsole::hasButton(EGadget gadget) const { return m_gadgets.count(int(gadget)) > 0; }

void FlipConsole::setChecked(EGadget gadget, bool checked) {
  auto it = m_gadgets.find(int(gadget));
  if (it == m_gadgets.end() || !it->second->isCheckable()) return;
  it->second->setChecked(checked);
  updateSettings();
}

bool FlipConsole::isChecked(EGadget gadget) const {
  auto it = m_gadgets.find(int(gadget));
  return it != m_gadgets.end() && it->second->isChecked();
}

void FlipConsole::updateSettings() {
  int mask = 0;
  bool grey = false;
  if (isChecked(eRed)) mask |= ImagePainter::RedChannel;
  if (isChecked(eGreen)) mask |= ImagePainter::GreenChannel;
  if (isChecked(eBlue)) mask |= ImagePainter::BlueChannel;
  if (isChecked(eMatte)) mask |= ImagePainter::MatteChannel;
  if (isChecked(eGRed)) mask = ImagePainter::RedChannel, grey = true;
  if (isChecked(eGGreen)) mask = ImagePainter::GreenChannel, grey = true;
  if (isChecked(eGBlue)) mask = ImagePainter::BlueChannel, grey = true;
  m_settings.m_colorMask = mask;
  m_settings.m_greytones = grey;
  m_settings.m_doCompare = isChecked(eCompare);
  m_settings.m_defineLoadbox = isChecked(eDefineLoadBox);
  m_settings.m_useLoadbox    = isChecked(eUseLoadBox);
  m_settings.m_bg            = isChecked(eBlackBg)   ? int(eBlackBg)
                               : isChecked(eWhiteBg) ? int(eWhiteBg)
                               : isChecked(eCheckBg) ? int(eCheckBg)
                                                     : 0;
}

// ---- parts -------------------------------------------------------------------------

void FlipConsole::setCustomizemask(unsigned mask) {
  m_customizeMask = mask;
  applyCustomizeMask();
}

void FlipConsole::applyCustomizeMask() {
  for (auto &entry : m_gadgets) {
    const bool shown = (m_customizeMask & m_gadgetGroup[entry.first]) &&
                       !m_hiddenGadgets.count(entry.first);
    entry.second->setVisible(shown);
  }
  m_rateAction->setVisible(m_hasRate && (m_customizeMask & eShowFramerate));
  if (m_customAction) m_customAction->setVisible(m_customizeMask & eShowCustom);
}

void FlipConsole::showHidePlaybar(bool visible) { m_playbar->setVisible(visible); }
void FlipConsole::showHideFrameSlider(bool visible) { m_frameSliderBar->setVisible(visible); }
bool FlipConsole::isPlaybarShown() const { return !m_playbar->isHidden(); }
bool FlipConsole::isFrameSliderShown() const { return !m_frameSliderBar->isHidden(); }

void FlipConsole::setActive(bool active) {
  m_active = active;
  if (active) {
    makeCurrent();
    return;
  }
  stopPlayback();
  if (m_currentConsole == this) m_currentConsole = nullptr;
}

void FlipConsole::enableProgressBar(bool enable) {
  m_progressBarEnabled = enable;
  m_slider->setProgressBarEnabled(enable);
}

void FlipConsole::setProgressBarStatus(const std::vector<unsigned char> *status) {
  m_progressStatus = status;
  m_slider->setProgressBarStatus(status);
}

void FlipConsole::updateProgressBar() { m_slider->update(); }

QMenu *FlipConsole::createCustomizeMenu(QWidget *parent) {
  auto *menu = new QMenu(parent);
  for (const ShowGroupEntry &entry : kShowGroups) {
    bool present = false;
    for (const auto &g : m_gadgetGroup)
      if (g.second == entry.group) present = true;
    if (entry.group == eShowFramerate) present = m_hasRate;
    if (entry.group == eShowCustom) present = m_customAction != nullptr;
    if (!present) continue;
    QAction *action = menu->addAction(tr(entry.text));
    action->setCheckable(true);
    action->setChecked(m_customizeMask & entry.group);
    const unsigned group = entry.group;
    connect(action, &QAction::triggered, this, [this, group]() {
      setCustomizemask(m_customizeMask ^ group);
      emit customizeMaskChanged(m_customizeMask);
    });
  }
  return menu;
}

void FlipConsole::contextMenuEvent(QContextMenuEvent *event) {
  if (!m_hasCustomizeMenu || !m_playbar->isVisible() ||
      !m_playbar->geometry().contains(event->pos())) {
    QWidget::contextMenuEvent(event);
    return;
  }
  QMenu *menu = createCustomizeMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void FlipConsole::onPreferenceChanged(const QString &prefName) {
  if (prefName.isEmpty() || prefName == "blanksCount" || prefName == "blankColor") {
    const Preferences *prefs = Preferences::instance();
    const QColor c           = prefs->getColorValue(blankColor);
    setBlankFrames(prefs->getIntValue(blanksCount),
                   TPixel32(c.red(), c.green(), c.blue(), c.alpha()));
  }
}
