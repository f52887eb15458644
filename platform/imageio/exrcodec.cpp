#include "exrcodec.h"

#include "imagefileerror.h"

#include <atomic>
#include <mutex>

namespace {

struct CodecState {
  std::mutex mutex;  // loads one at a time
  std::atomic<ExrCodec::Decoder> decoder{nullptr};
  std::atomic<ExrCodec::Encoder> encoder{nullptr};
  std::atomic<ExrCodec::Describer> describer{nullptr};
  bool (*load)() = nullptr;
};

CodecState &codecState() {
  static CodecState s;
  return s;
}

void ensureCodec(const TFilePath &path) {
  CodecState &s = codecState();
  if (s.decoder && s.encoder) return;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if ((!s.decoder || !s.encoder) && s.load) s.load();
  }
  if (!s.decoder || !s.encoder)
    fail(path, "EXR pictures cannot be read or written: the EXR module is not available");
}

}  // namespace

namespace ExrCodec {

void install(Decoder decoder, Encoder encoder, Describer describer) {
  codecState().describer = describer;
  codecState().decoder   = decoder;
  codecState().encoder   = encoder;
}

bool installed() { return codecState().decoder && codecState().encoder; }

void setLoader(bool (*load)()) {
  std::lock_guard<std::mutex> lock(codecState().mutex);
  codecState().load = load;
}

Decoder decoder(const TFilePath &path) {
  ensureCodec(path);
  return codecState().decoder;
}

Encoder encoder(const TFilePath &path) {
  ensureCodec(path);
  return codecState().encoder;
}

Describer describer(const TFilePath &path) {
  ensureCodec(path);
  return codecState().describer;
}

}  // namespace ExrCodec
