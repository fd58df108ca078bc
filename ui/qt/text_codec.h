#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace ombrix::qt {

// The core keeps text as bytes. Widgets show them as UTF-8, and a byte that
// is not part of valid UTF-8 (a Latin-1 page, say) travels as a lone
// surrogate U+DC80..U+DCFF, so every byte comes back unchanged on save.
QString ToQt(std::string_view bytes);
std::string ToBytes(const QString& text);

}  // namespace ombrix::qt
