// The window's fixed form: the two styles, the widgets at their fixed places and the callbacks
// that tie the buttons and the entries' Return key to the actions.
#pragma once

#include "widgets/widget.h"

struct FormBox;
struct GtkLabel;
struct GtkEntry;
struct GtkButton;

// Registers "default" (theme colours when a theme is chosen) and "dark", then makes "default" the
// fallback style.
void register_styles(SStyle_Manager& styles);

// A widget of the form in its box, with the theme's colours when a theme is chosen.
GtkLabel* make_label(const WidgetHost& host, const char* text, const FormBox& box);
GtkEntry* make_entry(const WidgetHost& host, const char* hint, const FormBox& box);
GtkButton* make_button(const WidgetHost& host, const char* text, const FormBox& box);

// Creates every widget of the form into g_form, in drawing order, at the places of kFormLayout
// (app/window/layout.h), and binds the callbacks.
void create_form(const WidgetHost& host);

// The form on the window of g_display, g_window and g_gc: binds `styles` to them (it becomes
// g_styles and must live as long as the form), registers the styles and creates the form.
void build_form(SStyle_Manager& styles, int screen);
