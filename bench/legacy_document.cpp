/*
 * Generates a repeatable legacy-style HTML page from a fixed-seed generator and keeps it in a
 * temporary file for as long as the owning object lives.
 */
#include "legacy_document.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace ombrix::bench {

std::size_t WriteLegacyDocument(std::ostream& out, std::size_t minBytes) {
  std::size_t size = 0;
  std::string chunk;
  std::uint32_t seed = 12345;
  // A linear congruential step from a fixed seed, so every run yields the same page. It returns
  // the bits above the low eight, reduced modulo n.
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  static const char* const kWords[] = {"fresh", "bread",  "every", "morning", "since", "rye",
                                       "loaf",  "seeded", "rolls", "while",   "they",  "last"};
  auto text = [&](int words) {
    std::string t;
    // Roughly one word in four is followed by "&nbsp;" instead of a space.
    for (int i = 0; i < words; ++i) t += std::string(kWords[next(12)]) + (next(4) ? " " : "&nbsp;");
    return t;
  };
  chunk += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\r\n<HTML>\r\n<BODY BGCOLOR=\"#FFFFCC\">\r\n";
  // Sections are added while the written and pending bytes stay under minBytes. The trailer is
  // added afterwards, so the total is at least minBytes.
  while (size + chunk.size() < minBytes) {
    chunk += "<!-- section " + std::to_string(next(1000)) + ", updated by hand -->\r\n";
    chunk += "<CENTER><FONT FACE=\"Arial, Helvetica\" SIZE=\"+2\"><B>" + text(3) + "</B></FONT></CENTER>\r\n";
    chunk += "<TABLE WIDTH=\"90%\" BORDER=1 CELLPADDING=4\r\n       CELLSPACING=0 BGCOLOR=\"#FFFFFF\">\r\n";
    for (std::uint32_t row = 0, rows = 2 + next(4); row < rows; ++row) {
      chunk += "  <TR>\r\n    <TD WIDTH=\"30%\"   VALIGN=TOP><FONT FACE=\"Arial\"><B>" + text(1) +
               "</B></FONT></TD>\r\n    <TD VALIGN=TOP>" + text(2 + static_cast<int>(next(6))) + "<I>" + text(2) +
               "</I></TD>\r\n  </TR>\r\n";
    }
    chunk += "</TABLE>\r\n\r\n<!--\r\n  Old text, kept for reference:\r\n  <P>" + text(4) + "</P>\r\n-->\r\n";
    chunk += "<P><FONT COLOR=RED SIZE=1>" + text(8) + "</FONT><BR>\r\n<A HREF=\"mailto:orders@example.org\"\r\n" +
             "   TITLE=\"Write to us\">" + text(2) + "</A></P>\r\n";
    // Pending text is written out once it passes 1 MiB, so memory stays bounded for large pages.
    if (chunk.size() > (1u << 20)) {
      out << chunk;
      size += chunk.size();
      chunk.clear();
    }
  }
  chunk += "</BODY>\r\n</HTML>\r\n";
  out << chunk;
  size += chunk.size();
  if (!out.flush()) throw std::runtime_error("cannot write the benchmark document");
  return size;
}

LegacyDocumentFile::LegacyDocumentFile(std::size_t minBytes) {
  std::string pattern = (std::filesystem::temp_directory_path() / "ombrix-bench-XXXXXX").string();
  // mkstemp replaces the X's and creates a new file under that name. The descriptor is closed, and
  // the file is reopened by name below.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("cannot create the benchmark document");
  ::close(fd);
  path_ = pattern;
  std::ofstream out(path_, std::ios::binary);
  size_ = WriteLegacyDocument(out, minBytes);
}

// The file is removed when the object is destroyed.
LegacyDocumentFile::~LegacyDocumentFile() { std::filesystem::remove(path_); }

}  // namespace ombrix::bench
