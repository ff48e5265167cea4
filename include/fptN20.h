// The exact top-N miner: for one range of the transaction file, the N most frequent itemsets of
// every size (ties with the N-th included). Its run state lives in the globals below; every run
// (processZEPO) sets them afresh and releases its working state before it returns.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "varnel.h"

namespace varnel {

// ---------------------------------------------------------------------------------------------
// Results shared with the stream miner.
// ---------------------------------------------------------------------------------------------
struct Itemset {
  int length = 0;          // number of items
  std::vector<int> items;  // length item identifiers
  int support = 0;         // transactions of the range that contain the itemset
};
using ItemsetArray = std::vector<Itemset>;
// Per size index (itemset size - 1), an array of Itemset records.
using SizeResults = std::vector<ItemsetArray>;

// ---------------------------------------------------------------------------------------------
// Transaction file: white-space separated decimal integers, each transaction a length followed
// by that many item identifiers. Every reader of the file goes through TransactionReader, which
// checks every token and ends the run with "Invalid data file, %s, transaction %d: %s.\n" on a
// bad file.
// ---------------------------------------------------------------------------------------------
class TransactionReader {
 public:
  TransactionReader();
  ~TransactionReader();
  TransactionReader(const TransactionReader&) = delete;
  TransactionReader& operator=(const TransactionReader&) = delete;

  // Opens path for reading. Returns false when it cannot be opened (the caller reports it).
  // Lengths must lie in 0 .. numItems and items in 0 .. numItems - 1.
  bool open(const std::string& path, int numItems);
  // Reads the next transaction into items (replacing its contents) and returns its length.
  // Throws Failure on a bad token, a length or item out of range, or a file that ends before or
  // inside the transaction.
  int next(std::vector<int>& items);
  // Reads the next transaction with the same checks, discards its items and returns its length.
  int skip();
  // 0-based index of the next transaction to be read.
  int index() const;
  void close();

 private:
  struct Impl;
  Impl* impl_;
};

// ---------------------------------------------------------------------------------------------
// Miner entry points.
// ---------------------------------------------------------------------------------------------

// Runs the miner on the b transactions that follow the first a of the transaction file named in
// the configuration file at path, with N = topN capped at numItem. Returns numSize per-size
// arrays (every one present, possibly empty); sizeCount (numSize entries) receives their counts.
// Prints the first-pass statistics and the timing lines. Empties outFile.
// REQUIRES: numSize >= realK of the run (callers pass expectedK).
SizeResults processZEPO(const std::string& path, int a, int b, int topN, int numSize,
                        std::vector<int>& sizeCount);

// Reads the first two lines of the configuration file at path into the configuration globals;
// N becomes topN capped at numItem, oldThreshold becomes numTrans.
void input(const std::string& path, int topN);

}  // namespace varnel
