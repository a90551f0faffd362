#pragma once

// The program's name with its version, and the window captions made of it: written here once for
// the logic and the layout tables alike. SCRUBWARDEN_VERSION is the project's version, set by the
// build.

namespace sw {

// The product and its version, as the About dialog's title shows it and the main window's caption
// after a search.
inline constexpr const char* kProductAndVersion = "Scrubwarden v" SCRUBWARDEN_VERSION;

// Window captions of the main window.
inline constexpr const char* kMainCaption =
    "Scrubwarden v" SCRUBWARDEN_VERSION " - Browser Privacy Suite";
inline constexpr const char* kSearchDoneCaption = kProductAndVersion;

// The About dialog's caption.
inline constexpr const char* kAboutCaption = "About Scrubwarden";

}  // namespace sw
