#pragma once

#include <QIcon>

namespace ombrix::qt {

// Makes the program's built-in resources (glyphs, help) reachable; the
// library is linked statically, so its resources must be registered by hand.
void InitResources();

// One of the ten glyphs of the image list, drawn at 16 pixels and at double
// size for high-density screens; a null icon for an index outside 0..9.
QIcon Glyph(int index);
QIcon ProgramIcon();

}  // namespace ombrix::qt
