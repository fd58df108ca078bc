#pragma once

#include <array>
#include <string_view>

// Marks a text of the tables for translation where it stands; the window
// translates it in the "MainMenu" context. The same definition as Qt's, so
// that the translation tools find the texts.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace ombrix {

// The window's menus and toolbar as designed: captions, hints, glyphs and
// help contexts live here once, so the toolkit layer builds its widgets from
// these tables and the menu help can be worked out without a display.

enum class MenuId {
  FileMenu,
  New1,
  OpenHTML1,
  Recent1,
  StripTags1,
  SaveMemo,
  Revert1,
  FileSeparator,
  Close1,
  SetupMenu,
  TagsFromHTMLFile,
  SetupSeparator,
  Load1,
  Save1,
  SaveAsDefault1,
  Clear1,
  ViewMenu,
  HTML1,
  Setup1,
  Encoding1,
  HelpMenu,
  Contents1,
  Index1,
  HelpSeparator,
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
inline constexpr std::array<MenuEntry, 25> kMainMenu{{
    {MenuId::FileMenu, MenuKind::Top, "FileMenu", QT_TRANSLATE_NOOP("MainMenu", "&File"), "", 500, kGlyphStrip},
    {MenuId::New1, MenuKind::Item, "New1", QT_TRANSLATE_NOOP("MainMenu", "&New"), QT_TRANSLATE_NOOP("MainMenu", "New "),
     500, kGlyphNew},
    {MenuId::OpenHTML1, MenuKind::Item, "OpenHTML1", QT_TRANSLATE_NOOP("MainMenu", "&Open HTML"),
     QT_TRANSLATE_NOOP("MainMenu", "Open HTML File"), 500, kGlyphOpen},
    {MenuId::Recent1, MenuKind::Item, "Recent1", QT_TRANSLATE_NOOP("MainMenu", "Open &Recent"),
     QT_TRANSLATE_NOOP("MainMenu", "Open a page opened or saved lately"), 500, kNoGlyph},
    {MenuId::StripTags1, MenuKind::Item, "StripTags1", QT_TRANSLATE_NOOP("MainMenu", "&Strip Tags"),
     QT_TRANSLATE_NOOP("MainMenu", "Strip Tags"), 500, kGlyphStrip},
    {MenuId::SaveMemo, MenuKind::Item, "SaveMemo", QT_TRANSLATE_NOOP("MainMenu", "Save &Memo"),
     QT_TRANSLATE_NOOP("MainMenu", "Save HTML"), 500, kGlyphSave},
    {MenuId::Revert1, MenuKind::Item, "Revert1", QT_TRANSLATE_NOOP("MainMenu", "Re&vert"),
     QT_TRANSLATE_NOOP("MainMenu", "Load the document again from its file"), 500, kNoGlyph},
    {MenuId::FileSeparator, MenuKind::Separator, "FileSeparator", "", "", 0, kNoGlyph},
    {MenuId::Close1, MenuKind::Item, "Close1", QT_TRANSLATE_NOOP("MainMenu", "E&xit"), "", 500, kGlyphExit},
    {MenuId::SetupMenu, MenuKind::Top, "SetupMenu", QT_TRANSLATE_NOOP("MainMenu", "&Setup"), "", 600, kNoGlyph},
    {MenuId::TagsFromHTMLFile, MenuKind::Item, "TagsFromHTMLFile", QT_TRANSLATE_NOOP("MainMenu", "&From HTML File"),
     QT_TRANSLATE_NOOP("MainMenu", "Read all tags from an HTML File"), 600, kGlyphOpen},
    {MenuId::SetupSeparator, MenuKind::Separator, "SetupSeparator", "", "", 0, kNoGlyph},
    {MenuId::Load1, MenuKind::Item, "Load1", QT_TRANSLATE_NOOP("MainMenu", "&Load"),
     QT_TRANSLATE_NOOP("MainMenu", "Load Tag Setup File"), 600, kGlyphOpen},
    {MenuId::Save1, MenuKind::Item, "Save1", QT_TRANSLATE_NOOP("MainMenu", "&Save"),
     QT_TRANSLATE_NOOP("MainMenu", "Save Tag Setup File."), 600, kGlyphSave},
    {MenuId::SaveAsDefault1, MenuKind::Item, "SaveAsDefault1", QT_TRANSLATE_NOOP("MainMenu", "Save as &Default"),
     QT_TRANSLATE_NOOP("MainMenu", "Save the tag setup as your default setup"), 600, kGlyphSave},
    {MenuId::Clear1, MenuKind::Item, "Clear1", QT_TRANSLATE_NOOP("MainMenu", "&Clear"), "", 600, kGlyphNew},
    {MenuId::ViewMenu, MenuKind::Top, "ViewMenu", QT_TRANSLATE_NOOP("MainMenu", "&View"), "", 0, kNoGlyph},
    {MenuId::HTML1, MenuKind::Item, "HTML1", QT_TRANSLATE_NOOP("MainMenu", "&View HTML"), "", 700, kGlyphView},
    {MenuId::Setup1, MenuKind::Item, "Setup1", QT_TRANSLATE_NOOP("MainMenu", "&Setup Tags"), "", 300, kGlyphSetup},
    {MenuId::Encoding1, MenuKind::Item, "Encoding1", QT_TRANSLATE_NOOP("MainMenu", "&Encoding"),
     QT_TRANSLATE_NOOP("MainMenu", "Reopen the document in another encoding"), 700, kNoGlyph},
    {MenuId::HelpMenu, MenuKind::Top, "HelpMenu", QT_TRANSLATE_NOOP("MainMenu", "&Help"), "", 100, kNoGlyph},
    {MenuId::Contents1, MenuKind::Item, "Contents1", QT_TRANSLATE_NOOP("MainMenu", "&Contents"), "", 100, kGlyphHelp},
    {MenuId::Index1, MenuKind::Item, "Index1", QT_TRANSLATE_NOOP("MainMenu", "&Index"), "", 0, kNoGlyph},
    {MenuId::HelpSeparator, MenuKind::Separator, "HelpSeparator", "", "", 0, kNoGlyph},
    {MenuId::About1, MenuKind::Item, "About1", QT_TRANSLATE_NOOP("MainMenu", "&About"), "", 9999, kNoGlyph},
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
    {"ToolButton1", 0, false, QT_TRANSLATE_NOOP("MainMenu", "New"), QT_TRANSLATE_NOOP("MainMenu", "&New"), kGlyphNew,
     MenuId::New1},
    {"ToolButton2", 0, false, QT_TRANSLATE_NOOP("MainMenu", "Open HTML File"),
     QT_TRANSLATE_NOOP("MainMenu", "&Open HTML"), kGlyphOpen, MenuId::OpenHTML1},
    {"ToolButton3", 0, false, QT_TRANSLATE_NOOP("MainMenu", "Strip Tags"), QT_TRANSLATE_NOOP("MainMenu", "&Strip Tags"),
     kGlyphStrip, MenuId::StripTags1},
    {"ToolButton4", 0, false, QT_TRANSLATE_NOOP("MainMenu", "Save HTML"), QT_TRANSLATE_NOOP("MainMenu", "&Save Memo"),
     kGlyphSave, MenuId::SaveMemo},
    {"ToolButton5", 22, false, "", "", kNoGlyph, MenuId::FileSeparator},
    {"ToolButton6", 0, true, QT_TRANSLATE_NOOP("MainMenu", "View HTML code"),
     QT_TRANSLATE_NOOP("MainMenu", "&View HTML"), kGlyphView, MenuId::HTML1},
    {"ToolButton7", 0, true, QT_TRANSLATE_NOOP("MainMenu", "View Setup"), QT_TRANSLATE_NOOP("MainMenu", "&Setup Tags"),
     kGlyphSetup, MenuId::Setup1},
    {"ToolButton8", 35, false, "", "", kNoGlyph, MenuId::FileSeparator},
    {"ToolButton9", 0, false, QT_TRANSLATE_NOOP("MainMenu", "Help Contents"),
     QT_TRANSLATE_NOOP("MainMenu", "&Contents"), kGlyphHelp, MenuId::Contents1},
}};

// The commands that touch the document, the lists or the shared fields: a
// pass or batch that yields to the window refuses them, and the window shows
// them disabled meanwhile.
inline constexpr std::array kRefusedWhileBusy{
    MenuId::New1,    MenuId::OpenHTML1,        MenuId::Recent1, MenuId::StripTags1, MenuId::SaveMemo,
    MenuId::Revert1, MenuId::TagsFromHTMLFile, MenuId::Load1,   MenuId::Save1,      MenuId::SaveAsDefault1,
    MenuId::Clear1};
constexpr bool RefusedWhileBusy(MenuId id) {
  for (const MenuId refused : kRefusedWhileBusy)
    if (refused == id) return true;
  return false;
}

const MenuEntry& MenuEntryOf(MenuId id);
// The top menu an item belongs to (a top menu is its own).
MenuId TopMenuOf(MenuId id);
// The item's own help context, else its menu's; 0 when neither has one.
int HelpContextOf(MenuId id);

}  // namespace ombrix
