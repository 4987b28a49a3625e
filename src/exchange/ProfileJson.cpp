#include "exchange/ProfileJson.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "exchange/ProfileNames.h"
#include "profile/KeyCodeTable.h"
#include "profile/ProfileFile.h"
#include "profile/SlotLabels.h"
#include "profile/Utf8.h"

namespace quenvar {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kExtraSize = kBlockSize - kRecordsSize;  // 112 bytes after the records
constexpr int kByteMax = 0xFF;
constexpr int kSensitivityMax = 0x0F;  // bits 0..3
constexpr int kOtherBitsMax = 3;       // bits 5 and 4 as a number 0..3
constexpr int kOtherBitsShift = 4;
constexpr std::size_t kShownValueLimit = 40;  // characters of an offending value quoted back
// Containers nested in a profile set: document, modes, mode, profiles, profile, slots, slot.
constexpr std::size_t kProfileSetDepth = 7;
// ... and in one profile: document, slots, slot.
constexpr std::size_t kProfileDepth = 3;
constexpr std::string_view kDocument = kWholeDocumentField;

std::string Quoted(std::string_view text) {
  return Json(std::string(text)).dump();
}

// The key code table's names in UTF-8, both ways, made once: an export or import looks up
// 1776 slots.
struct KeyNameIndex {
  std::array<std::string, 256> exportName;          // the name an export writes; empty: write hex
  std::map<std::string, Byte, std::less<>> codeOf;  // the first row with that name
};

const KeyNameIndex& KeyNames() {
  static const KeyNameIndex index = [] {
    KeyNameIndex built;
    for (const KeyCodeRow& row : KeyCodeTable()) {
      if (row.displayName == nullptr)
        continue;
      built.codeOf.emplace(ToUtf8(row.displayName), static_cast<Byte>(row.keyCode & 0xFF));
    }
    for (const auto& [name, code] : built.codeOf) {
      // A name that is only blanks would read as nothing; and a name is written only where it
      // leads back to the same code.
      const std::optional<std::u16string_view> tableName = NameOf(code);
      if (name.find_first_not_of(' ') != std::string::npos && tableName &&
          ToUtf8(*tableName) == name) {
        built.exportName[code] = name;
      }
    }
    return built;
  }();
  return index;
}

std::optional<Byte> CodeForName(std::string_view name) {
  const auto& codes = KeyNames().codeOf;
  const auto it = codes.find(name);
  if (it == codes.end())
    return std::nullopt;
  return it->second;
}

std::string KeyJson(Byte code) {
  if (code == kNoKey)
    return "null";
  const std::string& name = KeyNames().exportName[code];
  return Quoted(name.empty() ? HexByte(code) : name);
}

char HexDigit(unsigned value) {
  return "0123456789ABCDEF"[value & 0x0F];
}

std::optional<unsigned> HexValue(char c) {
  if (c >= '0' && c <= '9')
    return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F')
    return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f')
    return static_cast<unsigned>(c - 'a' + 10);
  return std::nullopt;
}

const char* Bool(bool value) {
  return value ? "true" : "false";
}

// The library's message without its own tag in brackets; the rest is for the user.
std::string WithoutTag(std::string message) {
  if (const std::size_t end = message.find("] "); end != std::string::npos)
    message.erase(0, end + 2);
  return message;
}

// Builds the document as the library's own parser does, and knows where in it the parser is, so
// that a number too large to read is reported with its field ("modes[1].profiles[3].deadZone").
// Errors come back as a false result, never as an exception.
class PathTrackingParser : public nlohmann::detail::json_sax_dom_parser<Json> {
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;

 public:
  // `needed` is how deep the document read (`what`, e.g. "a profile set") nests; the message
  // of a deeper one says so.
  PathTrackingParser(Json& doc, std::string_view what, std::size_t needed)
      : Base(doc, false), m_what(what), m_needed(needed) {}

  bool null() { return Value(Base::null()); }
  bool boolean(bool value) { return Value(Base::boolean(value)); }
  bool number_integer(Json::number_integer_t value) { return Value(Base::number_integer(value)); }
  bool number_unsigned(Json::number_unsigned_t value) {
    return Value(Base::number_unsigned(value));
  }
  bool number_float(Json::number_float_t value, const Json::string_t& text) {
    return Value(Base::number_float(value, text));
  }
  bool string(Json::string_t& value) { return Value(Base::string(value)); }
  bool binary(Json::binary_t& value) { return Value(Base::binary(value)); }

  bool start_object(std::size_t size) {
    if (!Enter())
      return false;
    m_path.push_back({false, 0, {}});
    return Base::start_object(size);
  }
  bool key(Json::string_t& name) {
    m_path.back().key = name;
    return Base::key(name);
  }
  bool end_object() {
    m_path.pop_back();
    return Value(Base::end_object());
  }
  bool start_array(std::size_t size) {
    if (!Enter())
      return false;
    m_path.push_back({true, 0, {}});
    return Base::start_array(size);
  }
  bool end_array() {
    m_path.pop_back();
    return Value(Base::end_array());
  }

  template <typename Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
    // The library numbers its out-of-range errors from 400; 406 is a number it cannot hold.
    constexpr int kFirstOutOfRangeId = 400;
    if (error.id >= kFirstOutOfRangeId) {
      m_errorField = Path();
      m_errorProblem = "is a number out of range: " + WithoutTag(error.what());
    } else {
      m_errorField = kDocument;
      m_errorProblem = "is not valid JSON: " + WithoutTag(error.what());
    }
    return Base::parse_error(position, token, error);
  }

  const std::string& ErrorField() const { return m_errorField; }
  const std::string& ErrorProblem() const { return m_errorProblem; }

 private:
  struct Level {
    bool array = false;
    std::size_t index = 0;  // of the next element, in an array
    std::string key;        // of the current member, in an object
  };

  // A container may open unless it would nest deeper than any profile set does. Without the
  // bound a 16 MiB file of "[" would build some 16 million nested arrays.
  bool Enter() {
    if (m_path.size() < kMaxJsonDepth)
      return true;
    m_errorField = Path();
    m_errorProblem = "nests deeper than " + std::to_string(kMaxJsonDepth) + " levels; " +
                     std::string(m_what) + " needs " + std::to_string(m_needed);
    return false;
  }

  // A value is complete: the enclosing array moves on to its next element.
  bool Value(bool ok) {
    if (!m_path.empty() && m_path.back().array)
      ++m_path.back().index;
    return ok;
  }

  // Where the parser is, as the importer names fields: "modes[1].profiles[3].deadZone".
  std::string Path() const {
    std::string path;
    for (const Level& level : m_path) {
      if (level.array) {
        path += "[" + std::to_string(level.index) + "]";
      } else {
        if (!path.empty())
          path += ".";
        path += level.key;
      }
    }
    return path.empty() ? std::string(kDocument) : path;
  }

  std::string_view m_what;
  std::size_t m_needed;
  std::vector<Level> m_path;
  std::string m_errorField;
  std::string m_errorProblem;
};

// Reads the document into a scratch set; the first problem ends the reading.
class Importer {
 public:
  JsonImportResult Run(const Json& doc, ProfileSet& set) {
    if (!Object(doc, std::string(kDocument), {"format", "version", "modes"}))
      return m_result;
    if (!Format(doc, kJsonFormatName))
      return m_result;
    int version = 0;
    if (!Integer(doc, "version", "version", kJsonFormatVersion, kJsonFormatVersion, version)) {
      return m_result;
    }
    const Json* modes = Array(doc, "modes", "modes", kModeCount);
    if (modes == nullptr)
      return m_result;
    for (int mode = 0; mode < kModeCount; ++mode) {
      if (!ReadMode((*modes)[mode], "modes[" + std::to_string(mode) + "]", mode, set)) {
        return m_result;
      }
    }
    // A profile file whose first byte is 0..3 is refused when it is loaded; do not make one.
    if (set.bytes[0] < kMinFirstByte) {
      Fail("modes[0].profiles[0].slots[0].key",
           "must be a key code of " + HexByte(kMinFirstByte) +
               " or more: a profile file that starts with a smaller code cannot be loaded");
      return m_result;
    }
    m_result.ok = true;
    return m_result;
  }

  JsonImportResult RunProfile(const Json& doc, ProfileRecord record) {
    // The format comes first, so that a set pasted where one profile belongs is named as such
    // rather than by its first unknown field.
    if (!doc.is_object()) {
      Fail(std::string(kDocument), "must be an object, not " + Shown(doc));
      return m_result;
    }
    if (!Format(doc, kProfileJsonFormatName))
      return m_result;
    if (!Object(doc, std::string(kDocument),
                {"format", "version", "mode", "name", "profile", "slots", "deadZone", "options"})) {
      return m_result;
    }
    int version = 0;
    if (!Integer(doc, "version", "version", kProfileJsonFormatVersion, kProfileJsonFormatVersion,
                 version)) {
      return m_result;
    }
    int mode = 0;
    if (!Integer(doc, "mode", "mode", 0, kModeCount - 1, mode))
      return m_result;
    if (const auto name = doc.find("name"); name != doc.end() && !name->is_string()) {
      Fail("name", "must be a string, not " + Shown(*name));
      return m_result;
    }
    if (!ReadProfileMembers(doc, std::string(kDocument), std::nullopt, record))
      return m_result;
    m_result.ok = true;
    return m_result;
  }

 private:
  // A member's path as the messages name it: "deadZone" at the top, "modes[1].extra" below.
  static std::string Field(const std::string& path, std::string_view name) {
    return path == kDocument ? std::string(name) : path + "." + std::string(name);
  }

  bool Format(const Json& doc, std::string_view expected) {
    const Json* format = Member(doc, "format", "format");
    if (format == nullptr)
      return false;
    if (!format->is_string() || format->get_ref<const std::string&>() != expected)
      return Fail("format", "must be " + Quoted(expected) + ", not " + Shown(*format));
    return true;
  }

  bool ReadMode(const Json& j, const std::string& path, int mode, ProfileSet& set) {
    if (!Object(j, path, {"mode", "name", "profiles", "extra"}))
      return false;
    int number = 0;
    if (!Integer(j, "mode", path + ".mode", mode, mode, number))
      return false;
    if (const auto name = j.find("name"); name != j.end() && !name->is_string()) {
      return Fail(path + ".name", "must be a string, not " + Shown(*name));
    }
    const Json* profiles = Array(j, "profiles", path + ".profiles", kProfileCount);
    if (profiles == nullptr)
      return false;
    for (int tab = 0; tab < kProfileCount; ++tab) {
      const std::string where = path + ".profiles[" + std::to_string(tab) + "]";
      if (!ReadProfile((*profiles)[tab], where, tab, set.Record(mode, tab)))
        return false;
    }
    const Json* extra = Member(j, "extra", path + ".extra");
    if (extra == nullptr)
      return false;
    const std::string problem = "must be " + std::to_string(kExtraSize * 2) +
                                " hexadecimal digits (bytes 912..1023 of the block)";
    if (!extra->is_string())
      return Fail(path + ".extra", problem);
    const std::string& hex = extra->get_ref<const std::string&>();
    if (hex.size() != kExtraSize * 2)
      return Fail(path + ".extra", problem);
    const std::span<Byte, kBlockSize> block = set.BlockBytes(mode);
    for (std::size_t i = 0; i < kExtraSize; ++i) {
      const std::optional<unsigned> high = HexValue(hex[2 * i]);
      const std::optional<unsigned> low = HexValue(hex[2 * i + 1]);
      if (!high || !low)
        return Fail(path + ".extra", problem);
      block[kRecordsSize + i] = static_cast<Byte>(*high << 4 | *low);
    }
    return true;
  }

  bool ReadProfile(const Json& j, const std::string& path, int tab, ProfileRecord record) {
    if (!Object(j, path, {"profile", "slots", "deadZone", "options"}))
      return false;
    return ReadProfileMembers(j, path, tab, record);
  }

  // The members of a profile object: "profile", which must name `tab` when one is given and any
  // of F1..F12 otherwise, then the slots, the dead zone and the options, into `record`.
  bool ReadProfileMembers(const Json& j, const std::string& path, std::optional<int> tab,
                          ProfileRecord record) {
    const std::string profileField = Field(path, "profile");
    const Json* profile = Member(j, "profile", profileField);
    if (profile == nullptr)
      return false;
    if (tab) {
      if (!profile->is_string() || profile->get_ref<const std::string&>() != ProfileName(*tab)) {
        return Fail(profileField, "must be " + Quoted(ProfileName(*tab)) +
                                      " (profiles are listed in order F1..F12), not " +
                                      Shown(*profile));
      }
    } else if (!profile->is_string() || !IsProfileName(profile->get_ref<const std::string&>())) {
      return Fail(profileField, "must be a profile, " + Quoted(ProfileName(0)) + " to " +
                                    Quoted(ProfileName(kProfileCount - 1)) + ", not " +
                                    Shown(*profile));
    }
    const Json* slots = Array(j, "slots", Field(path, "slots"), kSlotCount);
    if (slots == nullptr)
      return false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const std::string where = Field(path, "slots[" + std::to_string(slot) + "]");
      if (!ReadSlot((*slots)[slot], where, slot, record))
        return false;
    }
    int deadZone = 0;
    if (!Integer(j, "deadZone", Field(path, "deadZone"), 0, kByteMax, deadZone))
      return false;
    record.setDeadZone(static_cast<Byte>(deadZone));

    const std::string where = Field(path, "options");
    const Json* options = Member(j, "options", where);
    if (options == nullptr)
      return false;
    if (!Object(*options, where, {"rightStick", "invertY", "sensitivity", "bits4and5"})) {
      return false;
    }
    bool rightStick = false;
    bool invertY = false;
    int sensitivity = 0;
    int otherBits = 0;
    if (!Boolean(*options, "rightStick", where + ".rightStick", rightStick) ||
        !Boolean(*options, "invertY", where + ".invertY", invertY) ||
        !Integer(*options, "sensitivity", where + ".sensitivity", 0, kSensitivityMax,
                 sensitivity) ||
        !Integer(*options, "bits4and5", where + ".bits4and5", 0, kOtherBitsMax, otherBits)) {
      return false;
    }
    record.setOptions(static_cast<Byte>((otherBits << kOtherBitsShift) & kUnusedOptionBits));
    record.setRightStick(rightStick);
    record.setInvertY(invertY);
    record.setSensitivity(static_cast<Byte>(sensitivity));
    return true;
  }

  bool ReadSlot(const Json& j, const std::string& path, int slot, ProfileRecord record) {
    if (!Object(j, path, {"slot", "label", "key", "turbo"}))
      return false;
    int number = 0;
    if (!Integer(j, "slot", path + ".slot", slot, slot, number))
      return false;
    if (const auto label = j.find("label"); label != j.end() && !label->is_string()) {
      return Fail(path + ".label", "must be a string, not " + Shown(*label));
    }
    const Json* key = Member(j, "key", path + ".key");
    if (key == nullptr)
      return false;
    std::optional<Byte> code;
    if (key->is_null()) {
      code = kNoKey;
    } else if (key->is_string()) {
      code = ParseKey(key->get_ref<const std::string&>());
    }
    if (!code) {
      return Fail(path + ".key",
                  "must be a key name, \"0x\" and two hexadecimal digits, or "
                  "null for no key, not " +
                      Shown(*key));
    }
    int turbo = 0;
    if (!Integer(j, "turbo", path + ".turbo", 0, kByteMax, turbo))
      return false;
    record.setKeyCode(slot, *code);
    record.setTurbo(slot, static_cast<Byte>(turbo));
    return true;
  }

  static bool IsProfileName(const std::string& text) {
    for (int tab = 0; tab < kProfileCount; ++tab) {
      if (text == ProfileName(tab))
        return true;
    }
    return false;
  }

  static std::optional<Byte> ParseKey(const std::string& text) {
    if (text.size() == 4 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
      const std::optional<unsigned> high = HexValue(text[2]);
      const std::optional<unsigned> low = HexValue(text[3]);
      if (high && low)
        return static_cast<Byte>(*high << 4 | *low);
    }
    return CodeForName(text);
  }

  // The value as the user wrote it, cut short when long.
  static std::string Shown(const Json& j) {
    // Containers are named, not printed: printing recurses once per level of nesting, and a
    // hostile file can nest deep enough to overflow the stack.
    if (j.is_array())
      return "an array";
    if (j.is_object())
      return "an object";
    std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > kShownValueLimit)
      text = text.substr(0, kShownValueLimit) + "...";
    return text;
  }

  // A field's name as the message shows it: plain names as they are, anything else (an empty
  // name, blanks, control characters) quoted, and a long one cut short.
  static std::string FieldName(const std::string& name) {
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (plain && name.size() <= kShownValueLimit)
      return name;
    return Shown(Json(name));
  }

  bool Fail(std::string field, std::string problem) {
    m_result.ok = false;
    m_result.field = std::move(field);
    m_result.problem = std::move(problem);
    return false;
  }

  bool Object(const Json& j, const std::string& path,
              std::initializer_list<std::string_view> keys) {
    if (!j.is_object())
      return Fail(path, "must be an object, not " + Shown(j));
    for (const auto& [name, value] : j.items()) {
      bool known = false;
      for (const std::string_view key : keys)
        known = known || key == name;
      if (!known) {
        const std::string shown = FieldName(name);
        return Fail(Field(path, shown), "is not a known field");
      }
    }
    return true;
  }

  const Json* Member(const Json& j, const char* key, const std::string& path) {
    const auto it = j.find(key);
    if (it == j.end()) {
      Fail(path, "is missing");
      return nullptr;
    }
    return &*it;
  }

  const Json* Array(const Json& j, const char* key, const std::string& path, int count) {
    const Json* member = Member(j, key, path);
    if (member == nullptr)
      return nullptr;
    if (!member->is_array() || member->size() != static_cast<std::size_t>(count)) {
      Fail(path, "must be an array of " + std::to_string(count) + " entries");
      return nullptr;
    }
    return member;
  }

  bool Integer(const Json& j, const char* key, const std::string& path, int min, int max,
               int& out) {
    const Json* member = Member(j, key, path);
    if (member == nullptr)
      return false;
    const std::string range = min == max ? "must be " + std::to_string(min)
                                         : "must be a whole number from " + std::to_string(min) +
                                               " to " + std::to_string(max);
    if (member->is_number_unsigned()) {
      const std::uint64_t value = member->get<std::uint64_t>();
      if (value <= static_cast<std::uint64_t>(max) && static_cast<std::int64_t>(value) >= min) {
        out = static_cast<int>(value);
        return true;
      }
    } else if (member->is_number_integer()) {
      const std::int64_t value = member->get<std::int64_t>();
      if (value >= min && value <= max) {
        out = static_cast<int>(value);
        return true;
      }
    }
    return Fail(path, range + ", not " + Shown(*member));
  }

  bool Boolean(const Json& j, const char* key, const std::string& path, bool& out) {
    const Json* member = Member(j, key, path);
    if (member == nullptr)
      return false;
    if (!member->is_boolean())
      return Fail(path, "must be true or false, not " + Shown(*member));
    out = member->get<bool>();
    return true;
  }

  JsonImportResult m_result;
};

// The members of profile (mode, tab)'s object, each line after `indent`, the slots one level
// deeper; the caller writes the braces.
void AppendProfileMembers(std::string& out, const ProfileSet& set, int mode, int tab,
                          const std::string& indent) {
  const ConstProfileRecord record = set.Record(mode, tab);
  out += indent + "\"profile\": " + Quoted(ProfileName(tab)) + ",\n";
  out += indent + "\"slots\": [\n";
  for (int slot = 0; slot < kSlotCount; ++slot) {
    out += indent + "  {\"slot\": " + std::to_string(slot) +
           ", \"label\": " + Quoted(SlotLabel(slot, mode)) +
           ", \"key\": " + KeyJson(record.keyCode(slot)) +
           ", \"turbo\": " + std::to_string(record.turbo(slot)) + "}";
    out += slot + 1 < kSlotCount ? ",\n" : "\n";
  }
  out += indent + "],\n";
  out += indent + "\"deadZone\": " + std::to_string(record.deadZone()) + ",\n";
  out += indent + "\"options\": {\"rightStick\": " + Bool(record.rightStick()) +
         ", \"invertY\": " + Bool(record.invertY()) +
         ", \"sensitivity\": " + std::to_string(record.sensitivity()) + ", \"bits4and5\": " +
         std::to_string((record.options() & kUnusedOptionBits) >> kOtherBitsShift) + "}\n";
}

// Parses `text` into `doc` under the size and depth bounds; a failure names the field or the
// document. `what` and `needed` describe the document expected, for the depth message.
JsonImportResult ParseBounded(std::string_view text, std::string_view what, std::size_t needed,
                              Json& doc) {
  if (text.size() > kMaxJsonTextSize) {
    return {false, std::string(kDocument),
            "is larger than " + std::to_string(kMaxJsonTextMiB) + " MiB, far more than " +
                std::string(what) + " takes; not read"};
  }
  PathTrackingParser parser(doc, what, needed);
  bool parsed = false;
  try {
    parsed = Json::sax_parse(text.begin(), text.end(), &parser);
  } catch (const Json::exception& e) {
    // The parser reports its errors through the handler without throwing; this is for anything
    // else the library may throw while building the document.
    return {false, std::string(kDocument), "cannot be read: " + WithoutTag(e.what())};
  }
  if (!parsed)
    return {false, parser.ErrorField(), parser.ErrorProblem()};
  return {true, {}, {}};
}

}  // namespace

std::string ExportProfileJson(const ProfileSet& set) {
  const std::string profileIndent(10, ' ');
  std::string out;
  out += "{\n  \"format\": " + Quoted(kJsonFormatName) + ",\n";
  out += "  \"version\": " + std::to_string(kJsonFormatVersion) + ",\n";
  out += "  \"modes\": [\n";
  for (int mode = 0; mode < kModeCount; ++mode) {
    out += "    {\n      \"mode\": " + std::to_string(mode) + ",\n";
    out += "      \"name\": " + Quoted(ModeName(mode)) + ",\n";
    out += "      \"profiles\": [\n";
    for (int tab = 0; tab < kProfileCount; ++tab) {
      out += "        {\n";
      AppendProfileMembers(out, set, mode, tab, profileIndent);
      out += tab + 1 < kProfileCount ? "        },\n" : "        }\n";
    }
    out += "      ],\n      \"extra\": \"";
    const std::span<const Byte> block = set.BlockBytes(mode);
    for (std::size_t i = kRecordsSize; i < kBlockSize; ++i) {
      out += HexDigit(block[i] >> 4);
      out += HexDigit(block[i]);
    }
    out += "\"\n";
    out += mode + 1 < kModeCount ? "    },\n" : "    }\n";
  }
  out += "  ]\n}\n";
  return out;
}

JsonImportResult ImportProfileJson(std::string_view text, ProfileSet& out) {
  Json doc;
  JsonImportResult parsed = ParseBounded(text, "a profile set", kProfileSetDepth, doc);
  if (!parsed.ok)
    return parsed;
  ProfileSet scratch = out;
  JsonImportResult result = Importer().Run(doc, scratch);
  if (result.ok)
    out = scratch;
  return result;
}

std::string ExportProfileRecordJson(const ProfileSet& set, int mode, int tab) {
  std::string out;
  out += "{\n  \"format\": " + Quoted(kProfileJsonFormatName) + ",\n";
  out += "  \"version\": " + std::to_string(kProfileJsonFormatVersion) + ",\n";
  out += "  \"mode\": " + std::to_string(mode) + ",\n";
  out += "  \"name\": " + Quoted(ModeName(mode)) + ",\n";
  AppendProfileMembers(out, set, mode, tab, "  ");
  out += "}\n";
  return out;
}

JsonImportResult ImportProfileRecordJson(std::string_view text, std::span<Byte, kRecordSize> out) {
  Json doc;
  JsonImportResult parsed = ParseBounded(text, "a profile", kProfileDepth, doc);
  if (!parsed.ok)
    return parsed;
  std::array<Byte, kRecordSize> scratch{};
  std::ranges::copy(out, scratch.begin());
  JsonImportResult result = Importer().RunProfile(doc, ProfileRecord(std::span(scratch)));
  if (result.ok)
    std::ranges::copy(scratch, out.begin());
  return result;
}

}  // namespace quenvar
