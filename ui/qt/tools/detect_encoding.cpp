// Prints the encoding the window would show each file in, one
// "ENCODING<TAB>FILE" line a file, for the encoding measurement script.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "ui/qt/charset_codec.h"
#include "ui/qt/charset_detection.h"

namespace {
// The lines as the window holds them: split at LF, a CR before it dropped.
std::vector<std::string> FileLines(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::size_t cut = end > start && bytes[end - 1] == '\r' ? end - 1 : end;
    lines.push_back(bytes.substr(start, cut - start));
  }
  lines.push_back(bytes.substr(start));
  return lines;
}
}  // namespace

int main(int argc, char** argv) {
  using namespace ombrix::qt;
  const auto usable = [](const std::string& name) { return CharsetCodec::Open(name) != nullptr; };
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream probe(argv[i], std::ios::binary);
    if (!probe) {
      std::cerr << "ombrix-detect-encoding: " << argv[i] << ": cannot read\n";
      status = 1;
      continue;
    }
    std::cout << DetectCharset(FileLines(argv[i]), usable).name << '\t' << argv[i] << '\n';
  }
  return status;
}
