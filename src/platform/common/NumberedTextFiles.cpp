#include "platform/common/NumberedTextFiles.h"

#include "platform/RunTimeError.h"
#include "platform/common/ErrorTexts.h"
#include "platform/common/TextFile.h"

namespace sw {

namespace {

std::string FileNumberText(int fileNumber) {
  std::string text(1, '#');
  text += std::to_string(fileNumber);
  return text;
}

}  // namespace

NumberedTextFiles::NumberedTextFiles() = default;
NumberedTextFiles::~NumberedTextFiles() = default;

void NumberedTextFiles::OpenTextFile(const std::string& path, OpenMode mode, int fileNumber) {
  if (fileNumber < 1) throw FileError(err::kBadFileNameOrNumber, FileNumberText(fileNumber));
  if (files_.count(fileNumber) != 0) throw FileError(err::kFileAlreadyOpen, path);
  files_.emplace(fileNumber, std::make_unique<TextFile>(OpenByteStream(path, mode), path, mode));
}

TextFile& NumberedTextFiles::OpenFile(int fileNumber, OpenMode mode) {
  const auto it = files_.find(fileNumber);
  if (it == files_.end()) throw FileError(err::kBadFileNameOrNumber, FileNumberText(fileNumber));
  if (it->second->Mode() != mode) throw FileError(err::kBadFileMode, it->second->Path());
  return *it->second;
}

std::string NumberedTextFiles::ReadTextLine(int fileNumber) {
  return OpenFile(fileNumber, OpenMode::Input).ReadLine();
}

void NumberedTextFiles::WriteTextLine(int fileNumber, const std::string& text) {
  OpenFile(fileNumber, OpenMode::Output).WriteLine(text);
}

bool NumberedTextFiles::AtEndOfFile(int fileNumber) {
  return OpenFile(fileNumber, OpenMode::Input).AtEnd();
}

void NumberedTextFiles::CloseTextFile(int fileNumber) {
  const auto it = files_.find(fileNumber);
  if (it == files_.end()) return;  // closing a number that is not open does nothing
  // The number is free again whatever the close reports.
  const std::unique_ptr<TextFile> file = std::move(it->second);
  files_.erase(it);
  file->Close();
}

}  // namespace sw
