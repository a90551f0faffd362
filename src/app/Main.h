#pragma once

#include <string>
#include <vector>

#include "app/Captions.h"
#include "platform/CommonDialog.h"
#include "platform/FileSystem.h"
#include "platform/FindApi.h"
#include "platform/Form.h"
#include "platform/Registry.h"
#include "platform/Ui.h"

namespace sw {

class frmAbout;
class PathList;

// Everything Main needs from outside, wired in one place by the view (or a test).
struct MainServices {
  IUi& ui;
  IFileSystem& fs;
  IFindApi& find;
  IRegistry& registry;
  IForm& form;  // the main window itself
  const IScreen& screen;
  ICommonDialog& cdlg;   // Save dialog of the Netscape prompt
  ICommonDialog& cdlg2;  // Save dialog of the Windows prompt
  frmAbout* about = nullptr;
};

// The main window's logic: its shared state and every handler. The handlers are defined in the
// folder of their subsystem (ie/, netscape/); this folder holds the window's own.
class Main {
 public:
  explicit Main(const MainServices& services);

  void About_Click();
  void cmdKillIE_Click();
  void cmdKillIEAll_Click();
  void cmdKillIECache_Click();
  void cmdKillIECookies_Click();
  void cmdKillNS_Click();
  void cmdKillNSAll_Click();
  void cmdKillNSCache_Click();
  void cmdKillNScookies_Click();
  void Exit_Click();
  void Form_Load();

  // The shared state, readable by views and tests.
  const std::string& NetscapeDir() const { return mstrNetscapeDir; }
  const std::vector<std::string>& FoundFiles() const { return mastrFoundFiles; }
  const std::vector<std::string>& ProfileDirs() const { return mastrProfileDirs; }
  bool Cancelled() const { return mblnCancelled; }
  bool NoneFound() const { return mblnNoneFound; }
  bool NSAll() const { return mblnNSAll; }
  bool IEAll() const { return mblnIEAll; }
  const std::string& WindowsDir() const { return mstrWindowsDir; }

 private:
  friend struct MainTestAccess;  // tests reach the private routines through this

  void GetWindowsDir();
  void GetNetscapeDir();
  // Depth-first walk of strStartDir: records the directories (blnCollectDirs) or the entries that
  // match strPattern and are not directories. Links are not entered. Phase 1 of
  // FindProfileFiles: the directories go into the search's own compact list.
  void FindFilesRecursive(std::string strStartDir, const std::string& strPattern,
                          std::vector<std::string>* astrFiles, PathList* astrDirs,
                          bool blnCollectDirs);
  void FindProfileFiles(const std::string& strFileName);

  MainServices svc_;

  // Lists are 0-based here; the user-visible numbering (counts) starts at 1.
  std::string mstrNetscapeDir;
  std::vector<std::string> mastrFoundFiles;
  std::vector<std::string> mastrProfileDirs;
  bool mblnCancelled = false;
  bool mblnNoneFound = false;
  bool mblnNSAll = false;
  bool mblnIEAll = false;
  std::string mstrWindowsDir;
};

}  // namespace sw
