#pragma once

// EXR pictures are read and written by a codec of their own that brings
// OpenEXR's libraries with it. It is the EXR module (featuremodules.h), which
// the program loads the first time an EXR picture is read or written, so a
// session that never meets one maps none of those libraries. Programs and
// tests that link the codec's library have it from the start.

#include "timage.h"

#include <QByteArray>

#include <string>

class TFilePath;

namespace ExrCodec {

// Both throw TImageException naming the file on failure.
using Decoder = TImageP (*)(const QByteArray &bytes, double gamma, const TFilePath &path);
using Encoder = QByteArray (*)(const TImageP &image, const TFilePath &path, double gamma);
// What the user is to know of what the decoder reads from a file of many
// layers (which layer, or that they are composited); empty for a file of
// one layer or none. Does not throw.
using Describer = std::string (*)(const QByteArray &bytes);

// Called by the codec as it loads.
void install(Decoder decoder, Encoder encoder, Describer describer);
// True once the codec is there.
bool installed();
// How the codec is loaded when first needed; it returns whether it could be.
// Without a loader, or when it fails, EXR pictures can be neither read nor
// written. May be called on any thread.
void setLoader(bool (*load)());

// The codec, loaded if need be; throws TImageException naming the path when
// it cannot be.
Decoder decoder(const TFilePath &path);
Encoder encoder(const TFilePath &path);
Describer describer(const TFilePath &path);

}  // namespace ExrCodec
