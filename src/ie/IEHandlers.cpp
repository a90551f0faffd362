#include "app/Main.h"
#include "app/ResetOnExit.h"
#include "ie/RegAPI.h"
#include "platform/Path.h"

namespace sw {
namespace {

const std::string kTempDir = "Temporary Internet Files";
const char* const kTypedUrlsKey = "Software\\Microsoft\\Internet Explorer\\TypedURLs";
const std::string kSuccessCaption = "Successful!";
const std::string kErrorCaption = "Error!";

}  // namespace

void Main::cmdKillIE_Click() {
  RegRoot root = kHkeyCurrentUser;
  std::string path = kTypedUrlsKey;
  RegAPI::DeleteRegKey(svc_.ui, svc_.registry, root, path);
}

void Main::cmdKillIECache_Click() {
  if (!mblnIEAll) {
    mblnCancelled = false;
    GetWindowsDir();
    if (mblnCancelled) return;
  }
  if (!svc_.fs.PathExists(mstrWindowsDir + kTempDir)) {
    svc_.ui.ShowMessage("Could not find Cache directory!", mb::kError, kErrorCaption);
    return;
  }
  const std::string files = mstrWindowsDir + JoinTail(kTempDir, "*.*");
  if (!svc_.fs.AnyFileMatches(files)) {
    svc_.ui.ShowMessage("Cache already empty!", mb::kError, kErrorCaption);
    return;
  }
  // Emptied by another process since the look: as empty as it was found to be.
  if (!svc_.fs.DeleteFiles(files)) {
    svc_.ui.ShowMessage("Cache already empty!", mb::kError, kErrorCaption);
    return;
  }
  if (mblnIEAll) {
    svc_.ui.ShowMessage("Successful!  Scrubwarden has removed your IE cache, cookies, and history!",
                        mb::kOkOnly, kSuccessCaption);
  } else {
    svc_.ui.ShowMessage("Successful!  IE cache killed.", mb::kOkOnly, kSuccessCaption);
  }
}

void Main::cmdKillIECookies_Click() {
  mblnCancelled = false;
  GetWindowsDir();
  if (mblnCancelled) return;
  if (!svc_.fs.PathExists(mstrWindowsDir + kTempDir)) {
    svc_.ui.ShowMessage("Could not find cookie directory!", mb::kError, kErrorCaption);
    return;
  }
  const std::string cookies = mstrWindowsDir + JoinTail(kTempDir, "Cookie*.*");
  if (!svc_.fs.AnyFileMatches(cookies)) {
    svc_.ui.ShowMessage("No cookies found!", mb::kError, kErrorCaption);
    return;
  }
  if (!svc_.fs.DeleteFiles(cookies)) {
    svc_.ui.ShowMessage("No cookies found!", mb::kError, kErrorCaption);
    return;
  }
  if (!mblnIEAll) {
    svc_.ui.ShowMessage("Successful!  IE cookies killed.", mb::kOkOnly, kSuccessCaption);
  }
}

void Main::cmdKillIEAll_Click() {
  mblnIEAll = true;
  // Whatever a step raises, the flag must not outlive the run.
  const ResetOnExit endOfRun(mblnIEAll);
  cmdKillIE_Click();
  cmdKillIECookies_Click();
  if (mblnCancelled) return;
  cmdKillIECache_Click();
}

}  // namespace sw
