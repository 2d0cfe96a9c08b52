#pragma once

// The guide (the README's part for the people who use Velmora, as one HTML
// page made at build time), opened by the desktop's browser: F1.
#include <QString>

// Where this Velmora's guide is: beside the program (Windows: guide\guide.html),
// in the package's data (Debian: /usr/share/velmora/guide),
// or in the build tree; "" when none is there.
QString CheminDuGuide();
