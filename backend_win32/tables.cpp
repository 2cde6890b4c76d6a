// Every global of the backend. The tables are defined in this one file so that they are built
// empty before main in this order, and destroyed at exit in the reverse order; the scalars and
// the mutex need no start-up code. Destruction at exit frees only the records: GDI objects,
// windows and process handles are left to XCloseDisplay or to the end of the process.
#include "backend_win32/internal.h"

namespace bkw {

std::recursive_mutex g_mu;
Display* g_display = nullptr;
uint32_t g_serial = 0;
uint32_t g_next_font = 1;
uint32_t g_next_atom = 100;

std::vector<std::unique_ptr<DrawableImpl>> g_drawables;
std::vector<std::unique_ptr<_XGC>> g_gcs;
std::map<uint32_t, FontImpl> g_fonts;
std::map<std::string, uint32_t> g_atoms;
std::map<uint32_t, std::string> g_atom_names;
std::unordered_map<uint32_t, std::string> g_key_text;
std::map<int32_t, HANDLE> g_children;

}  // namespace bkw
