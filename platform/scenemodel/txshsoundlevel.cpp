#include "txshsoundlevel.h"

#include "kravoscene.h"
#include "texception.h"
#include "tsoundio.h"
#include "tsoundtrackreader.h"
#include "tsoundtrackwriter.h"
#include "tsystem.h"

#include <cmath>
#include <mutex>

namespace {

// The built-in formats are there even when the program's start-up did not
// register them (tools and tests that use the scene model alone).
void ensureSoundFormats() {
  static std::once_flag once;
  std::call_once(once, [] {
    TSmartPointerT<TSoundTrackReader> probe(TSoundTrackReader::create(TFilePath("probe.wav")));
    if (!probe) initSoundIo();
  });
}

}  // namespace

TXshSoundLevel::TXshSoundLevel(const std::wstring &name, double frameRate)
    : TXshLevel(name), m_frameRate(frameRate) {
  setType(SND_XSHLEVEL);
}

TXshSoundLevel::~TXshSoundLevel() = default;

void TXshSoundLevel::loadSoundTrack() {
  KravoScene *scene = getScene();
  loadSoundTrack(scene ? scene->decodeFilePath(m_path) : m_path);
}

void TXshSoundLevel::loadSoundTrack(const TFilePath &path) {
  m_soundTrack = TSoundTrackP();
  if (path.isEmpty() || !TSystem::doesExistFileOrLevel(path)) return;
  ensureSoundFormats();
  TSmartPointerT<TSoundTrackReader> reader(TSoundTrackReader::create(path));
  if (!reader) return;
  m_soundTrack = reader->load();
}

int TXshSoundLevel::getFrameCount() const {
  if (!m_soundTrack || m_frameRate <= 0) return 0;
  return int(std::ceil(m_soundTrack->getDuration() * m_frameRate - 1e-9));
}

void TXshSoundLevel::save() {
  KravoScene *scene = getScene();
  save(scene ? scene->decodeFilePath(m_path) : m_path);
}

void TXshSoundLevel::save(const TFilePath &path) {
  if (!m_soundTrack) throw TException(path.getWideString() + L": the sound level has no track");
  ensureSoundFormats();
  TSoundTrackWriter::save(path, m_soundTrack);
}
