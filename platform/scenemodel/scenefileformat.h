#pragma once

// Pieces of the scene file shared by its writer and its reader: names,
// limits, and the text forms of strings and frame ids.

#include "tfilepath.h"
#include "tstageobjectid.h"

#include <QString>

#include <string>

class TXsheet;

namespace SceneFileFormat {

extern const char *const rootTag;  // "quilboScene"

// Beyond these a file is taken as damaged rather than allocated for.
const int maxRow          = 1000000;   // rows of one column
const qint64 maxCells     = 16000000;  // rows of every column of a file together
const int maxColumn       = 100000;
const int maxObjectIndex  = 100000;
const int maxLevels       = 1000000;
// Sub-xsheets of one file; it also bounds how deep they nest, and the
// sheet code walks nested sub-xsheets recursively.
const int maxXsheetLevels = 2000;
// Effects of one sheet, the inner effects of macros included: the renderer
// follows their links recursively. Macros nest, and parameter sets hold
// sets, at most this deep.
const int maxFxs        = 10000;
const int maxFxDepth    = 16;
const int maxParamDepth = 16;
// A walk through a sheet's effects that follows every input visits a node
// once for each way it is reached: links that fan out and join again
// multiply the walk, and many of the program's walks follow every input.
// Ten times the columns a sheet may hold: a sheet whose links never join
// again, each of its nodes reached once, always walks within it.
const qint64 maxFxWalk = 10 * qint64(maxColumn);
// The groups of growing inputs an effect may have (the reader looks for an
// input's group among these).
const int maxPortGroups = 16;
// The inputs of one effect (an over fx grows one for each layer linked).
const int maxFxPorts = 10000;
// What a file may make the reader store also grows with the file's own size,
// since every run of cells, text frame and column costs bytes in it: a few
// bytes of XML never stand for gigabytes. The writer puts a hold of up to a
// whole column in one run of a few bytes ("1000000 . " is the shortest run
// for its length), so each byte may stand for that many rows: whatever the
// writer writes within the fixed limits above, the reader reads.
const qint64 freeRows       = 2 * qint64(maxRow);  // stored rows any file may have
const qint64 shortestRun    = 4;                   // "1 .\n"
const qint64 rowsPerByte    = maxRow / shortestRun;
const qint64 freeColumns    = maxColumn;  // column places any file may have
const qint64 columnsPerByte = 1;
// A text frame far down gives every frame before it a place, but the writer
// writes only the frames that hold text, each in an element of a few dozen
// bytes: one text at the last row of a column is free, many are not.
const qint64 freeTextFrames    = 2 * qint64(maxRow);  // text frame places any file may have
const qint64 textFramesPerByte = 16;

// Strings go into XML through backslash escapes for what XML cannot carry:
// "\\" for a backslash and "\uHHHH" for control characters, noncharacters
// and lone surrogates. Anything else stays as it is.
QString escape(const QString &s);
// The reverse; a backslash not followed by an escape stays.
QString unescape(const QString &s);

// A frame id as one token: number, letter, and "~" with padding and
// separator when they are not the default ones ("12", "12a", "3~0_").
// Letters and separators that would break the token are written %XX.
void appendFrameId(std::string &out, const TFrameId &fid);
// False when the token is not a frame id.
bool parseFrameId(const QStringRef &token, TFrameId &fid);
bool parseFrameId(const QString &token, TFrameId &fid);

// The nodes the longest such walk of the sheet's graph visits, from its
// xsheet node, an output or one of its own nodes; maxFxWalk + 1 for any
// longer walk. The graph must take no fx as its own input.
qint64 longestFxWalk(TXsheet *xsh);

// Stage objects by name: "Table", "Camera1", "Peg2", "Col3" (1-based), "None".
bool parseObjectId(const QStringRef &text, TStageObjectId &id);

}  // namespace SceneFileFormat
