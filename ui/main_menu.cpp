/*
 * Answers questions about the menu table by position. An entry's top menu is the nearest Top row
 * at or before it, and its help context falls back to that menu's.
 */
#include "ui/main_menu.h"

#include <algorithm>

namespace ombrix {

namespace {
std::size_t IndexOf(MenuId id) {
  const auto it = std::find_if(kMainMenu.begin(), kMainMenu.end(), [id](const MenuEntry& e) { return e.id == id; });
  return static_cast<std::size_t>(it - kMainMenu.begin());
}
}  // namespace

const MenuEntry& MenuEntryOf(MenuId id) { return kMainMenu.at(IndexOf(id)); }

MenuId TopMenuOf(MenuId id) {
  // Counting down with i-- > 0 reaches index 0 without unsigned wrap. For example, Index1 (row 22)
  // stops at HelpMenu (row 20), so its help context 0 becomes 100.
  for (std::size_t i = IndexOf(id) + 1; i-- > 0;)
    if (kMainMenu[i].kind == MenuKind::Top) return kMainMenu[i].id;
  return kMainMenu.front().id;
}

int HelpContextOf(MenuId id) {
  const int own = MenuEntryOf(id).helpContext;
  return own != 0 ? own : MenuEntryOf(TopMenuOf(id)).helpContext;
}

}  // namespace ombrix
