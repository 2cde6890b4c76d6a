// What a window manager reads from the window, read back with Xlib on the test's own Xvfb: class,
// UTF-8 title, host, process, the icon drawn from data/ringscan.svg, the size hints, and the
// full-screen request only where a manager announces that it supports one.
#include "gui_window.h"
#include "wm_support.h"

#include <X11/Xatom.h>
#include <png.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace window_test {
namespace {

using Long = unsigned long;  // the items of a format-32 property

Atom atom(Display* dpy, const char* name) { return XInternAtom(dpy, name, False); }

// rsvg-convert's drawing of the project's icon at size x size, as non-premultiplied ARGB.
bool reference_icon(const support::TempDir& tmp, int size, std::vector<unsigned long>& argb,
                    std::string& err) {
    std::string png = tmp.file("icon-" + std::to_string(size) + ".png");
    support::Launch launch;
    launch.binary = "/usr/bin/rsvg-convert";
    // clang-format off
    launch.args = {"-w", std::to_string(size), "-h", std::to_string(size), "-o", png,
                   std::string(RINGSCAN_SOURCE_DIR) + "/data/ringscan.svg"};
    // clang-format on
    support::ProcessResult r = support::run_process(launch);
    if (r.status != 0) return err = "rsvg-convert failed: " + r.err + r.failure, false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, png.c_str())) return err = image.message, false;
    image.format = PNG_FORMAT_RGBA;  // the file's own layout: read without any conversion
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return err = image.message, false;
    argb.clear();
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        argb.push_back(Long(pixels[i + 3]) << 24 | Long(pixels[i]) << 16 |
                       Long(pixels[i + 1]) << 8 | pixels[i + 2]);
    return true;
}

TEST_F(GuiWindow, ClassTitleHostAndProcessAreSet) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(dpy, s.window(), &hint));
    EXPECT_STREQ(hint.res_name, "ringscan");
    EXPECT_STREQ(hint.res_class, "Ringscan");
    XFree(hint.res_name);
    XFree(hint.res_class);

    Property name, host, pid;
    ASSERT_TRUE(read_property(dpy, s.window(), "_NET_WM_NAME", name));
    EXPECT_EQ(name.type, atom(dpy, "UTF8_STRING"));
    EXPECT_EQ(name.bytes, kTitle);
    ASSERT_TRUE(read_property(dpy, s.window(), "WM_CLIENT_MACHINE", host));
    EXPECT_EQ(host.type, XA_STRING);
    EXPECT_EQ(host.bytes, host_name());
    ASSERT_TRUE(read_property(dpy, s.window(), "_NET_WM_PID", pid));
    EXPECT_EQ(pid.type, XA_CARDINAL);
    ASSERT_EQ(pid.longs.size(), 1u);
    // The process this test started, running the built binary.
    EXPECT_EQ(parent_of(pid.longs[0]), getpid());
    EXPECT_EQ(executable_of(pid.longs[0]), real_path(RINGSCAN_BINARY));
    EXPECT_EQ(s.close().status, 0);
}

TEST_F(GuiWindow, IconIsTheSvgDrawnAtThreeSizes) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    Property icon;
    ASSERT_TRUE(read_property(dpy, s.window(), "_NET_WM_ICON", icon));
    EXPECT_EQ(icon.type, XA_CARDINAL);
    EXPECT_EQ(icon.format, 32);
    size_t at = 0;
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        ASSERT_LE(at + 2, icon.longs.size());
        EXPECT_EQ(icon.longs[at], Long(size));
        EXPECT_EQ(icon.longs[at + 1], Long(size));
        at += 2;
        std::vector<unsigned long> want;
        std::string err;
        ASSERT_TRUE(reference_icon(tmp, size, want, err)) << err;
        ASSERT_LE(at + want.size(), icon.longs.size());
        std::vector<unsigned long> got(icon.longs.begin() + long(at),
                                       icon.longs.begin() + long(at + want.size()));
        EXPECT_EQ(got, want);
        // Not a blank: the middle is the window drawing's opaque dark body, #0d1117.
        EXPECT_EQ(got[size_t(size / 2 * size + size / 2 + size / 8)] & 0xFF000000ul, 0xFF000000ul);
        at += want.size();
    }
    EXPECT_EQ(at, icon.longs.size());
    EXPECT_EQ(s.close().status, 0);
}

TEST_F(GuiWindow, SizeHintsGiveTheMinimumAndTheUsersSize) {
    struct Case {
        std::vector<std::string> args;
        bool user_size;
        int width, height;
    };
    const Case cases[] = {{{}, false, 0, 0}, {{"--geometry", "800x600"}, true, 800, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user_size ? "--geometry" : "no options");
        Session s(dpy, c.args, dmesg_dir());
        ASSERT_TRUE(s.ready());
        XSizeHints hints{};
        long supplied = 0;
        ASSERT_TRUE(XGetWMNormalHints(dpy, s.window(), &hints, &supplied));
        EXPECT_TRUE(hints.flags & PMinSize);
        // The entries keep 200 pixels of text (216 with their padding of 8), the view five rows
        // of 17 pixels with its padding of 6: 760 - (595 - 216) by 560 - (310 - 97).
        EXPECT_EQ(hints.min_width, 381);
        EXPECT_EQ(hints.min_height, 347);
        EXPECT_EQ(bool(hints.flags & USSize), c.user_size);
        if (c.user_size) {
            EXPECT_EQ(hints.width, c.width);
            EXPECT_EQ(hints.height, c.height);
        }
        EXPECT_EQ(s.close().status, 0);
    }
}

// The root window's _NET_SUPPORTED is what a manager announces; the test writes it itself for the
// runs that play a manager which supports full screen, and removes it afterwards.
TEST_F(GuiWindow, FullscreenStateOnlyWhereTheManagerSupportsIt) {
    // clang-format off
    struct Case { const char* name; std::vector<std::string> args; bool announced, requested; };
    const Case cases[] = {{"--fullscreen, no manager", {"--fullscreen"}, false, false},
                          {"--fullscreen, supported", {"--fullscreen"}, true, true},
                          {"no option, supported", {}, true, false}};
    // clang-format on
    Window root = DefaultRootWindow(dpy);
    Atom supported = atom(dpy, "_NET_SUPPORTED"),
         fullscreen = atom(dpy, "_NET_WM_STATE_FULLSCREEN");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned long list[2] = {atom(dpy, "_NET_WM_STATE"), fullscreen};
        if (c.announced)
            XChangeProperty(dpy, root, supported, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(list), 2);
        XSync(dpy, False);
        Session s(dpy, c.args, dmesg_dir());
        ASSERT_TRUE(s.ready());
        Property state;
        bool has_state = read_property(dpy, s.window(), "_NET_WM_STATE", state);
        EXPECT_EQ(has_state, c.requested);
        if (c.requested) {
            EXPECT_EQ(state.type, XA_ATOM);
            EXPECT_EQ(state.longs, std::vector<unsigned long>{fullscreen});
        }
        // Without a manager to act on it, the window keeps its own placement.
        XWindowAttributes wa;
        ASSERT_TRUE(XGetWindowAttributes(dpy, s.window(), &wa));
        EXPECT_EQ(wa.x, c.args.empty() ? 20 : 0);
        EXPECT_EQ(s.close().status, 0);
        XDeleteProperty(dpy, root, supported);
        XSync(dpy, False);
    }
}

}  // namespace
}  // namespace window_test
