#pragma once

#include <filesystem>
#include <string>

namespace sw::test {

// A temporary directory removed with everything below it when the object goes.
class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  // Root as the logic holds directories: ending with the separator.
  std::string Dir() const;
  std::filesystem::path Path(const std::string& relative) const { return root_ / relative; }

  // Creates the file (and its parent directories) with the given bytes.
  void File(const std::string& relative, const std::string& content = "") const;
  void Mkdir(const std::string& relative) const;
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;

 private:
  std::filesystem::path root_;
};

// The bytes of a file.
std::string ReadBytes(const std::filesystem::path& path);

}  // namespace sw::test
