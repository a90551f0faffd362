// The table that connects the main window's buttons and menu items to Main's handlers.
#include <gtest/gtest.h>

#include <vector>

#include "app/Main.h"
#include "app/MainBindings.h"
#include "app/MainLayout.h"

namespace sw::test {
namespace {

using Names = std::vector<std::string>;

TEST(MainBindings, EveryButtonAndMenuItemHasExactlyOneHandler) {
  EXPECT_EQ(BindingMismatches(layout::MainForm(), MainBindings()), Names{});
}

struct MismatchCase {
  const char* name;
  std::vector<MainBinding> bindings;
  Names expected;
};

class BindingMismatch : public ::testing::TestWithParam<MismatchCase> {};

// Each way a hand-written table can go wrong is named, so that a view can refuse to start.
TEST_P(BindingMismatch, IsNamed) {
  std::vector<MainBinding> bindings(MainBindings().begin(), MainBindings().end());
  bindings.erase(bindings.begin(), bindings.begin() + 2);  // cmdKillNS, cmdKillNScookies
  bindings.insert(bindings.end(), GetParam().bindings.begin(), GetParam().bindings.end());
  EXPECT_EQ(BindingMismatches(layout::MainForm(), bindings), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BindingMismatch,
    ::testing::Values(MismatchCase{"Misspelt",
                                   {{"cmdKillNS", &Main::cmdKillNS_Click},
                                    {"cmdKillNSCookies", &Main::cmdKillNScookies_Click}},
                                   {"cmdKillNSCookies: no such button or menu item",
                                    "cmdKillNScookies: no handler"}},
                      MismatchCase{"Missing",
                                   {{"cmdKillNS", &Main::cmdKillNS_Click}},
                                   {"cmdKillNScookies: no handler"}},
                      MismatchCase{"BoundTwice",
                                   {{"cmdKillNS", &Main::cmdKillNS_Click},
                                    {"cmdKillNScookies", &Main::cmdKillNScookies_Click},
                                    {"cmdKillNS", &Main::cmdKillNSAll_Click}},
                                   {"cmdKillNS: bound twice"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw::test
