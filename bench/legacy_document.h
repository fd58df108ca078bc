#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace ombrix::bench {

// Writes a legacy-style page of at least `minBytes`: nested tables, font
// tags with attributes spread over lines, comments, indentation, "&nbsp;"
// and text. The same seed gives the same bytes. Returns the size written.
std::size_t WriteLegacyDocument(std::ostream& out, std::size_t minBytes);

// The same page in a temporary file, removed with the object.
class LegacyDocumentFile {
 public:
  explicit LegacyDocumentFile(std::size_t minBytes);
  ~LegacyDocumentFile();
  LegacyDocumentFile(const LegacyDocumentFile&) = delete;
  LegacyDocumentFile& operator=(const LegacyDocumentFile&) = delete;

  const std::string& Path() const { return path_; }
  std::size_t Size() const { return size_; }

 private:
  std::string path_;
  std::size_t size_ = 0;
};

// The setup the benchmarks strip with: what a user would pick for such a page.
inline const char* const kRemoveList[] = {"FONT", "CENTER", "B", "<!--"};
inline const char* const kEmptyList[] = {"TABLE", "TR", "TD", "P", "BODY", "A"};

}  // namespace ombrix::bench
