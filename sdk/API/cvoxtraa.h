/*
 * cvoxtraa.h - the C/C++ API of the Voxtra 3D Engine (sample).
 *
 * Copyright (c) 1997-2002 Voxtra Software Inc.
 * http://www.voxtra.example/
 *
 * Include this file in your project and copy Voxtra.DLL to your program's
 * working folder or to the Windows system folder. Every function begins with
 * "Voxtra_" and its second word names the group it belongs to. Handles of
 * cameras, objects, groups, polygons, points, tracks, bitmaps and animations
 * are DWORD values; 0 is never a valid handle.
 *
 * This sample lists each group's common functions. The full header of your
 * SDK lists them all.
 */

#ifndef CVOXTRAA_H
#define CVOXTRAA_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VOXTRA_API __declspec(dllimport)

/* Values for the mode argument of Voxtra_engine_load_world. */
#define VOXTRA_VIEWER_MODE 0 /* objects move; the world itself stays as it is */
#define VOXTRA_EDITOR_MODE 1 /* objects can be added and changed (see the Group API) */

/* Values returned by functions that can fail. */
#define VOXTRA_OK 1
#define VOXTRA_FAIL 0

/* ------------------------------------------------------------------------
 * The Engine API: the world as a whole and how it is displayed.
 * ------------------------------------------------------------------------ */

/* Loads a world file (.wld); returns VOXTRA_OK or VOXTRA_FAIL. */
VOXTRA_API int Voxtra_engine_load_world(char *world_file, char *bitmaps_folder, int mode);
/* Saves the current world, with every change made in editor mode. */
VOXTRA_API int Voxtra_engine_save_world(char *world_file);
/* Renders what the camera sees and pastes the picture into the window. */
VOXTRA_API int Voxtra_engine_render(HWND window_handle, DWORD camera_handle);
/* Thickens the fog and haze of the whole world by one step. */
VOXTRA_API void Voxtra_engine_increase_atmospheric_effect(void);
/* Thins the fog and haze of the whole world by one step. */
VOXTRA_API void Voxtra_engine_decrease_atmospheric_effect(void);
/* Sets the colour of the atmosphere (fog), 0 to 255 per channel. */
VOXTRA_API void Voxtra_engine_set_atmosphere_rgb(BYTE red, BYTE green, BYTE blue);
/* Sets the picture quality, 0 (fastest) to 10 (finest). */
VOXTRA_API void Voxtra_engine_set_picture_quality(int quality);
/* Sets the brightness of the whole world; 1.0 leaves it as designed. */
VOXTRA_API void Voxtra_engine_set_brightness(double brightness);
/* Returns the number of frames rendered in the last second. */
VOXTRA_API double Voxtra_engine_get_frames_per_second(void);
/* Obsolete: use Voxtra_3D_card_use_hardware_rendering. */
VOXTRA_API void Voxtra_engine_use_3D_accelerator_card(void);
/* Obsolete: use Voxtra_3D_card_use_software_rendering. */
VOXTRA_API void Voxtra_engine_use_software_rendering(void);
/* Releases the world and everything the engine holds. */
VOXTRA_API void Voxtra_engine_close(void);

/* ------------------------------------------------------------------------
 * The Camera API: location, direction, zoom and picture quality.
 * ------------------------------------------------------------------------ */

/* Creates a camera looking along the world's z axis; returns its handle. */
VOXTRA_API DWORD Voxtra_camera_create(char *camera_name);
/* Places the camera at a point of the world. */
VOXTRA_API void Voxtra_camera_set_location(DWORD camera_handle, double x, double y, double z);
/* Writes the camera's location into x, y and z. */
VOXTRA_API void Voxtra_camera_get_location(DWORD camera_handle, double *x, double *y, double *z);
/* Turns the camera to look at a point of the world. */
VOXTRA_API void Voxtra_camera_point_at(DWORD camera_handle, double x, double y, double z);
/* Turns the camera round its vertical axis, in degrees. */
VOXTRA_API void Voxtra_camera_rotate_y(DWORD camera_handle, double degrees);
/* Tilts the camera up (positive) or down, in degrees. */
VOXTRA_API void Voxtra_camera_rotate_x(DWORD camera_handle, double degrees);
/* Moves the camera forward (positive) or back along its direction. */
VOXTRA_API void Voxtra_camera_move_forward(DWORD camera_handle, double distance);
/* Sets the zoom; 1.0 is the normal field of view, larger narrows it. */
VOXTRA_API void Voxtra_camera_set_zoom(DWORD camera_handle, double zoom);
/* Sets how far the camera sees; nothing farther is drawn. */
VOXTRA_API void Voxtra_camera_set_distance_view(DWORD camera_handle, double distance);
/* Stops the camera at walls instead of passing through them. */
VOXTRA_API void Voxtra_camera_set_collision(DWORD camera_handle, BOOL on);
/* Releases a camera. */
VOXTRA_API void Voxtra_camera_delete(DWORD camera_handle);

/* ------------------------------------------------------------------------
 * The Object API: placing, turning and moving the objects of a world.
 * ------------------------------------------------------------------------ */

/* Returns the handle of the object of that name, or 0. */
VOXTRA_API DWORD Voxtra_object_get_handle(char *object_name);
/* Places the object's centre at a point of the world. */
VOXTRA_API void Voxtra_object_set_location(DWORD object_handle, double x, double y, double z);
/* Writes the location of the object's centre into x, y and z. */
VOXTRA_API void Voxtra_object_get_location(DWORD object_handle, double *x, double *y, double *z);
/* Turns the object round its own vertical axis, in degrees. */
VOXTRA_API void Voxtra_object_rotate_y(DWORD object_handle, double degrees);
/* Turns the object to face a point of the world. */
VOXTRA_API void Voxtra_object_point_at(DWORD object_handle, double x, double y, double z);
/* Moves the object by a step along each axis. */
VOXTRA_API void Voxtra_object_move(DWORD object_handle, double dx, double dy, double dz);
/* Sets the object's speed along its direction, in units per second. */
VOXTRA_API void Voxtra_object_set_speed(DWORD object_handle, double speed);
/* Makes the object follow a track (see the Track API); 0 stops it. */
VOXTRA_API void Voxtra_object_set_track(DWORD object_handle, DWORD track_handle);
/* Returns TRUE when the object touches another object or a wall. */
VOXTRA_API BOOL Voxtra_object_is_colliding(DWORD object_handle);
/* Shows or hides the object. */
VOXTRA_API void Voxtra_object_set_visible(DWORD object_handle, BOOL visible);

/* ------------------------------------------------------------------------
 * The Group API: changing worlds loaded in editor mode.
 * ------------------------------------------------------------------------ */

/* Creates an empty group; returns its handle. */
VOXTRA_API DWORD Voxtra_group_create(char *group_name);
/* Returns the handle of the group of that name, or 0. */
VOXTRA_API DWORD Voxtra_group_get_handle(char *group_name);
/* Adds a polygon to a group. */
VOXTRA_API void Voxtra_group_add_polygon(DWORD group_handle, DWORD polygon_handle);
/* Moves every polygon of the group by a step along each axis. */
VOXTRA_API void Voxtra_group_move(DWORD group_handle, double dx, double dy, double dz);
/* Turns the group round its centre's vertical axis, in degrees. */
VOXTRA_API void Voxtra_group_rotate_y(DWORD group_handle, double degrees);
/* Scales the group about its centre; 1.0 keeps its size. */
VOXTRA_API void Voxtra_group_scale(DWORD group_handle, double factor);
/* Makes a copy of the group; returns the copy's handle. */
VOXTRA_API DWORD Voxtra_group_duplicate(DWORD group_handle, char *new_name);
/* Deletes the group and its polygons from the world. */
VOXTRA_API void Voxtra_group_delete(DWORD group_handle);

/* ------------------------------------------------------------------------
 * The Polygon API: the building blocks of objects.
 * ------------------------------------------------------------------------ */

/* Creates an empty polygon; add its points with Voxtra_polygon_add_point. */
VOXTRA_API DWORD Voxtra_polygon_create(void);
/* Adds a point to the polygon, continuing its loop. */
VOXTRA_API DWORD Voxtra_polygon_add_point(DWORD polygon_handle, double x, double y, double z);
/* Returns TRUE when the loop is closed, flat and convex (every angle below 180 degrees). */
VOXTRA_API BOOL Voxtra_polygon_is_valid(DWORD polygon_handle);
/* Puts a bitmap on the polygon (see the Bitmap API). */
VOXTRA_API void Voxtra_polygon_set_bitmap(DWORD polygon_handle, DWORD bitmap_handle);
/* Gives the polygon one flat colour instead of a bitmap. */
VOXTRA_API void Voxtra_polygon_set_rgb(DWORD polygon_handle, BYTE red, BYTE green, BYTE blue);
/* Sets the polygon's translucency, 0 (solid) to 100; needs a 3D card. */
VOXTRA_API void Voxtra_polygon_set_translucent(DWORD polygon_handle, int percent);
/* Makes the polygon a mirror that reflects the world. */
VOXTRA_API void Voxtra_polygon_set_mirror(DWORD polygon_handle, BOOL on);
/* Returns the number of points of the polygon. */
VOXTRA_API int Voxtra_polygon_get_number_of_points(DWORD polygon_handle);
/* Deletes a polygon. */
VOXTRA_API void Voxtra_polygon_delete(DWORD polygon_handle);

/* ------------------------------------------------------------------------
 * The Point API: the vertices of polygons.
 * ------------------------------------------------------------------------ */

/* Returns the handle of the point at that index of the polygon. */
VOXTRA_API DWORD Voxtra_point_get_handle(DWORD polygon_handle, int index);
/* Sets where the point lies in the world. */
VOXTRA_API void Voxtra_point_set_location(DWORD point_handle, double x, double y, double z);
/* Writes the point's location into x, y and z. */
VOXTRA_API void Voxtra_point_get_location(DWORD point_handle, double *x, double *y, double *z);
/* Sets how much light falls on the point, 0 to 255 per channel. */
VOXTRA_API void Voxtra_point_set_brightness(DWORD point_handle, BYTE red, BYTE green, BYTE blue);
/* Pins the spot (x, y) of the polygon's bitmap to the point. */
VOXTRA_API void Voxtra_point_set_bitmap_coordinates(DWORD point_handle, double x, double y);

/* ------------------------------------------------------------------------
 * The Track API: paths for objects, groups and cameras.
 * ------------------------------------------------------------------------ */

/* Creates an empty track; returns its handle. */
VOXTRA_API DWORD Voxtra_track_create(char *track_name);
/* Adds a point at the end of the track. */
VOXTRA_API void Voxtra_track_add_point(DWORD track_handle, double x, double y, double z);
/* Replaces the point at that index of the track. */
VOXTRA_API void Voxtra_track_set_point(DWORD track_handle, int index, double x, double y, double z);
/* Returns the number of points of the track. */
VOXTRA_API int Voxtra_track_get_number_of_points(DWORD track_handle);
/* Makes the track start again from its first point after its last. */
VOXTRA_API void Voxtra_track_set_loop(DWORD track_handle, BOOL loop);
/* Makes a camera follow the track; 0 stops it. */
VOXTRA_API void Voxtra_track_attach_camera(DWORD track_handle, DWORD camera_handle);
/* Deletes a track. */
VOXTRA_API void Voxtra_track_delete(DWORD track_handle);

/* ------------------------------------------------------------------------
 * The Bitmap API: the pictures on the polygons.
 * ------------------------------------------------------------------------ */

/* Loads a BMP or JPEG file as a bitmap; returns its handle, or 0. */
VOXTRA_API DWORD Voxtra_bitmap_load(char *file_name);
/* Creates a bitmap of one colour. */
VOXTRA_API DWORD Voxtra_bitmap_create(int width, int height, BYTE red, BYTE green, BYTE blue);
/* Returns the handle of the bitmap of that file name, or 0. */
VOXTRA_API DWORD Voxtra_bitmap_get_handle(char *file_name);
/* Returns the bitmap's width in pixels. */
VOXTRA_API int Voxtra_bitmap_get_width(DWORD bitmap_handle);
/* Returns the bitmap's height in pixels. */
VOXTRA_API int Voxtra_bitmap_get_height(DWORD bitmap_handle);
/* Writes the colour of one pixel of the bitmap into red, green and blue. */
VOXTRA_API void Voxtra_bitmap_get_pixel(DWORD bitmap_handle, int x, int y, BYTE *red, BYTE *green, BYTE *blue);
/* Makes one colour of the bitmap transparent. */
VOXTRA_API void Voxtra_bitmap_set_transparent_rgb(DWORD bitmap_handle, BYTE red, BYTE green, BYTE blue);
/* Releases a bitmap. */
VOXTRA_API void Voxtra_bitmap_delete(DWORD bitmap_handle);

/* ------------------------------------------------------------------------
 * The Math API: geometry that 3D programs need.
 * ------------------------------------------------------------------------ */

/* Returns the distance between two points. */
VOXTRA_API double Voxtra_math_distance(double x1, double y1, double z1, double x2, double y2, double z2);
/* Computes the plane a*x + b*y + c*z + d = 0 through three points. */
VOXTRA_API void Voxtra_math_plane_from_points(double p1[3], double p2[3], double p3[3], double plane[4]);
/* Intersects the line through two points with a plane; FALSE when they are parallel. */
VOXTRA_API BOOL Voxtra_math_line_plane_intersection(double p1[3], double p2[3], double plane[4], double result[3]);
/* Intersects two lines, each given by two points; FALSE when they do not meet. */
VOXTRA_API BOOL Voxtra_math_lines_intersection(double p1[3], double p2[3], double q1[3], double q2[3], double result[3]);
/* Computes the ray that a surface of that normal reflects. */
VOXTRA_API void Voxtra_math_reflect_ray(double direction[3], double normal[3], double result[3]);
/* Returns the angle between two directions, in degrees. */
VOXTRA_API double Voxtra_math_angle_between(double a[3], double b[3]);

/* ------------------------------------------------------------------------
 * The Utilities API: conveniences, most of them for bitmaps.
 * ------------------------------------------------------------------------ */

/* Loads a BMP file into memory; returns its pixels, which the engine owns. */
VOXTRA_API BYTE *Voxtra_utilities_load_bitmap(char *file_name, int *width, int *height);
/* Converts a BMP file to a JPEG file of that quality, 1 to 100. */
VOXTRA_API BOOL Voxtra_utilities_bmp_to_jpg(char *bmp_file, char *jpg_file, int quality);
/* Converts a JPEG file to a BMP file. */
VOXTRA_API BOOL Voxtra_utilities_jpg_to_bmp(char *jpg_file, char *bmp_file);
/* Converts a 16-bit colour (5-6-5) to 24-bit RGB. */
VOXTRA_API DWORD Voxtra_utilities_rgb16_to_rgb24(WORD colour);
/* Prints the bytes stored at a memory location into the engine's log file. */
VOXTRA_API void Voxtra_utilities_print_memory(void *address, int bytes);
/* Returns TRUE when the system is Windows 98. */
VOXTRA_API BOOL Voxtra_utilities_is_windows98(void);

/* ------------------------------------------------------------------------
 * The Animation API: bitmaps that replace one another over time.
 * ------------------------------------------------------------------------ */

/* Creates an empty animation; returns its handle. */
VOXTRA_API DWORD Voxtra_animation_create(char *animation_name);
/* Adds a bitmap as the animation's next frame. */
VOXTRA_API void Voxtra_animation_add_bitmap(DWORD animation_handle, DWORD bitmap_handle);
/* Sets how long each frame stays on the screen, in milliseconds. */
VOXTRA_API void Voxtra_animation_set_frame_time(DWORD animation_handle, int milliseconds);
/* Puts the animation on a polygon of any object. */
VOXTRA_API void Voxtra_animation_add_polygon(DWORD animation_handle, DWORD polygon_handle);
/* Starts the animation. */
VOXTRA_API void Voxtra_animation_start(DWORD animation_handle);
/* Stops the animation at its current frame. */
VOXTRA_API void Voxtra_animation_stop(DWORD animation_handle);
/* Deletes an animation; its bitmaps stay. */
VOXTRA_API void Voxtra_animation_delete(DWORD animation_handle);

/* ------------------------------------------------------------------------
 * The 3D Card API: hardware acceleration (Ctrl-Alt-V switches it in any
 * engine program).
 * ------------------------------------------------------------------------ */

/* Returns TRUE when a 3D accelerator card is present. */
VOXTRA_API BOOL Voxtra_3D_card_check_hardware(void);
/* Returns TRUE when the engine renders with the 3D card. */
VOXTRA_API BOOL Voxtra_3D_card_is_enabled(void);
/* Renders with the 3D card from the next frame on. */
VOXTRA_API void Voxtra_3D_card_use_hardware_rendering(void);
/* Renders in software from the next frame on. */
VOXTRA_API void Voxtra_3D_card_use_software_rendering(void);
/* Sets the screen mode used full screen with the 3D card. */
VOXTRA_API BOOL Voxtra_3D_card_set_resolution(int width, int height, int bits_per_pixel);

/* ------------------------------------------------------------------------
 * The Profiler API: timing a section of code into the engine's log file.
 *   VOXTRA_START_TAKING_TIME("rendering the hall")
 *   ... the code to time ...
 *   VOXTRA_STOP_TAKING_TIME
 * ------------------------------------------------------------------------ */

/* Starts timing; the text heads the result in the log file. */
VOXTRA_API void Voxtra_profiler_start_taking_time(char *log_output);
/* Stops timing and writes the time taken to the log file. */
VOXTRA_API void Voxtra_profiler_stop_taking_time(void);
/* Starts timing a section; the string names it in the log file. */
#define VOXTRA_START_TAKING_TIME(log_output) Voxtra_profiler_start_taking_time(log_output);
/* Ends the section started last and logs its time. */
#define VOXTRA_STOP_TAKING_TIME Voxtra_profiler_stop_taking_time();

/* ------------------------------------------------------------------------
 * The Background API: the bitmap wrapped around the world.
 * ------------------------------------------------------------------------ */

/* Wraps a bitmap round the world as its background. */
VOXTRA_API void Voxtra_background_set_bitmap(DWORD bitmap_handle);
/* Sets how far away the background seems and how it moves when the camera moves up and down. */
VOXTRA_API void Voxtra_background_set_distance(double distance);
/* Sets how high above the ground the background begins. */
VOXTRA_API void Voxtra_background_set_bottom(double height);
/* Sets how much of the atmosphere's brightness blends into the background, 0 to 100. */
VOXTRA_API void Voxtra_background_set_blending(int percent);
/* Removes the background; the atmosphere's colour shows instead. */
VOXTRA_API void Voxtra_background_remove(void);

#ifdef __cplusplus
}
#endif

#endif /* CVOXTRAA_H */
