#pragma once

#include <string>
#include <string_view>

namespace ombrix::qt {

// The charset a page declares for itself near its start: the byte-order
// mark, a <meta charset="...">, a <meta http-equiv="Content-Type"
// content="...; charset=..."> or an XML declaration's encoding="...". The
// label as written, or empty when there is none.
std::string DeclaredCharset(std::string_view head);

// The system's name for a charset label, with the web's widenings: a page
// labelled ISO-8859-1 or US-ASCII is read as windows-1252, Shift_JIS as
// Microsoft's CP932, EUC-KR as its superset UHC, GB2312 as GBK, so the
// bytes browsers show as text are text here too. Other labels are upper-cased.
std::string CharsetForLabel(std::string_view label);

}  // namespace ombrix::qt
