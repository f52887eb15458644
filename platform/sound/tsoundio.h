#pragma once

// Registers the built-in sound formats: "wav", "aiff", "aif" and "aifc", and
// for reading the compressed ones that ffmpeg decodes (tsoundtrackffmpeg.h).
void initSoundIo();
