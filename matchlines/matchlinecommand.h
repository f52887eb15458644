#pragma once

// Applying the lines of one Smart Raster column to the drawings of another.

// The ink index last chosen in "Apply Match Lines" (-1 until one is); the
// "Delete Lines" dialog starts from it.
extern int LastMatchlineIndex;

// Lays the lines of column mColumn into the drawings of column column of the
// current xsheet. inkPrevalence -1 asks the user (the command; index is then
// ignored) and records the undo; any other value applies index and
// inkPrevalence as they are and records nothing. runId 0 takes a fresh
// number for the drawings' backups; a redo passes its own.
void doMatchlines(int column, int mColumn, int index, int inkPrevalence, int runId = 0);
