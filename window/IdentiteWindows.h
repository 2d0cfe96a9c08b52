#pragma once

// Windows attributes a notification (a toast) to the program whose
// AppUserModelID it carries, and shows it, and opens that program on a click,
// only when a Start-menu shortcut carries the same ID: the process takes
// it at start, and the installer has it written into its shortcut.
#include <string>

inline constexpr wchar_t IdentiteApplication[] = L"fr.velmora.Velmora";

// At start, before any window: this process is Velmora for the shell. Nothing elsewhere than on Windows.
void AdopterLIdentite();

// "velmora --raccourci FICHIER.lnk", run by the installer: the shortcut gets
// the ID; false (and nothing changed) when the shell refuses.
bool InscrireLIdentite(const std::wstring& raccourci);
