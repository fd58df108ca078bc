/*
 * Checks FilterNamesExtension against dialog filters made of description|pattern pairs, where one
 * pattern field can hold several patterns split by semicolons. An extension counts only when it
 * equals the whole extension of some pattern, in any case. Descriptions, partial overlaps and
 * patterns that keep a wildcard never count.
 */
#include "ui/file_filter.h"

#include <gtest/gtest.h>

namespace ombrix {
namespace {

TEST(FilterNamesExtension, MatchesWholeExtensionsInAnyCaseAndNoWildcard) {
  constexpr std::string_view design = "All HTML Files|*.html;*.htm;*shtm;*shtml";
  constexpr std::string_view pages = "Tag HTML File (*.html)|*.html|All files (*.*)|*.*";
  // "*shtm" has no dot yet still names ".shtm". ".h", ".ht" and ".htmlx" fail because they only
  // overlap a pattern.
  const struct {
    std::string_view filter, extension;
    bool named;
  } cases[] = {{design, ".html", true},
               {design, ".HTM", true},
               {design, ".shtm", true},
               {design, ".ShtmL", true},
               {design, ".h", false},
               {design, ".ht", false},
               {design, ".", false},
               {design, "", false},
               {design, ".htmlx", false},
               {design, ".html;", false},
               // The descriptions name nothing, nor does a pattern that still holds a wildcard.
               {design, ".All HTML Files", false},
               {pages, ".html", true},
               {pages, ".tag", false},
               {pages, ".*", false},
               {"Tag Save File (*.tag)|*.tag|All files (*.*)|*.*", ".tag", true},
               {"Any|*", ".x", false}};
  for (const auto& c : cases)
    EXPECT_EQ(FilterNamesExtension(c.filter, c.extension), c.named) << c.filter << " " << c.extension;
}

}  // namespace
}  // namespace ombrix
