// The window's answers to selection requests against a model of the ICCCM's owner rules, on a
// private Xvfb: random sequences of taking PRIMARY or CLIPBOARD, another client taking it away,
// conversions (requestor window, selection, target, property or None, time), a requestor reading
// its properties with or without deleting them, and requestor windows going away. Every
// SelectionNotify and every property's contents must be the model's: TARGETS as the atom list;
// UTF8_STRING and STRING as the text in one property or, when larger than one, INCR with its size
// and then the pieces in order, each after the requestor deleted the last, ending with an empty
// one; refused with property None: any other target, a selection not held, a time before
// ownership, and an INCR transfer beyond 8 open for one requestor window or 32 in all.
//
// Input: a sequence of operations, each one byte of kind followed by its argument bytes.
#include <X11/Xatom.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/window/selection.h"
#include "app/window/selection_incr.h"
#include "app/window/state.h"
#include "framework/x_errors.h"
#include "support/xvfb_server.h"
#include "tests/fuzz/fuzz_support.h"
#include "widgets/text_view.h"

namespace {

constexpr int kWindows = 5;
constexpr int kProperties = 12;

// The server, the window's connection (g_display) and a second client: the requestors' windows
// and a window that takes selections away.
struct Env {
    support::XvfbServer server;
    Display* req = nullptr;
    Window stealer = 0;
    Window windows[kWindows] = {};
    Atom props[kProperties] = {};
    Atom primary, clipboard, secondary, targets, utf8, string, text, atom, incr, clock;
    size_t piece = 0;
};

Window make_window(Display* dpy) {
    return XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, 0, 0);
}

Env* start_env() {
    static Env env;
    std::string err;
    if (!env.server.start("640x480x24", err)) {
        std::fprintf(stderr, "fuzz_selection: %s\n", err.c_str());
        std::abort();
    }
    const std::string name = env.server.display_name();
    g_display = XOpenDisplay(name.c_str());
    env.req = XOpenDisplay(name.c_str());
    FUZZ_CHECK(g_display && env.req);
    bk_install_x_error_handler(g_display);
    g_window = make_window(g_display);
    XSelectInput(g_display, g_window, PropertyChangeMask);
    g_form.view = new GtkTextView();
    env.stealer = make_window(env.req);
    for (Window& w : env.windows) w = make_window(env.req);
    for (int i = 0; i < kProperties; ++i)
        env.props[i] = XInternAtom(env.req, ("FUZZ_PROP_" + std::to_string(i)).c_str(), False);
    auto intern = [&](const char* n) { return XInternAtom(env.req, n, False); };
    env.primary = XA_PRIMARY;
    env.clipboard = intern("CLIPBOARD");
    env.secondary = XA_SECONDARY;
    env.targets = intern("TARGETS");
    env.utf8 = intern("UTF8_STRING");
    env.string = XA_STRING;
    env.text = intern("TEXT");
    env.atom = XA_ATOM;
    env.incr = intern("INCR");
    env.clock = intern("FUZZ_CLOCK");
    env.piece = max_selection_piece();
    XSync(env.req, False);
    // The connections close before the server goes, or Xlib would end the process at exit.
    std::atexit([] {
        XCloseDisplay(env.req);
        XCloseDisplay(g_display);
        env.server.stop();
    });
    return &env;
}

Env& env() {
    static Env* e = start_env();
    return *e;
}

// The server's time now, from a property change on the window.
Time server_time() {
    XChangeProperty(g_display, g_window, env().clock, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent ev;
    do XWindowEvent(g_display, g_window, PropertyChangeMask, &ev);
    while (ev.xproperty.atom != env().clock);
    return ev.xproperty.time;
}

// Lets the window answer everything the server has for it.
void pump() {
    XSync(env().req, False);
    for (;;) {
        XSync(g_display, False);
        if (!XPending(g_display)) return;
        while (XPending(g_display)) {
            XEvent ev;
            XNextEvent(g_display, &ev);
            handle_selection_event(ev);
        }
    }
}

void drain_requestor() {
    XSync(env().req, False);
    while (XPending(env().req)) {
        XEvent ev;
        XNextEvent(env().req, &ev);
    }
}

// ---- the model ----

enum class Owner { none, window, stealer };

struct Held {
    Owner owner = Owner::none;
    std::shared_ptr<const std::string> text;
    Time since = 0;
};

struct Contents {
    Atom type = None;
    int format = 0;
    std::string bytes;        // format 8
    std::vector<long> longs;  // format 32
};

struct Transfer {
    int w;
    Atom property, type;
    std::shared_ptr<const std::string> text;
    size_t sent = 0;
};

struct Model {
    Held held[2];  // PRIMARY, CLIPBOARD
    std::vector<Transfer> transfers;
    std::map<std::pair<int, Atom>, Contents> props;

    int find(int w, Atom p) const {
        for (size_t i = 0; i < transfers.size(); ++i)
            if (transfers[i].w == w && transfers[i].property == p) return int(i);
        return -1;
    }
    size_t count(int w) const {
        size_t n = 0;
        for (const Transfer& t : transfers) n += t.w == w;
        return n;
    }
};

Held* held_of(Model& m, Atom selection) {
    if (selection == env().primary) return &m.held[0];
    if (selection == env().clipboard) return &m.held[1];
    return nullptr;
}

std::string make_text(uint8_t size_kind, uint8_t fill) {
    const size_t p = env().piece;
    const size_t sizes[8] = {0, 1, 7, 4096, p, p + 1, 2 * p + 3, 40};
    std::string s(sizes[size_kind % 8], ' ');
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = i % 61 == 60 ? '\n' : char('!' + (i * (fill | 1u) + fill) % 94);
    return s;
}

// What the model says the window answers to a conversion, and what it writes.
Atom expected_reply(Model& m, int w, Atom selection, Atom target, Atom property, Time time) {
    Held* h = held_of(m, selection);
    if (!h || h->owner != Owner::window) return None;
    if (time != CurrentTime && time < h->since) return None;
    const Env& e = env();
    const Atom p = property != None ? property : target;
    const std::pair<int, Atom> key{w, p};
    if (target == e.targets) {
        m.props[key] = {e.atom, 32, "", {long(e.targets), long(e.utf8), long(e.string)}};
        return p;
    }
    if (target != e.utf8 && target != e.string) return None;
    const std::string& text = *h->text;
    if (text.size() <= e.piece) {
        m.props[key] = {target, 8, text, {}};
        return p;
    }
    int old = m.find(w, p);
    if (old >= 0) m.transfers.erase(m.transfers.begin() + old);
    if (m.count(w) >= kMaxTransfersPerRequestor || m.transfers.size() >= kMaxTransfers) return None;
    m.transfers.push_back({w, p, target, h->text, 0});
    m.props[key] = {e.incr, 32, "", {long(text.size())}};
    return p;
}

// After the requestor deleted (w, p): the transfer there writes its next piece.
void after_delete(Model& m, int w, Atom p) {
    m.props.erase({w, p});
    int i = m.find(w, p);
    if (i < 0) return;
    Transfer& t = m.transfers[size_t(i)];
    const size_t n = std::min(env().piece, t.text->size() - t.sent);
    m.props[{w, p}] = {t.type, 8, t.text->substr(t.sent, n), {}};
    t.sent += n;
    if (n == 0) m.transfers.erase(m.transfers.begin() + i);
}

// ---- the operations ----

struct Input {
    const uint8_t* data;
    size_t size;
    uint8_t next() { return fuzz::take_byte(data, size); }
};

void take_selection(Model& m, Input& in) {
    const bool clipboard = in.next() & 1;
    const uint8_t size_kind = in.next();
    const std::string text = make_text(size_kind, in.next());
    GtkTextView& view = *g_form.view;
    view.set_text(text);
    view.anchor = 0;
    view.cursor = int(text.size());
    const Time now = server_time();
    Held& h = m.held[clipboard ? 1 : 0];
    if (clipboard) FUZZ_CHECK(copy_view_selection(now) == !text.empty());
    else offer_view_selection(now);
    pump();
    if (text.empty()) return;
    if (!clipboard && h.owner == Owner::window && *h.text == text) return;
    h = {Owner::window, std::make_shared<const std::string>(text), now};
}

void steal_selection(Model& m, Input& in) {
    const Atom selection = in.next() & 1 ? env().clipboard : env().primary;
    XSetSelectionOwner(env().req, selection, env().stealer, CurrentTime);
    pump();
    held_of(m, selection)->owner = Owner::stealer;
}

void request(Model& m, Input& in) {
    const Env& e = env();
    const int w = in.next() % kWindows;
    const Atom selections[3] = {e.primary, e.clipboard, e.secondary};
    const Atom selection = selections[in.next() % 3];
    const Atom targets[4] = {e.targets, e.utf8, e.string, e.text};
    const Atom target = targets[in.next() % 4];
    const uint8_t p = in.next() % (kProperties + 1);
    const Atom property = p < kProperties ? e.props[p] : None;
    const uint8_t when = in.next() % 4;
    Held* h = held_of(m, selection);
    if (h && h->owner == Owner::stealer) return;  // the other client would be asked
    const Time since = h ? h->since : 0;
    const Time times[4] = {CurrentTime, since > 1 ? since - 1 : CurrentTime, since, since + 1000};
    const Time time = times[when];
    const Atom expected = expected_reply(m, w, selection, target, property, time);

    XConvertSelection(e.req, selection, target, property, e.windows[w], time);
    pump();
    XSync(e.req, False);
    XEvent ev;
    FUZZ_CHECK(XCheckTypedWindowEvent(e.req, e.windows[w], SelectionNotify, &ev));
    const XSelectionEvent& n = ev.xselection;
    FUZZ_CHECK(n.requestor == e.windows[w] && n.selection == selection && n.target == target);
    FUZZ_CHECK(n.time == time);
    FUZZ_CHECK(n.property == expected);
    FUZZ_CHECK(!XCheckTypedWindowEvent(e.req, e.windows[w], SelectionNotify, &ev));
}

Contents read_property(int w, Atom p, bool remove) {
    Contents c;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(env().req, env().windows[w], p, 0, 1 << 20, remove ? True : False,
                       AnyPropertyType, &c.type, &c.format, &count, &after, &data);
    FUZZ_CHECK(after == 0);
    if (c.format == 8) c.bytes.assign(reinterpret_cast<char*>(data), count);
    if (c.format == 32)
        for (unsigned long i = 0; i < count; ++i)
            c.longs.push_back(reinterpret_cast<long*>(data)[i]);
    if (data) XFree(data);
    return c;
}

void read(Model& m, Input& in) {
    const Env& e = env();
    const int w = in.next() % kWindows;
    const uint8_t which = in.next() % (kProperties + 4);
    const Atom extra[4] = {e.targets, e.utf8, e.string, e.text};
    const Atom p = which < kProperties ? e.props[which] : extra[which - kProperties];
    const bool remove = in.next() & 1;
    Contents got = read_property(w, p, remove);
    auto it = m.props.find({w, p});
    if (it == m.props.end()) {
        FUZZ_CHECK(got.type == None);
        return;
    }
    const Contents& want = it->second;
    FUZZ_CHECK(got.type == want.type && got.format == want.format);
    FUZZ_CHECK(got.bytes == want.bytes && got.longs == want.longs);
    if (!remove) return;
    pump();
    after_delete(m, w, p);
}

void destroy(Model& m, Input& in) {
    const int w = in.next() % kWindows;
    XDestroyWindow(env().req, env().windows[w]);
    pump();
    for (size_t i = m.transfers.size(); i-- > 0;)
        if (m.transfers[i].w == w) m.transfers.erase(m.transfers.begin() + long(i));
    for (auto it = m.props.begin(); it != m.props.end();)
        it = it->first.first == w ? m.props.erase(it) : std::next(it);
    env().windows[w] = make_window(env().req);
    XSync(env().req, False);
}

// Each run starts with fresh requestor windows (ending every transfer) and both selections held
// by the other client.
void reset(Model& m) {
    Env& e = env();
    for (Window& w : e.windows) {
        XDestroyWindow(e.req, w);
        w = make_window(e.req);
    }
    for (Atom s : {e.primary, e.clipboard}) {
        XSetSelectionOwner(e.req, s, e.stealer, CurrentTime);
        held_of(m, s)->owner = Owner::stealer;
    }
    pump();
    drain_requestor();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Model m;
    reset(m);
    Input in{data, size};
    for (int ops = 0; in.size > 0 && ops < 64; ++ops) {
        switch (in.next() % 8) {
        case 0: take_selection(m, in); break;
        case 1: steal_selection(m, in); break;
        case 2:
        case 3:
        case 4: request(m, in); break;
        case 5:
        case 6: read(m, in); break;
        default: destroy(m, in); break;
        }
        drain_requestor();
    }
    return 0;
}
