#pragma once

#include <span>

#include "app/Bindings.h"

namespace sw {

class frmAbout;

using AboutBinding = Binding<frmAbout>;

// Every button of layout::AboutForm(), each with its handler: the one table from which a view
// connects the dialog to frmAbout.
std::span<const AboutBinding> AboutBindings();

// The text box of layout::AboutForm() that shows frmAbout::InfoText().
inline constexpr char kAboutInfoBox[] = "lstRegInfo";

}  // namespace sw
