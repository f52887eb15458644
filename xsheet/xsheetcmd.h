#pragma once

// The xsheet-wide commands: timing of the whole scene, keys of many columns,
// drawing substitution, new note levels, folders and outputs, markers and
// tags, holds, toggles and the printed sheet. Each concern keeps its
// handlers in its own file and makes them in its install function; the
// registry (xsheetcmd.cpp) calls them all once, at start-up.

namespace XshCmd {

// Makes every handler of the commands below, once; later calls do nothing.
void installXsheetCommandRegistry();

// --- Cell marks (xsheetcmd.cpp) ---
// MI_SetCellMark0 to MI_SetCellMark11: set the mark on the current cell, or
// clear it when the cell already carries it.
void installCellMarkCommands();

// --- Scene frames (xsheetcmd_sceneframes.cpp) ---
void installSceneFrameCommands();

// --- Markers and navigation tags (xsheetcmd_markers.cpp) ---
void installMarkerCommands();

// --- Preference and view toggles (xsheetcmd_toggles.cpp) ---
void installToggleCommands();

// --- Explicit and implicit holds (xsheetcmd_holds.cpp) ---
void installHoldCommands();
// 0 rewrites the current sheet with implicit holds, 1 with explicit ones,
// after the user agreed; the implicit-hold preference follows.
void convertHoldType(int holdType);

// --- Global keyframes and stop frames (xsheetcmd_globalkeys.cpp) ---
void installGlobalKeyframeCommands();

// --- Keyframe segment interpolation (xsheetcmd_keysegment.cpp) ---
void installKeySegmentCommands();

// --- Keyframe selection (xsheetcmd_keyselection.cpp) ---
void installKeySelectionCommands();

// --- Drawing substitution (xsheetcmd_substitution.cpp) ---
void installDrawingSubstitutionCommands();
// The drawing of the current cell, or of every selected cell, one step on in
// its level (dir +1) or back (-1); the group form moves whole holds.
void drawingSubstituion(int dir);
void drawingSubstituionGroup(int dir);

// --- New note level, folder and output, empty columns (xsheetcmd_newcolumns.cpp) ---
void installNewColumnCommands();

// --- The sheet as an HTML page (xsheetcmd_html.cpp) ---
void installPrintXsheetCommand();

}  // namespace XshCmd
