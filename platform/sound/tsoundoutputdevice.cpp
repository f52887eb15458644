#include "tsoundoutputdevice.h"

#include "tsounddeviceexception.h"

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

}  // namespace

class TSoundOutputDevice::Imp {
public:
  std::unique_ptr<TSoundOutputPlayer> m_player;
  double m_volume = 1.0;
  bool m_looping  = false;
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

void TSoundOutputDevice::installOutput(const TSoundOutput &output) {
  outputState().output = output;
}

bool TSoundOutputDevice::hasOutput() { return outputState().output.makePlayer != nullptr; }

void TSoundOutputDevice::setOutputLoader(bool (*load)()) { outputState().load = load; }

void TSoundOutputDevice::play(const TSoundTrackP &track, TINT32 s0, TINT32 s1, bool loop) {
  if (m_imp->m_player) m_imp->m_player->stop();
  const TSoundOutput *out = output();
  if (!out || !out->hasDevice || !out->hasDevice())
    throw TSoundDeviceException(TSoundDeviceException::NoDevice,
                                "No audio output device is available");
  if (!track) return;
  TSoundTrackP part = track->extract(s0, s1);
  if (part->getSampleCount() == 0) return;
  if (!m_imp->m_player) m_imp->m_player = out->makePlayer();
  m_imp->m_looping = loop;
  Imp *imp         = m_imp.get();
  m_imp->m_player->play(part, loop, m_imp->m_volume, [imp] { imp->notifyStopped(); });
}

void TSoundOutputDevice::stop() {
  if (!isPlaying()) return;
  m_imp->m_player->stop();
  m_imp->notifyStopped();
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
