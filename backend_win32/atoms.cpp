// Atoms: names interned to numbers from 100 on, in the order of first use; none are predefined.
#include <cstdlib>
#include <cstring>

#include "backend_win32/internal.h"

using namespace bkw;

extern "C" Atom XInternAtom(Display*, const char* name, int only_if_exists) {
    Lock lock(g_mu);
    // A null name is taken as the empty name, so it is interned like any other.
    std::string key = name ? name : "";
    auto it = g_atoms.find(key);
    if (it != g_atoms.end()) return it->second;
    if (only_if_exists) return None;
    uint32_t atom = g_next_atom++;
    g_atoms[key] = atom;
    g_atom_names[atom] = key;
    return atom;
}

extern "C" char* XGetAtomName(Display*, Atom atom) {
    Lock lock(g_mu);
    auto it = g_atom_names.find(atom);
    if (it == g_atom_names.end()) return nullptr;
    char* copy = static_cast<char*>(std::malloc(it->second.size() + 1));
    if (copy) std::memcpy(copy, it->second.c_str(), it->second.size() + 1);
    return copy;
}
