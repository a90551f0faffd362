#include "app/MainLayout.h"

#include <algorithm>

#include "app/Captions.h"

namespace sw::layout {
namespace {

const Font kBold78{"MS Sans Serif", 7.8, 700, 0, false, false};
const Font kBold138{"MS Sans Serif", 13.8, 700, 0, false, false};
// The font of controls that name none.
const Font kWindowFont{"MS Sans Serif", 8.25, 400, 0, false, false};

constexpr Color kBlue{0, 0, 255};
constexpr Color kRed{255, 0, 0};
constexpr Color kBlack{0, 0, 0};
constexpr Color kWhite{255, 255, 255};
constexpr Color kGrey{128, 128, 128};

// A framed panel: its caption in blue, four buttons with a picture left of each.
void AddPanel(std::vector<Control>& controls, const std::string& frame, int left, int tabIndex,
              const std::string& caption, const std::string& imageArray, Picture picture,
              const std::vector<std::string>& buttons, const std::vector<std::string>& captions) {
  controls.push_back({.name = frame,
                      .kind = Kind::Frame,
                      .left = left,
                      .top = 0,
                      .width = 3852,
                      .height = 2652,
                      .caption = caption,
                      .font = kBold78,
                      .foreColor = kBlue,
                      .tabIndex = tabIndex});
  const int tops[] = {240, 840, 1440, 2040};
  for (int i = 0; i < 4; ++i) {
    controls.push_back({.name = buttons[i],
                        .kind = Kind::Button,
                        .container = frame,
                        .left = 600,
                        .top = tops[i],
                        .width = 3135,
                        .height = 492,
                        .caption = captions[i],
                        .font = kBold78,
                        .tabIndex = tabIndex + 1 + i,
                        .tabStop = true});
  }
  for (int i = 0; i < 4; ++i) {
    controls.push_back({.name = imageArray + "_" + std::to_string(i),
                        .kind = Kind::Image,
                        .container = frame,
                        .left = 120,
                        .top = tops[i],
                        .width = 492,
                        .height = 492,
                        .picture = picture,
                        .stretch = true});
  }
}

Form BuildMain() {
  Form form{.name = "Main",
            .caption = kMainCaption,
            .clientWidth = 7692,
            .clientHeight = 2880,
            .border = Border::FixedSingle,
            .showInTaskbar = true,
            .icon = Picture::ProgramIcon,
            .font = kWindowFont};
  form.controls.push_back(
      {.name = "Label1",
       .kind = Kind::Label,
       .left = 0,
       .top = 2640,
       .width = 7812,
       .height = 360,
       .caption = "Close all web browser windows before pressing any Kill buttons",
       .font = kBold78,
       .foreColor = kRed,
       .backColor = kBlack,
       .tabIndex = 0,
       .border = true,
       .centred = true});
  AddPanel(form.controls, "NSprivacy", 0, 1, "Netscape Navigator 4.x+ Privacy", "imgNS",
           Picture::NetscapeLogo,
           {"cmdKillNS", "cmdKillNScookies", "cmdKillNSCache", "cmdKillNSAll"},
           {"Kill Netscape History", "Kill Netscape Cookies", "Kill Netscape Cache",
            "Kill History, Cookies, && Cache!"});
  AddPanel(form.controls, "Frame1", 3840, 6, "Internet Explorer 3.x+ Privacy", "imgIE",
           Picture::IELogo, {"cmdKillIE", "cmdKillIECookies", "cmdKillIECache", "cmdKillIEAll"},
           {"Kill Internet Explorer v3.x+ History", "Kill Internet Explorer Cookies",
            "Kill Internet Explorer Cache", "Kill IE History, Cookies, && Cache!"});
  for (Control& c : form.controls) {
    if (c.name == "cmdKillNSAll") c.isDefault = true;
  }
  form.menus = {{"File", "File", {{"Exit", "E&xit", "Ctrl+X"}}},
                {"Help", "Help", {{"About", "&About Scrubwarden", "Ctrl+A"}}}};
  return form;
}

Form BuildAbout() {
  Form form{.name = "frmAbout",
            .caption = kAboutCaption,
            .clientWidth = 5904,
            .clientHeight = 4488,
            .border = Border::FixedDialog,
            .showInTaskbar = false,
            .icon = Picture::ProgramIcon,
            .font = kWindowFont};
  form.controls = {
      {.name = "picIcon",
       .kind = Kind::PictureBox,
       .left = 240,
       .top = 240,
       .width = 432,
       .height = 432,
       .tabIndex = 1,
       .picture = Picture::ProgramIcon,
       .autoSize = true},
      {.name = "lblTitle",
       .kind = Kind::Label,
       .left = 1050,
       .top = 240,
       .width = 3030,
       .height = 480,
       .caption = kProductAndVersion,
       .font = kBold138,
       .foreColor = kBlack},
      {.name = "lstRegInfo",
       .kind = Kind::TextBox,
       .left = 120,
       .top = 2520,
       .width = 5655,
       .height = 1335,
       .tabIndex = 2,
       .tabStop = true,
       .locked = true,
       .multiLine = true,
       .verticalScrollBar = true},
      {.name = "Line1_0",
       .kind = Kind::Line,
       .left = 105,
       .top = 3963,
       .foreColor = kWhite,
       .x2 = 5675,
       .y2 = 3963,
       .lineWidth = 2},
      {.name = "Line1_1",
       .kind = Kind::Line,
       .left = 120,
       .top = 3963,
       .foreColor = kGrey,
       .x2 = 5705,
       .y2 = 3963,
       .lineWidth = 1},
      {.name = "cmdWebSite",
       .kind = Kind::Button,
       .left = 3240,
       .top = 4080,
       .width = 1092,
       .height = 372,
       .caption = "Website",
       .font = kBold78,
       .tabIndex = 3,
       .tabStop = true},
      {.name = "cmdOK",
       .kind = Kind::Button,
       .left = 4440,
       .top = 4080,
       .width = 1260,
       .height = 345,
       .caption = "OK",
       .font = kBold78,
       .tabIndex = 0,
       .tabStop = true,
       .isDefault = true,
       .isCancel = true},
  };
  return form;
}

}  // namespace

const Form& MainForm() {
  static const Form form = BuildMain();
  return form;
}

const Form& AboutForm() {
  static const Form form = BuildAbout();
  return form;
}

const Control* FindControl(const Form& form, std::string_view name) {
  for (const Control& c : form.controls) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

std::vector<const Control*> FocusOrder(const Form& form) {
  std::vector<const Control*> order;
  for (const Control& c : form.controls) {
    if (c.tabStop && c.tabIndex >= 0) order.push_back(&c);
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const Control* a, const Control* b) { return a->tabIndex < b->tabIndex; });
  return order;
}

}  // namespace sw::layout
