// The profile JSON import (quenvar-cli import, a pasted profile). Contract: any text is either
// refused, with the field and the problem named and the set left as it was, or accepted; an
// accepted set starts with a loadable byte and comes back byte for byte through an export and a
// second import. Nothing may throw or crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/ProfileJson.h"
#include "fuzz/FuzzSupport.h"
#include "profile/DefaultProfileSet.h"
#include "profile/ProfileFile.h"

using namespace quenvar;
using quenvar::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ProfileSet before = DefaultProfileSet();
  ProfileSet set = before;
  const JsonImportResult result = ImportProfileJson(text, set);
  if (!result.ok) {
    Check(set.bytes == before.bytes, "a refused import changed the set");
    Check(!result.field.empty() && !result.problem.empty(),
          "a refused import does not say where and why");
    return 0;
  }
  Check(set.bytes[0] >= kMinFirstByte, "an accepted import makes a file that cannot be loaded");
  ProfileSet again{};
  const JsonImportResult back = ImportProfileJson(ExportProfileJson(set), again);
  Check(back.ok, "the export of an accepted import is refused");
  Check(again.bytes == set.bytes, "export and import do not give back the same 4096 bytes");
  return 0;
}
