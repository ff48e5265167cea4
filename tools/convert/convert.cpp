#include "convert.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "basket_source.h"
#include "convert_failure.h"
#include "id_table.h"
#include "output_file.h"
#include "safe_file.h"

namespace varnel::convert {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

// First pass: the distinct identifiers and the figures that do not need the new numbering.
void collectItems(std::FILE* file, const std::string& path, InputFormat format, IdTable& ids,
                  Figures& figures) {
  BasketSource reader(file, path, format);
  std::vector<std::uint32_t> items;
  while (reader.next(items)) {
    for (std::uint32_t id : items) ids.insert(id);
    long long length = static_cast<long long>(items.size());
    ++figures.transactions;
    figures.totalItems += length;
    if (length > figures.longest) figures.longest = length;
    if (length == 0) ++figures.emptyTransactions;
    if (format != InputFormat::kPairs && length > 0 && items[0] == length - 1) {
      ++figures.lengthPrefixed;
    }
  }
}

// Second pass: each transaction as its length and its renumbered items.
void writeTransactions(std::FILE* file, const std::string& path, InputFormat format,
                       const IdTable& ids, OutputFile& out, Figures& figures) {
  BasketSource reader(file, path, format);
  std::vector<std::uint32_t> items;
  // lastSeen[k] is 1 + the number of the latest transaction holding new item k.
  std::vector<long long> lastSeen(ids.size(), 0);
  long long transactions = 0;
  while (reader.next(items)) {
    ++transactions;
    if (transactions > figures.transactions) failInputChanged(path);
    out.put(static_cast<std::int64_t>(items.size()));
    for (std::uint32_t id : items) {
      std::int32_t item = ids.find(id);
      if (item < 0) failInputChanged(path);
      if (lastSeen[item] == transactions) ++figures.repeatedItems;
      lastSeen[item] = transactions;
      out.put(' ');
      out.put(static_cast<std::int64_t>(item));
    }
    out.put('\n');
  }
  if (transactions != figures.transactions) failInputChanged(path);
}

void writeMap(OutputFile& map, const std::vector<std::uint32_t>& original) {
  for (std::size_t k = 0; k < original.size(); ++k) {
    map.put(static_cast<std::int64_t>(k));
    map.put(' ');
    map.put(static_cast<std::int64_t>(original[k]));
    map.put('\n');
  }
}

}  // namespace

Figures convertFile(const std::string& input, const std::string& output, const std::string& mapPath,
                    InputFormat format) {
  // The kind first, without opening: opening a FIFO for reading waits for a writer.
  struct stat inputStat;
  if (stat(input.c_str(), &inputStat) == 0 && !S_ISREG(inputStat.st_mode)) {
    failInputNotRegular(input);
  }
  InputFile file(std::fopen(input.c_str(), "rb"));
  if (!file) failCantOpenInput(input);
  if (fstat(fileno(file.get()), &inputStat) != 0) failCantReadInput(input);
  if (!S_ISREG(inputStat.st_mode)) failInputNotRegular(input);
  // Writing an output replaces it, so none may be the input or each other.
  tools::refuseOverlap({{"the input file", input}},
                       {{"the output file", output}, {"the map file", mapPath}});

  Figures figures;
  IdTable ids;
  collectItems(file.get(), input, format, ids, figures);
  std::vector<std::uint32_t> original = ids.renumber();
  figures.distinctItems = static_cast<long long>(original.size());

  if (std::fseek(file.get(), 0, SEEK_SET) != 0) failCantReadInput(input);
  std::clearerr(file.get());
  OutputFile out(output);
  std::unique_ptr<OutputFile> map;
  if (!mapPath.empty()) map = std::make_unique<OutputFile>(mapPath);
  writeTransactions(file.get(), input, format, ids, out, figures);
  if (map) writeMap(*map, original);
  // The output and its map stay together or not at all.
  out.close();
  if (map) map->close();
  out.keep();
  if (map) map->keep();
  return figures;
}

}  // namespace varnel::convert
