// Writes a version 4 data set (the seven files the converter reads) into a
// folder, for trying the converter by hand and for the demonstrations:
//   v4gen FOLDER [PERSONS [SEED]]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../bench/v4gen/v4_generator.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: v4gen FOLDER [PERSONS (1..49283, default 1000) [SEED (default 1)]]\n");
    return 2;
  }
  rw::v4gen::Spec spec;
  if (argc >= 3) spec.persons = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  if (argc >= 4) spec.seed = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
  if (spec.persons < 1 || spec.persons > rw::convert::kLargestV4Record) {
    std::fprintf(stderr, "v4gen: PERSONS must be 1 to %u\n", rw::convert::kLargestV4Record);
    return 2;
  }
  const rw::v4gen::DataSet set = rw::v4gen::generate(spec);
  if (!rw::v4gen::write(set, argv[1])) {
    std::fprintf(stderr, "v4gen: cannot write the files into %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: %u persons (%u placeholders), %u families, %u note lines, %u places\n", argv[1], set.persons,
              set.placeholders, set.families, set.noteLines, set.places);
  return 0;
}
