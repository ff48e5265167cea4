#include "convert.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

#include "convert_failure.h"
#include "item_map.h"
#include "output_file.h"
#include "safe_file.h"
#include "word_table.h"

namespace varnel::convert {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

bool isCount(std::string_view word, std::size_t count) {
  std::size_t value = 0;
  const auto parsed = std::from_chars(word.data(), word.data() + word.size(), value);
  return parsed.ec == std::errc() && parsed.ptr == word.data() + word.size() && value == count;
}

// The items of one basket as they are numbered so far, repeats dropped or counted; seen[k] is
// 1 + the number of the latest basket holding item k.
class BasketItems {
 public:
  BasketItems(const ConvertOptions& options, Figures& figures)
      : keep_(options.keepRepeats), figures_(figures) {}

  // Starts basket number basket (counted from 1).
  void start(long long basket) {
    basket_ = basket;
    items_.clear();
  }
  void add(std::int32_t item) {
    if (static_cast<std::size_t>(item) >= seen_.size()) seen_.resize(item + std::size_t{1}, 0);
    if (seen_[item] == basket_) {
      ++figures_.repeatedItems;
      if (!keep_) return;
    }
    seen_[item] = basket_;
    items_.push_back(item);
  }
  const std::vector<std::int32_t>& items() const { return items_; }

 private:
  bool keep_;
  Figures& figures_;
  long long basket_ = 0;
  std::vector<long long> seen_;
  std::vector<std::int32_t> items_;
};

// Counts a finished basket into the figures and each item into the baskets that hold it.
void countBasket(const std::vector<std::int32_t>& items, Figures& figures,
                 std::vector<long long>& holding) {
  const auto length = static_cast<long long>(items.size());
  ++figures.transactions;
  figures.totalItems += length;
  figures.longest = std::max(figures.longest, length);
  if (length == 0) ++figures.emptyTransactions;
  for (std::int32_t item : items) {
    if (static_cast<std::size_t>(item) >= holding.size()) holding.resize(item + std::size_t{1}, 0);
    ++holding[item];
  }
}

// The new number of every item numbered in order of appearance.
std::vector<std::int32_t> renumbering(const std::vector<long long>& holding, std::size_t items,
                                      ItemOrder order) {
  std::vector<std::int32_t> byRank(items);
  std::iota(byRank.begin(), byRank.end(), 0);
  if (order == ItemOrder::kFrequency) {
    auto held = [&](std::int32_t k) {
      return static_cast<std::size_t>(k) < holding.size() ? holding[k] : 0;
    };
    std::stable_sort(byRank.begin(), byRank.end(),
                     [&](std::int32_t a, std::int32_t b) { return held(a) > held(b); });
  }
  std::vector<std::int32_t> renumbered(items);
  for (std::size_t r = 0; r < items; ++r) renumbered[byRank[r]] = static_cast<std::int32_t>(r);
  return renumbered;
}

void putTransaction(OutputFile& out, const std::vector<std::int32_t>& items,
                    const std::vector<std::int32_t>& renumbered) {
  out.put(static_cast<std::int64_t>(items.size()));
  for (std::int32_t item : items) {
    out.put(' ');
    out.put(static_cast<std::int64_t>(renumbered[item]));
  }
  out.put('\n');
}

void writeMap(OutputFile& map, const WordTable& words, const std::vector<std::int32_t>& renumbered,
              const BasketReader& reader) {
  std::vector<std::int32_t> byNumber(renumbered.size());
  for (std::size_t k = 0; k < renumbered.size(); ++k) {
    byNumber[renumbered[k]] = static_cast<std::int32_t>(k);
  }
  const auto& names = reader.itemNames();
  for (std::size_t n = 0; n < byNumber.size(); ++n) {
    const std::string_view word = words.word(byNumber[n]);
    const auto named = names.empty() ? names.end() : names.find(std::string(word));
    map.put(tools::itemMapLine(static_cast<long long>(n),
                               named == names.end() ? word : std::string_view(named->second)));
  }
}

struct Outputs {
  OutputFile out;
  std::unique_ptr<OutputFile> map;
  Outputs(const std::string& output, const std::string& mapPath) : out(output) {
    if (!mapPath.empty()) map = std::make_unique<OutputFile>(mapPath);
  }
  // The output and its map stay together or not at all.
  void finish() {
    out.close();
    if (map) map->close();
    out.keep();
    if (map) map->keep();
  }
};

// The line formats: the first pass numbers the items, the second writes the transactions.
void convertLines(std::FILE* file, const std::string& input, const std::string& output,
                  const std::string& mapPath, const ConvertOptions& options, Figures& figures) {
  WordTable items;
  std::vector<long long> holding;
  std::vector<std::string_view> words;
  BasketItems basket(options, figures);
  {
    BasketReader reader(file, input, options.format);
    while (reader.next(words)) {
      basket.start(figures.transactions + 1);
      for (std::string_view word : words) {
        if (options.format != InputFormat::kComma && word.find(',') != word.npos) {
          ++figures.commaItems;
        }
        basket.add(items.intern(word));
      }
      if (!words.empty() && isCount(words[0], words.size() - 1)) ++figures.lengthPrefixed;
      countBasket(basket.items(), figures, holding);
    }
    figures.headerLikeLine = reader.firstHeaderLikeLine();
  }
  const std::vector<std::int32_t> renumbered = renumbering(holding, items.size(), options.order);
  figures.distinctItems = static_cast<long long>(items.size());

  if (std::fseek(file, 0, SEEK_SET) != 0) failCantReadInput(input);
  std::clearerr(file);
  Outputs outputs(output, mapPath);
  BasketReader reader(file, input, options.format);
  Figures again;
  BasketItems second(options, again);
  while (reader.next(words)) {
    ++again.transactions;
    if (again.transactions > figures.transactions) failInputChanged(input);
    second.start(again.transactions);
    for (std::string_view word : words) {
      const std::int32_t item = items.find(word);
      if (item < 0) failInputChanged(input);
      second.add(item);
    }
    putTransaction(outputs.out, second.items(), renumbered);
  }
  if (again.transactions != figures.transactions) failInputChanged(input);
  if (outputs.map) writeMap(*outputs.map, items, renumbered, reader);
  outputs.finish();
}

// The pairs format: every transaction's items, in order of the transactions' first lines.
void convertPairs(std::FILE* file, const std::string& input, const std::string& output,
                  const std::string& mapPath, const ConvertOptions& options, Figures& figures) {
  WordTable transactions;
  WordTable items;
  std::vector<std::vector<std::int32_t>> baskets;
  std::vector<std::string_view> words;
  BasketReader reader(file, input, options.format);
  while (reader.next(words)) {
    const auto t = static_cast<std::size_t>(transactions.intern(words[0]));
    if (t == baskets.size()) baskets.emplace_back();
    baskets[t].push_back(items.intern(words[1]));
  }
  figures.headerLikeLine = reader.firstHeaderLikeLine();
  std::vector<long long> holding;
  BasketItems basket(options, figures);
  for (std::vector<std::int32_t>& items_ : baskets) {
    basket.start(figures.transactions + 1);
    for (std::int32_t item : items_) basket.add(item);
    items_ = basket.items();
    countBasket(items_, figures, holding);
  }
  const std::vector<std::int32_t> renumbered = renumbering(holding, items.size(), options.order);
  figures.distinctItems = static_cast<long long>(items.size());
  Outputs outputs(output, mapPath);
  for (const std::vector<std::int32_t>& items_ : baskets) {
    putTransaction(outputs.out, items_, renumbered);
  }
  if (outputs.map) writeMap(*outputs.map, items, renumbered, reader);
  outputs.finish();
}

}  // namespace

bool orderNamed(const std::string& name, ItemOrder& order) {
  if (name == "first") {
    order = ItemOrder::kFirst;
  } else if (name == "frequency") {
    order = ItemOrder::kFrequency;
  } else {
    return false;
  }
  return true;
}

Figures convertFile(const std::string& input, const std::string& output, const std::string& mapPath,
                    const ConvertOptions& options) {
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
  figures.repeatsKept = options.keepRepeats;
  if (options.format == InputFormat::kPairs) {
    convertPairs(file.get(), input, output, mapPath, options, figures);
  } else {
    convertLines(file.get(), input, output, mapPath, options, figures);
  }
  return figures;
}

}  // namespace varnel::convert
