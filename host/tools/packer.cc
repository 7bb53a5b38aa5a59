// packer: the build tool that packs the UI's static files into one bundle pack.
// Usage: packer OUT.qpk QUALITY DIR [DIR...]. Each DIR's files land at "/" + their path below
// it; when two folders hold the same path, the earlier folder's file is kept.
// The pack is written to a temporary file and renamed, so a failed run leaves no half pack.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "bundle/pack.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return bytes.str();
}

void addFolder(const fs::path& root, std::map<std::string, std::string>& files) {
  if (!fs::is_directory(root)) throw std::runtime_error("not a folder: " + root.string());
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    std::string path = "/" + fs::relative(item.path(), root).generic_string();
    if (!files.contains(path)) files.emplace(path, readFile(item.path()));
  }
}

void writeAtomically(const fs::path& out, const std::string& bytes) {
  fs::path temp = out;
  temp += ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + temp.string());
  }
  fs::rename(temp, out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: packer OUT.qpk QUALITY DIR [DIR...]\n";
    return 2;
  }
  try {
    std::map<std::string, std::string> files;
    for (int i = 3; i < argc; ++i) addFolder(argv[i], files);
    auto pack = quill::host::buildPack(files, std::stoi(argv[2]));
    if (!pack) throw std::runtime_error(pack.error().message);
    writeAtomically(argv[1], *pack);
    std::cout << "packer: " << files.size() << " files, " << pack->size() << " bytes\n";
  } catch (const std::exception& e) {
    std::cerr << "packer: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
