#pragma once

// A program installed beside this one (velmora-pdf beside velmora-cli), run
// with these arguments (UTF-8) while this one waits: what only it needs
// (Qt, to draw a PDF) is loaded by it alone.
#include <string>
#include <vector>

// Its exit code; -1 when it could not be started, or when it ended without
// choosing to (killed, out of memory: `siArret` is said on stderr then).
int LancerProgrammeVoisin(const std::string& nom, const std::vector<std::string>& arguments, const std::string& siArret);
