#include "tsoundoutputdevice.h"

#include "tsounddeviceexception.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace {

struct OutputState {
  TSoundOutput output;
  bool (*load)() = nullptr;
};

OutputState &outputState() {
  static OutputState s;
  return s;
}

// The installed output, loading its module first when needed; null without one.
const TSoundOutput *output() {
  OutputState &s = outputState();
  if (!s.output.makePlayer && s.load) s.load();
  return s.output.makePlayer ? &s.output : nullptr;
}

// Samples s0..s1 of the track, those past its end silent.
TSoundTrackP padded(const TSoundTrackP &track, TINT32 s0, TINT32 s1) {
  const TINT32 count = track->getSampleCount();
  if (s1 < count) return track->extract(s0, s1);
  TSoundTrackP part = TSoundTrack::create(track->getFormat(), s1 - s0 + 1);
  if (s0 < count) part->copy(track->extract(s0, count - 1), 0);
  return part;
}

}  // namespace

class TSoundOutputDevice::Imp {
public:
  std::unique_ptr<TSoundOutputPlayer> m_player;
  double m_volume = 1.0;
  bool m_looping  = false;
  // The track of the samples last queued and the sample after them: what a
  // following call must start at to be queued behind them.
  TSoundTrackP m_track;
  TINT32 m_next = 0;
  std::vector<TSoundOutputDeviceListener *> m_listeners;

  void notifyStopped() {
    const std::vector<TSoundOutputDeviceListener *> listeners = m_listeners;
    for (TSoundOutputDeviceListener *listener : listeners)
      if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        listener->onPlayStopped();
  }
};

TSoundOutputDevice::TSoundOutputDevice() : m_imp(new Imp) {}

TSoundOutputDevice::~TSoundOutputDevice() {
  if (m_imp->m_player) m_imp->m_player->stop();
}

bool TSoundOutputDevice::installed() {
  const TSoundOutput *out = output();
  return out && out->hasDevice && out->hasDevice();
}

QString TSoundOutputDevice::unavailableMessage() {
  return QCoreApplication::translate("TSoundOutputDevice",
                                     "No audio playback is available on this system.");
}

void TSoundOutputDevice::installOutput(const TSoundOutput &output) {
  outputState().output = output;
}

bool TSoundOutputDevice::hasOutput() { return outputState().output.makePlayer != nullptr; }

void TSoundOutputDevice::setOutputLoader(bool (*load)()) { outputState().load = load; }

void TSoundOutputDevice::play(const TSoundTrackP &track, TINT32 s0, TINT32 s1, bool loop,
                              TINT32 loopFrom) {
  const TSoundOutput *out = output();
  if (!out || !out->hasDevice || !out->hasDevice()) {
    if (m_imp->m_player) m_imp->m_player->stop();
    m_imp->m_track = TSoundTrackP();
    throw TSoundDeviceException(TSoundDeviceException::NoDevice,
                                "No audio output device is available");
  }
  if (!track) return;
  s0 = std::max<TINT32>(s0, 0);
  if (loop) {
    playLoop(*out, track, s0, s1, loopFrom < 0 ? s0 : std::min(loopFrom, s0));
    return;
  }
  s1 = std::min<TINT32>(s1, track->getSampleCount() - 1);
  if (s1 < s0) return;
  if (!m_imp->m_player) m_imp->m_player = out->makePlayer();
  TSoundOutputPlayer &player = *m_imp->m_player;
  const double rate          = track->getSampleRate();
  const TINT32 slice         = s1 - s0 + 1;
  const double lead          = player.leadTime();
  // Parts may share their boundary sample (frame slices rounded down), and
  // what the caller skipped (frames dropped while it was late, up to a
  // second) is filled in from the track: the sound goes on unbroken, and
  // what is too late is dropped below. Any other jump restarts.
  const TINT32 next  = m_imp->m_next;
  const bool follows = !m_imp->m_looping && m_imp->m_track == track &&
                       s0 >= next - slice / 4 - 1 && s0 <= next + TINT32(rate) + slice;
  if (follows && s1 < next) return;  // queued already
  const TINT32 from = follows ? next : s0;
  TSoundTrackP part = track->extract(from, s1);
  if (!part || part->getSampleCount() == 0) return;
  m_imp->m_looping = false;
  m_imp->m_track   = TSoundTrackP();
  Imp *imp         = m_imp.get();
  player.queue(part, !follows, TSoundTrackP(), m_imp->m_volume, [imp] {
    imp->m_track = TSoundTrackP();
    imp->notifyStopped();
  });
  m_imp->m_track = track;
  m_imp->m_next  = s1 + 1;
  // More than a part ahead of the device (the caller outruns it): drop the
  // oldest so the sound stays in step with the caller.
  const double keep = lead + slice / rate;
  if (follows && player.queuedTime() > keep + slice / rate)
    player.dropQueued(player.queuedTime() - keep);
}

void TSoundOutputDevice::playLoop(const TSoundOutput &out, const TSoundTrackP &track, TINT32 s0,
                                  TINT32 s1, TINT32 loopFrom) {
  // Past the track a pass is padded, but not without end.
  s1 = std::min<TINT64>(s1, TINT64(track->getSampleCount()) + 3600 * TINT64(track->getSampleRate()));
  if (s1 < s0 || s1 < loopFrom) return;
  if (!m_imp->m_player) m_imp->m_player = out.makePlayer();
  // Both the first pass and the loop are given at once: the stream reads
  // the next pass on from the end of the one before, on the sample.
  const TSoundTrackP part = padded(track, s0, s1);
  const TSoundTrackP pass = padded(track, loopFrom, s1);
  m_imp->m_looping        = true;
  m_imp->m_track          = TSoundTrackP();
  Imp *imp                = m_imp.get();
  m_imp->m_player->queue(part, true, pass, m_imp->m_volume, [imp] { imp->notifyStopped(); });
}

void TSoundOutputDevice::stop() {
  m_imp->m_track = TSoundTrackP();
  if (!m_imp->m_player) return;
  const bool wasPlaying = isPlaying();
  m_imp->m_player->stop();  // closes the stream too while it waits for more
  if (wasPlaying) m_imp->notifyStopped();
}

bool TSoundOutputDevice::isPlaying() const {
  return m_imp->m_player && m_imp->m_player->isPlaying();
}

double TSoundOutputDevice::playedTime() const {
  return isPlaying() ? m_imp->m_player->playedTime() : 0.0;
}

bool TSoundOutputDevice::isLooping() const { return m_imp->m_looping; }

void TSoundOutputDevice::setLooping(bool loop) {
  m_imp->m_looping = loop;
  if (m_imp->m_player) m_imp->m_player->setLooping(loop);
}

double TSoundOutputDevice::getVolume() const { return m_imp->m_volume; }

void TSoundOutputDevice::setVolume(double volume) {
  m_imp->m_volume = tcrop(volume, 0.0, 1.0);
  if (m_imp->m_player) m_imp->m_player->setVolume(m_imp->m_volume);
}

void TSoundOutputDevice::attach(TSoundOutputDeviceListener *listener) {
  if (listener && std::find(m_imp->m_listeners.begin(), m_imp->m_listeners.end(), listener) ==
                      m_imp->m_listeners.end())
    m_imp->m_listeners.push_back(listener);
}

void TSoundOutputDevice::detach(TSoundOutputDeviceListener *listener) {
  auto &listeners = m_imp->m_listeners;
  listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}
