// The backend's selections under Wine: CLIPBOARD taken by a window asks that window for its text
// and puts the answer on the Windows clipboard as CF_UNICODETEXT with CR LF line ends; another
// program's copy ends the ownership with a SelectionClear; other selections are only recorded;
// XSendEvent reaches the process's own windows; converting CLIPBOARD reads another program's
// CF_UNICODETEXT into a property as UTF-8 with LF line ends.
#include "tests/win32_events/backend_window.h"

#include <cstring>
#include <string>

using namespace win32_events;

namespace {

std::wstring clipboard_text() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return L"(clipboard not open)";
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        if (const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(h))) text = p;
        GlobalUnlock(h);
    }
    CloseClipboard();
    return text;
}

// What the program does with the backend's request: the text into the named property, then a
// SelectionNotify to the requestor.
void answer(BackendWindow& w, const XSelectionRequestEvent& req, const std::string& text) {
    XChangeProperty(w.display, req.requestor, req.property, req.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = req.requestor;
    reply.xselection.selection = req.selection;
    reply.xselection.target = req.target;
    reply.xselection.property = req.property;
    EXPECT_NE(XSendEvent(w.display, req.requestor, False, NoEventMask, &reply), 0);
}

}  // namespace

TEST(Win32Selection, ClipboardOwnerIsAskedForItsTextThatLandsOnTheClipboard) {
    BackendWindow& w = fresh_window();
    const Atom clipboard = XInternAtom(w.display, "CLIPBOARD", False);
    XSetSelectionOwner(w.display, clipboard, w.window, 1234);
    EXPECT_EQ(XGetSelectionOwner(w.display, clipboard), w.window);
    std::vector<XEvent> got;
    ASSERT_TRUE(wait_events(w, {SelectionRequest}, 1, got));
    const XSelectionRequestEvent& req = got[0].xselectionrequest;
    EXPECT_EQ(req.owner, w.window);
    EXPECT_EQ(req.requestor, w.window);
    EXPECT_EQ(req.selection, clipboard);
    EXPECT_EQ(req.target, XInternAtom(w.display, "UTF8_STRING", False));
    EXPECT_EQ(req.time, 1234u);
    EXPECT_NE(req.property, Atom(None));
    answer(w, req, "[err] a \\x1b[31m b\n[warn] c\n");
    EXPECT_EQ(clipboard_text(), L"[err] a \\x1b[31m b\r\n[warn] c\r\n");
    // The notify went to the window itself, marked as sent.
    ASSERT_TRUE(wait_events(w, {SelectionNotify}, 1, got));
    EXPECT_EQ(got[0].xselection.send_event, 1);
    EXPECT_EQ(XGetSelectionOwner(w.display, clipboard), w.window);

    // Another program empties the clipboard: the window loses CLIPBOARD.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    XSync(w.display, False);
    ASSERT_TRUE(wait_events(w, {SelectionClear}, 1, got));
    EXPECT_EQ(got[0].xselectionclear.window, w.window);
    EXPECT_EQ(got[0].xselectionclear.selection, clipboard);
    EXPECT_EQ(XGetSelectionOwner(w.display, clipboard), Window(None));
}

TEST(Win32Selection, ACopyAfterACopyKeepsTheOwnership) {
    BackendWindow& w = fresh_window();
    const Atom clipboard = XInternAtom(w.display, "CLIPBOARD", False);
    std::vector<XEvent> got;
    for (const char* text : {"first", "second"}) {
        XSetSelectionOwner(w.display, clipboard, w.window, 10);
        ASSERT_TRUE(wait_events(w, {SelectionRequest}, 1, got)) << text;
        answer(w, got[0].xselectionrequest, text);
    }
    EXPECT_EQ(clipboard_text(), L"second");
    XSync(w.display, False);
    EXPECT_TRUE(w.drain_types({SelectionClear}).empty());  // emptying for its own copy is no loss
    EXPECT_EQ(XGetSelectionOwner(w.display, clipboard), w.window);
}

TEST(Win32Selection, PrimaryIsOnlyRecordedAndSendEventNeedsOwnWindows) {
    BackendWindow& w = fresh_window();
    const Atom primary = XInternAtom(w.display, "PRIMARY", False);
    XSetSelectionOwner(w.display, primary, w.window, 5);
    EXPECT_EQ(XGetSelectionOwner(w.display, primary), w.window);
    XSync(w.display, False);
    EXPECT_TRUE(w.drain_types({SelectionRequest, SelectionClear}).empty());
    XSetSelectionOwner(w.display, primary, None, 6);
    EXPECT_EQ(XGetSelectionOwner(w.display, primary), Window(None));
    // Another owner, None included, sends the old owner its SelectionClear, as X does.
    ASSERT_EQ(w.drain_types({SelectionClear}).size(), 1u);

    XEvent e{};
    e.xclient.type = ClientMessage;
    EXPECT_EQ(XSendEvent(w.display, 0xfffff, False, NoEventMask, &e), 0);
    EXPECT_EQ(XSendEvent(w.display, w.window, False, NoEventMask, nullptr), 0);
}

TEST(Win32Selection, ConvertingClipboardReadsAnotherProgramsText) {
    BackendWindow& w = fresh_window();
    const Atom clipboard = XInternAtom(w.display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(w.display, "UTF8_STRING", False);
    const Atom prop = XInternAtom(w.display, "PASTE_HERE", False);
    const std::wstring copied = L"caf\u00e9\r\n\u0416";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (copied.size() + 1) * sizeof(wchar_t));
    ASSERT_NE(mem, nullptr);
    std::memcpy(GlobalLock(mem), copied.c_str(), (copied.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(mem);
    ASSERT_NE(SetClipboardData(CF_UNICODETEXT, mem), nullptr);
    CloseClipboard();

    ASSERT_EQ(XConvertSelection(w.display, clipboard, utf8, prop, w.window, 7), 1);
    std::vector<XEvent> got;
    ASSERT_TRUE(wait_events(w, {SelectionNotify}, 1, got));
    const XSelectionEvent& n = got[0].xselection;
    EXPECT_EQ(n.requestor, w.window);
    EXPECT_EQ(n.selection, clipboard);
    EXPECT_EQ(n.target, utf8);
    EXPECT_EQ(n.property, prop);
    EXPECT_EQ(n.time, 7u);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(w.display, w.window, prop, 0, 1 << 20, True, AnyPropertyType,
                                 &type, &format, &count, &after, &data),
              Success);
    EXPECT_EQ(type, utf8);
    EXPECT_EQ(format, 8);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), count), "caf\xc3\xa9\n\xd0\x96");
    XFree(data);
    // Read with removal: the property is gone.
    XGetWindowProperty(w.display, w.window, prop, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                       &count, &after, &data);
    EXPECT_EQ(type, Atom(None));

    // PRIMARY, or a target other than UTF8_STRING, is refused with property None.
    for (Atom selection : {XInternAtom(w.display, "PRIMARY", False), clipboard}) {
        Atom target = selection == clipboard ? XInternAtom(w.display, "STRING", False) : utf8;
        XConvertSelection(w.display, selection, target, prop, w.window, 8);
        ASSERT_TRUE(wait_events(w, {SelectionNotify}, 1, got));
        EXPECT_EQ(got[0].xselection.property, Atom(None));
    }
}
