#include "app/Main.h"
#include "app/ResetOnExit.h"
#include "netscape/NetscapeTexts.h"
#include "platform/Path.h"

namespace sw {

void Main::cmdKillNScookies_Click() {
  mblnCancelled = false;
  mblnNoneFound = false;
  // The combined run prompted once at its start and keeps that root.
  if (!mblnNSAll) GetNetscapeDir();
  if (mblnCancelled) return;
  FindProfileFiles(netscape::kCookiesFile);
  if (mblnNoneFound) {
    svc_.ui.ShowMessage("No cookies found!", mb::kOkOnly);
    return;
  }
  // Cookies that another process took away meanwhile are gone as wanted; when all are, there
  // were none to kill.
  bool killed = false;
  for (const std::string& P : mastrProfileDirs) {
    killed = svc_.fs.DeleteFiles(P + netscape::kCookiesFile) || killed;
  }
  if (!killed) {
    svc_.ui.ShowMessage("No cookies found!", mb::kOkOnly);
    return;
  }
  if (!mblnNSAll) {
    svc_.ui.ShowMessage(
        netscape::ProfileSummary(mastrProfileDirs.size(),
                                 " profile(s) protected with Scrubwarden.  The cookies were "
                                 "killed.  "),
        mb::kOkOnly, netscape::kSuccessCaption);
  }
}

void Main::cmdKillNSCache_Click() {
  mblnCancelled = false;
  mblnNoneFound = false;
  if (!mblnNSAll) GetNetscapeDir();
  if (mblnCancelled) return;
  FindProfileFiles(netscape::kPrefsFile);
  if (mblnNoneFound) {
    svc_.ui.ShowMessage(netscape::kNoPrefsFound, mb::kOkOnly);
    return;
  }
  // The first profile without a cache, or with an empty one, stops the run: later profiles are
  // not looked at and no summary is shown.
  for (const std::string& P : mastrProfileDirs) {
    if (!svc_.fs.PathExists(P + "Cache")) {
      svc_.ui.ShowMessage("Could not find Cache directory!", mb::kError, netscape::kErrorCaption);
      return;
    }
    const std::string files = P + JoinTail("Cache", "*.*");
    if (!svc_.fs.AnyFileMatches(files)) {
      svc_.ui.ShowMessage("Cache already empty!", mb::kError, netscape::kErrorCaption);
      return;
    }
    // Emptied by another process since the look: as empty as it was found to be.
    if (!svc_.fs.DeleteFiles(files)) {
      svc_.ui.ShowMessage("Cache already empty!", mb::kError, netscape::kErrorCaption);
      return;
    }
  }
  if (mblnNSAll) {
    svc_.ui.ShowMessage(
        "Successful!  Scrubwarden has removed your Netscape cache, cookies, and history!",
        mb::kOkOnly, netscape::kSuccessCaption);
  } else {
    svc_.ui.ShowMessage(netscape::ProfileSummary(
                            mastrProfileDirs.size(),
                            " profile(s) protected with Scrubwarden.  The cache was killed.  "),
                        mb::kOkOnly, netscape::kSuccessCaption);
  }
}

void Main::cmdKillNSAll_Click() {
  mblnNSAll = true;
  // Whatever a step raises, the flag must not outlive the run.
  const ResetOnExit endOfRun(mblnNSAll);
  cmdKillNS_Click();  // prompts for the root of the whole run
  if (mblnCancelled) return;
  cmdKillNScookies_Click();
  cmdKillNSCache_Click();
}

}  // namespace sw
