#pragma once

// Lip-sync data: timed phonemes read from a data file (hand-made or written by
// the recogniser) and the ten mouth shapes they select.

#include "tfilepath.h"

#include <QString>
#include <QStringList>

namespace LipSyncData {

// The mouth shapes, in the order the Lip Sync dialog lists their drawings.
enum Shape { AI, E, O, U, FV, L, MBP, WQ, Other, Rest, ShapeCount };

// The shape a phoneme name selects, any case; -1 when it names none.
int shapeOf(const QString &phoneme);

// Fills textLines with frame, phoneme, frame, phoneme... from the data lines
// of the file at the (already decoded) path. Returns the warning to show, or
// an empty text when the data is valid; textLines is cleared first.
QString readFile(const TFilePath &path, QStringList &textLines);

// The warning for a file that holds no usable data.
QString invalidDataText();

}  // namespace LipSyncData
