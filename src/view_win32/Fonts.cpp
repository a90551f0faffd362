#include "view_win32/Fonts.h"

#include "app/Geometry.h"
#include "view_win32/FormTables.h"

namespace sw::win32view {

LOGFONTW LogFontAt(const layout::Font& font, int dpi) {
  LOGFONTW lf{};
  lf.lfHeight = layout::FontHeight(font.points, dpi);
  lf.lfWeight = font.weight;
  lf.lfItalic = font.italic ? TRUE : FALSE;
  lf.lfUnderline = font.underline ? TRUE : FALSE;
  lf.lfCharSet = static_cast<BYTE>(font.charset);
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  const std::wstring face = Widen(font.face);
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  return lf;
}

int CaptionMargin(int dpi) { return layout::ScalePixels(4, dpi); }

int LineWidth(HDC dc, const std::wstring& text) {
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  return r.right - r.left;
}

std::wstring ButtonText(HDC dc, const std::wstring& caption, int width, int dpi) {
  const int room = width - 2 * CaptionMargin(dpi);
  if (LineWidth(dc, caption) <= room) return caption;
  // Each line takes as many words as fit; a word longer than a line stays whole on its own.
  std::wstring text, line;
  size_t at = 0;
  while (at <= caption.size()) {
    size_t end = caption.find(L' ', at);
    if (end == std::wstring::npos) end = caption.size();
    const std::wstring word = caption.substr(at, end - at);
    if (!line.empty() && LineWidth(dc, line + L" " + word) > room) {
      text += line + L"\r\n";
      line = word;
    } else {
      line += (line.empty() ? L"" : L" ") + word;
    }
    at = end + 1;
  }
  return text + line;
}

}  // namespace sw::win32view
