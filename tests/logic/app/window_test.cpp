#include <gtest/gtest.h>

#include <new>

#include "app/Global.h"
#include "app/TopLevel.h"
#include "app/frmAbout.h"
#include "support/Rig.h"

namespace sw::test {
namespace {

struct CenterCase {
  const char* name;
  double screenW, screenH, formW, formH, left, top;
};

class CenterFormTest : public ::testing::TestWithParam<CenterCase> {};

TEST_P(CenterFormTest, PlacesTheOuterWindowInTheMiddle) {
  const auto& c = GetParam();
  FakeScreen screen;
  screen.width = c.screenW;
  screen.height = c.screenH;
  FakeForm form;
  form.width = c.formW;
  form.height = c.formH;
  Global::CenterForm(form, screen);
  EXPECT_DOUBLE_EQ(form.left, c.left);
  EXPECT_DOUBLE_EQ(form.top, c.top);
}

INSTANTIATE_TEST_SUITE_P(Global, CenterFormTest,
                         ::testing::Values(CenterCase{"Even", 15360, 11520, 7812, 3570, 3774, 3975},
                                           CenterCase{"HalfTwipsKept", 15360, 11520, 7813, 3571,
                                                      3773.5, 3974.5},
                                           CenterCase{"LargerThanScreenGoesNegative", 4800, 3600,
                                                      7812, 3570, -1506, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainWindow, FormLoadCentresThenShows) {
  Rig h;
  h.main.Form_Load();
  EXPECT_EQ(h.form.shown, 1);
  EXPECT_DOUBLE_EQ(h.form.left, (15360 - 7812) / 2.0);
  EXPECT_EQ(h.form.caption, "Scrubwarden v2.1 - Browser Privacy Suite");
  EXPECT_TRUE(h.log.empty());
}

TEST(MainWindow, StateStartsEmptyAndFalse) {
  Rig h;
  EXPECT_TRUE(h.main.NetscapeDir().empty());
  EXPECT_TRUE(h.main.WindowsDir().empty());
  EXPECT_TRUE(h.main.FoundFiles().empty());
  EXPECT_TRUE(h.main.ProfileDirs().empty());
  EXPECT_FALSE(h.main.Cancelled() || h.main.NoneFound() || h.main.NSAll() || h.main.IEAll());
}

TEST(MainWindow, ExitEndsTheProgramWithoutAsking) {
  Rig h;
  h.main.Exit_Click();
  EXPECT_TRUE(h.ui.ended);
  EXPECT_EQ(h.ui.exitCode, 0);
  EXPECT_EQ(h.Dialogs().size(), 0u);
}

// The About dialog's window as a recording fake.
struct FakeAboutView : IAboutView {
  double OuterWidth() const override { return 6000; }
  double OuterHeight() const override { return 4900; }
  void Move(double l, double t) override { left = l, top = t, ++moves; }
  void Show() override { ++shows; }
  void SetCaption(const std::string&) override {}
  std::string Caption() const override { return kAboutCaption; }
  void SetInfoText(const std::string& t) override { text = t; }
  void Unload() override { ++unloads; }
  double left = -1, top = -1;
  int moves = 0, shows = 0, unloads = 0;
  std::string text;
};

TEST(About, LoadsOnceWhileOpenAndAfreshAfterClosing) {
  FakeAboutView view;
  FakeScreen screen;
  FakeShell shell;
  frmAbout about(view, screen, shell, "https://example.org/page");
  Rig h({.screen = &screen, .about = &about});
  Main& m = h.main;

  m.About_Click();
  EXPECT_EQ(view.moves, 1);
  EXPECT_DOUBLE_EQ(view.left, (15360 - 6000) / 2.0);
  EXPECT_DOUBLE_EQ(view.top, (11520 - 4900) / 2.0);
  EXPECT_EQ(view.shows, 1);

  view.left = 10;  // the user moves it
  m.About_Click();
  EXPECT_EQ(view.moves, 1) << "shown again as it is";
  EXPECT_EQ(view.shows, 2);
  EXPECT_DOUBLE_EQ(view.left, 10);

  about.cmdOK_Click();
  EXPECT_EQ(view.unloads, 1);
  about.Unloaded();  // the view reports the window closed
  m.About_Click();
  EXPECT_EQ(view.moves, 2) << "centred again";
  EXPECT_TRUE(h.log.empty());
}

TEST(About, TextIsOneParagraphNamingTheProductFiveTimes) {
  const std::string text = frmAbout::InfoText();
  EXPECT_EQ(text.find('\n'), std::string::npos);
  size_t count = 0;
  for (size_t at = text.find("Scrubwarden"); at != std::string::npos;
       at = text.find("Scrubwarden", at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(text.rfind("Have you ever noticed", 0), 0u);
  EXPECT_NE(
      text.find("girlfriend Scrubwarden is essential in keeping your privacy!  Scrubwarden - "),
      std::string::npos);
}

TEST(About, WebsiteOpensThePageAndIgnoresAFailure) {
  FakeAboutView view;
  FakeScreen screen;
  FakeShell shell;
  shell.result = 2;  // the desktop could not open it
  frmAbout about(view, screen, shell, "https://example.org/page");
  about.Show();
  about.cmdWebSite_Click();
  EXPECT_EQ(shell.opened, std::vector<std::string>{"https://example.org/page"});
  EXPECT_EQ(view.unloads, 0);
  EXPECT_TRUE(about.IsLoaded());
}

TEST(About, WebPageIsTheBuildSetting) {
  FakeAboutView view;
  FakeScreen screen;
  FakeShell shell;
  frmAbout about(view, screen, shell);
  EXPECT_EQ(about.WebPage(), SCRUBWARDEN_WEB_PAGE);
}

struct GuardCase {
  const char* name;
  std::function<void()> handler;
  std::string text;
};

class TopLevelGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(TopLevelGuard, ShowsTheErrorThenEndsTheProgram) {
  std::vector<Event> log;
  ScriptedUi ui(&log);
  RunGuarded(ui, GetParam().handler);
  const std::vector<Event> expected = {Message(GetParam().text, 16, "Scrubwarden"),
                                       Event{"end", "1", 0, std::nullopt}};
  EXPECT_EQ(log, expected);
}

INSTANTIATE_TEST_SUITE_P(
    TopLevel, TopLevelGuard,
    ::testing::Values(GuardCase{"RunTimeError",
                                [] {
                                  throw RunTimeError(53, "Scrubwarden",
                                                     "File not found: /a/prefs.js");
                                },
                                "Run-time error '53':\n\nFile not found: /a/prefs.js"},
                      GuardCase{"OutOfMemory", [] { throw std::bad_alloc(); },
                                "Run-time error '7':\n\nOut of memory"},
                      GuardCase{"OtherException", [] { throw std::logic_error("broken"); },
                                "Run-time error '51':\n\nInternal error: broken"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TopLevel, AHandlerThatEndsWellShowsNothing) {
  std::vector<Event> log;
  ScriptedUi ui(&log);
  bool ran = false;
  RunGuarded(ui, [&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(ui.ended);
}

}  // namespace
}  // namespace sw::test
