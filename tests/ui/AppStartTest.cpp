// Starting without a display: the program says so and stops, instead of failing inside Qt.
// Windows always has its desktop, whatever the X11 and Wayland variables say.
#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdlib>
#include <optional>
#include <string>

#include "ui/EditorApp.h"

namespace quenvar::test {
namespace {

// Sets or clears the three variables for one case and puts them back afterwards.
class DisplayEnvironment {
 public:
  DisplayEnvironment() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~DisplayEnvironment() {
    for (std::size_t i = 0; i < std::size(kNames); ++i)
      Set(kNames[i], m_saved[i]);
  }
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value)
      qputenv(name, QByteArray::fromStdString(*value));
    else
      qunsetenv(name);
  }
  static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

 private:
  std::vector<std::optional<std::string>> m_saved;
};

TEST(AppStartTest, NoDisplayIsSaidPlainly) {
  const DisplayEnvironment restore;
  struct Case {
    const char* display;
    const char* wayland;
    const char* platform;
    bool available;
  };
  const Case kCases[] = {
      {nullptr, nullptr, nullptr, false},    {"", "", "", false},
      {":0", nullptr, nullptr, true},        {nullptr, "wayland-0", nullptr, true},
      {nullptr, nullptr, "offscreen", true},
  };
#if defined(_WIN32)
  constexpr bool kAlwaysADisplay = true;
#else
  constexpr bool kAlwaysADisplay = false;
#endif
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
                 << (c.platform ? c.platform : "-"));
    const auto opt = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
    DisplayEnvironment::Set("DISPLAY", opt(c.display));
    DisplayEnvironment::Set("WAYLAND_DISPLAY", opt(c.wayland));
    DisplayEnvironment::Set("QT_QPA_PLATFORM", opt(c.platform));
    EXPECT_EQ(DisplayAvailable(), c.available || kAlwaysADisplay);
  }
#if !defined(_WIN32)

  // With none, the program stops before it makes an application, with a message and code 2.
  DisplayEnvironment::Set("DISPLAY", std::nullopt);
  DisplayEnvironment::Set("WAYLAND_DISPLAY", std::nullopt);
  DisplayEnvironment::Set("QT_QPA_PLATFORM", std::nullopt);
  char name[] = "quenvar-editor";
  char* argv[] = {name, nullptr};
  testing::internal::CaptureStderr();
  const int code = EditorMain(1, argv, {nullptr, ""});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 2);
  EXPECT_NE(said.find("no display"), std::string::npos) << said;
  EXPECT_NE(said.find("DISPLAY"), std::string::npos) << said;
#endif
}

}  // namespace
}  // namespace quenvar::test
