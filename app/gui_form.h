// The window's fixed form: the two styles, the widgets at their fixed places and the callbacks
// that tie the buttons and the entries' Return key to the actions.
#pragma once

#include "widgets/widget.h"

struct GtkLabel;
struct GtkEntry;
struct GtkButton;

// Registers "default" (theme colours when a theme is chosen) and "dark", then makes "default" the
// fallback style.
void register_styles(SStyle_Manager& styles);

GtkLabel* make_label(const WidgetHost& host, const char* text, int left, int top, int width,
                     int height);
GtkEntry* make_entry(const WidgetHost& host, const char* hint, int top);
GtkButton* make_button(const WidgetHost& host, const char* text, int left, int width);

// Creates every widget of the form into the globals, in drawing order, and binds the callbacks.
void create_form(const WidgetHost& host);
