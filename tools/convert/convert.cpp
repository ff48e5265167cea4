#include "convert.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numeric>
#include <unordered_map>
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

// A word of decimal digits only: an item the numeric order sorts by value.
bool isWhole(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Whether whole number a is below b by value, then (7 and 07) by bytes. Any length.
bool numericBefore(std::string_view a, std::string_view b) {
  std::string_view x = a.substr(std::min(a.find_first_not_of('0'), a.size()));
  std::string_view y = b.substr(std::min(b.find_first_not_of('0'), b.size()));
  if (x.size() != y.size()) return x.size() < y.size();
  if (x != y) return x < y;
  return a < b;
}

// What pass one learns of the words beyond the figures: whether every item is a whole number
// (the first that is not, for --order numeric's refusal), and the first basket's items, which
// may be a header line.
struct WordFacts {
  bool allWhole = true;
  std::string firstNotWhole;
  long long firstNotWholeLine = 0;
  long long firstLine = 0;
  std::vector<std::int32_t> firstItems;
  bool firstHasWhole = false;

  void see(std::string_view word, long long line) {
    if (!allWhole || isWhole(word)) return;
    allWhole = false;
    firstNotWhole = std::string(word.substr(0, kQuotedWordBytes));
    firstNotWholeLine = line;
  }
};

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
  for (std::int32_t item : items) {
    if (static_cast<std::size_t>(item) >= holding.size()) holding.resize(item + std::size_t{1}, 0);
    ++holding[item];
  }
}

// The order used for order: kAuto resolved by the words. Ends the run when kNumeric meets a word
// that is no whole number.
ItemOrder resolvedOrder(ItemOrder order, const WordFacts& facts, const std::string& input) {
  if (order == ItemOrder::kAuto) return facts.allWhole ? ItemOrder::kNumeric : ItemOrder::kFirst;
  if (order == ItemOrder::kNumeric && !facts.allWhole) {
    failInvalidInput(input, facts.firstNotWholeLine,
                     "'" + tools::shown(facts.firstNotWhole) +
                         "' is no whole number, which --order numeric needs (--order first "
                         "numbers items as they first appear)");
  }
  return order;
}

// The new number of every item numbered in order of appearance.
std::vector<std::int32_t> renumbering(const std::vector<long long>& holding, const WordTable& words,
                                      ItemOrder order) {
  const std::size_t items = words.size();
  std::vector<std::int32_t> byRank(items);
  std::iota(byRank.begin(), byRank.end(), 0);
  if (order == ItemOrder::kNumeric) {
    std::sort(byRank.begin(), byRank.end(), [&](std::int32_t a, std::int32_t b) {
      return numericBefore(words.word(a), words.word(b));
    });
  } else if (order == ItemOrder::kFrequency) {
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

using ItemNames = std::unordered_map<std::string, std::string>;

void writeMap(OutputFile& map, const WordTable& words, const std::vector<std::int32_t>& renumbered,
              const ItemNames& names) {
  std::vector<std::int32_t> byNumber(renumbered.size());
  for (std::size_t k = 0; k < renumbered.size(); ++k) {
    byNumber[renumbered[k]] = static_cast<std::int32_t>(k);
  }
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

// Baskets held in memory, their items as pass one numbered them, one after another.
struct HeldBaskets {
  std::vector<std::int32_t> items;
  std::vector<std::size_t> ends;
  void add(const std::vector<std::int32_t>& basket) {
    items.insert(items.end(), basket.begin(), basket.end());
    ends.push_back(items.size());
  }
};

// What the reader counted and the first basket's look, into the figures.
void takeReaderFigures(const BasketReader& reader, const WordFacts& facts,
                       const std::vector<long long>& holding, const ConvertOptions& options,
                       Figures& figures) {
  figures.headerLikeLine = reader.firstHeaderLikeLine();
  figures.blankLines = reader.blankLines();
  figures.emptyFields = reader.emptyFields();
  figures.quotedLineEnds = reader.quotedLineEnds();
  // A header line names columns: words, none of which comes again as an item. Over fewer than
  // two other baskets that says nothing.
  if (options.skipHeader || figures.transactions < 3 || facts.firstItems.empty() ||
      facts.firstHasWhole) {
    return;
  }
  for (std::int32_t item : facts.firstItems) {
    if (holding[static_cast<std::size_t>(item)] > 1) return;
  }
  figures.headerLine = facts.firstLine;
}

void finishOrder(const WordTable& items, std::vector<std::int32_t>& renumbered,
                 const std::vector<long long>& holding, const WordFacts& facts,
                 const ConvertOptions& options, const std::string& input, Figures& figures) {
  figures.order = resolvedOrder(options.order, facts, input);
  renumbered = renumbering(holding, items, figures.order);
  figures.distinctItems = static_cast<long long>(items.size());
  figures.idsKept = items.size() > 0;
  for (std::size_t k = 0; k < items.size() && figures.idsKept; ++k) {
    figures.idsKept = items.word(k) == std::to_string(renumbered[k]);
  }
}

// The line formats: the first pass numbers the items, the second writes the transactions; held,
// the first pass keeps the baskets and the file is read once.
void convertLines(std::FILE* file, const std::string& input, const std::string& output,
                  const std::string& mapPath, const ConvertOptions& options, bool held,
                  Figures& figures) {
  WordTable items;
  std::vector<long long> holding;
  std::vector<std::string_view> words;
  BasketItems basket(options, figures);
  WordFacts facts;
  HeldBaskets kept;
  ItemNames names;
  const bool lengths = options.format != InputFormat::kComma;
  {
    BasketReader reader(file, input, options.format, options.skipHeader);
    while (reader.next(words)) {
      basket.start(figures.transactions + 1);
      bool whole = lengths;
      for (std::string_view word : words) {
        if (options.format != InputFormat::kComma && word.find(',') != word.npos) {
          ++figures.commaItems;
        }
        facts.see(word, reader.line());
        whole = whole && isWhole(word);
        basket.add(items.intern(word));
      }
      if (figures.transactions == 0) {
        facts.firstLine = reader.line();
        facts.firstItems = basket.items();
        for (std::string_view word : words) facts.firstHasWhole |= isWhole(word);
      }
      if (whole && isCount(words[0], words.size() - 1)) ++figures.lengthPrefixed;
      countBasket(basket.items(), figures, holding);
      if (held) kept.add(basket.items());
    }
    takeReaderFigures(reader, facts, holding, options, figures);
    if (held) names = reader.itemNames();
  }
  if (options.refuseConverted && figures.looksConverted()) {
    failConverted(input, figures.transactions);
  }
  std::vector<std::int32_t> renumbered;
  finishOrder(items, renumbered, holding, facts, options, input, figures);

  if (held) {
    Outputs outputs(output, mapPath);
    std::vector<std::int32_t> one;
    std::size_t from = 0;
    for (std::size_t end : kept.ends) {
      one.assign(kept.items.begin() + static_cast<std::ptrdiff_t>(from),
                 kept.items.begin() + static_cast<std::ptrdiff_t>(end));
      putTransaction(outputs.out, one, renumbered);
      from = end;
    }
    if (outputs.map) writeMap(*outputs.map, items, renumbered, names);
    outputs.finish();
    return;
  }
  if (std::fseek(file, 0, SEEK_SET) != 0) failCantReadInput(input);
  std::clearerr(file);
  Outputs outputs(output, mapPath);
  BasketReader reader(file, input, options.format, options.skipHeader);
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
  if (outputs.map) writeMap(*outputs.map, items, renumbered, reader.itemNames());
  outputs.finish();
}

// The pairs format: every transaction's items, in order of the transactions' first lines.
void convertPairs(std::FILE* file, const std::string& input, const std::string& output,
                  const std::string& mapPath, const ConvertOptions& options, Figures& figures) {
  WordTable transactions;
  WordTable items;
  std::vector<std::vector<std::int32_t>> baskets;
  std::vector<long long> lines;  // each transaction's lines
  std::vector<std::string_view> words;
  WordFacts facts;
  BasketReader reader(file, input, options.format, options.skipHeader);
  bool first = true;
  while (reader.next(words)) {
    const auto t = static_cast<std::size_t>(transactions.intern(words[0]));
    if (t == baskets.size()) {
      baskets.emplace_back();
      lines.push_back(0);
    }
    ++lines[t];
    facts.see(words[1], reader.line());
    const std::int32_t item = items.intern(words[1]);
    baskets[t].push_back(item);
    if (first) {
      // A header line of a pairs file: two column names, the transaction on this line only.
      facts.firstLine = reader.line();
      facts.firstItems = {item};
      facts.firstHasWhole = isWhole(words[0]) || isWhole(words[1]);
      first = false;
    }
  }
  std::vector<long long> holding;
  BasketItems basket(options, figures);
  for (std::vector<std::int32_t>& items_ : baskets) {
    basket.start(figures.transactions + 1);
    for (std::int32_t item : items_) basket.add(item);
    items_ = basket.items();
    countBasket(items_, figures, holding);
  }
  takeReaderFigures(reader, facts, holding, options, figures);
  if (figures.headerLine != 0 && lines[0] > 1) figures.headerLine = 0;
  std::vector<std::int32_t> renumbered;
  finishOrder(items, renumbered, holding, facts, options, input, figures);
  Outputs outputs(output, mapPath);
  for (const std::vector<std::int32_t>& items_ : baskets) {
    putTransaction(outputs.out, items_, renumbered);
  }
  if (outputs.map) writeMap(*outputs.map, items, renumbered, reader.itemNames());
  outputs.finish();
}

}  // namespace

bool orderNamed(const std::string& name, ItemOrder& order) {
  if (name == "numeric") {
    order = ItemOrder::kNumeric;
  } else if (name == "first") {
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
  Figures figures;
  figures.repeatsKept = options.keepRepeats;
  if (input == kStandardInput) {
    // Standard input is read once, whatever it is: the baskets are held.
    const std::string name = "standard input";
    tools::refuseOverlap({{"the input file", "/dev/stdin"}},
                         {{"the output file", output}, {"the map file", mapPath}});
    if (options.format == InputFormat::kPairs) {
      convertPairs(stdin, name, output, mapPath, options, figures);
    } else {
      convertLines(stdin, name, output, mapPath, options, true, figures);
    }
    return figures;
  }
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

  if (options.format == InputFormat::kPairs) {
    convertPairs(file.get(), input, output, mapPath, options, figures);
  } else {
    convertLines(file.get(), input, output, mapPath, options, false, figures);
  }
  return figures;
}

}  // namespace varnel::convert
