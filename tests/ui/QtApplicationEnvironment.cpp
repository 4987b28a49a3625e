// One QApplication for the whole test program, with the style and font the editor uses.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "ui/EditorApp.h"

namespace {

class QtApplicationEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    m_app = std::make_unique<QApplication>(m_argc, m_argv);
    quenvar::ApplyApplicationLook();
  }
  void TearDown() override { m_app.reset(); }

 private:
  int m_argc = 1;
  char m_name[8] = "test_ui";
  char* m_argv[2] = {m_name, nullptr};
  std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
