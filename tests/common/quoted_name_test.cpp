#include "common/quoted_name.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace ombrix {
namespace {

using namespace std::string_literals;

const std::pair<std::string, std::string> kCases[] = {
    {"page.html", "page.html"},
    {"dir/a-b_c,d@e+f%g:h.html", "dir/a-b_c,d@e+f%g:h.html"},
    {"caf\xC3\xA9.html", "caf\xC3\xA9.html"},
    {"a~#.html", "a~#.html"},
    {"my page.html", "'my page.html'"},
    {"~x", "'~x'"},
    {"#x", "'#x'"},
    {"a=b", "'a=b'"},
    {"", "''"},
    {"it's.html", "\"it's.html\""},
    {"it's $x", "'it'\\''s $x'"},
    {"a\nb.html", "'a'$'\\n''b.html'"},
    {"\n", "$'\\n'"},
    {"tab\t", "'tab'$'\\t'"},
    {"\x7F\xFF.html", "$'\\177'$'\\377''.html'"},
    {"\xC3(", "$'\\303''('"},
    {"\xED\xA0\x80", "$'\\355'$'\\240'$'\\200'"},  // a surrogate is no UTF-8
};

TEST(QuotedName, QuotesOnlyWhatAShellWouldMisread) {
  for (const auto& [name, quoted] : kCases) EXPECT_EQ(QuotedName(name), quoted) << testing::PrintToString(name);
}

// Whatever the quoting, bash reads back the very bytes of the name.
TEST(QuotedName, BashReadsBackTheSameBytes) {
  if (std::system("bash -c true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no bash";
  for (const auto& [name, quoted] : kCases) {
    // The command for bash, quoted in turn for the sh that popen runs.
    FILE* shell = ::popen(("bash -c " + QuotedName("printf %s " + QuotedName(name))).c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string out;
    char buf[256];
    while (const std::size_t n = std::fread(buf, 1, sizeof buf, shell)) out.append(buf, n);
    EXPECT_EQ(WEXITSTATUS(::pclose(shell)), 0);
    EXPECT_EQ(out, name) << quoted;
  }
}

}  // namespace
}  // namespace ombrix
