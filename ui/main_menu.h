#pragma once

#include <array>
#include <string_view>

namespace ombrix {

// The window's menus and toolbar as designed: captions, hints, glyphs and
// help contexts live here once, so the toolkit layer builds its widgets from
// these tables and the menu help can be worked out without a display.

enum class MenuId {
  File1,
  New1,
  OpenHTML1,
  StripTags1,
  SaveMemo,
  N2,
  Close1,
  HTMLTags1,
  TagsFromHTMLFile,
  N5,
  Load1,
  Save1,
  SaveAsDefault1,
  Clear1,
  Window1,
  HTML1,
  Setup1,
  Encoding1,
  N3,
  Contents1,
  Index1,
  N4,
  About1,
};

enum class MenuKind { Top, Item, Separator };

// Indices into the image list of ten glyphs; 4 and 6 are drawn but unused.
enum Glyph : int {
  kNoGlyph = -1,
  kGlyphStrip = 0,
  kGlyphNew = 1,
  kGlyphOpen = 2,
  kGlyphSave = 3,
  kGlyphView = 5,
  kGlyphHelp = 7,
  kGlyphExit = 8,
  kGlyphSetup = 9,
};
inline constexpr int kGlyphCount = 10;

struct MenuEntry {
  MenuId id;
  MenuKind kind;
  std::string_view name;
  std::string_view caption;
  std::string_view hint;
  int helpContext;  // 0: none, the menu above answers for it
  int glyph;
};

// In menu-bar order; each item belongs to the nearest Top entry before it.
inline constexpr std::array<MenuEntry, 23> kMainMenu{{
    {MenuId::File1, MenuKind::Top, "File1", "&File", "", 500, kGlyphStrip},
    {MenuId::New1, MenuKind::Item, "New1", "&New", "New ", 500, kGlyphNew},
    {MenuId::OpenHTML1, MenuKind::Item, "OpenHTML1", "&Open HTML", "Open HTML File", 500, kGlyphOpen},
    {MenuId::StripTags1, MenuKind::Item, "StripTags1", "&Strip Tags", "Strip Tags", 500, kGlyphStrip},
    {MenuId::SaveMemo, MenuKind::Item, "SaveMemo", "Save &Memo", "Save HTML", 500, kGlyphSave},
    {MenuId::N2, MenuKind::Separator, "N2", "", "", 0, kNoGlyph},
    {MenuId::Close1, MenuKind::Item, "Close1", "E&xit", "", 500, kGlyphExit},
    {MenuId::HTMLTags1, MenuKind::Top, "HTMLTags1", "&Setup", "", 600, kNoGlyph},
    {MenuId::TagsFromHTMLFile, MenuKind::Item, "TagsFromHTMLFile", "&From HTML File", "Read all tags from an HTML File",
     600, kGlyphOpen},
    {MenuId::N5, MenuKind::Separator, "N5", "", "", 0, kNoGlyph},
    {MenuId::Load1, MenuKind::Item, "Load1", "&Load", "Load Tag Setup File", 600, kGlyphOpen},
    {MenuId::Save1, MenuKind::Item, "Save1", "&Save", "Save Tag Setup File.", 600, kGlyphSave},
    {MenuId::SaveAsDefault1, MenuKind::Item, "SaveAsDefault1", "Save as &Default",
     "Save the tag setup as your default setup", 600, kGlyphSave},
    {MenuId::Clear1, MenuKind::Item, "Clear1", "&Clear", "", 600, kGlyphNew},
    {MenuId::Window1, MenuKind::Top, "Window1", "&View", "", 0, kNoGlyph},
    {MenuId::HTML1, MenuKind::Item, "HTML1", "&View HTML", "", 700, kGlyphView},
    {MenuId::Setup1, MenuKind::Item, "Setup1", "&Setup Tags", "", 300, kGlyphSetup},
    {MenuId::Encoding1, MenuKind::Item, "Encoding1", "&Encoding", "Reopen the document in another encoding", 700,
     kNoGlyph},
    {MenuId::N3, MenuKind::Top, "N3", "&Help", "", 100, kNoGlyph},
    {MenuId::Contents1, MenuKind::Item, "Contents1", "&Contents", "", 100, kGlyphHelp},
    {MenuId::Index1, MenuKind::Item, "Index1", "&Index", "", 0, kNoGlyph},
    {MenuId::N4, MenuKind::Separator, "N4", "", "", 0, kNoGlyph},
    {MenuId::About1, MenuKind::Item, "About1", "&About", "", 9999, kNoGlyph},
}};

struct ToolButtonEntry {
  std::string_view name;
  int separatorWidth;  // 0 for a button
  bool grouped;        // shows which of the View and Setup pages is on show
  std::string_view hint;
  std::string_view caption;  // never displayed
  int glyph;
  MenuId runs;  // the menu item whose handler the button runs
};

inline constexpr std::array<ToolButtonEntry, 9> kToolBar{{
    {"ToolButton1", 0, false, "New", "&New", kGlyphNew, MenuId::New1},
    {"ToolButton2", 0, false, "Open HTML File", "&Open HTML", kGlyphOpen, MenuId::OpenHTML1},
    {"ToolButton3", 0, false, "Strip Tags", "&Strip Tags", kGlyphStrip, MenuId::StripTags1},
    {"ToolButton4", 0, false, "Save HTML", "&Save Memo", kGlyphSave, MenuId::SaveMemo},
    {"ToolButton5", 22, false, "", "", kNoGlyph, MenuId::N2},
    {"ToolButton6", 0, true, "View HTML code", "&View HTML", kGlyphView, MenuId::HTML1},
    {"ToolButton7", 0, true, "View Setup", "&Setup Tags", kGlyphSetup, MenuId::Setup1},
    {"ToolButton8", 35, false, "", "", kNoGlyph, MenuId::N2},
    {"ToolButton9", 0, false, "Help Contents", "&Contents", kGlyphHelp, MenuId::Contents1},
}};

const MenuEntry& MenuEntryOf(MenuId id);
// The top menu an item belongs to (a top menu is its own).
MenuId TopMenuOf(MenuId id);
// The item's own help context, else its menu's; 0 when neither has one.
int HelpContextOf(MenuId id);

}  // namespace ombrix
