// Lists the windows of the running scrubwarden.exe for the end-to-end test, one per line:
//   window <TAB> handle <TAB> class <TAB> text <TAB> left top right bottom <TAB> client width
//     height <TAB> owner handle                        a visible top-level window
//   child <TAB> handle <TAB> class <TAB> text           a visible control of the window above
//   focus <TAB> handle <TAB> class <TAB> text           the control with the keyboard focus
//   active <TAB> handle <TAB> class <TAB> text          the program's active window
// Texts are UTF-8, with CR, LF, tab and backslash written as \r, \n, \t and \\.
// Where a person would use the mouse, it stands in for it:
//   wininspect activate TITLE    brings that window of the program to the front (a click on it)
//   wininspect close TITLE       presses that window's close box
// wininspect list PROGRAM.exe lists the windows of that program instead (the installer's).
// wininspect version prints the Windows version the system reports to it (major.minor).
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <string>

namespace {

const wchar_t* program = L"scrubwarden.exe";

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

// The text through WM_GETTEXT, which the system carries across processes.
std::wstring TextOf(HWND hwnd) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) {
    return {};
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 2000, &got);
  text.resize(got);
  return text;
}

void Print(const char* kind, HWND hwnd) {
  wchar_t cls[256] = {};
  GetClassNameW(hwnd, cls, 256);
  std::printf("%s\t%p\t%s\t%s\n", kind, static_cast<void*>(hwnd), Escaped(Utf8(cls)).c_str(),
              Escaped(Utf8(TextOf(hwnd))).c_str());
}

// The file name of the process's program, from a Toolhelp snapshot (which Windows XP has, unlike
// QueryFullProcessImageNameW).
std::wstring ProgramOf(DWORD pid) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return {};
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  std::wstring name;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == pid) {
      name = entry.szExeFile;
      break;
    }
  }
  CloseHandle(snapshot);
  const size_t slash = name.find_last_of(L"\\/");
  return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

bool IsProgramWindow(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  const std::wstring name = ProgramOf(pid);
  return !name.empty() && lstrcmpiW(name.c_str(), program) == 0;
}

BOOL CALLBACK EachChild(HWND hwnd, LPARAM) {
  if (IsWindowVisible(hwnd)) Print("child", hwnd);
  return TRUE;
}

BOOL CALLBACK EachWindow(HWND hwnd, LPARAM threadOut) {
  if (!IsWindowVisible(hwnd) || !IsProgramWindow(hwnd)) return TRUE;
  wchar_t cls[256] = {};
  GetClassNameW(hwnd, cls, 256);
  RECT outer{}, client{};
  GetWindowRect(hwnd, &outer);
  GetClientRect(hwnd, &client);
  std::printf("window\t%p\t%s\t%s\t%ld %ld %ld %ld\t%ld %ld\t%p\n", static_cast<void*>(hwnd),
              Escaped(Utf8(cls)).c_str(), Escaped(Utf8(TextOf(hwnd))).c_str(), outer.left,
              outer.top, outer.right, outer.bottom, client.right, client.bottom,
              static_cast<void*>(GetWindow(hwnd, GW_OWNER)));
  EnumChildWindows(hwnd, EachChild, 0);
  *reinterpret_cast<DWORD*>(threadOut) = GetWindowThreadProcessId(hwnd, nullptr);
  return TRUE;
}

struct Found {
  const wchar_t* title;
  HWND hwnd;
};

BOOL CALLBACK FindByTitle(HWND hwnd, LPARAM found) {
  auto* f = reinterpret_cast<Found*>(found);
  wchar_t title[512] = {};
  GetWindowTextW(hwnd, title, 512);
  if (IsWindowVisible(hwnd) && IsProgramWindow(hwnd) && lstrcmpW(title, f->title) == 0) {
    f->hwnd = hwnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && lstrcmpW(argv[1], L"version") == 0) {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExW(&version)) return 1;
    std::printf("%lu.%lu\n", version.dwMajorVersion, version.dwMinorVersion);
    return 0;
  }
  if (argc == 3 && lstrcmpW(argv[1], L"list") == 0) {
    program = argv[2];
  } else if (argc == 3) {
    Found found{argv[2], nullptr};
    EnumWindows(FindByTitle, reinterpret_cast<LPARAM>(&found));
    if (found.hwnd == nullptr) return 2;
    if (lstrcmpW(argv[1], L"activate") == 0) {
      return SetForegroundWindow(found.hwnd) ? 0 : 1;
    }
    if (lstrcmpW(argv[1], L"close") == 0) {
      return PostMessageW(found.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0) ? 0 : 1;
    }
    return 2;
  }
  DWORD thread = 0;
  EnumWindows(EachWindow, reinterpret_cast<LPARAM>(&thread));
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (thread != 0 && GetGUIThreadInfo(thread, &info)) {
    if (info.hwndFocus != nullptr) Print("focus", info.hwndFocus);
    if (info.hwndActive != nullptr) Print("active", info.hwndActive);
  }
  std::fflush(stdout);
  return 0;
}
