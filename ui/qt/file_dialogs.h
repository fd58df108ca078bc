#pragma once

#include <QStringList>
#include <string_view>

namespace ombrix::qt {

// Turns a dialog filter of "description|patterns|..." pairs, patterns split
// by ";", into Qt name filters such as "HTML Files (*.html *.htm)". A
// description that already ends in its patterns is kept as it stands.
QStringList NameFilters(std::string_view filter);

}  // namespace ombrix::qt
