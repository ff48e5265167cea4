// The converter and the configuration tools on arbitrary bytes, as the input file and as the
// arguments' values, with outputs that may name the input, each other, a directory, a FIFO or a
// link. Every run must end with status 0 or 1, never crash or hang, and leave no file lost: the
// input and every file that was there keep their bytes and kinds unless the run succeeded in
// writing that very output, no temporary file stays, and a converted file is a sound
// transaction file.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config_tool.h"
#include "convert.h"
#include "harness.h"
#include "transaction_scan.h"
#include "varnel.h"

namespace {

using varnel::fuzz::Bytes;

const char* const kOldOut = "an earlier output\n";
const char* const kOldMap = "an earlier map\n";
const char* const kOldConfig = "an earlier configuration\n";

// The names an output may be given: fresh, earlier files, the input under other names, a
// directory, a FIFO and links.
const char* const kTargets[] = {"out.txt", "map.txt", "cfg.txt", "new.txt", "in.dat",  "./in.dat",
                                "link",    "hard",    "dir",     "fifo",    "dangling"};
constexpr int kTargetCount = sizeof kTargets / sizeof kTargets[0];

// The last two are switches.
const char* const kOptions[] = {"--top",     "--sizes",  "--bucket-size", "--window", "--buckets",
                                "--epsilon", "--format", "--order",       "--header", "--force"};
constexpr int kOptionCount = sizeof kOptions / sizeof kOptions[0];
const char* const kFormats[] = {"blank", "comma", "header", "pairs"};
const char* const kOrders[] = {"numeric", "first", "frequency"};

void removeEntries() {
  if (DIR* dir = opendir(".")) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != ".." && unlinkat(dirfd(dir), name.c_str(), 0) != 0) {
        unlinkat(dirfd(dir), name.c_str(), AT_REMOVEDIR);
      }
    }
    closedir(dir);
  }
}

std::vector<std::string> entries() {
  std::vector<std::string> names;
  if (DIR* dir = opendir(".")) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

std::string contents(const char* path) {
  std::string text;
  if (std::FILE* in = std::fopen(path, "rb")) {
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) text.append(block, n);
    std::fclose(in);
  }
  return text;
}

bool isKind(const char* path, mode_t kind) {
  struct stat info;
  return lstat(path, &info) == 0 && (info.st_mode & S_IFMT) == kind;
}

// An argument value of up to 32 bytes from the input: mostly short numbers, at times anything.
std::string value(Bytes& bytes) {
  const int length = bytes.next() % 33;
  std::string text;
  for (int k = 0; k < length; ++k) {
    const char c = static_cast<char>(bytes.next());
    if (c != '\0') text.push_back(c);
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varnel::fuzz::Sandbox sandbox;
  removeEntries();
  Bytes bytes(data, size);
  const int command = bytes.next() % 3;  // convert, config make, config check
  std::vector<std::string> args = {"tool"};
  const std::string output = kTargets[bytes.next() % kTargetCount];
  const std::string second = kTargets[bytes.next() % kTargetCount];
  const int extras = bytes.next() % 6;
  std::vector<std::string> tail;
  for (int e = 0; e < extras; ++e) {
    const int option = bytes.next() % kOptionCount;
    tail.push_back(kOptions[option]);
    if (option >= kOptionCount - 2) continue;
    tail.push_back(option == 6   ? kFormats[bytes.next() % 4]
                   : option == 7 ? kOrders[bytes.next() % 3]
                                 : value(bytes));
  }
  const int mapChoice = bytes.next() % 3;
  // The rest of the input is the file read.
  varnel::fuzz::writeBytes("in.dat", data + bytes.used(), size - bytes.used());
  varnel::fuzz::writeText("out.txt", kOldOut);
  varnel::fuzz::writeText("map.txt", kOldMap);
  varnel::fuzz::writeText("cfg.txt", kOldConfig);
  if (mkdir("dir", 0755) != 0 || mkfifo("fifo", 0644) != 0 || symlink("in.dat", "link") != 0 ||
      link("in.dat", "hard") != 0 || symlink("gone/x", "dangling") != 0) {
    __builtin_trap();
  }
  const std::string input = contents("in.dat");

  if (command == 0) {
    args.insert(args.end(), {"in.dat", output});
    if (mapChoice == 1) args.insert(args.end(), {"--map", second});
    if (mapChoice == 2) args.insert(args.end(), {"--config", second});
  } else if (command == 1) {
    args.insert(args.end(), {"make", "in.dat", "-o", output});
  } else {
    args.insert(args.end(), {"check", mapChoice == 0 ? "in.dat" : output});
  }
  if (command != 2) args.insert(args.end(), tail.begin(), tail.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(args.size());

  varnel::resetRunParameters();
  const int status = varnel::runGuarded([&] {
    return command == 0 ? varnel::convert::convertMain(argc, argv.data())
                        : varnel::config::configMain(argc, argv.data());
  });
  varnel::resetRunParameters();
  if (status != 0 && status != 1) __builtin_trap();

  // The input is never written, under any of its names, and nothing that is no file changed.
  if (contents("in.dat") != input || !isKind("in.dat", S_IFREG)) __builtin_trap();
  if (!isKind("dir", S_IFDIR) || !isKind("fifo", S_IFIFO) || !isKind("link", S_IFLNK)) {
    __builtin_trap();
  }
  for (const std::string& name : entries()) {
    if (name[0] == '.') __builtin_trap();  // a temporary file left behind
  }
  // An earlier file changes only as an output of a run that succeeded; the converted file also
  // stays when only the configuration after it failed.
  const bool written = status == 0 && command != 2;
  const bool converted = command == 0 && (status == 0 || mapChoice == 2);
  auto named = [&](const char* name) {
    return (written && (output == name || (command == 0 && mapChoice != 0 && second == name))) ||
           (converted && output == name);
  };
  const std::pair<const char*, const char*> earlier[] = {
      {"out.txt", kOldOut}, {"map.txt", kOldMap}, {"cfg.txt", kOldConfig}};
  for (const auto& [name, text] : earlier) {
    if (!named(name) && contents(name) != text) __builtin_trap();
  }
  // What the converter wrote is a sound transaction file.
  struct stat in;
  struct stat out;
  const bool isInput = stat("in.dat", &in) == 0 && stat(output.c_str(), &out) == 0 &&
                       in.st_ino == out.st_ino && in.st_dev == out.st_dev;
  if (converted && !isInput && isKind(output.c_str(), S_IFREG) &&
      contents(output.c_str()) != kOldOut && contents(output.c_str()) != kOldMap &&
      contents(output.c_str()) != kOldConfig) {
    const varnel::tools::DataFigures figures = varnel::tools::scanTransactions(output);
    if (!figures.failure.empty()) __builtin_trap();
  }
  return 0;
}
