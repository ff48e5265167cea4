// varnel._core: the miners on baskets in memory (stream_core.h) and the tools' readers of basket
// files, for the Python package varnel. Arguments become the core's types here, mining runs with
// the GIL released, and the core's failures become ValueError (bad parameters, bad input) or
// OSError (a file that cannot be opened or read), carrying the core's own line.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "basket_stream.h"
#include "fptN20.h"
#include "item_map.h"
#include "stream_core.h"
#include "varnel.h"

namespace py = pybind11;

// Exposes three ways into the core: counting baskets held in a Python list in one call, reading a
// basket file in parts, and mining a stream bucket by bucket. For a stream, Python fills a
// StreamOptions, builds a StreamMiner from it, pushes baskets, calls finish for a remainder and
// reads the answer through read-only classes. Calls that mine or read baskets drop the GIL for
// their whole body, so those bodies handle only C++ values; pybind11 converts the arguments before
// and the results after.
PYBIND11_MODULE(_core, m) {
  using namespace varnel;
  using Basket = std::vector<int>;
  using BasketList = std::vector<Basket>;
  m.doc() = "The miners of varnel on baskets in memory; use the package varnel.";

  // Only Failure is caught. Another exception leaves the lambda when rethrown, and pybind11 passes
  // it to the translators registered earlier, its own among them.
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const Failure& failure) {
      // The final newlines go, so that the Python message ends with its text. The empty test must
      // come first, since back() needs at least one character.
      std::string line = failure.line();
      while (!line.empty() && line.back() == '\n') line.pop_back();
      // The core's wording picks the exception type. rfind from position 0 matches only at the
      // very start, so a line with "Can't " further on stays a ValueError. Rewording such a
      // message in the core changes what Python callers have to catch.
      const bool file = line.rfind("Can't ", 0) == 0;
      PyErr_SetString(file ? PyExc_OSError : PyExc_ValueError, line.c_str());
    }
  });

  m.def(
      "topn",
      [](const BasketList& baskets, int top, int sizes) {
        const auto found = stream::exactTopN(baskets, top, sizes);
        // Pairs of standard types reach Python as tuples without a class being registered for the
        // core's itemset. An entry of found without itemsets stays an empty list, so places in the
        // outer list keep matching sizes: entry 0 is size 1.
        std::vector<std::vector<std::pair<Basket, int>>> out(found.size());
        for (std::size_t s = 0; s < found.size(); ++s) {
          for (const auto& itemset : found[s]) out[s].emplace_back(itemset.items, itemset.support);
        }
        return out;
      },
      py::arg("baskets"), py::arg("top"), py::arg("sizes"),
      py::call_guard<py::gil_scoped_release>(),
      "Per size 1 .. sizes, the exact top itemsets of baskets as (items, support).");

  // A basket file read a part at a time, through the tools' reader of either kind of format:
  // the converter's formats (items numbered as they come) or the program's ("varnel").
  py::class_<convert::BasketInput, std::shared_ptr<convert::BasketInput>>(m, "BasketFile")
      .def(py::init([](const std::string& path, const std::string& format) {
             // For "varnel" formatNamed is not called, and this initial value is passed on beside
             // programFormat = true.
             convert::InputFormat input = convert::InputFormat::kBlank;
             const bool programFormat = format == "varnel";
             if (!programFormat && !convert::formatNamed(format, input)) {
               // Thrown before the BasketInput is made, so a wrong format name is reported whether
               // or not the path exists. pybind11 itself turns invalid_argument into ValueError.
               throw std::invalid_argument("unknown format " + format +
                                           "; known: blank, comma, header, pairs, varnel");
             }
             return std::make_shared<convert::BasketInput>(path, programFormat, input);
           }),
           py::arg("path"), py::arg("format"))
      .def(
          "read",
          [](convert::BasketInput& input, long long count) {
            BasketList baskets;
            // One buffer serves every call of next, and push_back stores a copy. The count is
            // tested before next: with count 2 the third test sees 0 and stops, so no basket is
            // taken from the input and lost. A negative count runs until next returns false.
            Basket items;
            while (count-- != 0 && input.next(items)) baskets.push_back(items);
            return baskets;
          },
          py::arg("count"), py::call_guard<py::gil_scoped_release>(),
          "Up to count baskets (all that are left for -1), items as numbers.")
      .def(
          "names",
          [](const convert::BasketInput& input, int from) {
            std::vector<std::string> names;
            const convert::BasketStream* stream = input.baskets();
            // Names can be fetched as reading goes on: with 5 items numbered, first = 3 gives the
            // names of items 3 and 4. Without a basket stream the list is empty.
            for (int k = from; stream != nullptr && k < stream->itemCount(); ++k) {
              names.push_back(input.nameOf(k));
            }
            return names;
          },
          py::arg("first"), "In a basket format, the names of items first .. numbered so far.");

  m.def("read_item_map", &tools::readItemMap, py::arg("path"),
        "The names of the converter's map file, entry k for item k.");
  m.def("check_map_covers", &tools::checkMapCovers, py::arg("path"), py::arg("names"),
        py::arg("largest"), "Raises ValueError when the map names no item largest.");

  py::class_<stream::StreamOptions>(m, "StreamOptions")
      .def(py::init<>())
      .def_readwrite("top", &stream::StreamOptions::top)
      .def_readwrite("sizes", &stream::StreamOptions::sizes)
      .def_readwrite("bucket_size", &stream::StreamOptions::bucketSize)
      .def_readwrite("window", &stream::StreamOptions::window)
      .def_readwrite("legacy", &stream::StreamOptions::legacy)
      .def_readwrite("epsilon", &stream::StreamOptions::epsilon)
      .def_readwrite("items", &stream::StreamOptions::items)
      .def_readwrite("exact", &stream::StreamOptions::exact);

  // A field that is a standard container becomes a new Python list at each read, so changing that
  // list leaves the answer as it was.
  py::class_<stream::AnswerItemset>(m, "AnswerItemset")
      .def_readonly("items", &stream::AnswerItemset::items)
      .def_readonly("min", &stream::AnswerItemset::min)
      .def_readonly("max", &stream::AnswerItemset::max)
      .def_readonly("support", &stream::AnswerItemset::support)
      .def_readonly("in_exact", &stream::AnswerItemset::inExact);
  py::class_<stream::SizeAnswer>(m, "SizeAnswer")
      .def_readonly("size", &stream::SizeAnswer::size)
      .def_readonly("itemsets", &stream::SizeAnswer::itemsets)
      .def_readonly("unlisted_max", &stream::SizeAnswer::unlistedMax)
      .def_readonly("kth_lower", &stream::SizeAnswer::kthLower)
      .def_property_readonly("complete", &stream::SizeAnswer::complete)
      .def_property_readonly("exact_top",
                             [](const stream::SizeAnswer& size) {
                               // Flattened to the same (items, support) tuples as topn gives, and
                               // rebuilt at each access.
                               std::vector<std::pair<Basket, int>> top;
                               for (const auto& itemset : size.exactTop) {
                                 top.emplace_back(itemset.items, itemset.support);
                               }
                               return top;
                             })
      .def_readonly("precision", &stream::SizeAnswer::precision)
      .def_readonly("recall", &stream::SizeAnswer::recall);
  py::class_<stream::BucketAnswer>(m, "BucketAnswer")
      .def_readonly("bucket", &stream::BucketAnswer::bucket)
      .def_readonly("window_first", &stream::BucketAnswer::windowFirst)
      .def_readonly("baskets", &stream::BucketAnswer::baskets)
      .def_readonly("records", &stream::BucketAnswer::records)
      .def_readonly("sizes", &stream::BucketAnswer::sizes);

  // With bucket_size 1000 and 2500 baskets pushed, two pushes return True and the last 500 baskets
  // wait, unmined, until finish.
  py::class_<stream::StreamMiner>(m, "StreamMiner")
      .def(py::init<const stream::StreamOptions&>(), py::arg("options"))
      .def("push", &stream::StreamMiner::push, py::arg("basket"),
           py::call_guard<py::gil_scoped_release>(),
           "Adds one basket; returns whether it filled a bucket, which was mined.")
      .def("push_bucket", &stream::StreamMiner::pushBucket, py::arg("bucket"),
           py::call_guard<py::gil_scoped_release>(), "Adds and mines one whole bucket.")
      .def("finish", &stream::StreamMiner::finish, py::call_guard<py::gil_scoped_release>(),
           "Mines the baskets pushed since the last bucket as a last, shorter one.")
      .def("answer", &stream::StreamMiner::answer, py::call_guard<py::gil_scoped_release>(),
           "The answer over the window after the latest bucket.")
      .def_property_readonly("buckets", &stream::StreamMiner::buckets)
      .def_property_readonly("pending", &stream::StreamMiner::pending)
      .def_property_readonly("item_count", &stream::StreamMiner::itemCount);
}
