#include "app/MainBindings.h"

#include "app/Main.h"

namespace sw {
namespace {

constexpr MainBinding kBindings[] = {
    {"cmdKillNS", &Main::cmdKillNS_Click},
    {"cmdKillNScookies", &Main::cmdKillNScookies_Click},
    {"cmdKillNSCache", &Main::cmdKillNSCache_Click},
    {"cmdKillNSAll", &Main::cmdKillNSAll_Click},
    {"cmdKillIE", &Main::cmdKillIE_Click},
    {"cmdKillIECookies", &Main::cmdKillIECookies_Click},
    {"cmdKillIECache", &Main::cmdKillIECache_Click},
    {"cmdKillIEAll", &Main::cmdKillIEAll_Click},
    {"Exit", &Main::Exit_Click},
    {"About", &Main::About_Click},
};

}  // namespace

std::span<const MainBinding> MainBindings() { return kBindings; }

}  // namespace sw
