#pragma once

// Scratch files named after the process that made them, so that the next
// command can tell one left by a process that died (a kill, a power cut)
// from one that another command is still writing.
#include <cstdint>
#include <filesystem>
#include <string>

namespace velmora {

int64_t ProcessusCourant();
// False only when no process of that number runs (one of another user still counts as running).
bool ProcessusVivant(int64_t numero);

// "<prefixe><pid>", "<prefixe><pid>.…" or "<prefixe><pid>-…" in `dossier` (files or folders):
// removes those whose process no longer runs; never raises.
void EffacerLesRestesDe(const std::filesystem::path& dossier, const std::string& prefixe);

}  // namespace velmora
