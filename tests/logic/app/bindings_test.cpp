// The tables that connect the windows' buttons and menu items to the handlers of their logic, and
// how a view refuses to start when one does not match its window.
#include <gtest/gtest.h>

#include <vector>

#include "app/AboutBindings.h"
#include "app/Main.h"
#include "app/MainBindings.h"
#include "app/MainLayout.h"
#include "app/frmAbout.h"
#include "support/Scripted.h"

namespace sw::test {
namespace {

using Names = std::vector<std::string>;

TEST(MainBindings, EveryButtonAndMenuItemHasExactlyOneHandler) {
  EXPECT_EQ(BindingMismatches(layout::MainForm(), MainBindings()), Names{});
}

TEST(AboutBindings, EveryButtonHasExactlyOneHandler) {
  EXPECT_EQ(BindingMismatches(layout::AboutForm(), AboutBindings()), Names{});
  ASSERT_NE(layout::FindControl(layout::AboutForm(), kAboutInfoBox), nullptr);
  EXPECT_EQ(layout::FindControl(layout::AboutForm(), kAboutInfoBox)->kind, layout::Kind::TextBox);
}

TEST(Bindings, HandlerForFindsTheBoundHandlerOnly) {
  EXPECT_EQ(HandlerFor(MainBindings(), "cmdKillIECache"), &Main::cmdKillIECache_Click);
  EXPECT_EQ(HandlerFor(AboutBindings(), "cmdWebSite"), &frmAbout::cmdWebSite_Click);
  EXPECT_EQ(HandlerFor(AboutBindings(), "lstRegInfo"), nullptr);
  EXPECT_EQ(HandlerFor(MainBindings(), ""), nullptr);
  // Without its logic, or for an unbound name, there is nothing to call.
  EXPECT_FALSE(BoundCall(AboutBindings(), static_cast<frmAbout*>(nullptr), "cmdOK"));
  EXPECT_FALSE(BoundCall(MainBindings(), static_cast<Main*>(nullptr), "Exit"));
}

// The one refusal of both views: nothing shown when the table matches; else one error box that
// names the window and every mismatch, and the view does not start.
TEST(Bindings, AMatchingTableIsAcceptedSilently) {
  std::vector<Event> log;
  ScriptedUi ui(&log);
  EXPECT_TRUE(BindingsHold(ui, layout::MainForm(), MainBindings()));
  EXPECT_TRUE(BindingsHold(ui, layout::AboutForm(), AboutBindings()));
  EXPECT_EQ(log, std::vector<Event>{});
}

TEST(Bindings, AMismatchIsRefusedWithOneErrorBox) {
  std::vector<Event> log;
  ScriptedUi ui(&log);
  const std::vector<AboutBinding> bindings = {{"cmdOK", &frmAbout::cmdOK_Click},
                                              {"cmdWebsite", &frmAbout::cmdWebSite_Click}};
  EXPECT_FALSE(BindingsHold(ui, layout::AboutForm(), bindings));
  EXPECT_EQ(log, std::vector<Event>{Message("The buttons and menus of frmAbout do not match their "
                                            "handlers:\ncmdWebsite: no such button or menu item"
                                            "\ncmdWebSite: no handler",
                                            mb::kError)});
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
