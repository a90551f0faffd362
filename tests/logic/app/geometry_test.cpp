// The layout tables in pixels, as both views place their windows: at Qt's logical DPI, and at
// each DPI a Windows window may have.
#include <gtest/gtest.h>

#include <string>

#include "app/Geometry.h"
#include "app/MainLayout.h"

namespace sw::layout {
namespace {

const Form& FormNamed(const std::string& name) { return name == "Main" ? MainForm() : AboutForm(); }

struct PixelCase {
  const char* form;
  const char* control;
  int dpi;
  PixelRect inContainer;  // where the Qt view puts it, in its frame
  PixelRect inClient;     // where the Win32 view puts it, in the window
};

// Worked by hand from the tables: twips * dpi / 1440, to the nearest pixel, a frame's corner
// added for the controls in it (Frame1 starts 3840 twips from the left).
const PixelCase kPixelCases[] = {
    {"Main", "cmdKillNS", 96, {40, 16, 209, 33}, {40, 16, 209, 33}},
    {"Main", "cmdKillNS", 120, {50, 20, 261, 41}, {50, 20, 261, 41}},
    {"Main", "cmdKillNS", 144, {60, 24, 314, 49}, {60, 24, 314, 49}},
    {"Main", "cmdKillNS", 192, {80, 32, 418, 66}, {80, 32, 418, 66}},
    {"Main", "cmdKillIEAll", 96, {40, 136, 209, 33}, {296, 136, 209, 33}},
    {"Main", "cmdKillIEAll", 192, {80, 272, 418, 66}, {592, 272, 418, 66}},
    {"Main", "imgNS_2", 144, {12, 144, 49, 49}, {12, 144, 49, 49}},
    {"Main", "Frame1", 120, {320, 0, 321, 221}, {320, 0, 321, 221}},
    {"Main", "Label1", 96, {0, 176, 521, 24}, {0, 176, 521, 24}},
    {"Main", "Label1", 120, {0, 220, 651, 30}, {0, 220, 651, 30}},
    {"Main", "Label1", 144, {0, 264, 781, 36}, {0, 264, 781, 36}},
    {"Main", "Label1", 192, {0, 352, 1042, 48}, {0, 352, 1042, 48}},
    {"frmAbout", "lstRegInfo", 96, {8, 168, 377, 89}, {8, 168, 377, 89}},
    {"frmAbout", "cmdOK", 192, {592, 544, 168, 46}, {592, 544, 168, 46}},
    // Lines: a band of the line's width, which grows with the DPI.
    {"frmAbout", "Line1_0", 96, {7, 264, 371, 2}, {7, 264, 371, 2}},
    {"frmAbout", "Line1_0", 192, {14, 528, 743, 4}, {14, 528, 743, 4}},
    {"frmAbout", "Line1_1", 144, {12, 396, 559, 2}, {12, 396, 559, 2}},
};

TEST(Geometry, ControlsInPixelsAtEachDpi) {
  for (const PixelCase& c : kPixelCases) {
    SCOPED_TRACE(std::string(c.form) + "." + c.control + " at " + std::to_string(c.dpi));
    const Form& form = FormNamed(c.form);
    const Control* control = FindControl(form, c.control);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(ControlRect(*control, c.dpi), c.inContainer);
    EXPECT_EQ(ControlRect(form, *control, c.dpi), c.inClient);
  }
}

TEST(Geometry, ClientAreaAndFontsAtEachDpi) {
  struct Case {
    int dpi;
    int mainWidth, mainHeight, aboutWidth, aboutHeight, bold78, bold138;
  };
  const Case cases[] = {
      {96, 513, 192, 394, 299, -10, -18},
      {120, 641, 240, 492, 374, -13, -23},
      {144, 769, 288, 590, 449, -16, -28},
      {192, 1026, 384, 787, 598, -21, -37},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    const PixelRect main = ClientRect(MainForm(), c.dpi);
    const PixelRect about = ClientRect(AboutForm(), c.dpi);
    EXPECT_EQ(main.width, c.mainWidth);
    EXPECT_EQ(main.height, c.mainHeight);
    EXPECT_EQ(about.width, c.aboutWidth);
    EXPECT_EQ(about.height, c.aboutHeight);
    EXPECT_EQ(FontHeight(7.8, c.dpi), c.bold78);
    EXPECT_EQ(FontHeight(13.8, c.dpi), c.bold138);
  }
}

TEST(Geometry, LengthsAtEachDpi) {
  struct Case {
    double twips;
    int dpi;
    int pixels;
  };
  // 15 twips to the pixel at the base DPI; halves round away from zero.
  const Case cases[] = {{0, 96, 0},     {7, 96, 0},      {7.5, 96, 1},     {-7.5, 96, -1},
                        {15, 96, 1},    {7692, 96, 513}, {7692, 144, 769}, {3, 192, 0},
                        {3.75, 192, 1}, {1440, 120, 120}};
  for (const Case& c : cases) {
    EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " twips at " << c.dpi;
  }
  EXPECT_EQ(PixelsToTwips(513, kBaseDpi), 7695);
  EXPECT_EQ(PixelsToTwips(1, 192), 7.5);
  // Pixels given at the base DPI: scaled, never below one.
  EXPECT_EQ(ScalePixels(32, 96), 32);
  EXPECT_EQ(ScalePixels(32, 144), 48);
  EXPECT_EQ(ScalePixels(1, 120), 1);
  EXPECT_EQ(ScalePixels(0, 192), 1);
}

TEST(Geometry, TwipsRoundTripThroughPixels) {
  // CenterForm reads sizes in twips and moves in twips: a position survives the round trip.
  for (int dpi : {96, 120, 144, 192}) {
    for (int pixels : {0, 1, 7, 513, 1919}) {
      EXPECT_EQ(TwipsToPixels(PixelsToTwips(pixels, dpi), dpi), pixels) << dpi << " " << pixels;
    }
  }
  EXPECT_EQ(TwipsToPixels(-7.5, 96), -1);  // a window larger than the screen starts left of it
}

}  // namespace
}  // namespace sw::layout
