#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix::qt {

// The core keeps text as bytes. Widgets show them as UTF-8, and a byte that
// is not part of valid UTF-8 (a Latin-1 page, say) travels as a lone
// surrogate U+DC80..U+DCFF, so every byte comes back unchanged on save.
QString ToQt(std::string_view bytes);
std::string ToBytes(const QString& text);

// How a document travels through the editor. Valid UTF-8 is shown as text;
// any other document is shown one byte to one character (as Latin-1), so a
// legacy page reads sensibly and every byte, NUL included, comes back. Each
// document is written back in the form it was shown in; a character typed
// into a byte document that no byte stands for is written as UTF-8.
enum class TextForm { Utf8, Bytes };
// Utf8 when every line is valid UTF-8 and holds none of the characters the
// editor would take for a paragraph break, which would split the line.
TextForm DocumentForm(const std::vector<std::string>& lines);
QString ToQt(std::string_view bytes, TextForm form);
std::string ToBytes(const QString& text, TextForm form);

}  // namespace ombrix::qt
