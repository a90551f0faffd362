#include "netscape/clsFindFile.h"

#include "netscape/DateFormat.h"
#include "platform/RunTimeError.h"

namespace sw {
namespace {

const std::string kDefaultDateFormat = "m/d/yy h:nn:ss AM/PM";

// A name field ends at its first NUL, as the platform's fixed-length fields do.
std::string UpToNul(const std::string& field) { return field.substr(0, field.find('\0')); }

}  // namespace

clsFindFile::clsFindFile(IFindApi& findApi, IUi& ui) : findApi_(findApi), ui_(ui) {}

clsFindFile::~clsFindFile() {
  if (mlngFindHandle != 0) CloseFind();
}

void clsFindFile::DateFormat(const std::string& strDateFormat) { mstrDateFormat = strDateFormat; }

void clsFindFile::UnknownDateText(const std::string& strUnknownDateText) {
  mstrUnknownDateText = strUnknownDateText;
}

std::int32_t clsFindFile::FileAttributes() const {
  return mlngFindHandle == 0 ? 0 : static_cast<std::int32_t>(Details().dwFileAttributes);
}

bool clsFindFile::IsDirectory() const {
  return mlngFindHandle != 0 && (mudtFindData.dwFileAttributes & attr::kDirectory) != 0;
}

bool clsFindFile::IsCompressed() const {
  return mlngFindHandle != 0 && (Details().dwFileAttributes & attr::kCompressed) != 0;
}

std::int32_t clsFindFile::NormalAttribute() const { return attr::kNormal; }

std::string clsFindFile::Find(const std::string& strFile, bool blnShowError) {
  return Find(strFile, blnShowError, 0);
}

std::string clsFindFile::Find(const std::string& strFile, bool blnShowError, size_t unchanged) {
  if (mlngFindHandle != 0) {
    if (blnShowError && ui_.ShowMessage("Cancel the current search?", mb::kQuestion) == mb::kNo) {
      return "";
    }
    CloseFind();
  }
  const FindHandle handle = unchanged == 0
                                ? findApi_.FirstEntry(strFile, mudtFindData)
                                : findApi_.FirstEntryAfter(strFile, unchanged, mudtFindData);
  if (handle == kInvalidFindHandle) {
    if (blnShowError) {
      ui_.ShowMessage(strFile + " could not be found!", mb::kWarning);
      return "";
    }
    if (mblnSuppressAllErrors) return "";
    throw RunTimeError(kNotFoundError, kNotFoundSource, strFile + " could not be found!");
  }
  mlngFindHandle = handle;
  mblnDetailsRead = false;
  return UpToNul(mudtFindData.cFileName);
}

std::string clsFindFile::FindNext() {
  if (mlngFindHandle == 0) return "";
  if (!findApi_.NextEntry(mlngFindHandle, mudtFindData)) {
    CloseFind();
    return "";
  }
  mblnDetailsRead = false;
  return UpToNul(mudtFindData.cFileName);
}

std::string clsFindFile::GetShortName() const {
  if (mlngFindHandle == 0) return "";
  std::string name = UpToNul(mudtFindData.cAlternateFileName);
  return name.empty() ? UpToNul(mudtFindData.cFileName) : name;
}

std::string clsFindFile::GetCreationDate(double& datDate, double& datTime) {
  return FormatTime(Details().ftCreationTime, datDate, datTime);
}

std::string clsFindFile::GetLastAccessDate(double& datDate, double& datTime) {
  return FormatTime(Details().ftLastAccessTime, datDate, datTime);
}

std::string clsFindFile::GetLastWriteDate(double& datDate, double& datTime) {
  return FormatTime(Details().ftLastWriteTime, datDate, datTime);
}

void clsFindFile::CloseFind() {
  findApi_.CloseSearch(mlngFindHandle);
  mlngFindHandle = 0;
}

const FindData& clsFindFile::Details() const {
  // An entry gone since the listing keeps what the listing told: its name and kind, times unset.
  if (mlngFindHandle != 0 && !mblnDetailsRead) {
    findApi_.EntryDetails(mlngFindHandle, mudtFindData);
    mblnDetailsRead = true;
  }
  return mudtFindData;
}

SystemTime clsFindFile::FileTimeToParts(const FileTime& fileTime) {
  FileTime local;
  SystemTime parts;
  findApi_.ToLocalFileTime(fileTime, local);
  findApi_.ToSystemTime(local, parts);
  return parts;
}

std::string clsFindFile::FormatTime(const FileTime& fileTime, double& datDate, double& datTime) {
  if (mlngFindHandle == 0) return "";
  if (fileTime.dwHighDateTime == 0) return mstrUnknownDateText;
  const SystemTime t = FileTimeToParts(fileTime);
  datDate = DateSerial(t.wYear, t.wMonth, t.wDay);
  datTime = TimeSerial(t.wHour, t.wMinute, t.wSecond);
  // Before 30 December 1899 the day counts down while the time of day still runs forward.
  const double moment = datDate < 0 ? datDate - datTime : datDate + datTime;
  return Format(moment, mstrDateFormat ? *mstrDateFormat : kDefaultDateFormat);
}

}  // namespace sw
