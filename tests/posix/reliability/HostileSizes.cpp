#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "logic/reliability/TreeState.h"
#include "posix/reliability/HostileCase.h"

namespace sw::test {
namespace {

using namespace std::string_literals;

const std::string kHistory = "user_pref(\"browser.url_history.URL_";

// A prefs.js whose middle line is 100 MB long, written a megabyte at a time.
void HugeLinePrefs(const TreeBuilder& root, const std::string& rel) {
  root.File(rel, kHistory + "1\", \"http://a/\");\r\n");
  const int fd = open(root.Path(rel).c_str(), O_WRONLY | O_APPEND);
  const std::string block(size_t{1} << 20, 'x');
  for (int i = 0; i < 100 && fd >= 0; ++i) {
    if (write(fd, block.data(), block.size()) != ssize_t(block.size())) ADD_FAILURE() << "write";
  }
  const std::string tail = "\r\n" + kHistory + "2\", \"http://b/\");\r\n";
  if (fd < 0 || write(fd, tail.data(), tail.size()) != ssize_t(tail.size())) ADD_FAILURE() << rel;
  close(fd);
}

std::string BinaryPrefs() {
  std::string prefs;
  for (int round = 0; round < 64; ++round) {
    for (int b = 0; b < 256; ++b) prefs.push_back(static_cast<char>((b * 7 + round) & 0xff));
    prefs += kHistory + std::to_string(round) + "\", \"\0\r\xff\");"s;
  }
  return prefs;
}

std::string ManyHistoryLines(int lines) {
  std::string prefs;
  for (int i = 0; i < lines; ++i)
    prefs += kHistory + std::to_string(i * 3) + "\", \"http://h/\");\n";
  return prefs;
}

}  // namespace

std::vector<HostileCase> SizeCases() {
  return {
      {.name = "HundredThousandEntriesInOneDirectory",
       .build = [](const TreeBuilder&, const TreeBuilder&) {},
       .buildOnce =
           [](const TreeBuilder& r) {
             r.Dir("big");
             const int dir = open(r.Path("big").c_str(), O_RDONLY | O_DIRECTORY);
             for (int i = 0; i < 100000; ++i) {
               const int fd =
                   openat(dir, ("entry" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT, 0644);
               if (fd < 0) {
                 ADD_FAILURE() << "cannot create the entries";
                 break;
               }
               close(fd);
             }
             close(dir);
           },
       .timeoutSeconds = 120},
      {.name = "HundredMegabyteLine",
       .build =
           [](const TreeBuilder& r, const TreeBuilder&) {
             ProfileRest(r, "p/");
             HugeLinePrefs(r, "p/prefs.js");
           },
       .verify =
           [](const std::string& button, const std::string& root, const std::string&) {
             if (button != "cmdKillNS") return std::string();
             const auto state =
                 ReadTreeState(root + "p/prefs.js", [](std::string_view) { return false; });
             return state.at("").size > (size_t{100} << 20) ? std::string()
                                                            : "the long line is gone";
           },
       .timeoutSeconds = 120},
      {.name = "BinaryPrefs",
       .build = [](const TreeBuilder& r,
                   const TreeBuilder&) { SoundProfile(r, "p/", BinaryPrefs()); }},
      {.name = "EmptyPrefs",
       .build = [](const TreeBuilder& r, const TreeBuilder&) { SoundProfile(r, "p/", ""); }},
      // Past what a 16-bit counter holds: numbered on to the end.
      {.name = "FortyThousandHistoryLines",
       .build = [](const TreeBuilder& r,
                   const TreeBuilder&) { SoundProfile(r, "p/", ManyHistoryLines(40000)); },
       .verify =
           [](const std::string& button, const std::string& root, const std::string&) {
             if (button != "cmdKillNS") return std::string();
             std::string expected;
             for (int i = 1; i <= 40000; ++i)
               expected += kHistory + std::to_string(i) + "\", \"\");\r\n";
             return ReadTreeState(root + "p/prefs.js").at("").hash == ContentHash(expected)
                        ? std::string()
                        : "not numbered 1 to 40000";
           }},
  };
}

}  // namespace sw::test
