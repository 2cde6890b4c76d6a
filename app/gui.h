// The window half of the tool, entered when there are no application arguments and DISPLAY is set.
#pragma once

// Runs the window until it is closed; returns the exit status (0 closed, 1 no display).
int gui_main();
