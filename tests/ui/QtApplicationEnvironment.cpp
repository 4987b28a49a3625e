// One QApplication for the whole test program, with the style and font the editor uses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "ui/EditorApp.h"

namespace {

class QtApplicationEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    m_app = std::make_unique<QApplication>(m_argc, m_argv);
    // Write and Reset keep backups under the state folder: a test's go to a folder of its own,
    // never to the user's.
    m_state = std::make_unique<QTemporaryDir>();
#if defined(_WIN32)
    qputenv("LOCALAPPDATA", QDir::toNativeSeparators(m_state->path()).toLocal8Bit());
#else
    qputenv("XDG_STATE_HOME", m_state->path().toLocal8Bit());
#endif
    quenvar::ApplyApplicationLook();
  }
  void TearDown() override {
    m_state.reset();
    m_app.reset();
  }

 private:
  int m_argc = 1;
  char m_name[8] = "test_ui";
  char* m_argv[2] = {m_name, nullptr};
  std::unique_ptr<QApplication> m_app;
  std::unique_ptr<QTemporaryDir> m_state;
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
