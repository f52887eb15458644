#pragma once

// Registers the built-in sound formats: "wav", "aiff" and "aif".
void initSoundIo();
