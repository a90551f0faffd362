#include "app/AboutBindings.h"

#include "app/frmAbout.h"

namespace sw {
namespace {

constexpr AboutBinding kBindings[] = {
    {"cmdOK", &frmAbout::cmdOK_Click},
    {"cmdWebSite", &frmAbout::cmdWebSite_Click},
};

}  // namespace

std::span<const AboutBinding> AboutBindings() { return kBindings; }

}  // namespace sw
