/*
 * Turns a form's tables into orders, identifiers, texts and keys by walking the form, with no
 * state kept between calls. Identifiers are places in the table: ControlId and MenuCommandId count
 * up from two bases and NameOfCommand counts the same way back to a name, so the three must change
 * together. Accelerators reads each shortcut with ParseShortcut and takes its command from
 * MenuCommandId, so that a key sends what a click on the item sends.
 */
#include "view_win32/FormTables.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace sw::win32view {
namespace {

// Controls count from 100 and menu items from 1000, so the two ranges stay apart while a form has
// at most 900 controls.
constexpr int kFirstControlId = 100;
constexpr int kFirstMenuId = 1000;

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return out;
}

// Virtual keys of the named keys a shortcut may use; letters and digits are their own codes.
int NamedKey(const std::string& name) {
  struct Named {
    const char* name;
    int key;
  };
  static constexpr Named kNamed[] = {{"DEL", 0x2E},    {"DELETE", 0x2E}, {"INS", 0x2D},
                                     {"INSERT", 0x2D}, {"ESC", 0x1B},    {"RETURN", 0x0D},
                                     {"ENTER", 0x0D},  {"TAB", 0x09},    {"SPACE", 0x20}};
  for (const Named& n : kNamed) {
    if (name == n.name) return n.key;
  }
  // The name comes in upper case, so "x" arrives as "X", whose character code is also its virtual
  // key. A lone "F" ends here, as the letter.
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) return name[0];
  if (name.size() >= 2 && name[0] == 'F') {
    const int n = std::atoi(name.c_str() + 1);
    // atoi stops at the first non-digit, so the search is what turns away "F5X"; "F5" gives 0x70 +
    // 5 - 1 = 0x74.
    if (n >= 1 && n <= 24 && name.find_first_not_of("0123456789", 1) == std::string::npos) {
      return 0x70 + n - 1;
    }
  }
  return 0;
}

}  // namespace

// The pointers lead into form.controls, so the form must outlive the result and its controls must
// stay in place.
std::vector<const layout::Control*> CreationOrder(const layout::Form& form) {
  std::vector<const layout::Control*> order;
  for (auto it = form.controls.rbegin(); it != form.controls.rend(); ++it) order.push_back(&*it);
  return order;
}

std::string NextInFocusOrder(const layout::Form& form, std::string_view current, bool forward) {
  const std::vector<const layout::Control*> order = layout::FocusOrder(form);
  if (order.empty()) return {};
  const auto at = std::find_if(order.begin(), order.end(),
                               [current](const layout::Control* c) { return c->name == current; });
  if (at == order.end()) return order.front()->name;
  const size_t i = static_cast<size_t>(at - order.begin());
  const size_t n = order.size();
  // Adding n before taking 1 away keeps the unsigned index from wrapping below zero: of 3
  // controls, back from place 0 is (0 + 3 - 1) % 3 = 2.
  return order[forward ? (i + 1) % n : (i + n - 1) % n]->name;
}

int ControlId(const layout::Form& form, std::string_view name) {
  for (size_t i = 0; i < form.controls.size(); ++i) {
    if (form.controls[i].name == name) return kFirstControlId + static_cast<int>(i);
  }
  return 0;
}

// The count runs on from one menu to the next: after a first menu of 3 items, the second begins at
// 1003.
int MenuCommandId(const layout::Form& form, std::string_view itemName) {
  int id = kFirstMenuId;
  for (const layout::Menu& menu : form.menus) {
    for (const layout::MenuItem& item : menu.items) {
      if (item.name == itemName) return id;
      ++id;
    }
  }
  return 0;
}

std::string NameOfCommand(const layout::Form& form, int id) {
  if (id >= kFirstControlId && id < kFirstControlId + static_cast<int>(form.controls.size())) {
    return form.controls[id - kFirstControlId].name;
  }
  int menuId = kFirstMenuId;
  for (const layout::Menu& menu : form.menus) {
    for (const layout::MenuItem& item : menu.items) {
      if (menuId++ == id) return item.name;
    }
  }
  return {};
}

std::wstring MenuItemText(const layout::MenuItem& item) {
  std::wstring text = Widen(item.caption);
  if (!item.shortcut.empty()) text += L"\t" + Widen(item.shortcut);
  return text;
}

Accelerator ParseShortcut(std::string_view text) {
  Accelerator acc;
  const std::string upper = Upper(text);
  size_t start = 0;
  // The bound includes the end, so that the empty last part of "Ctrl+" is still read; it names no
  // key, and the whole text is refused.
  while (start <= upper.size()) {
    size_t plus = upper.find('+', start);
    // A trailing "+" is the key itself ("Ctrl++").
    if (plus == start && start + 1 == upper.size()) plus = std::string::npos;
    const std::string part =
        upper.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    const bool last = plus == std::string::npos;
    if (!last) {
      if (part == "CTRL") {
        acc.ctrl = true;
      } else if (part == "SHIFT") {
        acc.shift = true;
      } else if (part == "ALT") {
        acc.alt = true;
      } else {
        // One unknown modifier refuses the whole text and drops the flags read so far. Spaces are
        // not trimmed, so "Ctrl + X" ends here.
        return {};
      }
      start = plus + 1;
      continue;
    }
    acc.key = part == "+" ? 0xBB : NamedKey(part);
    if (acc.key == 0) return {};
    return acc;
  }
  return {};
}

std::vector<Accelerator> Accelerators(const layout::Form& form) {
  std::vector<Accelerator> table;
  for (const layout::Menu& menu : form.menus) {
    for (const layout::MenuItem& item : menu.items) {
      if (item.shortcut.empty()) continue;
      Accelerator acc = ParseShortcut(item.shortcut);
      // A shortcut that cannot be read still shows in the menu, but no key is bound to it.
      if (acc.key == 0) continue;
      acc.command = MenuCommandId(form, item.name);
      table.push_back(acc);
    }
  }
  return table;
}

std::wstring Widen(std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // What stays when no branch below matches: a bad lead byte or a broken sequence gives one
    // U+FFFD and moves on a single byte, so that decoding picks up again at the next good lead
    // byte.
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    auto cont = [&](size_t k) {
      return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto bits = [&](size_t k) { return static_cast<uint32_t>(s[i + k] & 0x3F); };
    if (b0 < 0x80) {
      cp = b0;
    } else if (b0 >= 0xC2 && b0 < 0xE0 && cont(1)) {
      cp = ((b0 & 0x1Fu) << 6) | bits(1);
      len = 2;
    } else if (b0 >= 0xE0 && b0 < 0xF0 && cont(1) && cont(2)) {
      cp = ((b0 & 0x0Fu) << 12) | (bits(1) << 6) | bits(2);
      len = 3;
      // Three bytes can also spell a value that fits in two, or half a surrogate pair; UTF-8
      // allows neither, and all three bytes become one U+FFFD.
      if (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000)) cp = 0xFFFD;
    } else if (b0 >= 0xF0 && b0 < 0xF5 && cont(1) && cont(2) && cont(3)) {
      cp = ((b0 & 0x07u) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
      len = 4;
      if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      // U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D, its lower ten 0x200 give
      // 0xDE00.
      out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(cp));
    }
    i += len;
  }
  return out;
}

std::string Narrow(std::wstring_view w) {
  std::string out;
  out.reserve(w.size());
  for (size_t i = 0; i < w.size(); ++i) {
    uint32_t cp = static_cast<uint16_t>(w[i]);
    // A high surrogate counts only with a low one right after it, and the pair is taken in one
    // step; either half alone becomes U+FFFD.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < w.size() &&
        static_cast<uint16_t>(w[i + 1]) >= 0xDC00 && static_cast<uint16_t>(w[i + 1]) < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint16_t>(w[i + 1]) - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace sw::win32view
