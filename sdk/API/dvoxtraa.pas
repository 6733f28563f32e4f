{
  dvoxtraa.pas - the Delphi API of the Voxtra 3D Engine (sample).

  Copyright (c) 1997-2002 Voxtra Software Inc.
  http://www.voxtra.example/

  Add this unit to your project's uses clause and copy Voxtra.DLL to your
  program's working folder or to the Windows system folder. Every function
  begins with "Voxtra_" and its second word names the group it belongs to.
  Handles of cameras, objects, groups, polygons, points, tracks, bitmaps and
  animations are DWORD values; 0 is never a valid handle.

  This sample lists each group's common functions. The full unit of your SDK
  lists them all.
}

unit dvoxtraa;

interface

uses
  Windows;

const
  VoxtraDLL = 'Voxtra.DLL';

  { Values for the mode argument of Voxtra_engine_load_world. }
  VOXTRA_VIEWER_MODE = 0; { objects move; the world itself stays as it is }
  VOXTRA_EDITOR_MODE = 1; { objects can be added and changed (see the Group API) }

  { Values returned by functions that can fail. }
  VOXTRA_OK = 1;
  VOXTRA_FAIL = 0;

type
  TVoxtraVector = array[0..2] of Double; { x, y, z }
  TVoxtraPlane = array[0..3] of Double;  { a, b, c, d of a*x + b*y + c*z + d = 0 }

{ ------------------------------------------------------------------------
  The Engine API: the world as a whole and how it is displayed.
  ------------------------------------------------------------------------ }

{ Loads a world file (.wld); returns VOXTRA_OK or VOXTRA_FAIL. }
function Voxtra_engine_load_world(world_file: PChar; bitmaps_folder: PChar; mode: Integer): Integer; cdecl; external VoxtraDLL;
{ Saves the current world, with every change made in editor mode. }
function Voxtra_engine_save_world(world_file: PChar): Integer; cdecl; external VoxtraDLL;
{ Renders what the camera sees and pastes the picture into the window. }
function Voxtra_engine_render(window_handle: HWND; camera_handle: DWORD): Integer; cdecl; external VoxtraDLL;
{ Thickens the fog and haze of the whole world by one step. }
procedure Voxtra_engine_increase_atmospheric_effect; cdecl; external VoxtraDLL;
{ Thins the fog and haze of the whole world by one step. }
procedure Voxtra_engine_decrease_atmospheric_effect; cdecl; external VoxtraDLL;
{ Sets the colour of the atmosphere (fog), 0 to 255 per channel. }
procedure Voxtra_engine_set_atmosphere_rgb(red: Byte; green: Byte; blue: Byte); cdecl; external VoxtraDLL;
{ Sets the picture quality, 0 (fastest) to 10 (finest). }
procedure Voxtra_engine_set_picture_quality(quality: Integer); cdecl; external VoxtraDLL;
{ Sets the brightness of the whole world; 1.0 leaves it as designed. }
procedure Voxtra_engine_set_brightness(brightness: Double); cdecl; external VoxtraDLL;
{ Returns the number of frames rendered in the last second. }
function Voxtra_engine_get_frames_per_second: Double; cdecl; external VoxtraDLL;
{ Obsolete: use Voxtra_3D_card_use_hardware_rendering. }
procedure Voxtra_engine_use_3D_accelerator_card; cdecl; external VoxtraDLL;
{ Obsolete: use Voxtra_3D_card_use_software_rendering. }
procedure Voxtra_engine_use_software_rendering; cdecl; external VoxtraDLL;
{ Releases the world and everything the engine holds. }
procedure Voxtra_engine_close; cdecl; external VoxtraDLL;

{ ------------------------------------------------------------------------
  The Camera API: location, direction, zoom and picture quality.
  ------------------------------------------------------------------------ }

{ Creates a camera looking along the world's z axis; returns its handle. }
function Voxtra_camera_create(camera_name: PChar): DWORD; cdecl; external VoxtraDLL;
{ Places the camera at a point of the world. }
procedure Voxtra_camera_set_location(camera_handle: DWORD; x: Double; y: Double; z: Double); cdecl; external VoxtraDLL;
{ Writes the camera's location into x, y and z. }
procedure Voxtra_camera_get_location(camera_handle: DWORD; var x: Double; var y: Double; var z: Double); cdecl; external VoxtraDLL;
{ Turns the camera to look at a point of the world. }
procedure Voxtra_camera_point_at(camera_handle: DWORD; x: Double; y: Double; z: Double); cdecl; external VoxtraDLL;
{ Turns the camera round its vertical axis, in degrees. }
procedure Voxtra_camera_rotate_y(camera_handle: DWORD; degrees: Double); cdecl; external VoxtraDLL;
{ Tilts the camera up (positive) or down, in degrees. }
procedure Voxtra_camera_rotate_x(camera_handle: DWORD; degrees: Double); cdecl; external VoxtraDLL;
{ Moves the camera forward (positive) or back along its direction. }
procedure Voxtra_camera_move_forward(camera_handle: DWORD; distance: Double); cdecl; external VoxtraDLL;
{ Sets the zoom; 1.0 is the normal field of view, larger narrows it. }
procedure Voxtra_camera_set_zoom(camera_handle: DWORD; zoom: Double); cdecl; external VoxtraDLL;
{ Sets how far the camera sees; nothing farther is drawn. }
procedure Voxtra_camera_set_distance_view(camera_handle: DWORD; distance: Double); cdecl; external VoxtraDLL;
{ Stops the camera at walls instead of passing through them. }
procedure Voxtra_camera_set_collision(camera_handle: DWORD; on: BOOL); cdecl; external VoxtraDLL;
{ Releases a camera. }
procedure Voxtra_camera_delete(camera_handle: DWORD); cdecl; external VoxtraDLL;

{ ------------------------------------------------------------------------
  The Object API: placing, turning and moving the objects of a world.
  ------------------------------------------------------------------------ }

{ Returns the handle of the object of that name, or 0. }
function Voxtra_object_get_handle(object_name: PChar): DWORD; cdecl; external VoxtraDLL;
{ Places the object's centre at a point of the world. }
procedure Voxtra_object_set_location(object_handle: DWORD; x: Double; y: Double; z: Double); cdecl; external VoxtraDLL;
{ Writes the location of the object's centre into x, y and z. }
procedure Voxtra_object_get_location(object_handle: DWORD; var x: Double; var y: Double; var z: Double); cdecl; external VoxtraDLL;
{ Turns the object round its own vertical axis, in degrees. }
procedure Voxtra_object_rotate_y(object_handle: DWORD; degrees: Double); cdecl; external VoxtraDLL;
{ Turns the object to face a point of the world. }
procedure Voxtra_object_point_at(object_handle: DWORD; x: Double; y: Double; z: Double); cdecl; external VoxtraDLL;
{ Moves the object by a step along each axis. }
procedure Voxtra_object_move(object_handle: DWORD; dx: Double; dy: Double; dz: Double); cdecl; external VoxtraDLL;
{ Sets the object's speed along its direction, in units per second. }
procedure Voxtra_object_set_speed(object_handle: DWORD; speed: Double); cdecl; external VoxtraDLL;
{ Makes the object follow a track (see the Track API); 0 stops it. }
procedure Voxtra_object_set_track(object_handle: DWORD; track_handle: DWORD); cdecl; external VoxtraDLL;
{ Returns TRUE when the object touches another object or a wall. }
function Voxtra_object_is_colliding(object_handle: DWORD): BOOL; cdecl; external VoxtraDLL;
{ Shows or hides the object. }
procedure Voxtra_object_set_visible(object_handle: DWORD; visible: BOOL); cdecl; external VoxtraDLL;

{ ------------------------------------------------------------------------
  The Group API: changing worlds loaded in editor mode.
  ------------------------------------------------------------------------ }

{ Creates an empty group; returns its handle. }
function Voxtra_group_create(group_name: PChar): DWORD; cdecl; external VoxtraDLL;
{ Returns the handle of the group of that name, or 0. }
function Voxtra_group_get_handle(group_name: PChar): DWORD; cdecl; external VoxtraDLL;
{ Adds a polygon to a group. }
procedure Voxtra_group_add_polygon(group_handle: DWORD; polygon_handle: DWORD); cdecl; external VoxtraDLL;
{ Moves every polygon of the group by a step along each axis. }
procedure Voxtra_group_move(group_handle: DWORD; dx: Double; dy: Double; dz: Double); cdecl; external VoxtraDLL;
{ Turns the group round its centre's vertical axis, in degrees. }
procedure Voxtra_group_rotate_y(group_handle: DWORD; degrees: Double); cdecl; external VoxtraDLL;
{ Scales the group about its centre; 1.0 keeps its size. }
procedure Voxtra_group_scale(group_handle: DWORD; factor: Double); cdecl; external VoxtraDLL;
{ Makes a copy of the group; returns the copy's handle. }
function Voxtra_group_duplicate(group_handle: DWORD; new_name: PChar): DWORD; cdecl; external VoxtraDLL;
{ Deletes the group and its polygons from the world. }
procedure Voxtra_group_delete(group_handle: DWORD); cdecl; external VoxtraDLL;

{ ------------------------------------------------------------------------
  The Polygon API: the building blocks of objects.
  ------------------------------------------------------------------------ }

{ Creates an empty polygon; add its points with Voxtra_polygon_add_point. }
function Voxtra_polygon_create: DWORD; cdecl; external VoxtraDLL;
{ Adds a point to the polygon, continuing its loop. }
function Voxtra_polygon_add_point(polygon_handle: DWORD; x: Double; y: Double; z: Double): DWORD; cdecl; external VoxtraDLL;
{ Returns TRUE when the loop is closed, flat and convex (every angle below 180 degrees). }
function Voxtra_polygon_is_valid(polygon_handle: DWORD): BOOL; cdecl; external VoxtraDLL;
{ Puts a bitmap on the polygon (see the Bitmap API). }
procedure Voxtra_polygon_set_bitmap(polygon_handle: DWORD; bitmap_handle: DWORD); cdecl; external VoxtraDLL;
{ Gives the polygon one flat colour instead of a bitmap. }
procedure Voxtra_polygon_set_rgb(polygon_handle: DWORD; red: Byte; green: Byte; blue: Byte); cdecl; external VoxtraDLL;
{ Sets the polygon's translucency, 0 (solid) to 100; needs a 3D card. }
procedure Voxtra_polygon_set_translucent(polygon_handle: DWORD; percent: Integer); cdecl; external VoxtraDLL;
{ Makes the polygon a mirror that reflects the world. }
procedure Voxtra_polygon_set_mirror(polygon_handle: DWORD; on: BOOL); cdecl; external VoxtraDLL;
{ Returns the number of points of the polygon. }
function Voxtra_polygon_get_number_of_points(polygon_handle: DWORD): Integer; cdecl; external VoxtraDLL;
{ Deletes a polygon. }
procedure Voxtra_polygon_delete(polygon_handle: DWORD); cdecl; external VoxtraDLL;

{ ------------------------------------------------------------------------
  The Point API: the vertices of polygons.
  ------------------------------------------------------------------------ }

{ Returns the handle of the point at that index of the polygon. }
function Voxtra_point_get_handle(polygon_handle: DWORD; index: Integer): DWORD; cdecl; external VoxtraDLL;
{ Sets where the point lies in the world. }
procedure Voxtra_point_set_location(point_handle: DWORD; x: Double; y: Double; z: Double); cdecl; external VoxtraDLL;
{ Writes the point's location into x, y and z. }
procedure Voxtra_point_get_location(point_handle: DWORD; var x: Double; var y: Double; var z: Double); cdecl; external VoxtraDLL;
{ Sets how much light falls on the point, 0 to 255 per channel. }
procedure Voxtra_point_set_brightness(point_handle: DWORD; red: Byte; green: Byte; blue: Byte); cdecl; external VoxtraDLL;
{ Pins the spot (x, y) of the polygon's bitmap to the point. }
procedure Voxtra_point_set_bitmap_coordinates(point_handle: DWORD; x: Double; y: Double); cdecl; external VoxtraDLL;

{ ------------------------------------------------------------------------
  The Track API: paths for objects, groups and cameras.
  ------------------------------------------------------------------------ }

{ Creates an empty track; returns its handle. }
function Voxtra_track_create(track_name: PChar): DWORD; cdecl; external VoxtraDLL;
{ Adds a point at the end of the track. }
procedure Voxtra_track_add_point(track_handle: DWORD; x: Double; y: Double; z: Double); cdecl; external VoxtraDLL;
{ Replaces the point at that index of the track. }
procedure Voxtra_track_set_point(track_handle: DWORD; index: Integer; x: Double; y: Double; z: Double); cdecl; external VoxtraDLL;
{ Returns the number of points of the track. }
function Voxtra_track_get_number_of_points(track_handle: DWORD): Integer; cdecl; external VoxtraDLL;
{ Makes the track start again from its first point after its last. }
procedure Voxtra_track_set_loop(track_handle: DWORD; loop: BOOL); cdecl; external VoxtraDLL;
{ Makes a camera follow the track; 0 stops it. }
procedure Voxtra_track_attach_camera(track_handle: DWORD; camera_handle: DWORD); cdecl; external VoxtraDLL;
{ Deletes a track. }
procedure Voxtra_track_delete(track_handle: DWORD); cdecl; external VoxtraDLL;

{ ------------------------------------------------------------------------
  The Bitmap API: the pictures on the polygons.
  ------------------------------------------------------------------------ }

{ Loads a BMP or JPEG file as a bitmap; returns its handle, or 0. }
function Voxtra_bitmap_load(file_name: PChar): DWORD; cdecl; external VoxtraDLL;
{ Creates a bitmap of one colour. }
function Voxtra_bitmap_create(width: Integer; height: Integer; red: Byte; green: Byte; blue: Byte): DWORD; cdecl; external VoxtraDLL;
{ Returns the handle of the bitmap of that file name, or 0. }
function Voxtra_bitmap_get_handle(file_name: PChar): DWORD; cdecl; external VoxtraDLL;
{ Returns the bitmap's width in pixels. }
function Voxtra_bitmap_get_width(bitmap_handle: DWORD): Integer; cdecl; external VoxtraDLL;
{ Returns the bitmap's height in pixels. }
function Voxtra_bitmap_get_height(bitmap_handle: DWORD): Integer; cdecl; external VoxtraDLL;
{ Writes the colour of one pixel of the bitmap into red, green and blue. }
procedure Voxtra_bitmap_get_pixel(bitmap_handle: DWORD; x: Integer; y: Integer; var red: Byte; var green: Byte; var blue: Byte); cdecl; external VoxtraDLL;
{ Makes one colour of the bitmap transparent. }
procedure Voxtra_bitmap_set_transparent_rgb(bitmap_handle: DWORD; red: Byte; green: Byte; blue: Byte); cdecl; external VoxtraDLL;
{ Releases a bitmap. }
procedure Voxtra_bitmap_delete(bitmap_handle: DWORD); cdecl; external VoxtraDLL;

{ ------------------------------------------------------------------------
  The Math API: geometry that 3D programs need.
  ------------------------------------------------------------------------ }

{ Returns the distance between two points. }
function Voxtra_math_distance(x1: Double; y1: Double; z1: Double; x2: Double; y2: Double; z2: Double): Double; cdecl; external VoxtraDLL;
{ Computes the plane a*x + b*y + c*z + d = 0 through three points. }
procedure Voxtra_math_plane_from_points(var p1: TVoxtraVector; var p2: TVoxtraVector; var p3: TVoxtraVector; var plane: TVoxtraPlane); cdecl; external VoxtraDLL;
{ Intersects the line through two points with a plane; FALSE when they are parallel. }
function Voxtra_math_line_plane_intersection(var p1: TVoxtraVector; var p2: TVoxtraVector; var plane: TVoxtraPlane; var result: TVoxtraVector): BOOL; cdecl; external VoxtraDLL;
{ Intersects two lines, each given by two points; FALSE when they do not meet. }
function Voxtra_math_lines_intersection(var p1: TVoxtraVector; var p2: TVoxtraVector; var q1: TVoxtraVector; var q2: TVoxtraVector; var result: TVoxtraVector): BOOL; cdecl; external VoxtraDLL;
{ Computes the ray that a surface of that normal reflects. }
procedure Voxtra_math_reflect_ray(var direction: TVoxtraVector; var normal: TVoxtraVector; var result: TVoxtraVector); cdecl; external VoxtraDLL;
{ Returns the angle between two directions, in degrees. }
function Voxtra_math_angle_between(var a: TVoxtraVector; var b: TVoxtraVector): Double; cdecl; external VoxtraDLL;

{ ------------------------------------------------------------------------
  The Utilities API: conveniences, most of them for bitmaps.
  ------------------------------------------------------------------------ }

{ Loads a BMP file into memory; returns its pixels, which the engine owns. }
function Voxtra_utilities_load_bitmap(file_name: PChar; var width: Integer; var height: Integer): PByte; cdecl; external VoxtraDLL;
{ Converts a BMP file to a JPEG file of that quality, 1 to 100. }
function Voxtra_utilities_bmp_to_jpg(bmp_file: PChar; jpg_file: PChar; quality: Integer): BOOL; cdecl; external VoxtraDLL;
{ Converts a JPEG file to a BMP file. }
function Voxtra_utilities_jpg_to_bmp(jpg_file: PChar; bmp_file: PChar): BOOL; cdecl; external VoxtraDLL;
{ Converts a 16-bit colour (5-6-5) to 24-bit RGB. }
function Voxtra_utilities_rgb16_to_rgb24(colour: Word): DWORD; cdecl; external VoxtraDLL;
{ Prints the bytes stored at a memory location into the engine's log file. }
procedure Voxtra_utilities_print_memory(address: Pointer; bytes: Integer); cdecl; external VoxtraDLL;
{ Returns TRUE when the system is Windows 98. }
function Voxtra_utilities_is_windows98: BOOL; cdecl; external VoxtraDLL;

{ ------------------------------------------------------------------------
  The Animation API: bitmaps that replace one another over time.
  ------------------------------------------------------------------------ }

{ Creates an empty animation; returns its handle. }
function Voxtra_animation_create(animation_name: PChar): DWORD; cdecl; external VoxtraDLL;
{ Adds a bitmap as the animation's next frame. }
procedure Voxtra_animation_add_bitmap(animation_handle: DWORD; bitmap_handle: DWORD); cdecl; external VoxtraDLL;
{ Sets how long each frame stays on the screen, in milliseconds. }
procedure Voxtra_animation_set_frame_time(animation_handle: DWORD; milliseconds: Integer); cdecl; external VoxtraDLL;
{ Puts the animation on a polygon of any object. }
procedure Voxtra_animation_add_polygon(animation_handle: DWORD; polygon_handle: DWORD); cdecl; external VoxtraDLL;
{ Starts the animation. }
procedure Voxtra_animation_start(animation_handle: DWORD); cdecl; external VoxtraDLL;
{ Stops the animation at its current frame. }
procedure Voxtra_animation_stop(animation_handle: DWORD); cdecl; external VoxtraDLL;
{ Deletes an animation; its bitmaps stay. }
procedure Voxtra_animation_delete(animation_handle: DWORD); cdecl; external VoxtraDLL;

{ ------------------------------------------------------------------------
  The 3D Card API: hardware acceleration (Ctrl-Alt-V switches it in any
  engine program).
  ------------------------------------------------------------------------ }

{ Returns TRUE when a 3D accelerator card is present. }
function Voxtra_3D_card_check_hardware: BOOL; cdecl; external VoxtraDLL;
{ Returns TRUE when the engine renders with the 3D card. }
function Voxtra_3D_card_is_enabled: BOOL; cdecl; external VoxtraDLL;
{ Renders with the 3D card from the next frame on. }
procedure Voxtra_3D_card_use_hardware_rendering; cdecl; external VoxtraDLL;
{ Renders in software from the next frame on. }
procedure Voxtra_3D_card_use_software_rendering; cdecl; external VoxtraDLL;
{ Sets the screen mode used full screen with the 3D card. }
function Voxtra_3D_card_set_resolution(width: Integer; height: Integer; bits_per_pixel: Integer): BOOL; cdecl; external VoxtraDLL;

{ ------------------------------------------------------------------------
  The Profiler API: timing a section of code into the engine's log file.
    VOXTRA_START_TAKING_TIME('rendering the hall');
    ... the code to time ...
    VOXTRA_STOP_TAKING_TIME;
  ------------------------------------------------------------------------ }

{ Starts timing; the text heads the result in the log file. }
procedure Voxtra_profiler_start_taking_time(log_output: PChar); cdecl; external VoxtraDLL;
{ Stops timing and writes the time taken to the log file. }
procedure Voxtra_profiler_stop_taking_time; cdecl; external VoxtraDLL;
{ Starts timing a section; the string names it in the log file. }
procedure VOXTRA_START_TAKING_TIME(log_output: PChar); cdecl;
  external VoxtraDLL name 'Voxtra_profiler_start_taking_time';
{ Ends the section started last and logs its time. }
procedure VOXTRA_STOP_TAKING_TIME; cdecl;
  external VoxtraDLL name 'Voxtra_profiler_stop_taking_time';

{ ------------------------------------------------------------------------
  The Background API: the bitmap wrapped around the world.
  ------------------------------------------------------------------------ }

{ Wraps a bitmap round the world as its background. }
procedure Voxtra_background_set_bitmap(bitmap_handle: DWORD); cdecl; external VoxtraDLL;
{ Sets how far away the background seems and how it moves when the camera moves up and down. }
procedure Voxtra_background_set_distance(distance: Double); cdecl; external VoxtraDLL;
{ Sets how high above the ground the background begins. }
procedure Voxtra_background_set_bottom(height: Double); cdecl; external VoxtraDLL;
{ Sets how much of the atmosphere's brightness blends into the background, 0 to 100. }
procedure Voxtra_background_set_blending(percent: Integer); cdecl; external VoxtraDLL;
{ Removes the background; the atmosphere's colour shows instead. }
procedure Voxtra_background_remove; cdecl; external VoxtraDLL;

implementation

end.
