// Where the view stands, told in the status label after each action: the action's own words and
// then "(rows A-B of N)", kept up to date as the view scrolls until the next action's words.
#pragma once

#include <string>

// The status label's text as an action left it becomes the words the place follows.
void status_after_action();
// New words for the status label (a following count); the place stays if it was shown.
void set_status_words(const std::string& words);
// "(rows A-B of N)" of the view as it stands: the first and last row in view, 1-based, of its
// rows (an empty row after the last line break not counted).
std::string view_place();
// Sets the status label to its words and, after an action, the view's place; before a redraw.
void update_status_place();
