#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <string>
#include <string_view>

namespace ombrix::qt {

// A byte that cannot be shown as a character travels through the widgets as
// U+DC80 + byte: a lone low surrogate, which decoded text never holds, so it
// stands for exactly that byte and goes back as it.
inline constexpr char16_t kEscapeBase = 0xDC00;
bool IsByteEscape(QStringView text, qsizetype at);

// Appends a code point, as a surrogate pair beyond the basic plane.
void AppendCodePoint(QString& text, char32_t cp);

// Turns widget text back into bytes: ASCII and byte escapes give their own
// byte, every other character (a stray surrogate as U+FFFD) goes through
// `encode`.
std::string EncodeText(QStringView text, const std::function<void(std::string& out, char32_t cp)>& encode);

// The core keeps text as bytes. Widgets show them as UTF-8, a byte that is
// not part of valid UTF-8 (a Latin-1 page, say) as its escape, so every
// byte comes back unchanged. A stray surrogate no byte stands for is written
// as U+FFFD.
QString ToQt(std::string_view bytes);
std::string ToBytes(QStringView text);

}  // namespace ombrix::qt
