// A selection's requestor as the window's tests meet it: xclip (Debian's) reading a selection
// as a paste would, and a request made by hand on the test's own connection.
#pragma once

#include "gui_process.h"

#include <string>
#include <vector>

namespace window_test {

inline support::ProcessResult xclip(const std::string& selection, const std::string& target = "") {
    support::Launch launch;
    launch.binary = "/usr/bin/xclip";
    launch.args = {"-o", "-selection", selection};
    if (!target.empty()) launch.args.insert(launch.args.end(), {"-t", target});
    launch.set_env = {{"DISPLAY", support::shared_display_name()}};
    launch.timeout_seconds = 20;
    return support::run_process(launch);
}

// What a SelectionNotify brought: the property named in it, and that property's contents.
struct Reply {
    bool arrived = false;
    Atom property = None;
    Atom type = None;
    int format = 0;
    std::string bytes;        // format 8
    std::vector<Atom> atoms;  // format 32
};

inline Reply convert(Display* dpy, Window requestor, Atom selection, const char* target,
                     Atom property, Time time) {
    Atom target_atom = XInternAtom(dpy, target, False);
    XConvertSelection(dpy, selection, target_atom, property, requestor, time);
    XFlush(dpy);
    Reply r;
    XEvent ev;
    r.arrived = wait_until(
        [&] { return XCheckTypedWindowEvent(dpy, requestor, SelectionNotify, &ev) == True; });
    if (!r.arrived) return r;
    r.property = ev.xselection.property;
    if (r.property == None) return r;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(dpy, requestor, r.property, 0, 1 << 20, True, AnyPropertyType, &r.type,
                       &r.format, &n, &after, &data);
    if (r.format == 8) r.bytes.assign(reinterpret_cast<char*>(data), n);
    if (r.format == 32)
        for (unsigned long i = 0; i < n; ++i) r.atoms.push_back(reinterpret_cast<Atom*>(data)[i]);
    if (data) XFree(data);
    return r;
}

}  // namespace window_test
