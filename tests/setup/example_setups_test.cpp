/*
 * Runs the example tag setups from the examples folder over a legacy page and a modern page, and
 * checks each output for text that must be gone or kept. Strip loads a setup by file name and
 * feeds the page to a StripPass one line at a time. It collects each output line, then flushes
 * what the pass still holds with Finish before calling CheckClosed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/document_lines.h"
#include "engine/strip_pass.h"
#include "setup/tag_setup.h"

namespace ombrix {
namespace {

std::string Strip(const std::string& setupFile, const std::string& page) {
  const auto setup = LoadTagSetup(OMBRIX_EXAMPLES_DIR "/" + setupFile);
  EXPECT_TRUE(setup) << setupFile;
  // A setup that fails to load records a failure and gives empty output, so every check for kept
  // text fails as well.
  if (!setup) return {};
  StripPass pass(*setup);
  std::string out;
  std::string_view line;
  // Feed returns true when it has an output line ready in line; for other input lines nothing is
  // appended, and whatever the pass still holds comes out of Finish.
  for (const auto& d : SplitLines(page))
    if (pass.Feed(d, setup->removeNbsp, line)) out.append(line).append("\n");
  if (pass.Finish(line)) out.append(line).append("\n");
  pass.CheckClosed();
  return out;
}

// The setups shipped for users to start from do what their names promise,
// on the shipped page and on a page of today's markup.
TEST(ExampleSetups, DoWhatTheirNamesPromise) {
  std::ifstream in(OMBRIX_EXAMPLES_DIR "/legacy.html", std::ios::binary);
  const std::string legacy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string modern =
      "<html><head><title>T</title><style>p { color: red }</style>\n"
      "<script>if (a < b) document.write('<p>x</p>');</script></head>\n"
      "<body><div class=nav><a href=\"/\" class=home onclick=\"go()\" title=Home>Home</a></div>\n"
      "<p style=\"x\">Text <span class=s>and</span> <img src=\"p.png\" alt=\"a picture\" width=5></p>\n"
      "<noscript><p>enable scripts</p></noscript><o:p></o:p></body></html>\n";

  // The legacy page and the modern page are joined, so one run covers both kinds of markup.
  const std::string cleaned = Strip("legacy-cleanup.tag", legacy + modern);
  for (const char* gone : {"<FONT", "<CENTER", "<!--", "<span", "<o:p>", "ALIGN=", "<p style"})
    EXPECT_EQ(cleaned.find(gone), std::string::npos) << gone << " in\n" << cleaned;

  const std::string links = Strip("links-and-images.tag", modern);
  for (const char* kept : {"<a href=\"/\" title=Home>Home</a>", "<img src=\"p.png\" alt=\"a picture\">", "<p>Text"})
    EXPECT_NE(links.find(kept), std::string::npos) << kept << " not in\n" << links;
  // No class attribute may survive, not even on the elements that are kept.
  EXPECT_EQ(links.find("class="), std::string::npos) << links;

  const std::string text = Strip("text-only.tag", legacy + modern);
  // text-only must leave no angle bracket at all, yet keep the visible text and drop style, script
  // and noscript content.
  EXPECT_EQ(text.find_first_of("<>"), std::string::npos) << text;
  for (const char* kept : {"Harbour Street Bakery", "Text and", "Home", "orders@example.org"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept << " not in\n" << text;
  for (const char* gone : {"color: red", "document.write", "enable scripts"})
    EXPECT_EQ(text.find(gone), std::string::npos) << gone << " in\n" << text;
}

}  // namespace
}  // namespace ombrix
