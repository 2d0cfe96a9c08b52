/*
 * Gives the running process its shell identity, and writes the same identity into an existing
 * shortcut file through COM. Both use IdentiteApplication, so process and shortcut match;
 * elsewhere than on Windows the two functions do nothing.
 */
#include "IdentiteWindows.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <propidl.h>
#include <propsys.h>
#include <shobjidl.h>

namespace {

// PKEY_AppUserModel_ID, written out: propkey.h defines it only with INITGUID.
const PROPERTYKEY CleIdentite = {{0x9F4C2855, 0x9F79, 0x4B39, {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}}, 5};

// One owner per COM pointer.
template <class Interface>
struct Com {
    Interface* p = nullptr;
    ~Com() {
        if (p) p->Release();
    }
    Interface* operator->() const { return p; }
};

}  // namespace

void AdopterLIdentite() { SetCurrentProcessExplicitAppUserModelID(IdentiteApplication); }

bool InscrireLIdentite(const std::wstring& raccourci) {
    // S_FALSE, when COM was already initialised on this thread, counts as success and needs its
    // CoUninitialize too; a failed call must not be balanced by one.
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    bool fait = false;
    {
        // Declared in a block of their own: their destructors must call Release before
        // CoUninitialize below.
        Com<IShellLinkW> lien;
        Com<IPersistFile> fichier;
        Com<IPropertyStore> proprietes;
        if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, reinterpret_cast<void**>(&lien.p))) &&
            SUCCEEDED(lien->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&fichier.p))) &&
            SUCCEEDED(fichier->Load(raccourci.c_str(), STGM_READWRITE)) &&
            SUCCEEDED(lien->QueryInterface(IID_IPropertyStore, reinterpret_cast<void**>(&proprietes.p)))) {
            PROPVARIANT valeur;
            PropVariantInit(&valeur);
            valeur.vt = VT_LPWSTR;
            valeur.pwszVal = const_cast<wchar_t*>(IdentiteApplication);  // read, never freed: not PropVariantClear'ed
            // SetValue changes only the link in memory, Commit keeps it there, and Save writes the
            // file: `fait` needs all three.
            fait = SUCCEEDED(proprietes->SetValue(CleIdentite, valeur)) && SUCCEEDED(proprietes->Commit()) &&
                   SUCCEEDED(fichier->Save(raccourci.c_str(), TRUE));
        }
    }
    if (com) CoUninitialize();
    return fait;
}

#else

void AdopterLIdentite() {}
bool InscrireLIdentite(const std::wstring&) { return false; }

#endif
