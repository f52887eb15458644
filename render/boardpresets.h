#pragma once

// Clapperboard presets: a board's duration and items kept in a file of their
// own, so a board made once can be put on the renders of other scenes. The
// file is a tagged stream; whether the board is drawn at all stays with each
// scene and is not part of a preset.

#include "toutputproperties.h"

#include <QString>

class KravoScene;

namespace BoardPresets {

// The file type of a preset, without the dot.
QString fileType();

// Where presets are offered first: the "clapperboard" folder of the scene's
// project, else of the user's profile. Not made here.
TFilePath defaultFolder(KravoScene *scene);

// Writes the board, replacing the file only once it is complete. False with
// the reason in *error when the file cannot be written.
bool save(const TFilePath &path, const BoardSettings &board, QString *error);

// Reads a preset into *board (its m_active left as it was). False with the
// reason in *error, *board untouched, when the file is missing or is no
// preset; values out of range are brought into it.
bool load(const TFilePath &path, BoardSettings *board, QString *error);

}  // namespace BoardPresets
