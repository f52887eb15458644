#pragma once

// Checks on names that become file names (levels, scenes, projects, clones).
// The _message forms tell the user what is wrong through RkGui::error.

#include <QString>

// Not empty, no path separator, no character the file systems we run on
// refuse ( \ / : * ? " < > | and control characters), not "." or "..".
bool isValidFileName(const QString &name);
// isValidFileName; when false, the error says which characters are refused.
bool isValidFileName_message(const QString &name);

// Why name cannot replace a file's name in its folder, or an empty string when
// it can: not blank, no leading dot (which would hide the file, and which
// ".", ".." and "..." all have), nothing isValidFileName refuses, no
// reserved device name. Every rename of a file or folder asks this.
QString plainFileNameProblem(const QString &name);
// plainFileNameProblem; when there is one, RkGui::error shows it and false
// returns.
bool isPlainFileName_message(const QString &name);

// A device name one of the systems we run on keeps for itself (CON, PRN,
// AUX, NUL, COM1-9, LPT1-9, in any case, with or without an extension).
// Refused everywhere, so a scene moved between systems keeps its files.
bool isReservedFileName(const QString &name);
// isReservedFileName; when true, the error names the reserved name.
bool isReservedFileName_message(const QString &name);

// Empty or made only of blanks (spaces, tabs, line breaks): a name that
// would make an invisible file name.
bool isSpaceString(const QString &text);
