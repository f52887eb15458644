#!/usr/bin/env python3
"""Writes the program's command icons into resources/icons and lists every
picture of resources/ in resources/resources.qrc.

Each icon is a 16x16 line drawing: a motif for what the command acts on,
and, in the bottom-right corner, a small badge (add, remove, load, save...)
or a one- or two-character code that tells related commands apart. The
hand-drawn icons of resources/icons/drawn/ are listed as they are.

Run from anywhere: python3 scripts/generate_icons.py
"""

import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources')
ICONS = os.path.join(ROOT, 'icons')
DRAWN = os.path.join(ICONS, 'drawn')

INK = '#8a8a8a'
BLUE = '#3d9be0'
RED = '#dd5a52'
GREEN = '#4fae5c'
ORANGE = '#e29a35'

# Every icon name the command catalogue uses, except the hand-drawn ones.
NAMES = """
load opacitycheck settings_reset
about add_frames adjust_levels adjust_thickness align_bottom align_center_horizontal
align_center_vertical align_left align_right align_top antialias apply_match_lines
audio_recording auto_create auto_input_cell_number auto_stretch autoexpose autorenumber
binarize black_bg_check brightness_and_contrast bring_forward bring_to_front camera_settings
camera_test canvas_size cleanup cleanup_add cleanup_preview cleanup_settings clear_cache_folder
clear_frames clear_markers clear_recent_image clear_recent_level clear_recent_project
clear_recent_scene clear_tags clone_child clone_level close_child collapse collect_assets
color_fade convert convert_file_with_input convert_kvx_in_folder convert_to_explicit_holds
convert_to_implicit_holds convert_to_smart_raster convert_to_vectors convert_vector_to_vector
create_blank_drawing create_in_hold current_drawing_on_top custom_panel_editor decrease_step
delete delete_ink delete_match_lines delete_unused_styles display_in_level_strip
distribute_horizontal distribute_vertical drawing_sub_backward drawing_sub_forward
drawing_sub_group_backward drawing_sub_group_forward duplicate each2 each3 each4 edit_all
edit_center edit_position edit_rotation edit_scale edit_shear edit_shift edit_tagged_frame
enter_group exit_group explode_child export_camera_track export_current_scene export_level
export_oca export_scene export_smimages export_tvp_json export_xdts export_xsheet_pdf
expose_in_scene fast_render field_guide file_info fill_check fill_empty_cell fill_freehand
fill_freepick fill_normal fill_polyline fill_rectangular first_frame fit_to_window fliphoriz
flipvert fold_column full_screen_window fx_browser fx_editor gap_check geometric_arc
geometric_circle geometric_ellipse geometric_line geometric_multiarc geometric_polygon
geometric_polyline geometric_rectangle global_key group implicit_hold import_lip_sync
import_oca inbetween_ease_in inbetween_ease_in_out inbetween_ease_out inbetween_flip
inbetween_linear increase_step ink1_check ink_check inks_only insert insert_below
insert_global_keyframe insert_scene_frame invert_selection last_frame level_settings link
lip_sync load_color_model load_folder load_level load_project load_scene load_sub_scene_file
loop loop_frames markers_to_current_frame markers_to_selection maximize_panel merge_columns
merge_frames merge_smart_raster mode_areas mode_areas_lines mode_lines new_folder new_level
new_note_level new_output_fx new_project new_raster_level new_scene new_smart_raster_level
new_spline new_vector_level next_drawing next_frame next_keyframe next_step next_tagged_frame
no_shift onionskin_toggle opacity_check open_alignment_panel open_batch_servers open_child
open_cleanup_settings open_color_model open_combo_viewer open_command_toolbar
open_community_forum open_crash_report_folder open_export open_file_browser open_flipbook
open_function_editor open_gphoto_event_log open_guided_drawing_controls open_history_panel
open_level_strip open_locator open_message_center open_motion_path_panel open_online_manual
open_palette open_preproduction_board open_report_a_bug open_scene_cast open_schematic
open_script_console open_stop_motion_panel open_studio_palette open_style_control open_tasks
open_timeline_view open_tips open_tool_option_bar open_toolbar open_vector_inspector_panel
open_viewer open_viewer_event_log open_whats_new open_xsheet output_settings paint_check
paintbrush_mode_areas paintbrush_mode_lines paintbrush_mode_lines_areas palettegizmo paste
paste_below paste_color paste_color_and_name paste_duplicate paste_into paste_name
paste_numbers pause ping_pong pickscreen stop preferences prev_drawing prev_frame prev_keyframe
prev_step prev_tagged_frame preview preview_settings print print_xsheet project_settings
quit random rasterize_vectors reframe1 reframe2 reframe3 reframe4 reframe_with_empty_inbetweens
reload remove_cells remove_empty_columns remove_endpoints remove_frame_loop
remove_global_keyframe remove_global_stopframe remove_level remove_scene_frame remove_unused
render renumber repeat replace_level replace_parent_directory resequence reset
reset_room_layout reset_shift reset_step reverse revert_scene revert_to_cleaned_up rolldown
rollup rotate_reset run_script safe_area save save_all_levels save_and_render
save_default_settings save_level save_level_as save_previewed_frames save_scene
save_scene_version save_subxsheet_as saveall saveas saveas_scene scene_settings select_all
selection_freehand selection_polyline selection_rectangular send_back send_backward
separate_colors set_auto_markers set_global_stopframe set_key set_linear_cp set_nonlinear_cp
set_start_marker set_stop_marker shift_keys_down shift_keys_up shift_trace short_play
shortcuts show_folder_contents show_perspective_grids show_shift_origin show_symmetry_guide
sound_track startup_popup step2 step3 step4 stop_frame_hold stylepicker_areas stylepicker_lines
stylepicker_lines_areas swing tape_end_to_end tape_end_to_line tape_line_to_line tape_normal
tape_rectangular time_stretch toggle_autofill toggle_blank_frames toggle_edit_in_place
toggle_light_table toggle_sub_nav toggle_tagged_frame toggle_viewer_preview
toggle_viewer_sub_camera_preview touch tracking transparency_check type_erase_segment
type_lasso type_normal type_pickerlasso type_polyline type_rectangular ungroup
vector_guided_drawing view_bbox view_camera view_colorcard view_file view_guide view_ruler
view_table zero_thick_lines zoom_reset folder_project more actual_pixel_size play live_view_images
""".split()

# A 3x5 stroke font for the corner codes: polylines on a grid, x 0..3, y 0..5.
FONT = {
    'A': ['0,5 0,1 1.5,0 3,1 3,5', '0,3 3,3'], 'B': ['0,0 0,5 2.5,5 3,4 2.5,2.5 0,2.5',
                                                  '0,0 2.5,0 3,1 2.5,2.5'],
    'C': ['3,0 0,0 0,5 3,5'], 'D': ['0,0 0,5 2,5 3,4 3,1 2,0 0,0'],
    'E': ['3,0 0,0 0,5 3,5', '0,2.5 2,2.5'], 'F': ['3,0 0,0 0,5', '0,2.5 2,2.5'],
    'G': ['3,0 0,0 0,5 3,5 3,2.5 1.5,2.5'], 'H': ['0,0 0,5', '3,0 3,5', '0,2.5 3,2.5'],
    'I': ['1.5,0 1.5,5', '0.5,0 2.5,0', '0.5,5 2.5,5'], 'J': ['3,0 3,5 0,5 0,4'],
    'K': ['0,0 0,5', '3,0 0,2.5 3,5'], 'L': ['0,0 0,5 3,5'], 'M': ['0,5 0,0 1.5,2 3,0 3,5'],
    'N': ['0,5 0,0 3,5 3,0'], 'O': ['0,0 3,0 3,5 0,5 0,0'], 'P': ['0,5 0,0 3,0 3,2.5 0,2.5'],
    'Q': ['0,0 3,0 3,5 0,5 0,0', '1.8,3.5 3,5'], 'R': ['0,5 0,0 3,0 3,2.5 0,2.5 3,5'],
    'S': ['3,0 0,0 0,2.5 3,2.5 3,5 0,5'], 'T': ['0,0 3,0', '1.5,0 1.5,5'],
    'U': ['0,0 0,5 3,5 3,0'], 'V': ['0,0 1.5,5 3,0'], 'W': ['0,0 0.5,5 1.5,3 2.5,5 3,0'],
    'X': ['0,0 3,5', '3,0 0,5'], 'Y': ['0,0 1.5,2.5 3,0', '1.5,2.5 1.5,5'],
    'Z': ['0,0 3,0 0,5 3,5'], '0': ['0,0 3,0 3,5 0,5 0,0'], '1': ['0.5,1 1.5,0 1.5,5'],
    '2': ['0,0 3,0 3,2.5 0,2.5 0,5 3,5'], '3': ['0,0 3,0 3,5 0,5', '0.5,2.5 3,2.5'],
    '4': ['0,0 0,2.5 3,2.5', '3,0 3,5'], '5': ['3,0 0,0 0,2.5 3,2.5 3,5 0,5'],
    '6': ['3,0 0,0 0,5 3,5 3,2.5 0,2.5'], '7': ['0,0 3,0 1,5'], '8': ['0,0 3,0 3,5 0,5 0,0',
                                                                      '0,2.5 3,2.5'],
    '9': ['3,2.5 0,2.5 0,0 3,0 3,5 0,5'], '%': ['0,5 3,0', '0,0 0.5,0.5', '2.5,4.5 3,5'],
    '+': ['1.5,1 1.5,4', '0,2.5 3,2.5'], '-': ['0,2.5 3,2.5'],
}


def text(code, x, y, color=INK, scale=1.0):
    """The code in the stroke font, its top-left corner at (x, y)."""
    out = []
    for i, ch in enumerate(code):
        ox = x + i * 4 * scale
        for line in FONT[ch]:
            pts = ' '.join('%g,%g' % (ox + float(a) * scale, y + float(b) * scale)
                           for a, b in (p.split(',') for p in line.split()))
            out.append('<polyline points="%s" stroke="%s" stroke-width="1"/>' % (pts, color))
    return ''.join(out)


def P(d, color=INK, fill='none', width=None):
    w = '' if width is None else ' stroke-width="%g"' % width
    return '<path d="%s" stroke="%s" fill="%s"%s/>' % (d, color, fill, w)


# Motifs, drawn in the whole 16x16 square.
MOTIFS = {
    'page': P('M3.5 1.5h6l3 3v10h-9z') + P('M9.5 1.5v3h3'),
    'folder': P('M1.5 3.5h4.5l1.5 1.5h6.5v8.5h-12.5z'),
    'floppy': P('M2.5 2.5h9l2 2v9h-11z') + P('M5 2.5v3.5h5v-3.5') + P('M5 13.5v-4h6v4'),
    'scene': P('M2 7h12v6.5h-12z') + P('M2 7l-0.4-2.6l11.8-2l0.4 2.6') + P('M5 4.3l1.5 2.2M9 3.6l1.5 2.3'),
    'level': P('M5.5 1.5h8v10h-8z') + P('M3.5 3.5v10h8'),
    'vector': P('M2.5 13c2-9 9-9 11-10') + P('M2 12.5h1v1h-1z', fill=INK) + P('M13 2.5h1v1h-1z', fill=INK),
    'raster': P('M2.5 2.5h11v11h-11z') + P('M2.5 6.2h11M2.5 9.8h11M6.2 2.5v11M9.8 2.5v11'),
    'smart': P('M2.5 2.5h11v11h-11z') + P('M5 11l3-6l3 6z', fill=INK),
    'note': P('M2.5 2.5h11v8l-3 3h-8z') + P('M10.5 13.5v-3h3') + P('M5 6h6M5 8.5h4'),
    'cell': P('M3.5 2.5h9v11h-9z') + P('M3.5 6.5h9M3.5 10h9'),
    'cells': P('M2.5 2.5h11v11h-11z') + P('M2.5 6.2h11M2.5 9.8h11M8 2.5v11'),
    'column': P('M5.5 1.5h5v13h-5z') + P('M5.5 5.5h5M5.5 9.5h5'),
    'columns': P('M2.5 1.5h4v13h-4zM9.5 1.5h4v13h-4z'),
    'frame': P('M2.5 4.5h11v7h-11z') + P('M8 1.5v3M8 11.5v3'),
    'key': P('M8 2l5 6l-5 6l-5-6z'),
    'keys': P('M5 3l3.5 5l-3.5 5l-3.5-5z') + P('M11 3l3.5 5l-3.5 5l-3.5-5z'),
    'palette': P('M8 1.8c4 0 6.4 2.6 6.2 5.6c-0.2 2.2-2.6 2-3.6 2.6c-1.2 0.8 0.4 2.6-1 3.6c-1.8 1.2-7.9 0.6-7.9-5.6c0-3.6 2.8-6.2 6.3-6.2z')
    + P('M5 6h1v1h-1zM8 4.5h1v1h-1zM11 6h1v1h-1z', fill=INK),
    'style': P('M2.5 2.5h7v7h-7z', fill=INK) + P('M6.5 6.5h7v7h-7z'),
    'camera': P('M1.5 5h9.5v7h-9.5z') + P('M11 7.5l3.5-2v6l-3.5-2'),
    'eye': P('M1.5 8c3-4.6 10-4.6 13 0c-3 4.6-10 4.6-13 0z') + '<circle cx="8" cy="8" r="2" stroke="%s" fill="none"/>' % INK,
    'gear': '<circle cx="8" cy="8" r="2" stroke="%s" fill="none"/>' % INK
    + P('M8 1.5v2M8 12.5v2M1.5 8h2M12.5 8h2M3.4 3.4l1.4 1.4M11.2 11.2l1.4 1.4M3.4 12.6l1.4-1.4M11.2 4.8l1.4-1.4')
    + '<circle cx="8" cy="8" r="4.5" stroke="%s" fill="none"/>' % INK,
    'panel': P('M1.5 2.5h13v11h-13z') + P('M1.5 5.5h13'),
    'play': P('M4.5 2.5l8 5.5l-8 5.5z', fill=INK),
    'pause': P('M4 3h2.5v10h-2.5zM9.5 3h2.5v10h-2.5z', fill=INK),
    'stop': P('M3.5 3.5h9v9h-9z', fill=INK),
    'loop': P('M12.8 6a5 5 0 1 0 0.2 3.4') + P('M13.5 2.5v4h-4'),
    'pingpong': P('M2 5.5h11.5M11 3l2.5 2.5l-2.5 2.5') + P('M14 10.5h-11.5M5 8l-2.5 2.5l2.5 2.5'),
    'next': P('M3 3l6 5l-6 5z', fill=INK) + P('M11.5 3v10'),
    'prev': P('M13 3l-6 5l6 5z', fill=INK) + P('M4.5 3v10'),
    'first': P('M3 2.5v11') + P('M13 3l-8 5l8 5z', fill=INK),
    'last': P('M13 2.5v11') + P('M3 3l8 5l-8 5z', fill=INK),
    'grid': P('M1.5 1.5h13v13h-13z') + P('M1.5 6h13M1.5 10h13M6 1.5v13M10 1.5v13'),
    'render': P('M1.5 3.5h13v9h-13z') + P('M6.5 5.5l4 2.5l-4 2.5z', fill=INK),
    'fx': text('FX', 4, 5),
    'group': P('M1.5 1.5h9v9h-9z') + P('M5.5 5.5h9v9h-9z'),
    'stack': P('M3.5 6.5h9v8h-9z') + P('M5 4h6M6.5 1.8h3'),
    'align': P('M2.5 1.5v13') + P('M2.5 3.5h9v3h-9zM2.5 9.5h6v3h-6z'),
    'distribute': P('M1.5 1.5v13M14.5 1.5v13') + P('M4 5h2.5v6h-2.5zM9.5 5h2.5v6h-2.5z'),
    'marker': P('M4 14.5v-13') + P('M4 2h8l-2 3l2 3h-8', fill=INK),
    'tag': P('M1.5 2.5h7l6 5.5l-6 5.5h-7z') + '<circle cx="5" cy="8" r="1.2" stroke="%s" fill="none"/>' % INK,
    'step': P('M1.5 14.5v-3h4.5v-4h4.5v-4h4'),
    'script': P('M5 2.5c-2 0-2 1-2 2.5s-1 2.5-1.5 3c0.5 0.5 1.5 1.5 1.5 3s0 2.5 2 2.5')
    + P('M11 2.5c2 0 2 1 2 2.5s1 2.5 1.5 3c-0.5 0.5-1.5 1.5-1.5 3s0 2.5-2 2.5'),
    'help': '<circle cx="8" cy="8" r="6.5" stroke="%s" fill="none"/>' % INK
    + P('M6 6.2c0-2.6 4.2-2.6 4.2-0.2c0 1.6-2.2 1.6-2.2 3.4') + P('M7.5 11.5h1v1h-1z', fill=INK),
    'info': '<circle cx="8" cy="8" r="6.5" stroke="%s" fill="none"/>' % INK
    + P('M8 7v4.5') + P('M7.5 4h1v1h-1z', fill=INK),
    'power': P('M8 1.5v6') + P('M4.4 4a5.5 5.5 0 1 0 7.2 0'),
    'printer': P('M4.5 6.5v-5h7v5') + P('M2 6.5h12v5.5h-12z') + P('M4.5 10h7v4.5h-7z'),
    'sound': P('M2 6h3l4-3.5v11l-4-3.5h-3z') + P('M11.5 5.5c1.2 1.5 1.2 3.5 0 5'),
    'mic': P('M6 2.5c0-1.6 4-1.6 4 0v5c0 1.6-4 1.6-4 0z') + P('M3.5 7.5c0 5 9 5 9 0M8 11.5v3M5.5 14.5h5'),
    'project': P('M1.5 3.5h4.5l1.5 1.5h6.5v8.5h-12.5z') + P('M6 8h4v3h-4z', fill=INK),
    'link': P('M7 9l2-2') + P('M6.2 5.6l1.4-1.4c1.2-1.2 3-1.2 4.2 0s1.2 3 0 4.2l-1.4 1.4')
    + P('M9.8 10.4l-1.4 1.4c-1.2 1.2-3 1.2-4.2 0s-1.2-3 0-4.2l1.4-1.4'),
    'bulb': P('M5.5 11c0-2-2-3-2-5.5c0-2.5 2-4 4.5-4s4.5 1.5 4.5 4c0 2.5-2 3.5-2 5.5z')
    + P('M6 13h4M6.8 14.8h2.4'),
    'shift': P('M2 10.5h9v-5h-9z') + P('M5 7.5h9v-5h-9z'),
    'selection': P('M2.5 2.5h11v11h-11z', width=1) .replace('/>', ' stroke-dasharray="2 1.5"/>'),
    'magnifier': '<circle cx="6.5" cy="6.5" r="4.5" stroke="%s" fill="none"/>' % INK + P('M10 10l4.5 4.5'),
    'clock': '<circle cx="8" cy="8" r="6.5" stroke="%s" fill="none"/>' % INK + P('M8 4v4l3 2'),
    'cache': P('M2.5 4v8c0 2.6 11 2.6 11 0v-8') + P('M2.5 4c0-2.6 11-2.6 11 0s-11 2.6-11 0')
    + P('M2.5 8c0 2.6 11 2.6 11 0'),
    'fullscreen': P('M1.5 5.5v-4h4M10.5 1.5h4v4M14.5 10.5v4h-4M5.5 14.5h-4v-4'),
    'maximize': P('M1.5 2.5h13v11h-13z') + P('M5 9.5l6-3M11 9v-2.5h-2.5'),
    'schematic': P('M1.5 2.5h5v4h-5zM9.5 9.5h5v4h-5z') + P('M6.5 4.5h2.5v7h0.5'),
    'graph': P('M1.5 1.5v13h13') + P('M3.5 12c3 0 3-8 6-8s3 3 4.5 3'),
    'timeline': P('M1.5 3.5h13M1.5 8h13M1.5 12.5h13') + P('M4 2h4v3h-4zM7 6.5h5v3h-5zM3 11h3v3h-3z', fill=INK),
    'viewer': P('M1.5 2.5h13v9h-13z') + P('M5.5 14.5h5M8 11.5v3'),
    'combo': P('M1.5 2.5h13v11h-13z') + P('M1.5 5h13M10 5v8.5'),
    'flipbook': P('M3.5 1.5h9v13h-9z') + P('M5.5 1.5v13') + P('M7.5 6l3.5 2l-3.5 2z', fill=INK),
    'strip': P('M4.5 1.5h7v13h-7z') + P('M4.5 5.5h7M4.5 10h7') + P('M2.5 3v1M2.5 7.5v1M2.5 12v1M13.5 3v1M13.5 7.5v1M13.5 12v1'),
    'toolbar': P('M1.5 1.5h4v13h-4z') + P('M2.5 3.5h2M2.5 6.5h2M2.5 9.5h2M2.5 12.5h2'),
    'toolbar_h': P('M1.5 5.5h13v5h-13z') + P('M3.5 8h1M6.5 8h1M9.5 8h1M12 8h1'),
    'cleanup': P('M2 14l5-5') + P('M7 9l3.5-6.5l3.5 2l-3.5 6.5z') + P('M5 14.5h9'),
    'tasks': P('M5.5 3.5h9M5.5 8h9M5.5 12.5h9') + P('M1.5 2.5h2v2h-2zM1.5 7h2v2h-2zM1.5 11.5h2v2h-2z'),
    'servers': P('M2.5 1.5h11v5h-11zM2.5 9.5h11v5h-11z') + P('M4.5 4h1M4.5 12h1'),
    'message': P('M1.5 2.5h13v9h-7l-3.5 3v-3h-2.5z'),
    'colormodel': P('M2.5 2.5h11v11h-11z') + P('M2.5 10.5l3.5-3.5l3 3l2-2l2.5 2.5'),
    'studiopalette': P('M1.5 3.5h4.5l1.5 1.5h6.5v8.5h-12.5z') + P('M5 8.5h1.5v1.5h-1.5zM8 8.5h1.5v1.5h-1.5zM11 8.5h1.5v1.5h-1.5z', fill=INK),
    'history': P('M3 8a5.5 5.5 0 1 0 1.6-3.9') + P('M2.5 1.5v3h3') + P('M8 5v3.5l2.5 1.5'),
    'locator': P('M8 14.5c-3-4-5-6-5-8.5a5 5 0 0 1 10 0c0 2.5-2 4.5-5 8.5z') + '<circle cx="8" cy="6" r="1.8" stroke="%s" fill="none"/>' % INK,
    'motionpath': P('M2 13c2-6 5-1 7-6s4-4 5-5') + P('M1.5 12.5h1v1h-1zM13.5 1.5h1v1h-1z', fill=INK),
    'guided': P('M2.5 13.5c3-8 8-8 11-11') + P('M2.5 9.5c2-4 5-5 7-6', width=1).replace('/>', ' stroke-dasharray="1.5 1.5"/>'),
    'forum': P('M1.5 2.5h9v6h-5l-2.5 2v-2h-1.5z') + P('M12.5 6.5h2v6h-1.5v2l-2.5-2h-4.5v-2'),
    'bug': P('M5 6.5c0-3 6-3 6 0v4c0 3.5-6 3.5-6 0z') + P('M5 8.5h-3M11 8.5h3M5 6.5l-2.5-2M11 6.5l2.5-2M5 11l-2.5 2M11 11l2.5 2M8 6.5v7'),
    'log': P('M3.5 1.5h9v13h-9z') + P('M5.5 4.5h5M5.5 7h5M5.5 9.5h5M5.5 12h3'),
    'stopmotion': P('M1.5 4.5h13v9h-13z') + '<circle cx="8" cy="9" r="2.5" stroke="%s" fill="none"/>' % INK + P('M5 4.5l1-2h4l1 2'),
    'tips': P('M5.5 11c0-2-2-3-2-5.5c0-2.5 2-4 4.5-4s4.5 1.5 4.5 4c0 2.5-2 3.5-2 5.5z') + P('M6 13h4M6.8 14.8h2.4') + P('M8 4.5v3'),
    'new_star': P('M8 1.5l1.8 4.2l4.5 0.4l-3.4 3l1 4.4l-3.9-2.4l-3.9 2.4l1-4.4l-3.4-3l4.5-0.4z'),
    'room': P('M1.5 2.5h13v11h-13z') + P('M1.5 5.5h13M6 5.5v8'),
    'startup': P('M1.5 2.5h13v11h-13z') + P('M4 6h8M4 9h5'),
    'export_box': P('M1.5 6.5v7h13v-7') + P('M8 10.5v-9M5 4.5l3-3l3 3'),
    'shortcut': P('M1.5 4.5h13v8h-13z') + P('M3.5 7h1M6 7h1M8.5 7h1M11 7h1.5M4.5 10h7'),
    'pdf': P('M3.5 1.5h6l3 3v10h-9z') + text('P', 6.5, 7),
    'camera_track': P('M1.5 5h8v5.5h-8z') + P('M9.5 7l3-1.5v4.5l-3-1.5') + P('M2 14c3-2 8-2 12-1', width=1),
    'lipsync': P('M1.5 8c2-3.5 4-3.5 6.5-2c2.5-1.5 4.5-1.5 6.5 2c-2 3.5-11 3.5-13 0z') + P('M1.5 8h13'),
    'matchlines': P('M2 13.5c3-4 4-8 3-12') + P('M6.5 13.5c3-4 4-8 3-12', color=BLUE) + P('M11 13.5c3-4 4-8 3-12'),
    'ink': P('M3 13l7-7') + P('M10 6l2-2l1.5 1.5l-2 2z') + P('M2 14.5h12'),
    'output': P('M1.5 3.5h10v9h-10z') + P('M11.5 8h3M12.5 6l2 2l-2 2'),
    'holds': P('M3.5 1.5h9v13h-9z') + P('M3.5 5h9') + P('M8 6.5v6M6.5 11l1.5 1.5l1.5-1.5'),
    'resequence': P('M3 3.5h10M3 8h7M3 12.5h4') + P('M13 7v6.5M11.5 12l1.5 1.5l1.5-1.5'),
    'random': P('M1.5 4.5h3c4 0 4 7 8 7h2M1.5 11.5h3c4 0 4-7 8-7h2') + P('M12.5 2.5l2 2l-2 2M12.5 9.5l2 2l-2 2'),
    'reverse': P('M14 5h-11M5.5 2.5l-2.5 2.5l2.5 2.5') + P('M2 11h11M10.5 8.5l2.5 2.5l-2.5 2.5'),
    'swing': P('M2 12c2-9 10-9 12 0') + P('M11.5 11l2.5 1.5l1-2.5'),
    'roll': P('M3.5 1.5h9v13h-9z') + P('M3.5 5h9M3.5 8.5h9M3.5 12h9'),
    'stretch': P('M1.5 5.5h4v5h-4zM10.5 5.5h4v5h-4z') + P('M5.5 8h5M8.5 6.5l1.5 1.5l-1.5 1.5'),
    'blank': P('M3.5 1.5h9v13h-9z', width=1).replace('/>', ' stroke-dasharray="2 1.5"/>'),
    'duplicate': P('M1.5 4.5h8v10h-8z') + P('M5.5 1.5h8v10'),
    'renumber': P('M2.5 2.5h11v11h-11z') + text('12', 4, 5.5),
    'clone': P('M1.5 1.5h7v7h-7z') + P('M7.5 7.5h7v7h-7z', fill=INK),
    'substitution': P('M3.5 2.5h6v8h-6z') + P('M9.5 5.5h3v8h-6v-3'),
    'inbetween': P('M1.5 12.5h3M11.5 3.5h3') + P('M4.5 12.5c3 0 4-9 7-9'),
    'loopframes': P('M3.5 1.5h9v13h-9z') + P('M3.5 5h9M3.5 8.5h9') + P('M14.5 10a3 3 0 0 1-3 3'),
    'lighttable': P('M1.5 9.5h13v4h-13z') + P('M4 7l-1.5-2M8 6.5v-3M12 7l1.5-2'),
    'ontop': P('M2.5 6.5h8v8h-8z') + P('M5.5 1.5h8v8h-8z', fill=INK),
    'symmetry': P('M8 1v14', width=1).replace('/>', ' stroke-dasharray="1.5 1.5"/>') + P('M6 3.5l-4 4.5l4 4.5z') + P('M10 3.5l4 4.5l-4 4.5z'),
    'perspective': P('M1.5 13.5l6.5-8l6.5 8') + P('M1.5 13.5h13M4.8 9.5h6.4M8 5.5v8'),
    'guide': P('M1.5 5.5h13M1.5 10.5h13M5.5 1.5v13M10.5 1.5v13', width=1).replace('/>', ' stroke-dasharray="2 1.5"/>'),
    'ruler': P('M1.5 5.5h13v5h-13z') + P('M4 5.5v2M6.5 5.5v3M9 5.5v2M11.5 5.5v3'),
    'table': P('M1.5 5.5h13v3h-13z') + P('M3 8.5v6M13 8.5v6'),
    'bbox': P('M3.5 3.5h9v9h-9z', width=1).replace('/>', ' stroke-dasharray="2 1.5"/>') + P('M2 2h3v3h-3zM11 2h3v3h-3zM2 11h3v3h-3zM11 11h3v3h-3z', fill=INK),
    'safearea': P('M1.5 2.5h13v11h-13z') + P('M4 5h8v6h-8z', width=1).replace('/>', ' stroke-dasharray="1.5 1.2"/>'),
    'colorcard': P('M1.5 2.5h13v11h-13z') + P('M4 5h8v6h-8z', fill=INK),
    'check': P('M2.5 2.5h11v11h-11z') + P('M5 8l2 2l4-4'),
    'level_strip': P('M4.5 1.5h7v13h-7z') + P('M4.5 5.5h7M4.5 10h7'),
    'touch': P('M6 8v-5c0-1.3 2-1.3 2 0v4l4 0.8c1.2 0.3 1.6 1 1.4 2.2l-0.8 4.5h-5.6l-3.5-4c-0.8-1 0.4-2.2 1.4-1.5z'),
    'onion': P('M8 1.5c0 3 5 4.5 5 8.5a5 5 0 0 1-10 0c0-4 5-5.5 5-8.5z') + P('M8 6c0 2 2.5 3 2.5 5'),
    'zero_thick': P('M2 12c3-8 8-8 12-8', width=0.5) + P('M1.5 4.5h4', color=BLUE),
    'autocreate': P('M3.5 1.5h9v13h-9z') + P('M8 5v6M5 8h6', color=BLUE),
    'hold': P('M3.5 1.5h9v13h-9z') + P('M8 3.5v9'),
    'stretch_frame': P('M3.5 1.5h9v6h-9z') + P('M8 8.5v5M6.5 12l1.5 1.5l1.5-1.5'),
    'implicit': P('M3.5 1.5h9v5h-9z') + P('M8 8v1.5M8 11v1.5M8 14v0.5'),
    'sub_nav': P('M1.5 6h4l1 2l-1 2h-4zM7 6h4l1 2l-1 2h-4z') + P('M12.5 6h2v4h-2'),
    'view_file': P('M3.5 1.5h6l3 3v10h-9z') + '<circle cx="8" cy="9" r="2" stroke="%s" fill="none"/>' % INK,
    'keydown': P('M8 1.5l3.5 4l-3.5 4l-3.5-4z') + P('M8 11v3.5M6.5 13l1.5 1.5l1.5-1.5'),
    'keyup': P('M8 6.5l3.5 4l-3.5 4l-3.5-4z') + P('M8 5v-3.5M6.5 3l1.5-1.5l1.5 1.5'),
    'numbers': text('123', 2.5, 5.5),
    'assets': P('M1.5 7.5h13v7h-13z') + P('M3.5 7.5v-3h4v3M8.5 7.5v-5h4v5'),
    'separate': P('M2 4.5a3 3 0 1 0 6 0a3 3 0 1 0-6 0z', color=RED) + P('M8 4.5a3 3 0 1 0 6 0a3 3 0 1 0-6 0z', color=GREEN) + P('M5 11a3 3 0 1 0 6 0a3 3 0 1 0-6 0z', color=BLUE),
    'gizmo': P('M8 1.8c4 0 6.4 2.6 6.2 5.6c-0.2 2.2-2.6 2-3.6 2.6c-1.2 0.8 0.4 2.6-1 3.6c-1.8 1.2-7.9 0.6-7.9-5.6c0-3.6 2.8-6.2 6.3-6.2z') + P('M5 9.5l5-5'),
    'cp_linear': P('M2 13l6-10l6 10') + P('M7 2h2v2h-2z', fill=INK),
    'cp_curve': P('M2 13c2-13 10-13 12 0') + P('M7 2.3h2v2h-2z', fill=INK),
    'fill_mode': P('M3 8l5-5l5 5l-5 5z'),
    'areas': P('M2.5 2.5h11v11h-11z', fill=INK),
    'lines': P('M2.5 2.5h11v11h-11z'),
    'lines_areas': P('M2.5 2.5h11v11h-11z') + P('M5 5h6v6h-6z', fill=INK),
    'smimages': P('M2.5 2.5h9v9h-9z') + P('M4.5 4.5h9v9h-9z') + '<circle cx="9" cy="9" r="2" stroke="%s" fill="none"/>' % INK,
    'reset': P('M3 8a5 5 0 1 0 1.5-3.5') + P('M2.5 2v3h3'),
    'fit': P('M1.5 5v-3.5h3.5M11 1.5h3.5v3.5M14.5 11v3.5h-3.5M5 14.5h-3.5v-3.5') + P('M5 5h6v6h-6z'),
    'actual': text('1', 3, 5.5) + P('M7.5 7h1v1h-1zM7.5 10h1v1h-1z', fill=INK) + text('1', 9.5, 5.5),
    'flip_h': P('M8 1v14', width=1).replace('/>', ' stroke-dasharray="1.5 1.5"/>') + P('M6 4l-4 4l4 4z') + P('M10 4l4 4l-4 4z', fill=INK),
    'flip_v': P('M1 8h14', width=1).replace('/>', ' stroke-dasharray="1.5 1.5"/>') + P('M4 6l4-4l4 4z') + P('M4 10l4 4l4-4z', fill=INK),
    'rotate_view': P('M13 8a5 5 0 1 1-1.5-3.5') + P('M13.5 2v3h-3'),
    'zoom100': '<circle cx="6.5" cy="6.5" r="4.5" stroke="%s" fill="none"/>' % INK + P('M10 10l4.5 4.5') + text('1', 5, 4, scale=0.8),
    'autofill': P('M3 8l5-5l5 5l-5 5z') + P('M6 8h4M8 6v4', color=BLUE),
    'pickscreen': P('M1.5 2.5h13v9h-13z') + P('M8 13l3-5l1 2l2-1z', fill=INK),
    'global_key': '<circle cx="8" cy="8" r="6.5" stroke="%s" fill="none"/>' % INK + P('M8 4.5l3 3.5l-3 3.5l-3-3.5z', fill=INK),
    'edit': P('M8 1.5v13M1.5 8h13') + P('M6 3.5l2-2l2 2M6 12.5l2 2l2-2M3.5 6l-2 2l2 2M12.5 6l2 2l-2 2'),
    'sel_rect': P('M2.5 3.5h11v9h-11z', width=1).replace('/>', ' stroke-dasharray="2 1.5"/>'),
    'sel_free': P('M3 4c3-3 10-2 10 3s-6 6-9 4s-4-4-1-7z', width=1).replace('/>', ' stroke-dasharray="2 1.5"/>'),
    'sel_poly': P('M2.5 12.5l2-10l7 3l2.5 7z', width=1).replace('/>', ' stroke-dasharray="2 1.5"/>'),
    'sel_pickfree': P('M3 4c3-3 10-2 10 3s-6 6-9 4s-4-4-1-7z', width=1).replace('/>', ' stroke-dasharray="2 1.5"/>') + P('M7.5 7.5l3 6l0.8-2.2l2.2-0.8z', fill=INK),
    'segment': P('M2 12c3-8 9-8 12-8') + P('M6.5 5.5l3 3M9.5 5.5l-3 3', color=RED),
    'tape_ee': P('M2 4h4M10 12h4') + P('M6 4c2 0 2 8 4 8', color=BLUE),
    'tape_el': P('M2 4h4M14 2v12') + P('M6 4c3 0 5 4 8 4', color=BLUE),
    'tape_ll': P('M2 2v12M14 2v12') + P('M2 8h12', color=BLUE),
    'rect_shape': P('M2.5 3.5h11v9h-11z'),
    'circle_shape': '<circle cx="8" cy="8" r="5.5" stroke="%s" fill="none"/>' % INK,
    'ellipse_shape': '<ellipse cx="8" cy="8" rx="6.5" ry="4" stroke="%s" fill="none"/>' % INK,
    'line_shape': P('M2.5 13.5l11-11'),
    'polyline_shape': P('M2 13l3-9l4 6l5-8'),
    'arc_shape': P('M2.5 13c0-6 4-10 11-10'),
    'multiarc_shape': P('M1.5 12c1-6 5-6 6 0c1-6 5-6 7 0'),
    'polygon_shape': P('M8 1.5l6.2 4.5l-2.4 7.5h-7.6l-2.4-7.5z'),
    'position': P('M8 1.5v13M1.5 8h13') + P('M6 3.5l2-2l2 2M6 12.5l2 2l2-2M3.5 6l-2 2l2 2M12.5 6l2 2l-2 2'),
    'rotation': P('M13 8a5 5 0 1 1-1.5-3.5') + P('M13.5 2v3h-3') + P('M7.5 7.5h1v1h-1z', fill=INK),
    'scale': P('M1.5 6.5h8v8h-8z') + P('M8 8l6.5-6.5M10.5 1.5h4v4'),
    'shear': P('M4.5 3.5h10l-3 9h-10z'),
    'center': '<circle cx="8" cy="8" r="3" stroke="%s" fill="none"/>' % INK + P('M8 1.5v4M8 10.5v4M1.5 8h4M10.5 8h4'),
    'all': P('M8 1.5v13M1.5 8h13') + '<circle cx="8" cy="8" r="4" stroke="%s" fill="none"/>' % INK,
    'more': P('M3 6l3 2l-3 2M8 6l3 2l-3 2'),
    'folder_project': P('M1.5 3.5h4.5l1.5 1.5h6.5v8.5h-12.5z') + P('M6 8h4v3h-4z', fill=INK),
}

# Corner badges, drawn in the square from (8, 8) to (16, 16).
BADGES = {
    'add': P('M12 9v6M9 12h6', BLUE, width=1.6),
    'remove': P('M9 12h6', RED, width=1.6),
    'x': P('M9.5 9.5l5 5M14.5 9.5l-5 5', RED, width=1.5),
    'in': P('M12 8.5v6M9.5 12l2.5 2.5l2.5-2.5', GREEN, width=1.4),
    'out': P('M12 15v-6M9.5 11.5l2.5-2.5l2.5 2.5', ORANGE, width=1.4),
    'save': P('M9.5 9.5h4.5l1 1v4.5h-5.5z', ORANGE, width=1.2),
    'saveas': P('M9.5 9.5h4.5l1 1v4.5h-5.5z', ORANGE, width=1.2) + P('M11 13h3', ORANGE, width=1),
    'gear': '<circle cx="12.2" cy="12.2" r="2.3" stroke="%s" fill="none" stroke-width="1.2"/>' % BLUE
    + P('M12.2 8.8v1M12.2 14.6v1M8.8 12.2h1M14.6 12.2h1', BLUE, width=1.2),
    'check': P('M9 12.5l2 2l4-4.5', GREEN, width=1.5),
    'cycle': P('M14.8 12a2.8 2.8 0 1 1-0.9-2.1', BLUE, width=1.2) + P('M14.5 8.7v1.8h-1.8', BLUE, width=1.2),
    'play': P('M10 9.5l5 3l-5 3z', GREEN, fill=GREEN, width=1),
    'right': P('M9 12.5h6M12.5 10l2.5 2.5l-2.5 2.5', BLUE, width=1.4),
    'left': P('M15 12.5h-6M11.5 10l-2.5 2.5l2.5 2.5', BLUE, width=1.4),
    'up': P('M12 15v-6M9.5 11.5l2.5-2.5l2.5 2.5', BLUE, width=1.4),
    'down': P('M12 9v6M9.5 12.5l2.5 2.5l2.5-2.5', BLUE, width=1.4),
    'eye': P('M8.8 12.5c2-3 4.5-3 6.5 0c-2 3-4.5 3-6.5 0z', BLUE, width=1.1)
    + '<circle cx="12" cy="12.5" r="0.9" fill="%s"/>' % BLUE,
    'star': P('M12 8.8l1 2.2l2.4 0.3l-1.8 1.6l0.5 2.4l-2.1-1.2l-2.1 1.2l0.5-2.4l-1.8-1.6l2.4-0.3z', ORANGE, fill=ORANGE, width=0.8),
    'info': P('M12 11.5v3.5', BLUE, width=1.4) + P('M11.4 9h1.2v1.2h-1.2z', BLUE, fill=BLUE, width=0.5),
    'fast': P('M9 9.5l3 3l-3 3M12 9.5l3 3l-3 3', ORANGE, width=1.3),
    'link': P('M10 14l4-4', BLUE, width=1.2) + P('M9.2 12.6l-0.6 0.6a1.6 1.6 0 0 0 2.2 2.2l0.6-0.6M14.8 11.4l0.6-0.6a1.6 1.6 0 0 0-2.2-2.2l-0.6 0.6', BLUE, width=1.2),
    'pencil': P('M9 15l0.5-2l4-4l1.5 1.5l-4 4z', BLUE, width=1.1),
    'group': P('M9 9h4v4h-4zM11 11h4v4h-4z', BLUE, width=1.1),
    'folder': P('M8.8 10h2.4l0.8 0.9h3.2v4.3h-6.4z', BLUE, width=1.1),
    'key': P('M12 9l3 3.3l-3 3.3l-3-3.3z', ORANGE, fill=ORANGE, width=0.8),
    'stop': P('M9.5 9.5h5v5h-5z', RED, fill=RED, width=0.8),
    'vector': P('M9 15c1-4 4-5 6-6', BLUE, width=1.3),
    'raster': P('M9 9h6v6h-6z', BLUE, width=1) + P('M12 9v6M9 12h6', BLUE, width=0.8),
    'text': P('M9 10h6M12 10v5', BLUE, width=1.3),
    'clock': '<circle cx="12" cy="12" r="3" stroke="%s" fill="none" stroke-width="1.1"/>' % BLUE + P('M12 10.3v1.9l1.2 0.8', BLUE, width=1.1),
}

# Rules: the first pattern that matches a name gives its motif and corner.
# A corner in quotes is a code written in the stroke font.
RULES = [
    (r'^new_scene$', 'scene', 'add'), (r'^load_scene$', 'scene', 'in'),
    (r'^save_scene$', 'scene', 'save'), (r'^saveas_scene$', 'scene', 'saveas'),
    (r'^save_scene_version$', 'scene', '"V+"'), (r'^saveall$', 'floppy', '"AL"'),
    (r'^save$', 'floppy', None), (r'^saveas$', 'floppy', 'add'), (r'^load$', 'floppy', 'in'),
    (r'^opacitycheck$', 'check', '"OC"'), (r'^settings_reset$', 'gear', 'cycle'),
    (r'^revert_scene$', 'scene', 'cycle'), (r'^load_folder$', 'folder', 'in'),
    (r'^load_sub_scene_file$', 'scene', '"SB"'), (r'^clear_recent_image$', 'clock', '"IM"'), (r'^clear_recent_level$', 'clock', '"LV"'),
    (r'^clear_recent_project$', 'clock', '"PR"'), (r'^clear_recent_scene$', 'clock', '"SC"'),
    (r'^convert_file_with_input$', 'page', 'cycle'), (r'^convert_kvx_in_folder$', 'folder', '"CV"'),
    (r'^load_color_model$', 'colormodel', 'in'), (r'^import_lip_sync$', 'lipsync', 'in'),
    (r'^new_project$', 'project', 'add'), (r'^load_project$', 'project', 'in'),
    (r'^project_settings$', 'project', 'gear'), (r'^save_default_settings$', 'scene', 'star'),
    (r'^sound_track$', 'sound', 'out'), (r'^preferences$', 'gear', None),
    (r'^shortcuts$', 'shortcut', None), (r'^print_xsheet$', 'printer', '"X"'),
    (r'^print$', 'printer', None), (r'^export_xsheet_pdf$', 'pdf', 'out'),
    (r'^export_xdts$', 'grid', 'out'), (r'^export_oca$', 'group', 'out'),
    (r'^import_oca$', 'group', 'in'), (r'^export_tvp_json$', 'script', 'out'),
    (r'^run_script$', 'script', 'play'), (r'^open_script_console$', 'script', None),
    (r'^quit$', 'power', None), (r'^clear_cache_folder$', 'cache', 'x'),
    (r'^export_current_scene$', 'scene', 'out'), (r'^export_camera_track$', 'camera_track', 'out'),
    (r'^select_all$', 'selection', 'add'), (r'^invert_selection$', 'selection', 'cycle'),
    (r'^paste_below$', 'cells', 'down'), (r'^paste_duplicate$', 'duplicate', 'in'),
    (r'^paste_into$', 'cells', 'in'), (r'^delete$', 'cells', 'x'), (r'^insert$', 'cells', 'add'),
    (r'^insert_below$', 'cells', '"+B"'), (r'^group$', 'group', None),
    (r'^ungroup$', 'group', 'x'), (r'^enter_group$', 'group', 'right'),
    (r'^exit_group$', 'group', 'left'), (r'^send_back$', 'stack', '"BK"'),
    (r'^send_backward$', 'stack', 'down'), (r'^bring_forward$', 'stack', 'up'),
    (r'^bring_to_front$', 'stack', '"FR"'), (r'^clear_frames$', 'cells', 'remove'),
    (r'^remove_cells$', 'cells', '"RC"'),
    (r'^align_(left|right|top|bottom|center_horizontal|center_vertical)$', 'align', None),
    (r'^distribute_(horizontal|vertical)$', 'distribute', None),
    (r'^cleanup_settings$', 'cleanup', 'gear'), (r'^cleanup_preview$', 'cleanup', 'eye'),
    (r'^camera_test$', 'camera', 'check'), (r'^opacity_check$', 'check', '"OP"'),
    (r'^cleanup$', 'cleanup', None), (r'^new_level$', 'level', 'add'),
    (r'^new_vector_level$', 'vector', 'add'), (r'^new_smart_raster_level$', 'smart', 'add'),
    (r'^new_raster_level$', 'raster', 'add'), (r'^load_level$', 'level', 'in'),
    (r'^save_level$', 'level', 'save'), (r'^save_all_levels$', 'level', '"AL"'),
    (r'^save_level_as$', 'level', 'saveas'), (r'^export_level$', 'level', 'out'),
    (r'^remove_endpoints$', 'vector', 'x'), (r'^add_frames$', 'frame', 'add'),
    (r'^renumber$', 'renumber', None), (r'^replace_level$', 'level', 'cycle'),
    (r'^revert_to_cleaned_up$', 'cleanup', 'cycle'), (r'^reload$', 'level', '"RL"'),
    (r'^expose_in_scene$', 'level', 'eye'), (r'^display_in_level_strip$', 'level_strip', 'eye'),
    (r'^level_settings$', 'level', 'gear'), (r'^adjust_levels$', 'graph', '"LV"'),
    (r'^adjust_thickness$', 'vector', '"TH"'), (r'^antialias$', 'raster', '"AA"'),
    (r'^binarize$', 'raster', '"BW"'), (r'^brightness_and_contrast$', 'raster', '"BC"'),
    (r'^color_fade$', 'raster', '"CF"'), (r'^canvas_size$', 'fit', '"CS"'),
    (r'^file_info$', 'page', 'info'), (r'^remove_unused$', 'level', 'x'),
    (r'^replace_parent_directory$', 'folder', 'cycle'), (r'^new_note_level$', 'note', 'add'),
    (r'^convert_to_vectors$', 'raster', 'vector'), (r'^convert_to_smart_raster$', 'vector', 'raster'),
    (r'^convert_vector_to_vector$', 'vector', 'vector'), (r'^tracking$', 'motionpath', '"TR"'),
    (r'^new_spline$', 'motionpath', 'add'), (r'^new_folder$', 'folder', 'add'),
    (r'^scene_settings$', 'scene', 'gear'), (r'^camera_settings$', 'camera', 'gear'),
    (r'^open_child$', 'scene', 'right'), (r'^close_child$', 'scene', 'left'),
    (r'^explode_child$', 'scene', '"EX"'), (r'^collapse$', 'columns', 'group'),
    (r'^toggle_edit_in_place$', 'scene', 'pencil'), (r'^save_subxsheet_as$', 'scene', '"S+"'),
    (r'^clone_child$', 'clone', '"SB"'), (r'^apply_match_lines$', 'matchlines', 'add'),
    (r'^merge_smart_raster$', 'smart', 'group'), (r'^delete_match_lines$', 'matchlines', 'x'),
    (r'^delete_ink$', 'ink', 'x'), (r'^merge_columns$', 'columns', '"M"'),
    (r'^new_output_fx$', 'output', 'add'), (r'^insert_scene_frame$', 'frame', '"+F"'),
    (r'^remove_scene_frame$', 'frame', 'remove'), (r'^insert_global_keyframe$', 'keys', 'add'),
    (r'^remove_global_keyframe$', 'keys', 'remove'), (r'^set_global_stopframe$', 'keys', 'stop'),
    (r'^remove_global_stopframe$', 'keys', 'x'), (r'^remove_empty_columns$', 'columns', 'x'),
    (r'^convert_to_implicit_holds$', 'implicit', 'cycle'), (r'^convert_to_explicit_holds$', 'holds', 'cycle'),
    (r'^lip_sync$', 'lipsync', None), (r'^resequence$', 'resequence', None),
    (r'^set_start_marker$', 'marker', 'right'), (r'^set_stop_marker$', 'marker', 'left'),
    (r'^clear_markers$', 'marker', 'x'), (r'^set_auto_markers$', 'marker', '"A"'),
    (r'^markers_to_current_frame$', 'marker', 'key'), (r'^markers_to_selection$', 'marker', 'group'),
    (r'^toggle_tagged_frame$', 'tag', None), (r'^next_tagged_frame$', 'tag', 'right'),
    (r'^prev_tagged_frame$', 'tag', 'left'), (r'^edit_tagged_frame$', 'tag', 'pencil'),
    (r'^clear_tags$', 'tag', 'x'), (r'^merge_frames$', 'cells', 'group'),
    (r'^reverse$', 'reverse', None), (r'^swing$', 'swing', None), (r'^random$', 'random', None),
    (r'^autoexpose$', 'cells', '"A"'), (r'^repeat$', 'loop', '"R"'),
    (r'^reset_step$', 'step', 'cycle'), (r'^increase_step$', 'step', 'add'),
    (r'^decrease_step$', 'step', 'remove'), (r'^step(\d)$', 'step', None),
    (r'^each(\d)$', 'roll', None), (r'^rollup$', 'roll', 'up'), (r'^rolldown$', 'roll', 'down'),
    (r'^time_stretch$', 'stretch', None), (r'^create_blank_drawing$', 'blank', 'add'),
    (r'^stop_frame_hold$', 'hold', 'stop'), (r'^duplicate$', 'duplicate', None),
    (r'^autorenumber$', 'renumber', '"A"'), (r'^clone_level$', 'clone', None),
    (r'^drawing_sub_forward$', 'substitution', 'right'),
    (r'^drawing_sub_backward$', 'substitution', 'left'),
    (r'^drawing_sub_group_forward$', 'substitution', '"SF"'),
    (r'^drawing_sub_group_backward$', 'substitution', '"SB"'),
    (r'^reframe(\d)$', 'cell', None), (r'^reframe_with_empty_inbetweens$', 'cell', 'blank'),
    (r'^auto_input_cell_number$', 'numbers', 'pencil'), (r'^fill_empty_cell$', 'blank', 'in'),
    (r'^inbetween_linear$', 'inbetween', '"L"'), (r'^inbetween_ease_in$', 'inbetween', '"EI"'),
    (r'^inbetween_ease_out$', 'inbetween', '"EO"'), (r'^inbetween_ease_in_out$', 'inbetween', '"IO"'),
    (r'^loop_frames$', 'loopframes', 'add'), (r'^remove_frame_loop$', 'loopframes', 'x'),
    (r'^link$', 'link', None), (r'^play$', 'play', None), (r'^short_play$', 'play', 'clock'),
    (r'^loop$', 'loop', None), (r'^ping_pong$', 'pingpong', None), (r'^pause$', 'pause', None),
    (r'^stop$', 'stop', None),
    (r'^first_frame$', 'first', None), (r'^last_frame$', 'last', None),
    (r'^prev_frame$', 'prev', None), (r'^next_frame$', 'next', None),
    (r'^next_drawing$', 'level', 'right'), (r'^prev_drawing$', 'level', 'left'),
    (r'^next_step$', 'step', 'right'), (r'^prev_step$', 'step', 'left'),
    (r'^next_keyframe$', 'key', 'right'), (r'^prev_keyframe$', 'key', 'left'),
    (r'^toggle_blank_frames$', 'blank', 'cycle'), (r'^inbetween_flip$', 'flipbook', 'cycle'),
    (r'^output_settings$', 'output', 'gear'), (r'^preview_settings$', 'render', 'gear'),
    (r'^render$', 'render', None), (r'^fast_render$', 'render', 'fast'),
    (r'^preview$', 'render', 'eye'), (r'^save_previewed_frames$', 'render', 'save'),
    (r'^toggle_viewer_preview$', 'viewer', 'play'), (r'^toggle_viewer_sub_camera_preview$', 'viewer', 'camera'),
    (r'^save_and_render$', 'render', 'save_play'),
    (r'^view_camera$', 'camera', 'eye'), (r'^view_table$', 'table', None),
    (r'^show_symmetry_guide$', 'symmetry', 'eye'), (r'^show_perspective_grids$', 'perspective', 'eye'),
    (r'^field_guide$', 'grid', None), (r'^view_bbox$', 'bbox', None), (r'^safe_area$', 'safearea', None),
    (r'^view_colorcard$', 'colorcard', None), (r'^view_guide$', 'guide', None),
    (r'^view_ruler$', 'ruler', None), (r'^transparency_check$', 'check', '"TC"'),
    (r'^ink_check$', 'check', '"IC"'), (r'^ink1_check$', 'check', '"I1"'),
    (r'^paint_check$', 'check', '"PC"'), (r'^inks_only$', 'check', '"IO"'),
    (r'^fill_check$', 'check', '"FC"'), (r'^black_bg_check$', 'check', '"BG"'),
    (r'^gap_check$', 'check', '"GC"'), (r'^shift_trace$', 'shift', None),
    (r'^edit_shift$', 'shift', 'pencil'), (r'^no_shift$', 'shift', 'x'),
    (r'^show_shift_origin$', 'shift', 'eye'), (r'^reset_shift$', 'shift', 'cycle'),
    (r'^vector_guided_drawing$', 'guided', None), (r'^rasterize_vectors$', 'vector', 'eye'),
    (r'^toggle_light_table$', 'lighttable', None), (r'^current_drawing_on_top$', 'ontop', None),
    (r'^open_file_browser$', 'folder', 'eye'), (r'^open_preproduction_board$', 'tasks', '"PB"'),
    (r'^open_flipbook$', 'flipbook', None), (r'^open_function_editor$', 'graph', None),
    (r'^open_level_strip$', 'level_strip', None), (r'^open_palette$', 'palette', None),
    (r'^open_tasks$', 'tasks', None), (r'^open_batch_servers$', 'servers', None),
    (r'^open_message_center$', 'message', None), (r'^open_color_model$', 'colormodel', None),
    (r'^open_studio_palette$', 'studiopalette', None), (r'^open_schematic$', 'schematic', None),
    (r'^fx_browser$', 'fx', 'folder'), (r'^fx_editor$', 'fx', 'pencil'),
    (r'^open_cleanup_settings$', 'cleanup', 'info'), (r'^open_scene_cast$', 'scene', 'folder'),
    (r'^open_style_control$', 'style', None), (r'^open_toolbar$', 'toolbar', None),
    (r'^open_tool_option_bar$', 'toolbar_h', None), (r'^open_command_toolbar$', 'toolbar_h', 'play'),
    (r'^open_stop_motion_panel$', 'stopmotion', None), (r'^open_viewer$', 'viewer', None),
    (r'^open_xsheet$', 'cells', None), (r'^open_timeline_view$', 'timeline', None),
    (r'^live_view_images$', 'timeline', 'camera'),
    (r'^open_combo_viewer$', 'combo', None), (r'^open_history_panel$', 'history', None),
    (r'^audio_recording$', 'mic', None), (r'^reset_room_layout$', 'room', 'cycle'),
    (r'^maximize_panel$', 'maximize', None), (r'^full_screen_window$', 'fullscreen', None),
    (r'^startup_popup$', 'startup', None), (r'^open_guided_drawing_controls$', 'guided', 'gear'),
    (r'^open_alignment_panel$', 'align', 'gear'), (r'^custom_panel_editor$', 'panel', 'pencil'),
    (r'^open_locator$', 'locator', None), (r'^open_export$', 'export_box', None),
    (r'^open_motion_path_panel$', 'motionpath', None), (r'^open_online_manual$', 'help', None),
    (r'^open_tips$', 'tips', None), (r'^open_whats_new$', 'new_star', None),
    (r'^open_community_forum$', 'forum', None), (r'^open_report_a_bug$', 'bug', None),
    (r'^open_viewer_event_log$', 'log', 'eye'), (r'^open_gphoto_event_log$', 'log', 'camera'),
    (r'^open_vector_inspector_panel$', 'vector', 'info'),
    (r'^open_crash_report_folder$', 'folder', 'bug'), (r'^about$', 'info', None),
    # Context, viewer and tool-mode icons.
    (r'^paste$', 'cells', 'in_paste'), (r'^paste_color$', 'palette', 'in'),
    (r'^paste_name$', 'palette', 'text'), (r'^paste_color_and_name$', 'palette', '"CN"'),
    (r'^paste_numbers$', 'numbers', 'in'), (r'^view_file$', 'view_file', None),
    (r'^toggle_sub_nav$', 'sub_nav', None), (r'^set_key$', 'key', None),
    (r'^shift_keys_down$', 'keydown', None), (r'^shift_keys_up$', 'keyup', None),
    (r'^show_folder_contents$', 'folder', 'info'), (r'^convert$', 'page', '"CV"'),
    (r'^collect_assets$', 'assets', None), (r'^export_scene$', 'scene', '"EP"'),
    (r'^remove_level$', 'level', 'remove'), (r'^cleanup_add$', 'cleanup', 'add'),
    (r'^fold_column$', 'column', 'left'), (r'^separate_colors$', 'separate', None),
    (r'^palettegizmo$', 'gizmo', None), (r'^delete_unused_styles$', 'style', 'x'),
    (r'^set_linear_cp$', 'cp_linear', None), (r'^set_nonlinear_cp$', 'cp_curve', None),
    (r'^onionskin_toggle$', 'onion', None), (r'^zero_thick_lines$', 'zero_thick', None),
    (r'^auto_create$', 'autocreate', None), (r'^create_in_hold$', 'hold', 'add'),
    (r'^auto_stretch$', 'stretch_frame', None), (r'^implicit_hold$', 'implicit', None),
    (r'^touch$', 'touch', None), (r'^reset$', 'reset', None), (r'^fit_to_window$', 'fit', None),
    (r'^zoom_reset$', 'zoom100', None), (r'^rotate_reset$', 'rotate_view', 'cycle'),
    (r'^actual_pixel_size$', 'actual', None), (r'^fliphoriz$', 'flip_h', None),
    (r'^flipvert$', 'flip_v', None), (r'^export_smimages$', 'smimages', 'out'),
    (r'^edit_position$', 'position', None), (r'^edit_rotation$', 'rotation', None),
    (r'^edit_scale$', 'scale', None), (r'^edit_shear$', 'shear', None),
    (r'^edit_center$', 'center', None), (r'^edit_all$', 'all', None),
    (r'^selection_rectangular$', 'sel_rect', None), (r'^selection_freehand$', 'sel_free', None),
    (r'^selection_polyline$', 'sel_poly', None),
    (r'^geometric_(rectangle|circle|ellipse|line|polyline|arc|multiarc|polygon)$', None, None),
    (r'^paintbrush_mode_areas$', 'areas', 'pencil'), (r'^paintbrush_mode_lines$', 'lines', 'pencil'),
    (r'^paintbrush_mode_lines_areas$', 'lines_areas', 'pencil'),
    (r'^fill_normal$', 'fill_mode', None), (r'^fill_rectangular$', 'sel_rect', 'fill'),
    (r'^fill_freehand$', 'sel_free', 'fill'), (r'^fill_polyline$', 'sel_poly', 'fill'),
    (r'^fill_freepick$', 'sel_pickfree', 'fill'), (r'^tape_normal$', 'tape_ee', 'tape'),
    (r'^tape_rectangular$', 'sel_rect', 'tape'), (r'^tape_end_to_end$', 'tape_ee', None),
    (r'^tape_end_to_line$', 'tape_el', None), (r'^tape_line_to_line$', 'tape_ll', None),
    (r'^stylepicker_areas$', 'areas', 'picker'), (r'^stylepicker_lines$', 'lines', 'picker'),
    (r'^stylepicker_lines_areas$', 'lines_areas', 'picker'), (r'^global_key$', 'global_key', None),
    (r'^mode_areas$', 'areas', None), (r'^mode_lines$', 'lines', None),
    (r'^mode_areas_lines$', 'lines_areas', None), (r'^type_normal$', 'fill_mode', 'dot'),
    (r'^type_rectangular$', 'sel_rect', 'dot'), (r'^type_lasso$', 'sel_free', 'dot'),
    (r'^type_polyline$', 'sel_poly', 'dot'), (r'^type_pickerlasso$', 'sel_pickfree', 'dot'),
    (r'^type_erase_segment$', 'segment', None), (r'^pickscreen$', 'pickscreen', None),
    (r'^toggle_autofill$', 'autofill', None), (r'^more$', 'more', None),
    (r'^folder_project$', 'folder_project', None),
]

# Corners that only a few icons use.
BADGES['save_play'] = BADGES['save'] + P('M11.2 11l2.3 1.3l-2.3 1.3z', GREEN, fill=GREEN, width=0.6)
BADGES['in_paste'] = P('M10 9.5h4v5.5h-4z', GREEN, width=1.1) + P('M11 9.5v-0.8h2v0.8', GREEN, width=1)
BADGES['camera'] = P('M8.8 10.5h4.5v3.5h-4.5zM13.3 11.5l1.7-1v3.5l-1.7-1', BLUE, width=1)
BADGES['bug'] = P('M10.5 11c0-1.6 3-1.6 3 0v2c0 1.8-3 1.8-3 0z', RED, width=1) + P('M10.5 12h-1.3M13.5 12h1.3', RED, width=1)
BADGES['blank'] = P('M9.5 9.5h5v5h-5z', BLUE, width=1).replace('/>', ' stroke-dasharray="1.2 1"/>')
BADGES['fill'] = P('M9 12.5l3-3l3 3l-3 3z', BLUE, fill=BLUE, width=0.8)
BADGES['tape'] = P('M9.5 10.5h5v3h-5z', ORANGE, fill=ORANGE, width=0.6)
BADGES['picker'] = P('M9 15l4-4M12.5 9.5l2 2l1-1l-2-2z', BLUE, width=1.1)
BADGES['dot'] = '<circle cx="12.5" cy="12.5" r="1.8" fill="%s"/>' % BLUE

GEOMETRIC = {'rectangle': 'rect_shape', 'circle': 'circle_shape', 'ellipse': 'ellipse_shape',
             'line': 'line_shape', 'polyline': 'polyline_shape', 'arc': 'arc_shape',
             'multiarc': 'multiarc_shape', 'polygon': 'polygon_shape'}


def recipe(name):
    for pattern, motif, corner in RULES:
        m = re.match(pattern, name)
        if not m:
            continue
        if pattern.startswith('^geometric_'):
            return GEOMETRIC[m.group(1)], None
        if pattern.startswith('^align_') and motif == 'align' and corner is None:
            return 'align_' + m.group(1), None
        if pattern.startswith('^distribute_'):
            return 'distribute_' + m.group(1), None
        if motif in ('step', 'roll', 'cell') and corner is None and m.groups():
            return motif, '"%s"' % m.group(1)
        return motif, corner
    raise SystemExit('no rule for icon "%s"' % name)


def align_motif(kind):
    bars = {
        'left': P('M2.5 1.5v13') + P('M2.5 3.5h9v3h-9zM2.5 9.5h6v3h-6z'),
        'right': P('M13.5 1.5v13') + P('M4.5 3.5h9v3h-9zM7.5 9.5h6v3h-6z'),
        'top': P('M1.5 2.5h13') + P('M3.5 2.5v9h3v-9zM9.5 2.5v6h3v-6z'),
        'bottom': P('M1.5 13.5h13') + P('M3.5 13.5v-9h3v9zM9.5 13.5v-6h3v6z'),
        'center_horizontal': P('M8 1.5v13') + P('M3.5 3.5h9v3h-9zM5 9.5h6v3h-6z'),
        'center_vertical': P('M1.5 8h13') + P('M3.5 3.5h3v9h-3zM9.5 5h3v6h-3z'),
        'horizontal': P('M1.5 1.5v13M14.5 1.5v13') + P('M4 5h2.5v6h-2.5zM9.5 5h2.5v6h-2.5z'),
        'vertical': P('M1.5 1.5h13M1.5 14.5h13') + P('M5 4h6v2.5h-6zM5 9.5h6v2.5h-6z'),
    }
    return bars[kind]


def motif_svg(motif):
    if motif.startswith('align_'):
        return align_motif(motif[len('align_'):])
    if motif.startswith('distribute_'):
        return align_motif(motif[len('distribute_'):])
    return MOTIFS[motif]


def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
            '<g fill="none" stroke="%s" stroke-width="1.2" stroke-linecap="round" '
            'stroke-linejoin="round">%s</g></svg>\n' % (INK, body))


def build(name):
    motif, corner = recipe(name)
    body = motif_svg(motif)
    if corner is None:
        return svg(body)
    # The motif shrinks to the top-left to make room for the corner.
    shrunk = '<g transform="scale(0.72)" stroke-width="1.5">%s</g>' % body
    if corner.startswith('"'):
        code = corner.strip('"')
        width = 4 * len(code) - 1
        mark = text(code, 16 - width - 0.5, 10.2, BLUE)
    else:
        mark = BADGES[corner]
    return svg(shrunk + mark)


def main():
    os.makedirs(ICONS, exist_ok=True)
    drawn = sorted(f[:-4] for f in os.listdir(DRAWN) if f.endswith('.svg'))
    seen = {}
    for name in NAMES:
        if name in drawn:
            continue
        data = build(name)
        if data in seen:
            raise SystemExit('icons "%s" and "%s" look the same' % (seen[data], name))
        seen[data] = name
        with open(os.path.join(ICONS, name + '.svg'), 'w') as f:
            f.write(data)
    pictures = sorted(f for f in os.listdir(ROOT)
                      if f.endswith(('.svg', '.png')) and os.path.isfile(os.path.join(ROOT, f)))
    lines = ['<RCC>', '  <qresource prefix="/Resources">']
    for f in pictures:
        lines.append('    <file>%s</file>' % f)
    for name in sorted(set(NAMES) | set(drawn)):
        sub = 'icons/drawn' if name in drawn else 'icons'
        lines.append('    <file alias="%s.svg">%s/%s.svg</file>' % (name, sub, name))
    lines += ['  </qresource>', '</RCC>', '']
    with open(os.path.join(ROOT, 'resources.qrc'), 'w') as f:
        f.write('\n'.join(lines))
    print('%d generated, %d drawn, %d pictures' % (len(seen), len(drawn), len(pictures)))


if __name__ == '__main__':
    sys.exit(main())
