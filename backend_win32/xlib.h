// The Xlib subset that the GUI code uses, declared for the Windows build, where the backend in this
// folder implements it over USER32 and GDI32. Layouts follow Xlib's published ones compiled for
// 64-bit Windows (long is 32 bits there), except the display's Visual (no extension data) and the
// reduced XFontStruct. The screen macros of Xlib are the BKX functions here.
//
// Declared here: the scalar types, Visual, colours, geometry records, GC values, images, fonts,
// window attributes and size hints, and the calls of the display, drawing and font files.
// backend_win32/xlib_events.h (included below, after the records it may use) declares Atom, Time,
// KeySym, the event records, types, masks and keysyms, and the keyboard, atom, colour-name, event
// and child-process calls.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned long XID;
typedef XID Window;
typedef XID Drawable;
typedef XID Pixmap;
typedef XID Font;
typedef XID Colormap;
typedef XID Cursor;
typedef XID GContext;
typedef unsigned long VisualID;
typedef char* XPointer;
typedef int Bool;
typedef int Status;

#define True 1
#define False 0
#define None 0L
#define Success 0
#define AllPlanes (~0UL)

typedef struct _XDisplay Display;
typedef struct _XGC* GC;
typedef struct Screen Screen;

// The display's only visual; a Display pointer is also a valid pointer to it.
typedef struct {
    VisualID visualid;
#ifdef __cplusplus
    int c_class;
#else
    int class;
#endif
    unsigned long red_mask;
    unsigned long green_mask;
    unsigned long blue_mask;
    int bits_per_rgb;
    int map_entries;
} Visual;

#define StaticGray 0
#define GrayScale 1
#define StaticColor 2
#define PseudoColor 3
#define TrueColor 4
#define DirectColor 5

typedef struct {
    unsigned long pixel;
    unsigned short red, green, blue;
    char flags;
    char pad;
} XColor;

#define DoRed (1 << 0)
#define DoGreen (1 << 1)
#define DoBlue (1 << 2)

typedef struct {
    short x, y;
} XPoint;

typedef struct {
    short x, y;
    unsigned short width, height;
} XRectangle;

typedef struct {
    short x1, y1, x2, y2;
} XSegment;

typedef struct {
    short x, y;
    unsigned short width, height;
    short angle1, angle2;
} XArc;

// Graphics contexts.
typedef struct {
    int function;
    unsigned long plane_mask;
    unsigned long foreground;
    unsigned long background;
    int line_width;
    int line_style;
    int cap_style;
    int join_style;
    int fill_style;
    int fill_rule;
    int arc_mode;
    Pixmap tile;
    Pixmap stipple;
    int ts_x_origin;
    int ts_y_origin;
    Font font;
    int subwindow_mode;
    Bool graphics_exposures;
    int clip_x_origin;
    int clip_y_origin;
    Pixmap clip_mask;
    int dash_offset;
    char dashes;
} XGCValues;

#define GCFunction (1L << 0)
#define GCPlaneMask (1L << 1)
#define GCForeground (1L << 2)
#define GCBackground (1L << 3)
#define GCLineWidth (1L << 4)
#define GCLineStyle (1L << 5)
#define GCCapStyle (1L << 6)
#define GCJoinStyle (1L << 7)
#define GCFillStyle (1L << 8)
#define GCFillRule (1L << 9)
#define GCTile (1L << 10)
#define GCStipple (1L << 11)
#define GCTileStipXOrigin (1L << 12)
#define GCTileStipYOrigin (1L << 13)
#define GCFont (1L << 14)
#define GCSubwindowMode (1L << 15)
#define GCGraphicsExposures (1L << 16)
#define GCClipXOrigin (1L << 17)
#define GCClipYOrigin (1L << 18)
#define GCClipMask (1L << 19)
#define GCDashOffset (1L << 20)
#define GCDashList (1L << 21)
#define GCArcMode (1L << 22)

#define GXclear 0x0
#define GXand 0x1
#define GXandReverse 0x2
#define GXcopy 0x3
#define GXandInverted 0x4
#define GXnoop 0x5
#define GXxor 0x6
#define GXor 0x7
#define GXnor 0x8
#define GXequiv 0x9
#define GXinvert 0xa
#define GXorReverse 0xb
#define GXcopyInverted 0xc
#define GXorInverted 0xd
#define GXnand 0xe
#define GXset 0xf

#define LineSolid 0
#define LineOnOffDash 1
#define LineDoubleDash 2
#define CapNotLast 0
#define CapButt 1
#define CapRound 2
#define CapProjecting 3
#define JoinMiter 0
#define JoinRound 1
#define JoinBevel 2
#define FillSolid 0
#define FillTiled 1
#define FillStippled 2
#define FillOpaqueStippled 3
#define EvenOddRule 0
#define WindingRule 1
#define ArcChord 0
#define ArcPieSlice 1
#define ClipByChildren 0
#define IncludeInferiors 1
#define CoordModeOrigin 0
#define CoordModePrevious 1
#define Complex 0
#define Nonconvex 1
#define Convex 2
#define Unsorted 0
#define YSorted 1
#define YXSorted 2
#define YXBanded 3

// Images.
#define XYBitmap 0
#define XYPixmap 1
#define ZPixmap 2
#define LSBFirst 0
#define MSBFirst 1

typedef struct _XImage {
    int width, height;
    int xoffset;
    int format;
    char* data;
    int byte_order;
    int bitmap_unit;
    int bitmap_bit_order;
    int bitmap_pad;
    int depth;
    int bytes_per_line;
    int bits_per_pixel;
    unsigned long red_mask;
    unsigned long green_mask;
    unsigned long blue_mask;
    XPointer obdata;
    // Never filled by this backend: XGetPixel and friends are plain functions here.
    struct funcs {
        struct _XImage* (*create_image)(Display*, Visual*, unsigned int, int, int, char*,
                                        unsigned int, unsigned int, int, int);
        int (*destroy_image)(struct _XImage*);
        unsigned long (*get_pixel)(struct _XImage*, int, int);
        int (*put_pixel)(struct _XImage*, int, int, unsigned long);
        struct _XImage* (*sub_image)(struct _XImage*, int, int, unsigned int, unsigned int);
        int (*add_pixel)(struct _XImage*, long);
    } f;
} XImage;

// A 16-bit character of XDrawString16 and XTextWidth16: byte1 high, byte2 low.
typedef struct {
    unsigned char byte1;
    unsigned char byte2;
} XChar2b;

// Fonts. XCharStruct has 32-bit fields here (Xlib's are 16-bit); XFontStruct is reduced.
typedef struct {
    int lbearing;
    int rbearing;
    int width;
    int ascent;
    int descent;
    int attributes;
} XCharStruct;

#ifdef __cplusplus
}
#endif

#include "backend_win32/xlib_events.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    Atom name;
    unsigned long card32;
} XFontProp;

typedef struct {
    Font fid;
    unsigned direction;
    unsigned min_char_or_byte2;
    unsigned max_char_or_byte2;
    unsigned min_byte1;
    unsigned max_byte1;
    Bool all_chars_exist;
    unsigned default_char;
    int n_properties;
    XFontProp* properties;
    XCharStruct min_bounds;
    XCharStruct max_bounds;
    XCharStruct* per_char;
    int ascent;
    int descent;
} XFontStruct;

// Windows.
#define InputOutput 1
#define InputOnly 2
#define IsUnmapped 0
#define IsUnviewable 1
#define IsViewable 2

typedef struct {
    int x, y;
    int width, height;
    int border_width;
    int depth;
    Visual* visual;
    Window root;
#ifdef __cplusplus
    int c_class;
#else
    int class;
#endif
    int bit_gravity;
    int win_gravity;
    int backing_store;
    unsigned long backing_planes;
    unsigned long backing_pixel;
    Bool save_under;
    Colormap colormap;
    Bool map_installed;
    int map_state;
    long all_event_masks;
    long your_event_mask;
    long do_not_propagate_mask;
    Bool override_redirect;
    Screen* screen;
} XWindowAttributes;

#define USPosition (1L << 0)
#define USSize (1L << 1)
#define PPosition (1L << 2)
#define PSize (1L << 3)
#define PMinSize (1L << 4)
#define PMaxSize (1L << 5)
#define PResizeInc (1L << 6)
#define PAspect (1L << 7)
#define PBaseSize (1L << 8)
#define PWinGravity (1L << 9)

typedef struct {
    long flags;
    int x, y;
    int width, height;
    int min_width, min_height;
    int max_width, max_height;
    int width_inc, height_inc;
    struct {
        int x;
        int y;
    } min_aspect, max_aspect;
    int base_width, base_height;
    int win_gravity;
} XSizeHints;

typedef struct {
    char* res_name;
    char* res_class;
} XClassHint;

#define PropModeReplace 0
#define PropModePrepend 1
#define PropModeAppend 2

// Display, screen and windows.
int XInitThreads(void);
Display* XOpenDisplay(const char* name);
int XCloseDisplay(Display* display);
int BKXDefaultScreen(Display* display);
Window BKXRootWindow(Display* display, int screen);
unsigned long BKXBlackPixel(Display* display, int screen);
unsigned long BKXWhitePixel(Display* display, int screen);
int BKXDefaultDepth(Display* display, int screen);
Visual* BKXDefaultVisual(Display* display, int screen);
GC BKXDefaultGC(Display* display, int screen);
Colormap BKXDefaultColormap(Display* display, int screen);
int BKXDisplayWidth(Display* display, int screen);
int BKXDisplayHeight(Display* display, int screen);
int XFlush(Display* display);
int XSync(Display* display, Bool discard);
unsigned long XNextRequest(Display* display);
int XLockDisplay(Display* display);
int XUnlockDisplay(Display* display);
Bool XQueryExtension(Display* display, const char* name, int* major_opcode, int* first_event,
                     int* first_error);
int XFree(void* data);
Window XCreateSimpleWindow(Display* display, Window parent, int x, int y, unsigned int width,
                           unsigned int height, unsigned int border_width, unsigned long border,
                           unsigned long background);
int XDestroyWindow(Display* display, Window w);
int XMapWindow(Display* display, Window w);
int XUnmapWindow(Display* display, Window w);
int XStoreName(Display* display, Window w, const char* name);
int XSelectInput(Display* display, Window w, long mask);
Status XSetWMProtocols(Display* display, Window w, Atom* protocols, int count);
void XSetWMNormalHints(Display* display, Window w, XSizeHints* hints);
int XSetClassHint(Display* display, Window w, XClassHint* hint);
int XChangeProperty(Display* display, Window w, Atom property, Atom type, int format, int mode,
                    const unsigned char* data, int count);
int XGetWindowProperty(Display* display, Window w, Atom property, long offset, long length,
                       Bool remove, Atom requested_type, Atom* actual_type, int* actual_format,
                       unsigned long* count, unsigned long* bytes_after, unsigned char** data);
Status XGetWindowAttributes(Display* display, Window w, XWindowAttributes* attributes);
Status XGetGeometry(Display* display, Drawable d, Window* root, int* x, int* y, unsigned int* width,
                    unsigned int* height, unsigned int* border_width, unsigned int* depth);
int XClearWindow(Display* display, Window w);
int XClearArea(Display* display, Window w, int x, int y, unsigned int width, unsigned int height,
               Bool exposures);
int XResizeWindow(Display* display, Window w, unsigned int width, unsigned int height);
int XMoveWindow(Display* display, Window w, int x, int y);
int XMoveResizeWindow(Display* display, Window w, int x, int y, unsigned int width,
                      unsigned int height);
int XRaiseWindow(Display* display, Window w);
int XSetWindowBackground(Display* display, Window w, unsigned long pixel);

// Pixmaps.
Pixmap XCreatePixmap(Display* display, Drawable d, unsigned int width, unsigned int height,
                     unsigned int depth);
Pixmap XCreateBitmapFromData(Display* display, Drawable d, const char* data, unsigned int width,
                             unsigned int height);
int XFreePixmap(Display* display, Pixmap pixmap);

// Graphics contexts.
GC XCreateGC(Display* display, Drawable d, unsigned long valuemask, XGCValues* values);
int XChangeGC(Display* display, GC gc, unsigned long valuemask, XGCValues* values);
int XFreeGC(Display* display, GC gc);
int XSetForeground(Display* display, GC gc, unsigned long pixel);
int XSetBackground(Display* display, GC gc, unsigned long pixel);
int XSetFont(Display* display, GC gc, Font font);
int XSetLineAttributes(Display* display, GC gc, unsigned int line_width, int line_style,
                       int cap_style, int join_style);
int XSetFunction(Display* display, GC gc, int function);
int XSetClipMask(Display* display, GC gc, Pixmap pixmap);
int XSetClipOrigin(Display* display, GC gc, int x, int y);
int XSetClipRectangles(Display* display, GC gc, int x, int y, XRectangle* rectangles, int n,
                       int ordering);

// Drawing.
int XDrawPoint(Display* display, Drawable d, GC gc, int x, int y);
int XDrawPoints(Display* display, Drawable d, GC gc, XPoint* points, int n, int mode);
int XDrawLine(Display* display, Drawable d, GC gc, int x1, int y1, int x2, int y2);
int XDrawLines(Display* display, Drawable d, GC gc, XPoint* points, int n, int mode);
int XDrawRectangle(Display* display, Drawable d, GC gc, int x, int y, unsigned int width,
                   unsigned int height);
int XDrawRectangles(Display* display, Drawable d, GC gc, XRectangle* rectangles, int n);
int XFillRectangle(Display* display, Drawable d, GC gc, int x, int y, unsigned int width,
                   unsigned int height);
int XFillRectangles(Display* display, Drawable d, GC gc, XRectangle* rectangles, int n);
int XDrawArc(Display* display, Drawable d, GC gc, int x, int y, unsigned int width,
             unsigned int height, int angle1, int angle2);
int XFillArc(Display* display, Drawable d, GC gc, int x, int y, unsigned int width,
             unsigned int height, int angle1, int angle2);
int XFillPolygon(Display* display, Drawable d, GC gc, XPoint* points, int n, int shape, int mode);
int XCopyArea(Display* display, Drawable src, Drawable dest, GC gc, int src_x, int src_y,
              unsigned int width, unsigned int height, int dest_x, int dest_y);

// Images.
XImage* XCreateImage(Display* display, Visual* visual, unsigned int depth, int format, int offset,
                     char* data, unsigned int width, unsigned int height, int bitmap_pad,
                     int bytes_per_line);
int XDestroyImage(XImage* image);
unsigned long XGetPixel(XImage* image, int x, int y);
int XPutPixel(XImage* image, int x, int y, unsigned long pixel);
XImage* XGetImage(Display* display, Drawable d, int x, int y, unsigned int width,
                  unsigned int height, unsigned long plane_mask, int format);
int XPutImage(Display* display, Drawable d, GC gc, XImage* image, int src_x, int src_y, int dest_x,
              int dest_y, unsigned int width, unsigned int height);

// Colours.
Status XAllocColor(Display* display, Colormap colormap, XColor* color);
int XQueryColor(Display* display, Colormap colormap, XColor* color);

// Fonts and text.
XFontStruct* XLoadQueryFont(Display* display, const char* name);
int XFreeFont(Display* display, XFontStruct* font);
int XTextWidth(XFontStruct* font, const char* string, int count);
int XDrawString(Display* display, Drawable d, GC gc, int x, int y, const char* string, int length);
int XTextWidth16(XFontStruct* font, const XChar2b* string, int count);
int XDrawString16(Display* display, Drawable d, GC gc, int x, int y, const XChar2b* string,
                  int length);
int XDrawImageString(Display* display, Drawable d, GC gc, int x, int y, const char* string,
                     int length);

#ifdef __cplusplus
}
#endif
