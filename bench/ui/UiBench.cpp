// Speed of the editor windows.
//
// StartupSideBySide: process start to main window shown, and peak resident memory, for the
//   editor (as the demo starts it) and for a bare Qt dialog with the same widgets, each in a
//   fresh child process, alternating. Counters: milliseconds, peak RSS in KiB, and the ratios.
// PageRedraw: a switch between two profiles (with its commit) and one RedrawPage of the page.
// PageTickIdle: one page tick with no redraw asked for (the tick then sleeps; this is the cost
//   of the last tick before it does).
// IdleCpu: the editor left alone for a few seconds, real timers running; CPU time over wall time
//   in percent of one core. With nothing armed and nothing to redraw only the 900 ms poll runs.
//
// Children run on the offscreen platform, so the figures need no display and do not depend on
// a window manager. Run: build/<preset>/bench/ui/bench_ui (--smoke: every benchmark once, briefly)
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "adaptor/Clock.h"
#include "adaptor/sim/SimulatedAdaptor.h"
#include "editing/QueuedButtonSource.h"
#include "ui/DialogTemplates.h"
#include "ui/EditorApp.h"
#include "ui/MainWindow.h"
#include "ui/MappingPage.h"

extern char** environ;

namespace {

using namespace quenvar;

constexpr int kIdleMilliseconds = 5000;
constexpr int kSettleMilliseconds = 500;  // after the window is shown, before idle is measured
constexpr int kStartupRuns = 20;
// A smoke run (--smoke, as the tests run it) starts each child once and idles briefly: it shows
// that every benchmark still runs, and its figures mean nothing.
constexpr int kSmokeIdleMilliseconds = 200;
constexpr int kSmokeStartupRuns = 1;
int g_idleMilliseconds = kIdleMilliseconds;

// ------------------------------------------------------------------------------------------
// Child side.

void WaitUntilExposed(QWidget& window) {
  while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QCoreApplication::processEvents();
}

void Report(int fd, const std::string& line) {
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t n = write(fd, text.data(), text.size());
}

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The editor as the start-up builds it, with the simulated adaptor plugged in.
int RunEditorChild(int argc, char** argv, int fd, int idleMs) {
  QApplication app(argc, argv);
  ApplyApplicationLook();
  SimulatedAdaptor adaptor;
  SystemClock clock;
  QtMessagePresenter messages;
  QtFileChooser files;
  auto source = std::make_unique<QueuedButtonSource>();
  QueuedButtonSource* fallback = source.get();
  MainWindow dlg({adaptor, clock, messages, files, std::move(source), fallback,
                  QString::fromUtf8(kDemoTitleSuffix)});
  dlg.show();
  WaitUntilExposed(dlg);
  if (idleMs <= 0) {
    Report(fd, "shown");
    return 0;
  }
  // The first paint and the caches it fills are startup, not idle: let them settle first.
  double cpuBefore = 0;
  QElapsedTimer wall;
  QTimer::singleShot(kSettleMilliseconds, &app, [&] {
    cpuBefore = ProcessCpuSeconds();
    wall.start();
    QTimer::singleShot(idleMs, &app, &QCoreApplication::quit);
  });
  app.exec();
  const double cpu = ProcessCpuSeconds() - cpuBefore;
  Report(fd,
         std::to_string(cpu) + " " + std::to_string(static_cast<double>(wall.elapsed()) / 1000.0));
  return 0;
}

// A plain Qt dialog with as many widgets of the same kinds and texts, laid out by hand, without
// the editor behind it.
int RunBareChild(int argc, char** argv, int fd) {
  QApplication app(argc, argv);
  QDialog dialog;
  dialog.resize(884, 648);
  const auto make = [](const ControlRow& row, QWidget* parent) -> QWidget* {
    const QString text = QString::fromUtf8(row.caption.data(), qsizetype(row.caption.size()));
    switch (row.kind) {
      case ControlKind::GroupBox:
        return new QGroupBox(text, parent);
      case ControlKind::Label:
        return new QLabel(text, parent);
      case ControlKind::PushButton:
        return new QPushButton(text, parent);
      case ControlKind::Edit:
        return new QLineEdit(parent);
      case ControlKind::DropDownList: {
        auto* list = new QComboBox(parent);
        list->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        return list;
      }
      case ControlKind::TabStrip: {
        auto* tabs = new QTabWidget(parent);
        tabs->addTab(new QWidget, QStringLiteral("F1"));
        return tabs;
      }
      case ControlKind::Picture:
        return new QLabel(parent);
    }
    return nullptr;
  };
  // Sizes in pixels at 7 x 17 base units, lists 28 pixels high when closed.
  const auto place = [](QWidget* w, const ControlRow& row) {
    const int height = row.kind == ControlKind::DropDownList ? 28 : row.rect.cy * 17 / 8;
    w->setGeometry(row.rect.x * 7 / 4, row.rect.y * 17 / 8, row.rect.cx * 7 / 4, height);
  };
  QWidget* page = nullptr;
  for (const auto& row : kMainControls) {
    QWidget* w = make(row, &dialog);
    place(w, row);
    if (row.kind == ControlKind::TabStrip)
      page = static_cast<QTabWidget*>(w)->widget(0);
  }
  for (const auto& row : kPageControls)
    place(make(row, page), row);
  dialog.show();
  WaitUntilExposed(dialog);
  Report(fd, "shown");
  return 0;
}

// ------------------------------------------------------------------------------------------
// Parent side.

std::string g_self;

struct ChildResult {
  double seconds = 0;  // spawn to the child's report
  long peakKib = 0;    // its peak resident memory
  std::string report;
};

ChildResult RunChild(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0)
    std::abort();
  std::vector<std::string> all = {g_self, "--child"};
  all.insert(all.end(), args.begin(), args.end());
  all.push_back(std::to_string(pipeFds[1]));
  std::vector<char*> argv;
  for (auto& a : all)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStrings = {"QT_QPA_PLATFORM=offscreen",
                                         "ASAN_OPTIONS=detect_leaks=0"};
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
      envStrings.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : envStrings)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, g_self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
    std::abort();
  close(pipeFds[1]);
  ChildResult result;
  char buffer[256];
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0)
      break;
    result.report.append(buffer, static_cast<std::size_t>(n));
    if (result.report.find('\n') != std::string::npos)
      break;
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  result.peakKib = usage.ru_maxrss;
  return result;
}

void StartupSideBySide(benchmark::State& state) {
  double editorSeconds = 0, bareSeconds = 0;
  double editorKib = 0, bareKib = 0;
  int runs = 0;
  for (auto _ : state) {
    const ChildResult bare = RunChild({"bare"});
    const ChildResult editor = RunChild({"editor"});
    state.SetIterationTime(editor.seconds);
    editorSeconds += editor.seconds;
    bareSeconds += bare.seconds;
    editorKib += static_cast<double>(editor.peakKib);
    bareKib += static_cast<double>(bare.peakKib);
    ++runs;
  }
  state.counters["editor_ms"] = 1000 * editorSeconds / runs;
  state.counters["bare_ms"] = 1000 * bareSeconds / runs;
  state.counters["time_ratio"] = editorSeconds / bareSeconds;
  state.counters["editor_rss_KiB"] = editorKib / runs;
  state.counters["bare_rss_KiB"] = bareKib / runs;
  state.counters["rss_ratio"] = editorKib / bareKib;
}

void IdleCpu(benchmark::State& state) {
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const ChildResult idle = RunChild({"idle", std::to_string(g_idleMilliseconds)});
    double c = 0, w = 1;
    std::sscanf(idle.report.c_str(), "%lf %lf", &c, &w);
    cpu += c;
    wall += w;
    state.SetIterationTime(w);
  }
  state.counters["cpu_percent_of_one_core"] = 100 * cpu / wall;
}

// In-process: the page of a real main window over the simulated adaptor.
struct PageFixture {
  SimulatedAdaptor adaptor;
  RecordingClock clock;
  QtMessagePresenter messages;
  QtFileChooser files;
  std::unique_ptr<MainWindow> dlg;
  PageFixture() {
    auto source = std::make_unique<QueuedButtonSource>();
    QueuedButtonSource* fallback = source.get();
    dlg = std::make_unique<MainWindow>(
        MainWindowDeps{adaptor, clock, messages, files, std::move(source), fallback, {}, true});
    dlg->show();
    WaitUntilExposed(*dlg);
  }
};

void PageRedraw(benchmark::State& state) {
  PageFixture f;
  MappingPage* page = f.dlg->Page();
  ProfileEditor& editor = page->Editor();
  ProfileSet set = editor.Set();
  set.Record(0, 1).setKeyCode(12, 0x14);  // two profiles that differ
  editor.ReplaceSet(set);
  int tab = 0;
  for (auto _ : state) {
    editor.SelectTab(tab);
    page->RedrawPage();
    tab ^= 1;
  }
}
BENCHMARK(PageRedraw)->Unit(benchmark::kMicrosecond);

void PageTickIdle(benchmark::State& state) {
  PageFixture f;
  MappingPage* page = f.dlg->Page();
  page->OnPageTick();  // the first redraw
  for (auto _ : state)
    page->OnPageTick();
}
BENCHMARK(PageTickIdle)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Child runs: bench_ui --child <editor|bare|idle ms> <fd>
  if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) {
    const std::string mode = argv[2];
    int qtArgc = 1;
    if (mode == "idle" && argc >= 5)
      return RunEditorChild(qtArgc, argv, std::atoi(argv[4]), std::atoi(argv[3]));
    if (mode == "editor")
      return RunEditorChild(qtArgc, argv, std::atoi(argv[3]), 0);
    if (mode == "bare")
      return RunBareChild(qtArgc, argv, std::atoi(argv[3]));
    return 2;
  }
  char selfPath[4096];
  const ssize_t n = readlink("/proc/self/exe", selfPath, sizeof selfPath - 1);
  g_self = n > 0 ? std::string(selfPath, static_cast<std::size_t>(n)) : std::string(argv[0]);

  if (std::getenv("QT_QPA_PLATFORM") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  bool smoke = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) {
      smoke = true;
      std::copy(argv + i + 1, argv + argc + 1, argv + i);  // argv[argc] is the null pointer
      --argc;
      break;
    }
  }
  if (smoke)
    g_idleMilliseconds = kSmokeIdleMilliseconds;
  // The child-process benchmarks fix their own number of runs.
  benchmark::RegisterBenchmark("StartupSideBySide", StartupSideBySide)
      ->UseManualTime()
      ->Iterations(smoke ? kSmokeStartupRuns : kStartupRuns)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("IdleCpu", IdleCpu)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);

  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  ApplyApplicationLook();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
