// varnel_plain_parse: the floor of reading a transaction file. A plain loop reads the file in
// 1 MiB blocks and adds up every unsigned integer in it, with no checks and nothing kept; the
// reader and the first pass are measured against it.
//   varnel_plain_parse FILE
// Prints the count and the sum of the integers.
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<unsigned char> block(1 << 20);
  unsigned long long count = 0;
  unsigned long long sum = 0;
  unsigned long long value = 0;
  bool inNumber = false;
  for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), in)) > 0;) {
    for (std::size_t i = 0; i < got; ++i) {
      const unsigned digit = block[i] - static_cast<unsigned>('0');
      if (digit <= 9) {
        value = value * 10 + digit;
        inNumber = true;
      } else if (inNumber) {
        sum += value;
        ++count;
        value = 0;
        inNumber = false;
      }
    }
  }
  if (inNumber) {
    sum += value;
    ++count;
  }
  std::fclose(in);
  std::printf("%s: %llu integers (sum %llu)\n", argv[1], count, sum);
  return 0;
}
