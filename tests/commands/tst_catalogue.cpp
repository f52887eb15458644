#include "cameratestcheck.h"
#include "cleanuppreviewcheck.h"
#include "commandcatalogue.h"
#include "commandmanager.h"
#include "preferences.h"
#include "resources.h"
#include "tenv.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QMenu>
#include <QSet>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <map>
#include <memory>
#include <vector>

namespace {

struct Expected {
  const char *id;
  CommandType type;
  const char *label;
  const char *shortcut;
  const char *icon;  // as registered with the command manager
  bool checkable;
  const char *tip[3];
};

// Every command, in definition order.
const Expected kCatalogue[] = {
    {"MI_NewScene", MenuFileCommandType, "&New Scene", "Ctrl+N", "new_scene", false,
     {"Create a new scene."}},
    {"MI_LoadScene", MenuFileCommandType, "&Load Scene...", "Ctrl+L", "load_scene", false,
     {"Load an existing scene."}},
    {"MI_SaveScene", MenuFileCommandType, "&Save Scene", "Ctrl+Shift+S", "save_scene", false,
     {"Save ONLY the scene.", "This does NOT save levels or images."}},
    {"MI_SaveSceneAs", MenuFileCommandType, "&Save Scene As...", "", "saveas_scene", false,
     {"Save ONLY the scene with a new name.", "This does NOT save levels or images."}},
    {"MI_SaveSceneVersion", MenuFileCommandType,
     "&Save Scene Version...", "", "save_scene_version", false,
     {"Increment scene version.", "Add a number suffix if necessary."}},
    {"MI_SaveAll", MenuFileCommandType, "&Save All", "Ctrl+S", "saveall", false,
     {"Save the scene info and the levels and images.", "Saves everything."}},
    {"MI_RevertScene", MenuFileCommandType, "&Revert Scene", "", "revert_scene", false,
     {"Revert the scene to its previously saved state."}},
    {"MI_LoadFolder", MenuFileCommandType, "&Load Folder...", "", "load_folder", false,
     {"Load the contents of a folder into the current scene."}},
    {"MI_LoadSubSceneFile", MenuFileCommandType,
     "&Load As Sub-Scene...", "", "load_sub_scene_file", false,
     {"Load an existing scene into the current scene as a sub-scene"}},
    {"MI_OpenRecentScene", MenuCommandType, "&Open Recent Scene File", "", "", false,
     {"Load a recently used scene."}},
    {"MI_OpenRecentLevel", MenuCommandType, "&Open Recent Level File", "", "", false,
     {"Load a recently used level."}},
    {"MI_ClearRecentScene", MenuFileCommandType,
     "&Clear Recent Scene File List", "", "clear_recent_scene", false,
     {"Remove everything from the recent scene list."}},
    {"MI_ClearRecentLevel", MenuFileCommandType,
     "&Clear Recent level File List", "", "clear_recent_level", false,
     {"Remove everything from the recent level list."}},
    {"MI_ConvertFileWithInput", MenuFileCommandType,
     "&Convert File...", "", "convert_file_with_input", false,
     {"Convert an existing file or image sequence to another format."}},
    {"MI_ConvertKVXInFolder", MenuFileCommandType,
     "&Convert KVX Files In Folder...", "", "convert_kvx_in_folder", false,
     {}},
    {"MI_LoadColorModel", MenuFileCommandType,
     "&Load Color Model...", "", "load_color_model", false,
     {"Load an image as a color guide."}},
    {"MI_ImportMagpieFile", MenuFileCommandType,
     "&Import Kravo Lip Sync File...", "", "import_lip_sync", false,
     {"Import a lip sync file to be applied to a level."}},
    {"MI_NewProject", MenuFileCommandType, "&New Project...", "", "new_project", false,
     {"Create a new project.",
      "A project is a container for a collection of related scenes and drawings."}},
    {"MI_OpenRecentProject", MenuCommandType, "&Open Recent Project", "", "", false, {}},
    {"MI_LoadProject", MenuFileCommandType, "&Load Project...", "", "load_project", false,
     {"Load an existing project."}},
    {"MI_ProjectSettings", MenuFileCommandType,
     "&Project Settings...", "", "project_settings", false,
     {}},
    {"MI_SaveDefaultSettings", MenuFileCommandType,
     "&Save Default Settings", "", "save_default_settings", false,
     {"Use the current scene's settings as a template for all new scenes in the current project."}},
    {"MI_SoundTrack", MenuFileCommandType, "&Export Soundtrack", "", "sound_track", false,
     {"Exports the soundtrack to the current scene as a wav file."}},
    {"MI_Preferences", MenuFileCommandType, "&Preferences...", "Ctrl+U", "preferences", false,
     {"Change Quilbo's settings."}},
    {"MI_ShortcutPopup", MenuFileCommandType, "&Configure Shortcuts...", "", "shortcuts", false,
     {"Change the shortcuts of Quilbo."}},
    {"MI_PrintXsheet", MenuFileCommandType, "&Print Xsheet", "", "print_xsheet", false,
     {"Print the scene's exposure sheet."}},
    {"MI_ExportXsheetPDF", MenuFileCommandType,
     "&Export Xsheet to PDF", "", "export_xsheet_pdf", false,
     {}},
    {"MI_ExportXDTS", MenuFileCommandType,
     "Export Exchange Digital Time Sheet (XDTS)", "", "export_xdts", false,
     {}},
    {"MI_ExportOCA", MenuFileCommandType,
     "Export Open Cel Animation (OCA)", "", "export_oca", false,
     {}},
    {"MI_ImportOCA", MenuFileCommandType,
     "Import Open Cel Animation (OCA)", "", "import_oca", false,
     {}},
    {"MI_ExportTvpJson", MenuFileCommandType,
     "Export TVPaint JSON File", "", "export_tvp_json", false,
     {}},
    {"MI_RunScript", MenuFileCommandType, "Run Script...", "", "run_script", false,
     {"Run a script to perform a series of actions on a scene."}},
    {"MI_OpenScriptConsole", MenuFileCommandType,
     "Open Script Console...", "", "open_script_console", false,
     {"Open a console window where you can enter script commands."}},
    {"MI_Print", MenuFileCommandType, "&Print Current Frame...", "Ctrl+P", "print", false, {}},
    {"MI_Quit", MenuFileCommandType, "&Quit", "Ctrl+Q", "quit", false, {"Bye."}},
    {"MI_LoadRecentImage", MenuCommandType, "&Load Recent Image Files", "", "", false, {}},
    {"MI_ClearRecentImage", MenuFileCommandType,
     "&Clear Recent Flipbook Image List", "", "clear_recent_image", false,
     {}},
    {"MI_ClearCacheFolder", MenuFileCommandType,
     "&Clear Cache Folder", "", "clear_cache_folder", false,
     {}},
    {"MI_ExportCurrentScene", MenuFileCommandType,
     "&Export Current Scene", "", "export_current_scene", false,
     {"Export the current scene to another project."}},
    {"MI_ExportCameraTrack", MenuFileCommandType,
     "&Export Camera Track", "", "export_camera_track", false,
     {}},
    {"MI_SelectAll", MenuEditCommandType, "&Select All", "Ctrl+A", "select_all", false, {}},
    {"MI_InvertSelection", MenuEditCommandType, "&Invert Selection", "", "invert_selection", false,
     {}},
    {"MI_Undo", MenuEditCommandType, "&Undo", "Ctrl+Z", "undo", false, {}},
    {"MI_Redo", MenuEditCommandType, "&Redo", "Ctrl+Y", "redo", false, {}},
    {"MI_Cut", MenuEditCommandType, "&Cut", "Ctrl+X", "cut", false, {}},
    {"MI_Copy", MenuEditCommandType, "&Copy", "Ctrl+C", "copy", false, {}},
    {"MI_Paste", MenuEditCommandType, "&Paste Insert", "Ctrl+V", "paste", false, {}},
    {"MI_PasteBelow", MenuEditCommandType,
     "&Paste Insert Below/Before", "Ctrl+Shift+V", "paste_below", false,
     {}},
    {"MI_PasteDuplicate", MenuEditCommandType, "&Paste as a Copy", "", "paste_duplicate", false,
     {}},
    {"MI_PasteInto", MenuEditCommandType, "&Paste Into", "", "paste_into", false, {}},
    {"MI_Clear", MenuEditCommandType, "&Delete", "Del", "delete", false, {}},
    {"MI_Insert", MenuEditCommandType, "&Insert", "Ins", "insert", false, {}},
    {"MI_InsertBelow", MenuEditCommandType,
     "&Insert Below/Before", "Shift+Ins", "insert_below", false,
     {}},
    {"MI_Group", MenuEditCommandType, "&Group", "Ctrl+G", "group", false, {}},
    {"MI_Ungroup", MenuEditCommandType, "&Ungroup", "Ctrl+Shift+G", "ungroup", false, {}},
    {"MI_EnterGroup", MenuEditCommandType, "&Enter Group", "", "enter_group", false, {}},
    {"MI_ExitGroup", MenuEditCommandType, "&Exit Group", "", "exit_group", false, {}},
    {"MI_SendBack", MenuEditCommandType, "&Move to Back", "Ctrl+[", "send_back", false, {}},
    {"MI_SendBackward", MenuEditCommandType, "&Move Back One", "[", "send_backward", false, {}},
    {"MI_BringForward", MenuEditCommandType, "&Move Forward One", "]", "bring_forward", false, {}},
    {"MI_BringToFront", MenuEditCommandType, "&Move to Front", "Ctrl+]", "bring_to_front", false,
     {}},
    {"MI_ClearRecentProject", MenuFileCommandType,
     "&Clear Recent Project List", "", "clear_recent_project", false,
     {"Remove everything from the recent project list."}},
    {"MI_ClearFrames", MenuEditCommandType, "&Clear Frames", "", "clear_frames", false, {}},
    {"MI_RemoveCells", MenuEditCommandType, "&Remove Cells", "", "remove_cells", false, {}},
    {"MI_AlignLeft", MenuEditCommandType, "&Align Left", "", "align_left", false, {}},
    {"MI_AlignRight", MenuEditCommandType, "&Align Right", "", "align_right", false, {}},
    {"MI_AlignTop", MenuEditCommandType, "&Align Top", "", "align_top", false, {}},
    {"MI_AlignBottom", MenuEditCommandType, "&Align Bottom", "", "align_bottom", false, {}},
    {"MI_AlignCenterHorizontal", MenuEditCommandType,
     "&Align Center Horizontally", "", "align_center_horizontal", false,
     {}},
    {"MI_AlignCenterVertical", MenuEditCommandType,
     "&Align Center Vertically", "", "align_center_vertical", false,
     {}},
    {"MI_DistributeHorizontal", MenuEditCommandType,
     "&Distribute Horizontally", "", "distribute_horizontal", false,
     {}},
    {"MI_DistributeVertical", MenuEditCommandType,
     "&Distribute Vertically", "", "distribute_vertical", false,
     {}},
    {"MI_CleanupSettings", MenuScanCleanupCommandType,
     "&Cleanup Settings...", "", "cleanup_settings", false,
     {}},
    {"MI_CleanupPreview", MenuScanCleanupCommandType,
     "&Preview Cleanup", "", "cleanup_preview", true,
     {}},
    {"MI_CameraTest", MenuScanCleanupCommandType, "&Camera Test", "", "camera_test", true, {}},
    {"MI_OpacityCheck", MenuScanCleanupCommandType,
     "&Opacity Check", "Alt+1", "opacity_check", true,
     {}},
    {"MI_Cleanup", MenuScanCleanupCommandType, "&Cleanup", "", "cleanup", false, {}},
    {"MI_NewLevel", MenuLevelCommandType, "&New Level...", "Alt+N", "new_level", false,
     {"Create a new drawing layer."}},
    {"MI_NewVectorLevel", MenuLevelCommandType, "&New Vector Level", "", "new_vector_level", false,
     {"Create a new vector level.",
      "Vectors can be manipulated easily and have some extra tools and features."}},
    {"MI_NewKravoRasterLevel", MenuLevelCommandType,
     "&New Smart Raster "
      "Level", "", "new_smart_raster_level", false,
     {"Create a new Smart Raster level.",
      "Smart Raster levels are color mapped making the colors easier to adjust at any time."}},
    {"MI_NewRasterLevel", MenuLevelCommandType, "&New Raster Level", "", "new_raster_level", false,
     {"Create a new raster level",
      "Raster levels are traditional drawing levels",
      "Imported images will be imported as raster levels."}},
    {"MI_LoadLevel", MenuLevelCommandType, "&Load Level...", "", "load_level", false,
     {"Load an existing level."}},
    {"MI_SaveLevel", MenuLevelCommandType, "&Save Level", "", "save_level", false,
     {"Save the current level.", "This does not save the scene info."}},
    {"MI_SaveAllLevels", MenuLevelCommandType, "&Save All Levels", "", "save_all_levels", false,
     {"Save all levels loaded into the scene.", "This does not save the scene info."}},
    {"MI_SaveLevelAs", MenuLevelCommandType, "&Save Level As...", "", "save_level_as", false,
     {"Save the current level as a different name.", "This does not save the scene info."}},
    {"MI_ExportLevel", MenuLevelCommandType, "&Export Level...", "", "export_level", false,
     {"Export the current level as an image sequence."}},
    {"MI_RemoveEndpoints", MenuLevelCommandType,
     "&Remove Vector Overflow", "", "remove_endpoints", false,
     {}},
    {"MI_AddFrames", MenuLevelCommandType, "&Add Frames...", "", "add_frames", false, {}},
    {"MI_Renumber", MenuLevelCommandType, "&Renumber...", "", "renumber", false, {}},
    {"MI_ReplaceLevel", MenuLevelCommandType, "&Replace Level...", "", "replace_level", false, {}},
    {"MI_RevertToCleanedUp", MenuLevelCommandType,
     "&Revert to Cleaned Up", "", "revert_to_cleaned_up", false,
     {}},
    {"MI_RevertToLastSaved", MenuLevelCommandType, "&Reload", "", "reload", false, {}},
    {"MI_ExposeResource", MenuLevelCommandType, "&Expose in Scene", "", "expose_in_scene", false,
     {}},
    {"MI_EditLevel", MenuLevelCommandType,
     "&Display in Level Strip", "", "display_in_level_strip", false,
     {}},
    {"MI_LevelSettings", MenuLevelCommandType, "&Level Settings...", "", "level_settings", false,
     {}},
    {"MI_AdjustLevels", MenuLevelCommandType, "Adjust Levels...", "", "adjust_levels", false, {}},
    {"MI_AdjustThickness", MenuLevelCommandType,
     "Adjust Thickness...", "", "adjust_thickness", false,
     {}},
    {"MI_Antialias", MenuLevelCommandType, "&Antialias...", "", "antialias", false, {}},
    {"MI_Binarize", MenuLevelCommandType, "&Binarize...", "", "binarize", false, {}},
    {"MI_BrightnessAndContrast", MenuLevelCommandType,
     "&Brightness and Contrast...", "", "brightness_and_contrast", false,
     {}},
    {"MI_LinesFade", MenuLevelCommandType, "&Color Fade...", "", "color_fade", false, {}},
    {"MI_CanvasSize", MenuLevelCommandType, "&Canvas Size...", "", "canvas_size", false, {}},
    {"MI_FileInfo", MenuLevelCommandType, "&Info...", "", "file_info", false, {}},
    {"MI_RemoveUnused", MenuLevelCommandType,
     "&Remove All Unused Levels", "", "remove_unused", false,
     {}},
    {"MI_ReplaceParentDirectory", MenuLevelCommandType,
     "&Replace Parent Directory...", "", "replace_parent_directory", false,
     {}},
    {"MI_NewNoteLevel", MenuLevelCommandType, "New Note Level", "", "new_note_level", false, {}},
    {"MI_ConvertToVectors", MenuLevelCommandType,
     "Convert to Vectors...", "", "convert_to_vectors", false,
     {}},
    {"MI_ConvertToKravoRaster", MenuLevelCommandType,
     "Vectors to Smart Raster", "", "convert_to_smart_raster", false,
     {}},
    {"MI_ConvertVectorToVector", MenuLevelCommandType,
     "Replace Vectors with Simplified Vectors", "", "convert_vector_to_vector", false,
     {}},
    {"MI_Tracking", MenuLevelCommandType, "Tracking...", "", "tracking", false, {}},
    {"MI_NewSpline", MenuLevelCommandType, "&New Motion Path", "", "new_spline", false,
     {"Create a new motion path.",
      "Motion paths can be used as animation guides, or you can animate objects along a motion "
      "path."}},
    {"MI_NewFolder", MenuLevelCommandType, "New Folder", "", "new_folder", false, {}},
    {"MI_SceneSettings", MenuXsheetCommandType, "&Scene Settings...", "", "scene_settings", false,
     {}},
    {"MI_CameraSettings", MenuXsheetCommandType,
     "&Camera Settings...", "", "camera_settings", false,
     {}},
    {"MI_OpenChild", MenuXsheetCommandType, "&Open Sub-Scene", "", "open_child", false, {}},
    {"MI_CloseChild", MenuXsheetCommandType, "&Close Sub-Scene", "", "close_child", false, {}},
    {"MI_ExplodeChild", MenuXsheetCommandType, "Explode Sub-Scene", "", "explode_child", false, {}},
    {"MI_Collapse", MenuXsheetCommandType, "Collapse", "", "collapse", false, {}},
    {"MI_ToggleEditInPlace", MenuXsheetCommandType,
     "&Toggle Edit In Place", "", "toggle_edit_in_place", true,
     {}},
    {"MI_SaveSubxsheetAs", MenuXsheetCommandType,
     "&Save Sub-Scene As...", "", "save_subxsheet_as", false,
     {}},
    {"MI_CloneChild", MenuXsheetCommandType, "Clone Sub-Scene", "", "clone_child", false, {}},
    {"MI_ApplyMatchLines", MenuXsheetCommandType,
     "&Apply Match Lines...", "", "apply_match_lines", false,
     {}},
    {"MI_MergeCmapped", MenuXsheetCommandType,
     "&Merge Wbn Levels...", "", "merge_smart_raster", false,
     {}},
    {"MI_DeleteMatchLines", MenuXsheetCommandType,
     "&Delete Match Lines", "", "delete_match_lines", false,
     {}},
    {"MI_DeleteInk", MenuXsheetCommandType, "&Delete Lines...", "", "delete_ink", false, {}},
    {"MI_MergeColumns", MenuXsheetCommandType, "&Merge Levels", "", "merge_columns", false, {}},
    {"MI_NewOutputFx", MenuXsheetCommandType, "&New Output", "", "new_output_fx", false, {}},
    {"MI_InsertSceneFrame", MenuXsheetCommandType, "Insert Frame", "", "insert_scene_frame", false,
     {}},
    {"MI_RemoveSceneFrame", MenuXsheetCommandType, "Remove Frame", "", "remove_scene_frame", false,
     {}},
    {"MI_InsertGlobalKeyframe", MenuXsheetCommandType,
     "Insert Multiple Keys", "", "insert_global_keyframe", false,
     {}},
    {"MI_RemoveGlobalKeyframe", MenuXsheetCommandType,
     "Remove Multiple Keys", "", "remove_global_keyframe", false,
     {}},
    {"MI_SetGlobalStopframe", MenuXsheetCommandType,
     "Set Multiple Stop Frames", "", "set_global_stopframe", false,
     {}},
    {"MI_RemoveGlobalStopframe", MenuXsheetCommandType,
     "Remove Multiple Stop Frames", "", "remove_global_stopframe", false,
     {}},
    {"MI_RemoveEmptyColumns", MenuXsheetCommandType,
     "Remove Empty Columns", "", "remove_empty_columns", false,
     {}},
    {"MI_ConvertToImplicitHolds", MenuXsheetCommandType,
     "Convert to use Implicit Holds", "", "convert_to_implicit_holds", false,
     {}},
    {"MI_ConvertToExplicitHolds", MenuXsheetCommandType,
     "Convert to use Explicit Holds", "", "convert_to_explicit_holds", false,
     {}},
    {"MI_LipSyncPopup", MenuXsheetCommandType,
     "&Apply Lip Sync to Column", "Alt+L", "lip_sync", false,
     {}},
    {"MI_Resequence", MenuXsheetCommandType, "Resequence", "", "resequence", false, {}},
    {"MI_SetStartMarker", MenuXsheetCommandType, "Set Start Marker", "", "set_start_marker", false,
     {}},
    {"MI_SetStopMarker", MenuXsheetCommandType, "Set Stop Marker", "", "set_stop_marker", false,
     {}},
    {"MI_ClearMarkers", MenuXsheetCommandType, "Remove Markers", "", "clear_markers", false, {}},
    {"MI_SetAutoMarkers", MenuXsheetCommandType, "Set Auto Markers", "", "set_auto_markers", false,
     {}},
    {"MI_PreviewThis", MenuXsheetCommandType,
     "Set Markers to Current Frame", "", "markers_to_current_frame", false,
     {}},
    {"MI_PreviewSelected", MenuXsheetCommandType,
     "Set Markers to Selected Range", "", "markers_to_selection", false,
     {}},
    {"MI_ToggleTaggedFrame", MenuXsheetCommandType,
     "Toggle Navigation Tag", "", "toggle_tagged_frame", false,
     {}},
    {"MI_NextTaggedFrame", MenuXsheetCommandType, "Next Tag", "", "next_tagged_frame", false, {}},
    {"MI_PrevTaggedFrame", MenuXsheetCommandType, "Previous Tag", "", "prev_tagged_frame", false,
     {}},
    {"MI_EditTaggedFrame", MenuXsheetCommandType, "Edit Tag", "", "edit_tagged_frame", false, {}},
    {"MI_ClearTags", MenuXsheetCommandType, "Remove Tags", "", "clear_tags", false, {}},
    {"MI_MergeFrames", MenuCellsCommandType, "&Merge", "", "merge_frames", false, {}},
    {"MI_Reverse", MenuCellsCommandType, "&Reverse", "", "reverse", false, {}},
    {"MI_Swing", MenuCellsCommandType, "&Swing", "", "swing", false, {}},
    {"MI_Random", MenuCellsCommandType, "&Random", "", "random", false, {}},
    {"MI_Increment", MenuCellsCommandType, "&Autoexpose", "", "autoexpose", false, {}},
    {"MI_Dup", MenuCellsCommandType, "&Repeat...", "", "repeat", false, {}},
    {"MI_ResetStep", MenuCellsCommandType, "&Reset Step", "", "reset_step", false, {}},
    {"MI_IncreaseStep", MenuCellsCommandType, "&Increase Step", "'", "increase_step", false, {}},
    {"MI_DecreaseStep", MenuCellsCommandType, "&Decrease Step", ";", "decrease_step", false, {}},
    {"MI_Step2", MenuCellsCommandType, "&Step 2", "", "step2", false, {}},
    {"MI_Step3", MenuCellsCommandType, "&Step 3", "", "step3", false, {}},
    {"MI_Step4", MenuCellsCommandType, "&Step 4", "", "step4", false, {}},
    {"MI_Each2", MenuCellsCommandType, "&Each 2", "", "each2", false, {}},
    {"MI_Each3", MenuCellsCommandType, "&Each 3", "", "each3", false, {}},
    {"MI_Each4", MenuCellsCommandType, "&Each 4", "", "each4", false, {}},
    {"MI_Rollup", MenuCellsCommandType, "&Roll Up", "", "rollup", false, {}},
    {"MI_Rolldown", MenuCellsCommandType, "&Roll Down", "", "rolldown", false, {}},
    {"MI_TimeStretch", MenuCellsCommandType, "&Time Stretch...", "", "time_stretch", false, {}},
    {"MI_CreateBlankDrawing", MenuCellsCommandType,
     "&Create Blank Drawing", "Alt+D", "create_blank_drawing", false,
     {}},
    {"MI_StopFrameHold", MenuCellsCommandType, "&Stop Frame Hold", "", "stop_frame_hold", false,
     {}},
    {"MI_Duplicate", MenuCellsCommandType, "&Duplicate Drawing  ", "D", "duplicate", false, {}},
    {"MI_Autorenumber", MenuCellsCommandType, "&Autorenumber", "", "autorenumber", false, {}},
    {"MI_CloneLevel", MenuCellsCommandType, "&Clone Cells", "", "clone_level", false, {}},
    {"MI_DrawingSubForward", MenuCellsCommandType,
     "Drawing Substitution Forward", "W", "drawing_sub_forward", false,
     {}},
    {"MI_DrawingSubBackward", MenuCellsCommandType,
     "Drawing Substitution Backward", "Q", "drawing_sub_backward", false,
     {}},
    {"MI_DrawingSubGroupForward", MenuCellsCommandType,
     "Similar Drawing Substitution Forward", "Alt+W", "drawing_sub_group_forward", false,
     {}},
    {"MI_DrawingSubGroupBackward", MenuCellsCommandType,
     "Similar Drawing Substitution Backward", "Alt+Q", "drawing_sub_group_backward", false,
     {}},
    {"MI_Reframe1", MenuCellsCommandType, "Reframe on 1's", "", "reframe1", false, {}},
    {"MI_Reframe2", MenuCellsCommandType, "Reframe on 2's", "", "reframe2", false, {}},
    {"MI_Reframe3", MenuCellsCommandType, "Reframe on 3's", "", "reframe3", false, {}},
    {"MI_Reframe4", MenuCellsCommandType, "Reframe on 4's", "", "reframe4", false, {}},
    {"MI_ReframeWithEmptyInbetweens", MenuCellsCommandType,
     "Reframe with Empty Inbetweens...", "", "reframe_with_empty_inbetweens", false,
     {}},
    {"MI_AutoInputCellNumber", MenuCellsCommandType,
     "Auto Input Cell Number...", "", "auto_input_cell_number", false,
     {}},
    {"MI_FillEmptyCell", MenuCellsCommandType, "&Fill In Empty Cells", "", "fill_empty_cell", false,
     {}},
    {"MI_InbetweenLinear", MenuCellsCommandType, "&Linear", "", "inbetween_linear", false, {}},
    {"MI_InbetweenEaseIn", MenuCellsCommandType, "&Ease In", "", "inbetween_ease_in", false, {}},
    {"MI_InbetweenEaseOut", MenuCellsCommandType, "&Ease Out", "", "inbetween_ease_out", false, {}},
    {"MI_InbetweenEaseInOut", MenuCellsCommandType,
     "&Ease In/Out", "", "inbetween_ease_in_out", false,
     {}},
    {"MI_LoopFrames", MenuCellsCommandType, "Loop Frames", "", "loop_frames", false, {}},
    {"MI_RemoveFrameLoop", MenuCellsCommandType,
     "Remove Frame Loop", "", "remove_frame_loop", false,
     {}},
    {"MI_Link", MenuPlayCommandType, "Link Flipbooks", "", "link", true, {}},
    {"MI_Play", MenuPlayCommandType, "Play", "P", "play", false, {}},
    {"MI_ShortPlay", MenuPlayCommandType, "Short Play", "Alt+P", "short_play", false, {}},
    {"MI_Loop", MenuPlayCommandType, "Loop", "L", "loop", false, {}},
    {"MI_PingPong", MenuPlayCommandType, "Ping Pong", "", "ping_pong", false, {}},
    {"MI_Pause", MenuPlayCommandType, "Pause", "", "pause", false, {}},
    {"MI_FirstFrame", MenuPlayCommandType, "First Frame", "Alt+,", "first_frame", false, {}},
    {"MI_LastFrame", MenuPlayCommandType, "Last Frame", "Alt+.", "last_frame", false, {}},
    {"MI_PrevFrame", MenuPlayCommandType, "Previous Frame", "Shift+,", "prev_frame", false, {}},
    {"MI_NextFrame", MenuPlayCommandType, "Next Frame", "Shift+.", "next_frame", false, {}},
    {"MI_NextDrawing", MenuPlayCommandType, "Next Drawing", ".", "next_drawing", false, {}},
    {"MI_PrevDrawing", MenuPlayCommandType, "Previous Drawing", ",", "prev_drawing", false, {}},
    {"MI_NextStep", MenuPlayCommandType, "Next Step", "", "next_step", false, {}},
    {"MI_PrevStep", MenuPlayCommandType, "Previous Step", "", "prev_step", false, {}},
    {"MI_NextKeyframe", MenuPlayCommandType, "Next Key", "Ctrl+.", "next_keyframe", false, {}},
    {"MI_PrevKeyframe", MenuPlayCommandType, "Previous Key", "Ctrl+,", "prev_keyframe", false, {}},
    {"MI_ToggleBlankFrames", MenuPlayCommandType,
     "Toggle Blank Frames", "", "toggle_blank_frames", false,
     {}},
    {"MI_InbetweenFlip", MenuPlayCommandType, "Inbetween Flip", "", "inbetween_flip", false, {}},
    {"MI_OutputSettings", MenuRenderCommandType,
     "&Output "
      "Settings...", "Ctrl+O", "output_settings", false,
     {"Control the output settings for the current scene.",
      "You can render from the output settings window also."}},
    {"MI_PreviewSettings", MenuRenderCommandType,
     "&Preview Settings...", "", "preview_settings", false,
     {"Control the settings that will be used to preview the scene."}},
    {"MI_Render", MenuRenderCommandType, "&Render", "Ctrl+Shift+R", "render", false,
     {"Renders according to the settings and location set in Output Settings."}},
    {"MI_FastRender", MenuRenderCommandType, "&Fast Render to MP4", "Alt+R", "fast_render", false,
     {"Exports an MP4 file to the location specified in the preferences.",
      "This is quicker than going into the Output Settings and setting up an MP4 render."}},
    {"MI_Preview", MenuRenderCommandType, "&Preview", "Ctrl+R", "preview", false,
     {"Previews the current scene with all effects applied."}},
    {"MI_SavePreviewedFrames", MenuRenderCommandType,
     "&Save Previewed Frames", "", "save_previewed_frames", false,
     {"Save the images created during preview to a specified location."}},
    {"MI_ToggleViewerPreview", MenuRenderCommandType,
     "Toggle Viewer Preview", "", "toggle_viewer_preview", true,
     {}},
    {"MI_ToggleViewerSubCameraPreview", MenuRenderCommandType,
     "Toggle Viewer Sub-camera Preview", "", "toggle_viewer_sub_camera_preview", true,
     {}},
    {"MI_SaveAndRender", MenuRenderCommandType, "&Save and Render", "", "save_and_render", false,
     {"Saves the current scene and renders according to the settings and location set in Output "
      "Settings."}},
    {"MI_ViewCamera", MenuViewCommandType, "&Camera Box", "", "view_camera", true, {}},
    {"MI_ViewTable", MenuViewCommandType, "&Table", "", "view_table", true, {}},
    {"MI_ShowSymmetryGuide", MenuViewCommandType,
     "&Symmetry Guide", "", "show_symmetry_guide", true,
     {}},
    {"MI_ShowPerspectiveGrids", MenuViewCommandType,
     "&Perspective Grids", "", "show_perspective_grids", true,
     {}},
    {"MI_FieldGuide", MenuViewCommandType, "&Grids and Overlays", "Shift+G", "field_guide", true,
     {}},
    {"MI_ViewBBox", MenuViewCommandType, "&Raster Bounding Box", "", "view_bbox", true, {}},
    {"MI_SafeArea", MenuViewCommandType, "&Safe Area", "", "safe_area", true, {}},
    {"MI_ViewColorcard", MenuViewCommandType, "&Camera BG Color", "", "view_colorcard", true, {}},
    {"MI_ViewGuide", MenuViewCommandType, "&Guide", "", "view_guide", true, {}},
    {"MI_ViewRuler", MenuViewCommandType, "&Ruler", "", "view_ruler", true, {}},
    {"MI_TCheck", MenuViewCommandType, "&Transparency Check  ", "", "transparency_check", true, {}},
    {"MI_ICheck", MenuViewCommandType, "&Ink Check", "", "ink_check", true, {}},
    {"MI_Ink1Check", MenuViewCommandType, "&Ink#1 Check", "", "ink1_check", true, {}},
    {"MI_PCheck", MenuViewCommandType, "&Paint Check", "", "paint_check", true, {}},
    {"MI_IOnly", MenuViewCommandType, "Inks &Only", "", "inks_only", true, {}},
    {"MI_GCheck", MenuViewCommandType, "&Fill Check", "", "fill_check", true, {}},
    {"MI_BCheck", MenuViewCommandType, "&Black BG Check", "", "black_bg_check", true, {}},
    {"MI_ACheck", MenuViewCommandType, "&Gap Check", "", "gap_check", true, {}},
    {"MI_ShiftTrace", MenuViewCommandType, "Shift and Trace", "", "shift_trace", true, {}},
    {"MI_EditShift", MenuViewCommandType, "Edit Shift", "", "edit_shift", true, {}},
    {"MI_NoShift", MenuViewCommandType, "No Shift", "", "no_shift", true, {}},
    {"MI_ShowShiftOrigin", MenuViewCommandType, "Show Shift Origin", "", "show_shift_origin", true,
     {}},
    {"MI_ResetShift", MenuViewCommandType, "Reset Shift", "", "reset_shift", false, {}},
    {"MI_VectorGuidedDrawing", MenuViewCommandType,
     "Vector Guided Tweening", "", "vector_guided_drawing", true,
     {}},
    {"MI_RasterizePli", MenuViewCommandType,
     "&Visualize Vector As Raster", "", "rasterize_vectors", true,
     {}},
    {"MI_ToggleLightTable", MenuViewCommandType, "Light Table", "", "toggle_light_table", true, {}},
    {"MI_CurrentDrawingOnTop", MenuViewCommandType,
     "Current Drawing On Top", "", "current_drawing_on_top", true,
     {}},
    {"MI_OpenFileBrowser", MenuWindowsCommandType, "&File Browser", "", "open_file_browser", false,
     {}},
    {"MI_OpenPreproductionBoard", MenuWindowsCommandType,
     "&Preproduction Board", "", "open_preproduction_board", false,
     {}},
    {"MI_OpenFileViewer", MenuWindowsCommandType, "&Flipbook", "", "open_flipbook", false, {}},
    {"MI_OpenFunctionEditor", MenuWindowsCommandType,
     "&Function Editor", "", "open_function_editor", false,
     {}},
    {"MI_OpenFilmStrip", MenuWindowsCommandType, "&Level Strip", "", "open_level_strip", false, {}},
    {"MI_OpenPalette", MenuWindowsCommandType, "&Palette", "", "open_palette", false, {}},
    {"MI_OpenTasks", MenuWindowsCommandType, "&Tasks", "", "open_tasks", false, {}},
    {"MI_OpenBatchServers", MenuWindowsCommandType,
     "&Batch Servers", "", "open_batch_servers", false,
     {}},
    {"MI_OpenTMessage", MenuWindowsCommandType, "&Message Center", "", "open_message_center", false,
     {}},
    {"MI_OpenColorModel", MenuWindowsCommandType, "&Color Model", "", "open_color_model", false,
     {}},
    {"MI_OpenStudioPalette", MenuWindowsCommandType,
     "&Studio Palette", "", "open_studio_palette", false,
     {}},
    {"MI_OpenSchematic", MenuWindowsCommandType, "&Schematic", "", "open_schematic", false, {}},
    {"MI_InsertFx", MenuWindowsCommandType, "&FX Browser", "Ctrl+F", "fx_browser", false, {}},
    {"MI_FxParamEditor", MenuWindowsCommandType, "&FX Editor", "Ctrl+K", "fx_editor", false, {}},
    {"MI_OpenCleanupSettings", MenuWindowsCommandType,
     "&Cleanup Settings", "", "open_cleanup_settings", false,
     {}},
    {"MI_OpenFileBrowser2", MenuWindowsCommandType, "&Scene Cast", "", "open_scene_cast", false,
     {}},
    {"MI_OpenStyleControl", MenuWindowsCommandType,
     "&Style Editor", "", "open_style_control", false,
     {}},
    {"MI_OpenToolbar", MenuWindowsCommandType, "&Toolbar", "", "open_toolbar", false, {}},
    {"MI_OpenToolOptionBar", MenuWindowsCommandType,
     "&Tool Option Bar", "", "open_tool_option_bar", false,
     {}},
    {"MI_OpenCommandToolbar", MenuWindowsCommandType,
     "&Command Bar", "", "open_command_toolbar", false,
     {}},
    {"MI_OpenStopMotionPanel", MenuWindowsCommandType,
     "&Stop Motion Controls", "", "open_stop_motion_panel", false,
     {}},
    {"MI_OpenLevelView", MenuWindowsCommandType, "&Viewer", "", "open_viewer", false, {}},
    {"MI_OpenXshView", MenuWindowsCommandType, "&Xsheet", "", "open_xsheet", false, {}},
    {"MI_OpenTimelineView", MenuWindowsCommandType, "&Timeline", "", "open_timeline_view", false,
     {}},
    {"MI_OpenComboViewer", MenuWindowsCommandType, "&ComboViewer", "", "open_combo_viewer", false,
     {}},
    {"MI_OpenHistoryPanel", MenuWindowsCommandType,
     "&History", "Ctrl+H", "open_history_panel", false,
     {}},
    {"MI_AudioRecording", MenuWindowsCommandType, "Record Audio", "Alt+A", "audio_recording", false,
     {}},
    {"MI_ResetRoomLayout", MenuWindowsCommandType,
     "&Reset All Default Rooms", "", "reset_room_layout", false,
     {}},
    {"MI_MaximizePanel", MenuWindowsCommandType,
     "Toggle Maximize Panel", "`", "maximize_panel", false,
     {}},
    {"MI_FullScreenWindow", MenuWindowsCommandType,
     "Toggle Main Window's Full Screen Mode", "Ctrl+`", "full_screen_window", false,
     {}},
    {"MI_StartupPopup", MenuWindowsCommandType,
     "&Startup Popup...", "Alt+S", "startup_popup", false,
     {}},
    {"MI_OpenGuidedDrawingControls", MenuWindowsCommandType,
     "Guided Tweening Controls", "", "open_guided_drawing_controls", false,
     {}},
    {"MI_OpenAlignmentPanel", MenuWindowsCommandType,
     "Align and Distribute Panel", "", "open_alignment_panel", false,
     {}},
    {"MI_OpenCustomPanels", MenuCommandType, "&Custom Panels", "", "", false, {}},
    {"MI_CustomPanelEditor", MenuWindowsCommandType,
     "&Custom Panel Editor...", "", "custom_panel_editor", false,
     {}},
    {"MI_OpenLocator", MenuWindowsCommandType, "&Locator", "", "open_locator", false, {}},
    {"MI_OpenExport", MenuWindowsCommandType, "&Export", "", "open_export", false, {}},
    {"MI_OpenMotionPathPanel", MenuWindowsCommandType,
     "&Motion Paths", "", "open_motion_path_panel", false,
     {}},
    {"MI_OpenOnlineManual", MenuHelpCommandType,
     "&Online Manual...", "F1", "open_online_manual", false,
     {}},
    {"MI_OpenTips", MenuHelpCommandType, "&Tips...", "", "open_tips", false, {}},
    {"MI_OpenWhatsNew", MenuHelpCommandType, "&What's New...", "", "open_whats_new", false, {}},
    {"MI_OpenCommunityForum", MenuHelpCommandType,
     "&Community Forum...", "", "open_community_forum", false,
     {}},
    {"MI_OpenReportABug", MenuHelpCommandType, "&Report a Bug...", "", "open_report_a_bug", false,
     {}},
    {"MI_OpenViewerEventLog", MenuHelpCommandType,
     "Viewer Event Log", "", "open_viewer_event_log", false,
     {}},
    {"MI_OpenGPhotoEventLog", MenuHelpCommandType,
     "GPhoto Event Log", "", "open_gphoto_event_log", false,
     {}},
    {"MI_OpenVectorInspectorPanel", MenuHelpCommandType,
     "Vector Inspector", "", "open_vector_inspector_panel", false,
     {}},
    {"MI_OpenCrashReportFolder", MenuHelpCommandType,
     "&Open Reports Folder...", "", "open_crash_report_folder", false,
     {}},
    {"MI_About", MenuHelpCommandType, "&About Quilbo...", "", "about", false, {}},
    {"MI_AutoFillToggle", FillCommandType,
     "Toggle Autofill on Current Palette Color", "Shift+A", "", false,
     {}},
    {"MI_SavePaletteAs", RightClickMenuCommandType, "&Save Palette As...", "", "saveas", false,
     {"Save the current style palette as a separate file with a new name."}},
    {"MI_OverwritePalette", RightClickMenuCommandType, "&Save Palette", "", "save", false,
     {"Save the current style palette as a separate file."}},
    {"MI_RegeneratePreview", RightClickMenuCommandType, "&Regenerate Preview", "", "", false,
     {"Recreates a set of preview images."}},
    {"MI_RegenerateFramePr", RightClickMenuCommandType, "&Regenerate Frame Preview", "", "", false,
     {"Regenerate the frame preview."}},
    {"MI_ClonePreview", RightClickMenuCommandType, "&Clone Preview", "", "", false,
     {"Creates a clone of the previewed images."}},
    {"MI_FrezzePreview", RightClickMenuCommandType, "&Freeze//Unfreeze Preview", "", "", false,
     {"Prevent the preview from being updated."}},
    {"MI_SavePreset", RightClickMenuCommandType, "&Save As Preset", "", "", false, {}},
    {"MI_PreviewFx", RightClickMenuCommandType, "Preview Fx", "", "", false, {}},
    {"MI_PasteValues", RightClickMenuCommandType,
     "&Paste Color && Name", "", "paste_color_and_name", false,
     {}},
    {"MI_PasteColors", RightClickMenuCommandType, "Paste Color", "", "paste_color", false, {}},
    {"MI_PasteNames", RightClickMenuCommandType, "Paste Name", "", "paste_name", false, {}},
    {"MI_GetColorFromStudioPalette", RightClickMenuCommandType,
     "Get Color from Studio Palette", "", "", false,
     {}},
    {"MI_ToggleLinkToStudioPalette", RightClickMenuCommandType,
     "Toggle Link to Studio Palette", "", "", false,
     {}},
    {"MI_RemoveReferenceToStudioPalette", RightClickMenuCommandType,
     "Remove Reference to Studio Palette", "", "", false,
     {}},
    {"MI_ViewFile", RightClickMenuCommandType, "&View...", "", "view_file", false, {}},
    {"MI_ToggleQuickToolbar", RightClickMenuCommandType, "Toggle Quick Toolbar", "", "", false, {}},
    {"MI_ToggleXsheetBreadcrumbs", RightClickMenuCommandType,
     "Toggle Sub-Scene Navigation Bar", "", "toggle_sub_nav", false,
     {}},
    {"MI_ToggleXsheetCameraColumn", RightClickMenuCommandType,
     "Show/Hide Camera Column", "", "", false,
     {}},
    {"MI_ToggleOpenCloseFolder", RightClickMenuCommandType, "Open/Close Folder", "", "", false, {}},
    {"MI_SetKeyframes", RightClickMenuCommandType, "&Set Key", "Z", "set_key", false, {}},
    {"MI_SetRestKeyframes", RightClickMenuCommandType, "&Set Rest Key", "", "", false, {}},
    {"MI_SetGlobalKeyframes", RightClickMenuCommandType, "&Set Global Key", "", "", false, {}},
    {"MI_SetGlobalRestKeyframes", RightClickMenuCommandType, "&Set Global Rest Key", "", "", false,
     {}},
    {"MI_ShiftKeyframesDown", RightClickMenuCommandType,
     "&Shift Keys Down", "", "shift_keys_down", false,
     {}},
    {"MI_ShiftKeyframesUp", RightClickMenuCommandType, "&Shift Keys Up", "", "shift_keys_up", false,
     {}},
    {"MI_PasteNumbers", RightClickMenuCommandType, "&Paste Numbers", "", "paste_numbers", false,
     {}},
    {"MI_PasteCellContent", RightClickMenuCommandType, "&Paste Cell Content", "", "paste", false,
     {}},
    {"MI_Histogram", RightClickMenuCommandType, "&Histogram", "", "", false, {}},
    {"MI_ViewerHistogram", HiddenCommandType, "&Viewer Histogram", "", "", false, {}},
    {"MI_BlendColors", RightClickMenuCommandType, "&Blend colors", "", "", false, {}},
    {"MI_OnionSkin", RightClickMenuCommandType, "Onion Skin Toggle", "/", "onionskin_toggle", true,
     {}},
    {"MI_ZeroThick", RightClickMenuCommandType,
     "Zero Thick Lines", "Shift+/", "zero_thick_lines", true,
     {}},
    {"MI_CursorOutline", RightClickMenuCommandType, "Toggle Cursor Size Outline", "", "", true, {}},
    {"MI_ClearAllOnionSkinMarkers", RightClickMenuCommandType,
     "&Clear All Onion Skin Markers", "", "", false,
     {}},
    {"MI_ToggleCurrentTimeIndicator", RightClickMenuCommandType,
     "Toggle Current Time Indicator", "", "", false,
     {}},
    {"MI_DuplicateFile", RightClickMenuCommandType, "Duplicate", "", "duplicate", false, {}},
    {"MI_ShowFolderContents", RightClickMenuCommandType,
     "Show Folder Contents", "", "show_folder_contents", false,
     {}},
    {"MI_ConvertFiles", RightClickMenuCommandType, "Convert...", "", "convert", false, {}},
    {"MI_CollectAssets", RightClickMenuCommandType, "Collect Assets", "", "collect_assets", false,
     {}},
    {"MI_ImportScenes", RightClickMenuCommandType, "Import Scene", "", "load_scene", false, {}},
    {"MI_ExportScenes", RightClickMenuCommandType, "Export Scene...", "", "export_scene", false,
     {}},
    {"MI_RemoveLevel", RightClickMenuCommandType, "Remove Level", "", "remove_level", false, {}},
    {"MI_AddToBatchRenderList", RightClickMenuCommandType,
     "Add As Render Task", "", "new_scene", false,
     {}},
    {"MI_AddToBatchCleanupList", RightClickMenuCommandType,
     "Add As Cleanup Task", "", "cleanup_add", false,
     {}},
    {"MI_SelectRowKeyframes", RightClickMenuCommandType,
     "Select All Keys in this Frame", "", "", false,
     {}},
    {"MI_SelectColumnKeyframes", RightClickMenuCommandType,
     "Select All Keys in this Column", "", "", false,
     {}},
    {"MI_SelectAllKeyframes", RightClickMenuCommandType, "Select All Keys", "", "", false, {}},
    {"MI_SelectAllKeyframesNotBefore", RightClickMenuCommandType,
     "Select All Following Keys", "", "", false,
     {}},
    {"MI_SelectAllKeyframesNotAfter", RightClickMenuCommandType,
     "Select All Previous Keys", "", "", false,
     {}},
    {"MI_SelectPreviousKeysInColumn", RightClickMenuCommandType,
     "Select Previous Keys in this Column", "", "", false,
     {}},
    {"MI_SelectFollowingKeysInColumn", RightClickMenuCommandType,
     "Select Following Keys in this Column", "", "", false,
     {}},
    {"MI_SelectPreviousKeysInRow", RightClickMenuCommandType,
     "Select Previous Keys in this Frame", "", "", false,
     {}},
    {"MI_SelectFollowingKeysInRow", RightClickMenuCommandType,
     "Select Following Keys in this Frame", "", "", false,
     {}},
    {"MI_InvertKeyframeSelection", RightClickMenuCommandType, "Invert Key Selection", "", "", false,
     {}},
    {"MI_SetAcceleration", RightClickMenuCommandType, "Set Acceleration", "", "", false, {}},
    {"MI_SetDeceleration", RightClickMenuCommandType, "Set Deceleration", "", "", false, {}},
    {"MI_SetConstantSpeed", RightClickMenuCommandType, "Set Constant Speed", "", "", false, {}},
    {"MI_ResetInterpolation", RightClickMenuCommandType, "Reset Interpolation", "", "", false, {}},
    {"MI_UseLinearInterpolation", RightClickMenuCommandType, "Linear Interpolation", "", "", false,
     {}},
    {"MI_UseSpeedInOutInterpolation", RightClickMenuCommandType,
     "Speed In / Speed Out Interpolation", "", "", false,
     {}},
    {"MI_UseEaseInOutInterpolation", RightClickMenuCommandType,
     "Ease In / Ease Out Interpolation", "", "", false,
     {}},
    {"MI_UseEaseInOutPctInterpolation", RightClickMenuCommandType,
     "Ease In / Ease Out (%) Interpolation", "", "", false,
     {}},
    {"MI_UseExponentialInterpolation", RightClickMenuCommandType,
     "Exponential Interpolation", "", "", false,
     {}},
    {"MI_UseExpressionInterpolation", RightClickMenuCommandType,
     "Expression Interpolation", "", "", false,
     {}},
    {"MI_UseFileInterpolation", RightClickMenuCommandType, "File Interpolation", "", "", false, {}},
    {"MI_UseConstantInterpolation", RightClickMenuCommandType,
     "Constant Interpolation", "", "", false,
     {}},
    {"MI_FoldColumns", RightClickMenuCommandType, "Fold Column", "", "fold_column", false, {}},
    {"MI_ActivateThisColumnOnly", RightClickMenuCommandType, "Show This Only", "", "", false, {}},
    {"MI_ActivateSelectedColumns", RightClickMenuCommandType, "Show Selected", "", "", false, {}},
    {"MI_ActivateAllColumns", RightClickMenuCommandType, "Show All", "", "", false, {}},
    {"MI_DeactivateSelectedColumns", RightClickMenuCommandType, "Hide Selected", "", "", false, {}},
    {"MI_DeactivateAllColumns", RightClickMenuCommandType, "Hide All", "", "", false, {}},
    {"MI_ToggleColumnsActivation", RightClickMenuCommandType, "Toggle Show/Hide", "", "", false,
     {}},
    {"MI_EnableThisColumnOnly", RightClickMenuCommandType, "ON This Only", "", "", false, {}},
    {"MI_EnableSelectedColumns", RightClickMenuCommandType, "ON Selected", "", "", false, {}},
    {"MI_EnableAllColumns", RightClickMenuCommandType, "ON All", "", "", false, {}},
    {"MI_DisableAllColumns", RightClickMenuCommandType, "OFF All", "", "", false, {}},
    {"MI_DisableSelectedColumns", RightClickMenuCommandType, "OFF Selected", "", "", false, {}},
    {"MI_SwapEnabledColumns", RightClickMenuCommandType, "Swap ON/OFF", "", "", false, {}},
    {"MI_LockThisColumnOnly", RightClickMenuCommandType, "Lock This Only", "Shift+L", "", false,
     {}},
    {"MI_LockSelectedColumns", RightClickMenuCommandType,
     "Lock Selected", "Ctrl+Shift+L", "", false,
     {}},
    {"MI_LockAllColumns", RightClickMenuCommandType, "Lock All", "Ctrl+Alt+Shift+L", "", false, {}},
    {"MI_UnlockSelectedColumns", RightClickMenuCommandType,
     "Unlock Selected", "Ctrl+Shift+U", "", false,
     {}},
    {"MI_UnlockAllColumns", RightClickMenuCommandType, "Unlock All", "Ctrl+Alt+Shift+U", "", false,
     {}},
    {"MI_ToggleColumnLocks", RightClickMenuCommandType, "Swap Lock/Unlock", "", "", false, {}},
    {"MI_DeactivateUpperColumns", RightClickMenuCommandType, "Hide Upper Columns", "", "", false,
     {}},
    {"MI_SeparateColors", RightClickMenuCommandType,
     "Separate Colors...", "", "separate_colors", false,
     {}},
    {"MI_OpenPltGizmo", RightClickMenuCommandType, "&Palette Gizmo", "", "palettegizmo", false, {}},
    {"MI_EraseUnusedStyles", RightClickMenuCommandType,
     "&Delete Unused Styles", "", "delete_unused_styles", false,
     {}},
    {"MI_SetLinearControlPoint", RightClickMenuCommandType,
     "&Set Linear Control Point", "", "set_linear_cp", false,
     {}},
    {"MI_SetNonLinearControlPoint", RightClickMenuCommandType,
     "&Set Nonlinear Control Point", "", "set_nonlinear_cp", false,
     {}},
    {"MI_PlasticCopySkeleton", RightClickMenuCommandType, "&Copy Skeleton", "", "", false, {}},
    {"MI_PlasticPasteSkeleton", RightClickMenuCommandType, "&Paste Skeleton", "", "", false, {}},
    {"MI_SaveStudioPalette", RightClickMenuCommandType, "&Save Studio Palette", "", "", false,
     {"Save the current Studio Palette."}},
    {"MI_SaveAsDefaultPalette", RightClickMenuCommandType,
     "&Save As Default Palette", "", "", false,
     {"Save the current style palette as the default for new levels of the current level type."}},
    {"MI_ToggleAutoCreate", MiscCommandType, "Toggle Auto-Creation", "", "auto_create", true,
     {"Toggles the auto-creation of frames when drawing in blank cells on the timeline/xsheet."}},
    {"MI_ToggleCreationInHoldCells", MiscCommandType,
     "Toggle Creation In Hold Cells", "", "create_in_hold", true,
     {"Toggles the auto-creation of frames when drawing in held cells on the timeline/xsheet."}},
    {"MI_ToggleAutoStretch", MiscCommandType, "Toggle Auto-Stretch", "", "auto_stretch", true,
     {"Toggles the auto-stretch of a frame to the next frame"}},
    {"MI_ViewerIndicator", RightClickMenuCommandType, "Toggle Viewer Indicators", "", "", true, {}},
    {"MI_ToggleImplicitHold", MiscCommandType, "Toggle Implicit Hold", "", "implicit_hold", true,
     {"Toggles the implicit hold of a frame to the next frame"}},
    {"T_Edit", ToolCommandType, "Animate Tool", "A", "animate", true,
     {"Animate Tool: Modifies the position, rotation and size of the current column"}},
    {"T_Selection", ToolCommandType, "Selection Tool", "S", "selection", true,
     {"Selection Tool: Select parts of your image to transform it."}},
    {"T_Brush", ToolCommandType, "Brush Tool", "B", "brush", true,
     {"Brush Tool: Draws in the work area freehand"}},
    {"T_Geometric", ToolCommandType, "Geometry Tool", "G", "geometric", true,
     {"Geometry Tool: Draws geometric shapes"}},
    {"T_Type", ToolCommandType, "Type Tool", "Y", "type", true, {"Type Tool: Adds text"}},
    {"T_Fill", ToolCommandType, "Fill Tool", "F", "fill", true,
     {"Fill Tool: Fills drawing areas with the current style"}},
    {"T_PaintBrush", ToolCommandType, "Smart Raster Paint Tool", "", "paintbrush", true,
     {"Smart Raster Paint: Paints areas in Smart Raster levels"}},
    {"T_Eraser", ToolCommandType, "Eraser Tool", "E", "eraser", true,
     {"Eraser Tool: Erases lines and areas"}},
    {"T_Tape", ToolCommandType, "Tape Tool", "T", "tape", true,
     {"Tape Tool: Closes gaps in raster, joins edges in vector"}},
    {"T_StylePicker", ToolCommandType, "Style Picker Tool", "K", "stylepicker", true,
     {"Style Picker: Selects style on current drawing"}},
    {"T_RGBPicker", ToolCommandType, "RGB Picker Tool", "R", "rgbpicker", true,
     {"RGB Picker: Picks color on screen and applies to current style"}},
    {"T_ControlPointEditor", ToolCommandType,
     "Control Point Editor Tool", "C", "controlpointeditor", true,
     {"Control Point Editor: Modifies vector lines by editing its control points"}},
    {"T_Pinch", ToolCommandType, "Pinch Tool", "M", "pinch", true,
     {"Pinch Tool: Pulls vector drawings"}},
    {"T_Pump", ToolCommandType, "Pump Tool", "", "pump", true,
     {"Pump Tool: Changes vector thickness"}},
    {"T_Magnet", ToolCommandType, "Magnet Tool", "", "magnet", true,
     {"Magnet Tool: Deforms vector lines"}},
    {"T_Bender", ToolCommandType, "Bender Tool", "", "bender", true,
     {"Bender Tool: Bends vector shapes around the first click"}},
    {"T_Iron", ToolCommandType, "Iron Tool", "", "iron", true,
     {"Iron Tool: Smooths out vector lines"}},
    {"T_Cutter", ToolCommandType, "Cutter Tool", "", "cutter", true,
     {"Cutter Tool: Splits vector lines"}},
    {"T_Skeleton", ToolCommandType, "Skeleton Tool", "V", "skeleton", true,
     {"Skeleton Tool: Allows to build a skeleton and animate in a cut-out workflow"}},
    {"T_Tracker", ToolCommandType, "Tracker Tool", "", "radar", true,
     {"Tracker Tool: Tracks specific regions in a sequence of images"}},
    {"T_Hook", ToolCommandType, "Hook Tool", "O", "hook", true,
     {"Hook Tool: Create reference points to aid in movement or to link other objects by them"}},
    {"T_Zoom", ToolCommandType, "Zoom Tool", "Shift+Space", "zoom", true,
     {"Zoom Tool: Zooms viewer"}},
    {"T_Rotate", ToolCommandType, "Rotate Tool", "Ctrl+Space", "rotate", true,
     {"Rotate Tool: Rotate the viewer"}},
    {"T_Hand", ToolCommandType, "Hand Tool", "Space", "hand", true,
     {"Hand Tool: Pans the workspace"}},
    {"T_Plastic", ToolCommandType, "Plastic Tool", "X", "plastic", true,
     {"Plastic Tool: Builds a mesh that allows to deform and animate a level"}},
    {"T_Ruler", ToolCommandType, "Ruler Tool", "", "ruler", true,
     {"Ruler Tool: Measure distances on the canvas"}},
    {"T_PerspectiveGrid", ToolCommandType, "Perspective Grid Tool", "", "perspective_grid", true,
     {"Perspective Grid Tool: Set up perspective grids"}},
    {"T_Symmetry", ToolCommandType, "Symmetry Tool", "", "symmetry", true,
     {"Symmetry Tool: Set up symmetrical guide"}},
    {"T_Finger", ToolCommandType, "Finger Tool", "", "finger", true,
     {"Finger Tool: Smudges small areas to cover with line"}},
    {"MI_EditNextMode", ToolCommandType, "Animate Tool - Next Mode", "", "", false, {}},
    {"MI_EditPosition", ToolCommandType, "Animate Tool - Position", "", "edit_position", false, {}},
    {"MI_EditRotation", ToolCommandType, "Animate Tool - Rotation", "", "edit_rotation", false, {}},
    {"MI_EditScale", ToolCommandType, "Animate Tool - Scale", "", "edit_scale", false, {}},
    {"MI_EditShear", ToolCommandType, "Animate Tool - Shear", "", "edit_shear", false, {}},
    {"MI_EditCenter", ToolCommandType, "Animate Tool - Center", "", "edit_center", false, {}},
    {"MI_EditAll", ToolCommandType, "Animate Tool - All", "", "edit_all", false, {}},
    {"MI_SelectionNextType", ToolCommandType, "Selection Tool - Next Type", "", "", false, {}},
    {"MI_SelectionRectangular", ToolCommandType,
     "Selection Tool - Rectangular", "", "selection_rectangular", false,
     {}},
    {"MI_SelectionFreehand", ToolCommandType,
     "Selection Tool - Freehand", "", "selection_freehand", false,
     {}},
    {"MI_SelectionPolyline", ToolCommandType,
     "Selection Tool - Polyline", "", "selection_polyline", false,
     {}},
    {"MI_BrushAutoFillOn", ToolCommandType, "Brush Tool - Auto Fill On", "", "", false, {}},
    {"MI_BrushAutoFillOff", ToolCommandType, "Brush Tool - Auto Fill Off", "", "", false, {}},
    {"MI_GeometricNextShape", ToolCommandType, "Geometric Tool - Next Shape", "", "", false, {}},
    {"MI_GeometricRectangle", ToolCommandType,
     "Geometric Tool - Rectangle", "", "geometric_rectangle", false,
     {}},
    {"MI_GeometricCircle", ToolCommandType,
     "Geometric Tool - Circle", "", "geometric_circle", false,
     {}},
    {"MI_GeometricEllipse", ToolCommandType,
     "Geometric Tool - Ellipse", "", "geometric_ellipse", false,
     {}},
    {"MI_GeometricLine", ToolCommandType, "Geometric Tool - Line", "", "geometric_line", false, {}},
    {"MI_GeometricPolyline", ToolCommandType,
     "Geometric Tool - Polyline", "", "geometric_polyline", false,
     {}},
    {"MI_GeometricArc", ToolCommandType, "Geometric Tool - Arc", "", "geometric_arc", false, {}},
    {"MI_GeometricMultiArc", ToolCommandType,
     "Geometric Tool - MultiArc", "", "geometric_multiarc", false,
     {}},
    {"MI_GeometricPolygon", ToolCommandType,
     "Geometric Tool - Polygon", "", "geometric_polygon", false,
     {}},
    {"MI_TypeNextStyle", ToolCommandType, "Type Tool - Next Style", "", "", false, {}},
    {"MI_TypeOblique", ToolCommandType, "Type Tool - Oblique", "", "", false, {}},
    {"MI_TypeRegular", ToolCommandType, "Type Tool - Regular", "", "", false, {}},
    {"MI_TypeBoldOblique", ToolCommandType, "Type Tool - Bold Oblique", "", "", false, {}},
    {"MI_TypeBold", ToolCommandType, "Type Tool - Bold", "", "", false, {}},
    {"MI_PaintBrushNextMode", ToolCommandType, "Paint Brush - Next Mode", "", "", false, {}},
    {"MI_PaintBrushAreas", ToolCommandType,
     "Paint Brush - Areas", "", "paintbrush_mode_areas", false,
     {}},
    {"MI_PaintBrushLines", ToolCommandType,
     "Paint Brush - Lines", "", "paintbrush_mode_lines", false,
     {}},
    {"MI_PaintBrushLinesAndAreas", ToolCommandType,
     "Paint Brush - Lines & Areas", "", "paintbrush_mode_lines_areas", false,
     {}},
    {"MI_FillNextType", ToolCommandType, "Fill Tool - Next Type", "", "", false, {}},
    {"MI_FillNormal", ToolCommandType, "Fill Tool - Normal", "", "fill_normal", false, {}},
    {"MI_FillRectangular", ToolCommandType,
     "Fill Tool - Rectangular", "", "fill_rectangular", false,
     {}},
    {"MI_FillFreehand", ToolCommandType, "Fill Tool - Freehand", "", "fill_freehand", false, {}},
    {"MI_FillPolyline", ToolCommandType, "Fill Tool - Polyline", "", "fill_polyline", false, {}},
    {"MI_FillFreepick", ToolCommandType, "Fill Tool - Pick+Freehand", "", "fill_freepick", false,
     {}},
    {"MI_FillNextMode", ToolCommandType, "Fill Tool - Next Mode", "", "", false, {}},
    {"MI_FillAreas", ToolCommandType, "Fill Tool - Areas", "", "", false, {}},
    {"MI_FillLines", ToolCommandType, "Fill Tool - Lines", "", "", false, {}},
    {"MI_FillLinesAndAreas", ToolCommandType, "Fill Tool - Lines & Areas", "", "", false, {}},
    {"MI_EraserNextType", ToolCommandType, "Eraser Tool - Next Type", "", "", false, {}},
    {"MI_EraserNormal", ToolCommandType, "Eraser Tool - Normal", "", "", false, {}},
    {"MI_EraserRectangular", ToolCommandType, "Eraser Tool - Rectangular", "", "", false, {}},
    {"MI_EraserFreehand", ToolCommandType, "Eraser Tool - Freehand", "", "", false, {}},
    {"MI_EraserPolyline", ToolCommandType, "Eraser Tool - Polyline", "", "", false, {}},
    {"MI_EraserSegment", ToolCommandType, "Eraser Tool - Segment", "", "", false, {}},
    {"MI_TapeNextType", ToolCommandType, "Tape Tool - Next Type", "", "", false, {}},
    {"MI_TapeNormal", ToolCommandType, "Tape Tool - Normal", "", "tape_normal", false, {}},
    {"MI_TapeRectangular", ToolCommandType,
     "Tape Tool - Rectangular", "", "tape_rectangular", false,
     {}},
    {"MI_TapeNextMode", ToolCommandType, "Tape Tool - Next Mode", "", "", false, {}},
    {"MI_TapeEndpointToEndpoint", ToolCommandType,
     "Tape Tool - Endpoint to Endpoint", "", "tape_end_to_end", false,
     {}},
    {"MI_TapeEndpointToLine", ToolCommandType,
     "Tape Tool - Endpoint to Line", "", "tape_end_to_line", false,
     {}},
    {"MI_TapeLineToLine", ToolCommandType,
     "Tape Tool - Line to Line", "", "tape_line_to_line", false,
     {}},
    {"MI_PickStyleNextMode", ToolCommandType, "Style Picker Tool - Next Mode", "", "", false, {}},
    {"MI_PickStyleAreas", ToolCommandType,
     "Style Picker Tool - Areas", "", "stylepicker_areas", false,
     {}},
    {"MI_PickStyleLines", ToolCommandType,
     "Style Picker Tool - Lines", "", "stylepicker_lines", false,
     {}},
    {"MI_PickStyleLinesAndAreas", ToolCommandType,
     "Style Picker Tool - Lines & Areas", "", "stylepicker_lines_areas", false,
     {}},
    {"MI_RGBPickerNextType", ToolCommandType, "RGB Picker Tool - Next Type", "", "", false, {}},
    {"MI_RGBPickerNormal", ToolCommandType, "RGB Picker Tool - Normal", "", "", false, {}},
    {"MI_RGBPickerRectangular", ToolCommandType, "RGB Picker Tool - Rectangular", "", "", false,
     {}},
    {"MI_RGBPickerFreehand", ToolCommandType, "RGB Picker Tool - Freehand", "", "", false, {}},
    {"MI_RGBPickerPolyline", ToolCommandType, "RGB Picker Tool - Polyline", "", "", false, {}},
    {"MI_SkeletonNextMode", ToolCommandType, "Skeleton Tool - Next Mode", "", "", false, {}},
    {"MI_SkeletonBuildSkeleton", ToolCommandType, "Skeleton Tool - Build Skeleton", "", "", false,
     {}},
    {"MI_SkeletonAnimate", ToolCommandType, "Skeleton Tool - Animate", "", "", false, {}},
    {"MI_SkeletonInverseKinematics", ToolCommandType,
     "Skeleton Tool - Inverse Kinematics", "", "", false,
     {}},
    {"MI_PlasticNextMode", ToolCommandType, "Plastic Tool - Next Mode", "", "", false, {}},
    {"MI_PlasticEditMesh", ToolCommandType, "Plastic Tool - Edit Mesh", "", "", false, {}},
    {"MI_PlasticPaintRigid", ToolCommandType, "Plastic Tool - Paint Rigid", "", "", false, {}},
    {"MI_PlasticBuildSkeleton", ToolCommandType, "Plastic Tool - Build Skeleton", "", "", false,
     {}},
    {"MI_PlasticAnimate", ToolCommandType, "Plastic Tool - Animate", "", "", false, {}},
    {"MI_SelectNextGuideStroke", ToolModifierCommandType,
     "Select Next Frame Guide Stroke", "", "", false,
     {}},
    {"MI_SelectPrevGuideStroke", ToolModifierCommandType,
     "Select Previous Frame Guide Stroke", "", "", false,
     {}},
    {"MI_SelectBothGuideStrokes", ToolModifierCommandType,
     "Select Prev && Next Frame Guide Strokes", "", "", false,
     {}},
    {"MI_SelectGuideStrokeReset", ToolModifierCommandType,
     "Reset Guide Stroke Selections", "", "", false,
     {}},
    {"MI_TweenGuideStrokes", ToolModifierCommandType, "Tween Selected Guide Strokes", "", "", false,
     {}},
    {"MI_TweenGuideStrokeToSelected", ToolModifierCommandType,
     "Tween Guide Strokes to Selected", "", "", false,
     {}},
    {"MI_SelectGuidesAndTweenMode", ToolModifierCommandType,
     "Select Guide Strokes && Tween Mode", "", "", false,
     {}},
    {"MI_FlipNextGuideStroke", ToolModifierCommandType,
     "Flip Next Guide Stroke Direction", "", "", false,
     {}},
    {"MI_FlipPrevGuideStroke", ToolModifierCommandType,
     "Flip Previous Guide Stroke Direction", "", "", false,
     {}},
    {"A_ToolOption_GlobalKey", ToolModifierCommandType, "Global Key", "", "global_key", false, {}},
    {"A_ToolOption_KeepDistance", ToolModifierCommandType, "Keep Distance", "", "", false, {}},
    {"A_IncreaseMaxBrushThickness", ToolModifierCommandType,
     "Brush size - Increase max", "I", "", false,
     {}},
    {"A_DecreaseMaxBrushThickness", ToolModifierCommandType,
     "Brush size - Decrease max", "U", "", false,
     {}},
    {"A_IncreaseMinBrushThickness", ToolModifierCommandType,
     "Brush size - Increase min", "J", "", false,
     {}},
    {"A_DecreaseMinBrushThickness", ToolModifierCommandType,
     "Brush size - Decrease min", "H", "", false,
     {}},
    {"A_IncreaseBrushHardness", ToolModifierCommandType, "Brush hardness - Increase", "", "", false,
     {}},
    {"A_DecreaseBrushHardness", ToolModifierCommandType, "Brush hardness - Decrease", "", "", false,
     {}},
    {"A_ToolOption_SnapSensitivity", ToolModifierCommandType, "Snap Sensitivity", "", "", false,
     {}},
    {"A_ToolOption_AutoGroup", ToolModifierCommandType, "Auto Group", "", "", false, {}},
    {"A_ToolOption_BreakSharpAngles", ToolModifierCommandType, "Break sharp angles", "", "", false,
     {}},
    {"A_ToolOption_FrameRange", ToolModifierCommandType, "Frame range", "F6", "", false, {}},
    {"A_ToolOption_FrameRange:Off", ToolModifierCommandType, "Frame range - Off", "", "", false,
     {}},
    {"A_ToolOption_FrameRange:Linear", ToolModifierCommandType,
     "Frame range - Linear", "", "", false,
     {}},
    {"A_ToolOption_FrameRange:Ease In", ToolModifierCommandType,
     "Frame range - Ease In", "", "", false,
     {}},
    {"A_ToolOption_FrameRange:Ease Out", ToolModifierCommandType,
     "Frame range - Ease Out", "", "", false,
     {}},
    {"A_ToolOption_FrameRange:Ease In/Out", ToolModifierCommandType,
     "Frame range - Ease In/Out", "", "", false,
     {}},
    {"A_ToolOption_IK", ToolModifierCommandType, "Inverse Kinematics", "", "", false, {}},
    {"A_ToolOption_Invert", ToolModifierCommandType, "Invert", "", "", false, {}},
    {"A_ToolOption_Manual", ToolModifierCommandType, "Manual", "", "", false, {}},
    {"A_ToolOption_OnionSkin", ToolModifierCommandType, "Onion skin", "", "", false, {}},
    {"A_ToolOption_Orientation", ToolModifierCommandType, "Orientation", "", "", false, {}},
    {"A_ToolOption_PencilMode", ToolModifierCommandType, "Pencil Mode", "", "", false, {}},
    {"A_ToolOption_PreserveThickness", ToolModifierCommandType, "Preserve Thickness", "", "", false,
     {}},
    {"A_ToolOption_PressureSensitivity", ToolModifierCommandType,
     "Pressure Sensitivity", "Shift+P", "", false,
     {}},
    {"A_ToolOption_SegmentInk", ToolModifierCommandType, "Segment Ink", "F8", "", false, {}},
    {"A_ToolOption_Selective", ToolModifierCommandType, "Selective", "F7", "", false, {}},
    {"A_ToolOption_DrawOrder", ToolModifierCommandType, "Brush Tool - Draw Order", "", "", false,
     {}},
    {"A_ToolOption_Smooth", ToolModifierCommandType, "Smooth", "", "", false, {}},
    {"A_ToolOption_Snap", ToolModifierCommandType, "Snap", "", "", false, {}},
    {"A_ToolOption_AutoSelectDrawing", ToolModifierCommandType,
     "Auto Select Drawing", "", "", false,
     {}},
    {"A_ToolOption_Autofill", ToolModifierCommandType, "Auto Fill", "", "", false, {}},
    {"A_ToolOption_JoinVectors", ToolModifierCommandType, "Join Vectors", "", "", false, {}},
    {"A_ToolOption_ShowOnlyActiveSkeleton", ToolModifierCommandType,
     "Show Only Active Skeleton", "", "", false,
     {}},
    {"A_ToolOption_RasterEraser", ToolModifierCommandType,
     "Brush Tool - Eraser (Raster option)", "", "", false,
     {}},
    {"A_ToolOption_LockAlpha", ToolModifierCommandType, "Brush Tool - Lock Alpha", "", "", false,
     {}},
    {"A_ToolOption_BrushPreset", ToolModifierCommandType, "Brush Preset", "", "", false, {}},
    {"A_ToolOption_GeometricShape", ToolModifierCommandType, "Geometric Shape", "", "", false, {}},
    {"A_ToolOption_GeometricShape:Rectangle", ToolModifierCommandType,
     "Geometric Shape Rectangle", "", "", false,
     {}},
    {"A_ToolOption_GeometricShape:Circle", ToolModifierCommandType,
     "Geometric Shape Circle", "", "", false,
     {}},
    {"A_ToolOption_GeometricShape:Ellipse", ToolModifierCommandType,
     "Geometric Shape Ellipse", "", "", false,
     {}},
    {"A_ToolOption_GeometricShape:Line", ToolModifierCommandType,
     "Geometric Shape Line", "", "", false,
     {}},
    {"A_ToolOption_GeometricShape:Polyline", ToolModifierCommandType,
     "Geometric Shape Polyline", "", "", false,
     {}},
    {"A_ToolOption_GeometricShape:Arc", ToolModifierCommandType,
     "Geometric Shape Arc", "", "", false,
     {}},
    {"A_ToolOption_GeometricShape:MultiArc", ToolModifierCommandType,
     "Geometric Shape MultiArc", "", "", false,
     {}},
    {"A_ToolOption_GeometricShape:Polygon", ToolModifierCommandType,
     "Geometric Shape Polygon", "", "", false,
     {}},
    {"A_ToolOption_GeometricEdge", ToolModifierCommandType, "Geometric Edge", "", "", false, {}},
    {"A_ToolOption_Mode", ToolModifierCommandType, "Mode", "", "", false, {}},
    {"A_ToolOption_Mode:Areas", ToolModifierCommandType, "Mode - Areas", "", "mode_areas", false,
     {}},
    {"A_ToolOption_Mode:Lines", ToolModifierCommandType, "Mode - Lines", "", "mode_lines", false,
     {}},
    {"A_ToolOption_Mode:Lines & Areas", ToolModifierCommandType,
     "Mode - Lines && Areas", "", "mode_areas_lines", false,
     {}},
    {"A_ToolOption_Mode:Endpoint to Endpoint", ToolModifierCommandType,
     "Mode - Endpoint to Endpoint", "", "", false,
     {}},
    {"A_ToolOption_Mode:Endpoint to Line", ToolModifierCommandType,
     "Mode - Endpoint to Line", "", "", false,
     {}},
    {"A_ToolOption_Mode:Line to Line", ToolModifierCommandType,
     "Mode - Line to Line", "", "", false,
     {}},
    {"A_ToolOption_Type", ToolModifierCommandType, "Type", "", "", false, {}},
    {"A_ToolOption_Type:Normal", ToolModifierCommandType, "Type - Normal", "", "type_normal", false,
     {}},
    {"A_ToolOption_Type:Rectangular", ToolModifierCommandType,
     "Type - Rectangular", "F5", "type_rectangular", false,
     {}},
    {"A_ToolOption_Type:Freehand", ToolModifierCommandType,
     "Type - Freehand", "", "type_lasso", false,
     {}},
    {"A_ToolOption_Type:Polyline", ToolModifierCommandType,
     "Type - Polyline", "", "type_polyline", false,
     {}},
    {"A_ToolOption_Type:Freepick", ToolModifierCommandType,
     "Type - Pick+Freehand", "", "type_pickerlasso", false,
     {}},
    {"A_ToolOption_Type:Segment", ToolModifierCommandType,
     "Type - Segment", "", "type_erase_segment", false,
     {}},
    {"A_ToolOption_TypeFont", ToolModifierCommandType, "TypeTool Font", "", "", false, {}},
    {"A_ToolOption_TypeSize", ToolModifierCommandType, "TypeTool Size", "", "", false, {}},
    {"A_ToolOption_TypeStyle", ToolModifierCommandType, "TypeTool Style", "", "", false, {}},
    {"A_ToolOption_TypeStyle:Oblique", ToolModifierCommandType,
     "TypeTool Style - Oblique", "", "", false,
     {}},
    {"A_ToolOption_TypeStyle:Regular", ToolModifierCommandType,
     "TypeTool Style - Regular", "", "", false,
     {}},
    {"A_ToolOption_TypeStyle:Bold Oblique", ToolModifierCommandType,
     "TypeTool Style - Bold Oblique", "", "", false,
     {}},
    {"A_ToolOption_TypeStyle:Bold", ToolModifierCommandType, "TypeTool Style - Bold", "", "", false,
     {}},
    {"A_ToolOption_EditToolActiveAxis", ToolModifierCommandType, "Active Axis", "", "", false, {}},
    {"A_ToolOption_EditToolActiveAxis:Position", ToolModifierCommandType,
     "Active Axis - Position", "", "", false,
     {}},
    {"A_ToolOption_EditToolActiveAxis:Rotation", ToolModifierCommandType,
     "Active Axis - Rotation", "", "", false,
     {}},
    {"A_ToolOption_EditToolActiveAxis:Scale", ToolModifierCommandType,
     "Active Axis - Scale", "", "", false,
     {}},
    {"A_ToolOption_EditToolActiveAxis:Shear", ToolModifierCommandType,
     "Active Axis - Shear", "", "", false,
     {}},
    {"A_ToolOption_EditToolActiveAxis:Center", ToolModifierCommandType,
     "Active Axis - Center", "", "", false,
     {}},
    {"A_ToolOption_EditToolActiveAxis:All", ToolModifierCommandType,
     "Active Axis - All", "", "", false,
     {}},
    {"A_ToolOption_SkeletonMode", ToolModifierCommandType, "Skeleton Mode", "", "", false, {}},
    {"A_ToolOption_SkeletonMode:Edit Mesh", ToolModifierCommandType,
     "Edit Mesh Mode", "", "", false,
     {}},
    {"A_ToolOption_SkeletonMode:Paint Rigid", ToolModifierCommandType,
     "Paint Rigid Mode", "", "", false,
     {}},
    {"A_ToolOption_SkeletonMode:Build Skeleton", ToolModifierCommandType,
     "Build Skeleton Mode", "", "", false,
     {}},
    {"A_ToolOption_SkeletonMode:Animate", ToolModifierCommandType, "Animate Mode", "", "", false,
     {}},
    {"A_ToolOption_SkeletonMode:Inverse Kinematics", ToolModifierCommandType,
     "Inverse Kinematics Mode", "", "", false,
     {}},
    {"A_ToolOption_AutoSelect:None", ToolModifierCommandType, "None Pick Mode", "", "", false, {}},
    {"A_ToolOption_AutoSelect:Column", ToolModifierCommandType, "Column Pick Mode", "", "", false,
     {}},
    {"A_ToolOption_AutoSelect:Pegbar", ToolModifierCommandType, "Pegbar Pick Mode", "", "", false,
     {}},
    {"A_ToolOption_PickScreen", ToolModifierCommandType, "Pick Screen", "", "", false, {}},
    {"A_ToolOption_Meshify", ToolModifierCommandType, "Create Mesh", "", "", false, {}},
    {"A_ToolOption_AutopaintLines", ToolModifierCommandType,
     "Fill Tool - Autopaint Lines", "", "", false,
     {}},
    {"A_ToolOption_AutoClose", ToolModifierCommandType, "Auto Close", "", "", false, {}},
    {"A_ToolOption_DrawUnder", ToolModifierCommandType, "Draw Under", "", "", false, {}},
    {"A_ToolOption_FlipHorizontal", ToolModifierCommandType,
     "Flip Selection/Object Horizontally", "", "", false,
     {}},
    {"A_ToolOption_FlipVertical", ToolModifierCommandType,
     "Flip Selection/Object Vertically", "", "", false,
     {}},
    {"A_ToolOption_RotateLeft", ToolModifierCommandType,
     "Rotate Selection/Object Left", "", "", false,
     {}},
    {"A_ToolOption_RotateRight", ToolModifierCommandType,
     "Rotate Selection/Object Right", "", "", false,
     {}},
    {"A_ToolOption_PaintBehind", ToolModifierCommandType, "Paint Behind", "", "", false, {}},
    {"T_Zoomin", ZoomCommandType, "Zoom In", "+", "", false, {}},
    {"T_Zoomout", ZoomCommandType, "Zoom Out", "-", "", false, {}},
    {"T_ViewReset", ZoomCommandType, "Reset View", "Alt+0", "", false, {}},
    {"T_ZoomFit", ZoomCommandType, "Fit to Window", "Alt+9", "", false, {}},
    {"T_ZoomReset", ZoomCommandType, "Reset Zoom", "", "", false, {}},
    {"T_RotateReset", ZoomCommandType, "Reset Rotation", "", "", false, {}},
    {"T_PositionReset", ZoomCommandType, "Reset Position", "", "", false, {}},
    {"T_ActualPixelSize", ZoomCommandType, "Actual Pixel Size", "N", "", false, {}},
    {"T_FlipX", ZoomCommandType, "Flip Viewer Horizontally", "", "", false, {}},
    {"T_FlipY", ZoomCommandType, "Flip Viewer Vertically", "", "", false, {}},
    {"T_ShowHideFullScreen", ZoomCommandType, "Show//Hide Full Screen", "Alt+F", "", false, {}},
    {"MI_CompareToSnapshot", ZoomCommandType, "Compare to Snapshot", "", "", false, {}},
    {"MI_ZoomInAndFitPanel", ZoomCommandType,
     "Zoom In And Fit Floating Panel", "Ctrl+Alt++", "", false,
     {}},
    {"MI_ZoomOutAndFitPanel", ZoomCommandType,
     "Zoom Out And Fit Floating Panel", "Ctrl+Alt+-", "", false,
     {}},
    {"MI_ShowStatusBar", MenuViewCommandType, "&Show Status Bar", "", "", true, {}},
    {"MI_ToggleTransparent", MenuViewCommandType, "&Toggle Transparency", "", "", true, {}},
    {"VB_ViewReset", VisualizationButtonCommandType, "Reset View", "", "reset", false, {}},
    {"VB_ZoomFit", VisualizationButtonCommandType, "Fit to Window", "", "fit_to_window", false, {}},
    {"VB_ZoomReset", VisualizationButtonCommandType, "Reset Zoom", "", "zoom_reset", false, {}},
    {"VB_RotateReset", VisualizationButtonCommandType, "Reset Rotation", "", "rotate_reset", false,
     {}},
    {"VB_PositionReset", VisualizationButtonCommandType, "Reset Position", "", "", false, {}},
    {"VB_ActualPixelSize", VisualizationButtonCommandType,
     "Actual Pixel Size", "", "actual_pixel_size", false,
     {}},
    {"VB_FlipX", VisualizationButtonCommandType, "Flip Viewer Horizontally", "", "fliphoriz", false,
     {}},
    {"VB_FlipY", VisualizationButtonCommandType, "Flip Viewer Vertically", "", "flipvert", false,
     {}},
    {"MI_TouchGestureControl", MiscCommandType, "&Touch Gesture Control", "", "touch", true, {}},
    {"MI_CameraStage", MiscCommandType, "&Camera Settings...", "", "", false, {}},
    {"MI_RefreshTree", MiscCommandType, "Refresh Folder Tree", "", "", false, {}},
    {"A_FxSchematicToggle", MiscCommandType, "Toggle FX/Stage schematic", "", "", false, {}},
    {"MI_RedChannel", RGBACommandType, "Red Channel", "", "", false, {}},
    {"MI_GreenChannel", RGBACommandType, "Green Channel", "", "", false, {}},
    {"MI_BlueChannel", RGBACommandType, "Blue Channel", "", "", false, {}},
    {"MI_MatteChannel", RGBACommandType, "Alpha Channel", "", "", false, {}},
    {"MI_RedChannelGreyscale", RGBACommandType, "Red Channel Greyscale", "", "", false, {}},
    {"MI_GreenChannelGreyscale", RGBACommandType, "Green Channel Greyscale", "", "", false, {}},
    {"MI_BlueChannelGreyscale", RGBACommandType, "Blue Channel Greyscale", "", "", false, {}},
    {"MI_StopMotionExportImageSequence", StopMotionCommandType,
     "&Export Stop Motion Image "
      "Sequence", "", "export_smimages", false,
     {"Exports the full resolution stop motion image sequence.",
      "This is especially useful if using a DSLR camera."}},
    {"MI_StopMotionCapture", StopMotionCommandType, "Capture Stop Motion Frame", "", "", false, {}},
    {"MI_StopMotionRaiseOpacity", StopMotionCommandType, "Raise Stop Motion Opacity", "", "", false,
     {}},
    {"MI_StopMotionLowerOpacity", StopMotionCommandType, "Lower Stop Motion Opacity", "", "", false,
     {}},
    {"MI_StopMotionToggleLiveView", StopMotionCommandType,
     "Toggle Stop Motion Live View", "", "", false,
     {}},
    {"MI_StopMotionToggleZoom", StopMotionCommandType, "Toggle Stop Motion Zoom", "", "", false,
     {}},
    {"MI_StopMotionPickFocusCheck", StopMotionCommandType,
     "Pick Focus Check Location", "", "", false,
     {}},
    {"MI_StopMotionLowerSubsampling", StopMotionCommandType,
     "Lower Stop Motion Level Subsampling", "", "", false,
     {}},
    {"MI_StopMotionRaiseSubsampling", StopMotionCommandType,
     "Raise Stop Motion Level Subsampling", "", "", false,
     {}},
    {"MI_StopMotionJumpToCamera", StopMotionCommandType,
     "Go to Stop Motion Insert Frame", "", "", false,
     {}},
    {"MI_StopMotionRemoveFrame", StopMotionCommandType,
     "Remove frame before Stop Motion Camera", "", "", false,
     {}},
    {"MI_StopMotionNextFrame", StopMotionCommandType,
     "Next Frame including Stop Motion Camera", "", "", false,
     {}},
    {"MI_StopMotionToggleUseLiveViewImages", StopMotionCommandType,
     "Show original live view images.", "", "", false,
     {}},
    {"T_Scrub", SpecialModifierKeyType, "Viewer Scrub", "#", "", false, {}},
    {"MI_SetCellMark0", CellMarkCommandType, "Set Cell Mark 0", "", "", false, {}},
    {"MI_SetCellMark1", CellMarkCommandType, "Set Cell Mark 1", "", "", false, {}},
    {"MI_SetCellMark2", CellMarkCommandType, "Set Cell Mark 2", "", "", false, {}},
    {"MI_SetCellMark3", CellMarkCommandType, "Set Cell Mark 3", "", "", false, {}},
    {"MI_SetCellMark4", CellMarkCommandType, "Set Cell Mark 4", "", "", false, {}},
    {"MI_SetCellMark5", CellMarkCommandType, "Set Cell Mark 5", "", "", false, {}},
    {"MI_SetCellMark6", CellMarkCommandType, "Set Cell Mark 6", "", "", false, {}},
    {"MI_SetCellMark7", CellMarkCommandType, "Set Cell Mark 7", "", "", false, {}},
    {"MI_SetCellMark8", CellMarkCommandType, "Set Cell Mark 8", "", "", false, {}},
    {"MI_SetCellMark9", CellMarkCommandType, "Set Cell Mark 9", "", "", false, {}},
    {"MI_SetCellMark10", CellMarkCommandType, "Set Cell Mark 10", "", "", false, {}},
    {"MI_SetCellMark11", CellMarkCommandType, "Set Cell Mark 11", "", "", false, {}},
};

// Commands of each type, as the catalogue counts them.
const std::map<CommandType, int> kTypeCounts = {
    {RightClickMenuCommandType, 95}, {MenuFileCommandType, 37},  {MenuEditCommandType, 31},
    {MenuScanCleanupCommandType, 5}, {MenuLevelCommandType, 35}, {MenuXsheetCommandType, 37},
    {MenuCellsCommandType, 40},      {MenuPlayCommandType, 18},  {MenuRenderCommandType, 9},
    {MenuViewCommandType, 29},       {MenuWindowsCommandType, 37}, {MenuHelpCommandType, 10},
    {RGBACommandType, 7},            {FillCommandType, 1},       {ToolCommandType, 101},
    {ToolModifierCommandType, 103},  {ZoomCommandType, 14},      {MiscCommandType, 8},
    {StopMotionCommandType, 13},     {CellMarkCommandType, 12},  {MenuCommandType, 5},
    {VisualizationButtonCommandType, 8}, {SpecialModifierKeyType, 1}, {HiddenCommandType, 1}};

QString joined(const char *const (&sentences)[3]) {
  QStringList parts;
  for (const char *sentence : sentences)
    if (sentence) parts.append(QString::fromUtf8(sentence));
  return parts.join(QString(20, QLatin1Char(' ')));
}

QAction *action(const char *id) { return CommandManager::instance()->getAction(id, false); }

// Stands in for the main window: the slots the catalogue connects to.
class Owner final : public QWidget {
  Q_OBJECT

public:
  QList<bool> statusBarCalls, transparencyCalls;

public slots:
  void toggleStatusBar(bool on) { statusBarCalls.append(on); }
  void toggleTransparency(bool on) { transparencyCalls.append(on); }
};

}  // namespace

class CatalogueTest final : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  std::unique_ptr<QWidget> m_owner;
  QActionGroup *m_tools = nullptr;

  // Defines the whole catalogue again, as a new run of the program would.
  void defineAgain(QWidget *owner = nullptr) {
    m_owner.reset(owner ? owner : new QWidget());
    m_tools = new QActionGroup(m_owner.get());
    m_tools->setExclusive(true);
    defineAllCommands(m_owner.get(), m_tools);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    Preferences::instance()->load();
    initQuilboResources();
    defineAgain();
  }

  void cleanupTestCase() {
    m_owner.reset();
    TEnv::setProfileDir(QString());
  }

  void everyCommand_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(sizeof(kCatalogue) / sizeof(kCatalogue[0])); ++i)
      QTest::newRow(kCatalogue[i].id) << i;
  }

  void everyCommand() {
    QFETCH(int, index);
    const Expected &expected = kCatalogue[index];
    CommandManager *manager  = CommandManager::instance();
    QAction *command         = action(expected.id);
    QVERIFY(command);
    QCOMPARE(manager->getType(expected.id), expected.type);
    QCOMPARE(manager->getDefaultShortcut(expected.id), QString::fromUtf8(expected.shortcut));
    QCOMPARE(command->shortcut(), QKeySequence(QString::fromUtf8(expected.shortcut)));
    QCOMPARE(QString::fromUtf8(manager->getIconName(expected.id)),
             QString::fromUtf8(expected.icon));
    QCOMPARE(command->statusTip(), joined(expected.tip));
    QCOMPARE(command->isCheckable(), expected.checkable);
    // Two commands show one of their toggle texts instead of the label.
    if (qstrcmp(expected.id, "MI_FrezzePreview") && qstrcmp(expected.id, "T_ShowHideFullScreen"))
      QCOMPARE(command->text(), QString::fromUtf8(expected.label));
    if (expected.type == MenuEditCommandType)
      QCOMPARE(command->iconText(), QString::fromUtf8(expected.label));
    if (*expected.icon && expected.type != ToolModifierCommandType)
      QVERIFY(!command->icon().isNull());
    // Every action belongs to the window so that its shortcut works there,
    // except the miscellaneous commands that are no toggles.
    QCOMPARE(m_owner->actions().contains(command),
             expected.type != MiscCommandType || expected.checkable);
  }

  // Each id once, nothing more, and each type in the catalogue's order.
  void typesAndOrder() {
    CommandManager *manager = CommandManager::instance();
    QSet<QByteArray> ids;
    int total = 0;
    for (int type = UndefinedCommandType; type <= HiddenCommandType; ++type) {
      std::vector<QAction *> actions;
      manager->getActions(CommandType(type), actions);
      auto count = kTypeCounts.find(CommandType(type));
      QCOMPARE(int(actions.size()), count == kTypeCounts.end() ? 0 : count->second);
      std::vector<QByteArray> expectedOrder;
      for (const Expected &expected : kCatalogue)
        if (expected.type == type) expectedOrder.push_back(expected.id);
      std::vector<QByteArray> order;
      for (QAction *a : actions) {
        const char *id = manager->getIdFromAction(a);
        QVERIFY(id);
        QVERIFY2(!ids.contains(id), id);
        ids.insert(id);
        order.push_back(id);
      }
      QCOMPARE(order, expectedOrder);
      total += int(actions.size());
    }
    QCOMPARE(total, 291 + 162 + 204);
    QCOMPARE(int(sizeof(kCatalogue) / sizeof(kCatalogue[0])), total);
  }

  void cellMarks() {
    for (int mark = 0; mark < 12; ++mark) {
      QByteArray id = "MI_SetCellMark" + QByteArray::number(mark);
      QVERIFY(action(id));
      QCOMPARE(action(id)->data(), QVariant(mark));
      QCOMPARE(action(id)->text(), QString("Set Cell Mark %1").arg(mark));
    }
    QVERIFY(!action("MI_SetCellMark12"));
  }

  void iconsResolve() {
    CommandManager *manager = CommandManager::instance();
    QStringList names{"pickscreen", "toggle_autofill"};
    for (int type = UndefinedCommandType; type <= HiddenCommandType; ++type) {
      std::vector<QAction *> actions;
      manager->getActions(CommandType(type), actions);
      for (QAction *a : actions) {
        QString name = QString::fromUtf8(manager->getIconName(manager->getIdFromAction(a)));
        if (!name.isEmpty()) names.append(name);
      }
    }
    QVERIFY(names.size() > 400);
    for (const QString &name : names) {
      const QString path = ":Resources/" + name + ".svg";
      QVERIFY2(QFile::exists(path), qPrintable(path));
      QVERIFY2(QSvgRenderer(path).isValid(), qPrintable(path));
    }
    // The two icons set after definition, with none registered.
    QVERIFY(!action("A_ToolOption_PickScreen")->icon().isNull());
    QVERIFY(!action("A_ToolOption_AutopaintLines")->icon().isNull());
  }

  void pictures_data() {
    QTest::addColumn<QString>("path");
    for (const char *name : {"quilbo_splash.svg", "quilbo_startup.svg", "more.svg",
                             "folder_project.svg"})
      QTest::newRow(name) << QString(":Resources/") + name;
  }

  void pictures() {
    QFETCH(QString, path);
    QVERIFY(QSvgRenderer(path).isValid());
  }

  void aboutPicture() { QVERIFY(!QImage(":Resources/quilbo_about.png").isNull()); }

  void disabledAtStart_data() {
    QTest::addColumn<QByteArray>("id");
    for (const char *id : {"MI_RevertScene", "MI_CanvasSize", "MI_NextTaggedFrame",
                           "MI_PrevTaggedFrame", "MI_EditTaggedFrame", "MI_ClearTags",
                           "MI_EditShift", "MI_NoShift", "MI_ShowShiftOrigin"})
      QTest::newRow(id) << QByteArray(id);
  }

  void disabledAtStart() {
    QFETCH(QByteArray, id);
    QVERIFY(!action(id)->isEnabled());
  }

  void extraSettings() {
    QVERIFY(action("MI_TouchGestureControl")->isEnabled());
    QCOMPARE(action("MI_RefreshTree")->iconText(), QString("Refresh"));
    QCOMPARE(action("MI_FrezzePreview")->text(), QString("Freeze Preview"));
    QCOMPARE(action("T_ShowHideFullScreen")->text(), QString("Full Screen Mode"));
    QCOMPARE(action("MI_OpenRecentScene")->menu()->title(), QString("&Open Recent Scene File"));
  }

  void checksGetTheirToggles() {
    QCOMPARE(CleanupPreviewCheck::instance()->getToggle(), action("MI_CleanupPreview"));
    QCOMPARE(CameraTestCheck::instance()->getToggle(), action("MI_CameraTest"));
    CameraTestCheck::instance()->setIsEnabled(true);
    QVERIFY(action("MI_CameraTest")->isChecked());
    action("MI_CameraTest")->trigger();
    QVERIFY(!CameraTestCheck::instance()->isEnabled());
    QVERIFY(!CleanupPreviewCheck::instance()->isEnabled());
  }

  void inkChecksExcludeEachOther() {
    QAction *ink = action("MI_ICheck"), *ink1 = action("MI_Ink1Check");
    ink1->setChecked(true);
    ink->trigger();
    QVERIFY(ink->isChecked());
    QVERIFY(!ink1->isChecked());
    ink1->trigger();
    QVERIFY(ink1->isChecked());
    QVERIFY(!ink->isChecked());
    // Switching one off leaves the other alone.
    ink->setChecked(true);
    ink1->trigger();
    QVERIFY(!ink1->isChecked());
    QVERIFY(ink->isChecked());
    ink->setChecked(false);
  }

  void toolsExcludeEachOther() {
    QCOMPARE(m_tools->actions().size(), 29);
    action("T_Brush")->trigger();
    action("T_Fill")->trigger();
    QVERIFY(action("T_Fill")->isChecked());
    QVERIFY(!action("T_Brush")->isChecked());
  }

  // The start states at their defaults, with an empty profile.
  void togglesStartFromDefaults_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<bool>("checked");
    for (const char *id : {"MI_ViewCamera", "MI_ViewBBox", "MI_ViewColorcard", "MI_ViewGuide",
                           "MI_ViewRuler", "MI_ShowStatusBar"})
      QTest::newRow(id) << QByteArray(id) << true;
    for (const char *id : {"MI_ViewTable", "MI_FieldGuide", "MI_ToggleEditInPlace",
                           "MI_RasterizePli", "MI_SafeArea", "MI_TCheck", "MI_PCheck",
                           "MI_IOnly", "MI_BCheck", "MI_GCheck", "MI_ACheck", "MI_Link",
                           "MI_ShowSymmetryGuide", "MI_ShowPerspectiveGrids",
                           "MI_TouchGestureControl", "MI_OpacityCheck", "MI_OnionSkin",
                           "MI_ToggleTransparent", "MI_ShiftTrace", "MI_VectorGuidedDrawing"})
      QTest::newRow(id) << QByteArray(id) << false;
  }

  void togglesStartFromDefaults() {
    QFETCH(QByteArray, id);
    QFETCH(bool, checked);
    QCOMPARE(action(id)->isChecked(), checked);
  }

  // A toggle's state is written when it changes and read at the next start.
  void togglesSurviveRestart_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("variable");
    QTest::newRow("on") << QByteArray("MI_ViewTable") << QByteArray("ViewTableToggleAction");
    QTest::newRow("off") << QByteArray("MI_ViewCamera") << QByteArray("ViewCameraToggleAction");
    QTest::newRow("bbox") << QByteArray("MI_ViewBBox") << QByteArray("ViewBBoxToggleAction1");
    QTest::newRow("link") << QByteArray("MI_Link") << QByteArray("LinkToggleAction");
    QTest::newRow("touch") << QByteArray("MI_TouchGestureControl")
                           << QByteArray("TouchGestureControl");
  }

  void togglesSurviveRestart() {
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, variable);
    const bool before = action(id)->isChecked();
    action(id)->trigger();
    QCOMPARE(action(id)->isChecked(), !before);
    QVERIFY(TEnv::saveAllEnvVariables());
    TEnv::loadAllEnvVariables();
    QCOMPARE(int(TEnv::IntVar(variable.toStdString())), before ? 0 : 1);

    defineAgain();
    QCOMPARE(action(id)->isChecked(), !before);
    // Starting does not write the variable back.
    QCOMPARE(int(TEnv::IntVar(variable.toStdString())), before ? 0 : 1);
    action(id)->trigger();
    QVERIFY(TEnv::saveAllEnvVariables());
    TEnv::loadAllEnvVariables();
    defineAgain();
    QCOMPARE(action(id)->isChecked(), before);
  }

  void statusBarVariableGivesStart() {
    TEnv::IntVar("ShowStatusBarAction") = 0;
    defineAgain();
    QVERIFY(!action("MI_ShowStatusBar")->isChecked());
    TEnv::IntVar("ShowStatusBarAction") = 1;
    defineAgain();
    QVERIFY(action("MI_ShowStatusBar")->isChecked());
  }

  // The preference switches start from their preference, including the
  // zero-thickness lines and the cursor outline.
  void togglesStartFromPreference_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("preference");
    QTest::newRow("zero thick") << QByteArray("MI_ZeroThick") << int(show0ThickLines);
    QTest::newRow("outline") << QByteArray("MI_CursorOutline") << int(cursorOutlineEnabled);
    QTest::newRow("autocreate") << QByteArray("MI_ToggleAutoCreate") << int(EnableAutocreation);
    QTest::newRow("hold cells") << QByteArray("MI_ToggleCreationInHoldCells")
                                << int(EnableCreationInHoldCells);
    QTest::newRow("stretch") << QByteArray("MI_ToggleAutoStretch") << int(EnableAutoStretch);
    QTest::newRow("implicit") << QByteArray("MI_ToggleImplicitHold") << int(EnableImplicitHold);
    QTest::newRow("indicator") << QByteArray("MI_ViewerIndicator")
                               << int(viewerIndicatorEnabled);
  }

  void togglesStartFromPreference() {
    QFETCH(QByteArray, id);
    QFETCH(int, preference);
    Preferences *preferences = Preferences::instance();
    const bool former        = preferences->getBoolValue(PreferencesItemId(preference));
    for (bool on : {true, false}) {
      QVERIFY(preferences->setValue(PreferencesItemId(preference), on, false));
      defineAgain();
      QCOMPARE(action(id)->isChecked(), on);
    }
    preferences->setValue(PreferencesItemId(preference), former, false);
  }

  void guidedDrawingStartsWhenATypeIsChosen() {
    Preferences *preferences = Preferences::instance();
    for (int type : {0, 1, 3}) {
      QVERIFY(preferences->setValue(guidedDrawingType, type, false));
      defineAgain();
      QCOMPARE(action("MI_VectorGuidedDrawing")->isChecked(), type > 0);
    }
    preferences->setValue(guidedDrawingType, 0, false);
  }

  // The window's slots hear the two view toggles only after their start.
  void viewTogglesReachTheWindow() {
    TEnv::IntVar("ShowStatusBarAction") = 1;
    Owner *owner = new Owner();
    defineAgain(owner);
    QVERIFY(action("MI_ShowStatusBar")->isChecked());
    QVERIFY(owner->statusBarCalls.isEmpty());
    action("MI_ShowStatusBar")->trigger();
    QCOMPARE(owner->statusBarCalls, QList<bool>{false});
    action("MI_ToggleTransparent")->trigger();
    QCOMPARE(owner->transparencyCalls, QList<bool>{true});
    defineAgain();
  }
};

QTEST_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
