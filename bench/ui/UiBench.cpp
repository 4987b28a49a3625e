// Speed of the editor windows.
//
// StartupSideBySide: process start to main window shown and painted, and memory, for the editor
//   (as the demo starts it) and for bench_ui_bare, a plain Qt program with one dialog of the same
//   widgets, style and font, each in a fresh child process, alternating. Each child says when it
//   is shown, and then reads its own memory from /proc: peak RSS (VmHWM) and private pages
//   (smaps_rollup); the time ends when it says so, before that reading, which costs more the
//   more a process has mapped. Counters: milliseconds, KiB, and the ratios.
// KeyToNameSideBySide: a key pressed on an armed slot until its button is painted with the key's
//   name, against a bare dialog whose key handler sets the same text on a button (in-process,
//   real timers running). Counters: medians in milliseconds, the editor's slowest, the ratio.
// RestoreListOpen: the restore list opened over 1,000 and 100,000 backups until painted.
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

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BareDialogLayout.h"
#include "ChildMemory.h"
#include "adaptor/Clock.h"
#include "adaptor/sim/SimulatedAdaptor.h"
#include "editing/QueuedButtonSource.h"
#include "picture/SheetRender.h"
#include "profile/BackupStore.h"
#include "profile/DefaultProfileSet.h"
#include "profile/ProfileFile.h"
#include "ui/BackupDialog.h"
#include "ui/ControllerPanel.h"
#include "ui/ControllerView.h"
#include "ui/DialogFont.h"
#include "ui/EditorApp.h"
#include "ui/KeyNames.h"
#include "ui/KeyTesterMode.h"
#include "ui/MainWindow.h"
#include "ui/MappingPage.h"
#include "ui/QtText.h"

extern char** environ;

namespace {

using namespace quenvar;

constexpr int kIdleMilliseconds = 5000;
constexpr int kSettleMilliseconds = 500;  // after the window is shown, before idle is measured
constexpr int kStartupRuns = 20;
constexpr int kKeyRuns = 200;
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
    Report(fd, "memory " + bench::OwnMemoryFigures());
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

// ------------------------------------------------------------------------------------------
// Parent side.

std::string g_self;
std::string g_bare;  // bench_ui_bare beside this program

struct ChildResult {
  double seconds = 0;  // spawn to the first line of the child's report
  std::string report;  // all of it
};

// Runs `program` with `args` and the write end of a pipe as the last argument, on the offscreen
// platform, until it has ended; the time is until it wrote its first line to that pipe.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0)
    std::abort();
  std::vector<std::string> all = {program};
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
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
    std::abort();
  close(pipeFds[1]);
  ChildResult result;
  char buffer[256];
  bool timed = false;
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0)
      break;
    result.report.append(buffer, static_cast<std::size_t>(n));
    if (!timed && result.report.find('\n') != std::string::npos) {
      result.seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      timed = true;
    }
  }
  if (!timed)
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return result;
}

// The figures of a start-up child's "shown", "memory PEAK_KIB PRIVATE_KIB".
struct Memory {
  double peakKib = 0;
  double privateKib = 0;
};
Memory ParseMemory(const std::string& report) {
  long peak = 0, own = 0;
  std::sscanf(report.c_str(), "shown\nmemory %ld %ld", &peak, &own);
  return {static_cast<double>(peak), static_cast<double>(own)};
}

void StartupSideBySide(benchmark::State& state) {
  const QFont font = DialogFont();
  // The bare dialog gets the style under the editor's own (a proxy has no name).
  const QStyle* style = QApplication::style();
  if (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
    style = proxy->baseStyle();
  const std::vector<std::string> bareArgs = {style->name().toStdString(),
                                             font.families().join(QLatin1Char(',')).toStdString(),
                                             std::to_string(font.pixelSize())};
  double editorSeconds = 0, bareSeconds = 0;
  Memory editorSum, bareSum;
  int runs = 0;
  for (auto _ : state) {
    const ChildResult bare = RunChild(g_bare, bareArgs);
    const ChildResult editor = RunChild(g_self, {"--child", "editor"});
    state.SetIterationTime(editor.seconds);
    editorSeconds += editor.seconds;
    bareSeconds += bare.seconds;
    const Memory e = ParseMemory(editor.report), b = ParseMemory(bare.report);
    editorSum.peakKib += e.peakKib;
    editorSum.privateKib += e.privateKib;
    bareSum.peakKib += b.peakKib;
    bareSum.privateKib += b.privateKib;
    ++runs;
  }
  state.counters["editor_ms"] = 1000 * editorSeconds / runs;
  state.counters["bare_ms"] = 1000 * bareSeconds / runs;
  state.counters["time_ratio"] = editorSeconds / bareSeconds;
  state.counters["editor_rss_KiB"] = editorSum.peakKib / runs;
  state.counters["bare_rss_KiB"] = bareSum.peakKib / runs;
  state.counters["rss_ratio"] = editorSum.peakKib / bareSum.peakKib;
  state.counters["editor_private_KiB"] = editorSum.privateKib / runs;
  state.counters["bare_private_KiB"] = bareSum.privateKib / runs;
  state.counters["private_ratio"] = editorSum.privateKib / bareSum.privateKib;
}

void IdleCpu(benchmark::State& state) {
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const ChildResult idle =
        RunChild(g_self, {"--child", "idle", std::to_string(g_idleMilliseconds)});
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

// Runs the event loop until a button has been painted with the text it waits for.
class PaintWatch final : public QObject {
 public:
  explicit PaintWatch(QPushButton& button) : m_button(button) { button.installEventFilter(this); }
  void Expect(const QString& text) {
    m_text = text;
    m_seen = false;
  }
  void Wait() {
    while (!m_seen)
      QCoreApplication::processEvents();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_button && event->type() == QEvent::Paint && m_button.text() == m_text)
      m_seen = true;
    return false;
  }

 private:
  QPushButton& m_button;
  QString m_text;
  bool m_seen = false;
};

// A key as the window system delivers it (spontaneous, through the application's filters):
// press and release sent to `target`; returns the seconds until `watch` saw its text painted.
double PressUntilPainted(QWidget* target, PaintWatch& watch, const QString& name, int qtKey,
                         std::uint32_t scanCode) {
  watch.Expect(name);
  QElapsedTimer timer;
  timer.start();
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent event(type, qtKey, Qt::NoModifier, scanCode, 0, 0, name.toLower());
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(target, &event);
  }
  watch.Wait();
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

struct KeyCase {
  int qtKey;
  std::uint32_t scanCode;  // X11 key number: the evdev code + 8
  const char* name;
};
constexpr KeyCase kKeys[] = {{Qt::Key_Q, 16 + 8, "Q"}, {Qt::Key_W, 17 + 8, "W"}};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Key to new name on its button, painted: the editor's page with its own timers running (a slot
// armed, then a key pressed) against the same setText in the key handler of the bare dialog
// (BareDialogLayout.h), on one of its page's buttons. Each run
// presses Q or W in turn; the counters are the medians and the editor's slowest run.
void KeyToNameSideBySide(benchmark::State& state) {
  SimulatedAdaptor adaptor;
  SystemClock clock;
  QtMessagePresenter messages;
  QtFileChooser files;
  auto source = std::make_unique<QueuedButtonSource>();
  QueuedButtonSource* fallback = source.get();
  MainWindow dlg({adaptor, clock, messages, files, std::move(source), fallback, {}});
  dlg.show();
  WaitUntilExposed(dlg);
  MappingPage* page = dlg.Page();
  page->Editor().SelectTab(1);  // F1's keys cannot change
  constexpr int kSlot = 12;
  QPushButton* slotButton = page->AssignmentButton(kSlot);
  PaintWatch editorWatch(*slotButton);

  QDialog bare;
  QWidget* barePage = bench::BuildBareDialog(bare);
  auto* bareButton = barePage->findChildren<QPushButton*>().value(kSlot);
  struct SetNameOnKey final : QObject {
    QPushButton* button = nullptr;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::KeyPress)
        button->setText(static_cast<QKeyEvent*>(event)->text().toUpper());
      return false;
    }
  } handler;
  handler.button = bareButton;
  bareButton->installEventFilter(&handler);
  bare.show();
  WaitUntilExposed(bare);
  PaintWatch bareWatch(*bareButton);

  std::vector<double> editorTimes, bareTimes;
  std::size_t i = 0;
  for (auto _ : state) {
    const KeyCase& key = kKeys[i++ % std::size(kKeys)];
    const QString name = QString::fromLatin1(key.name);
    page->Editor().HoverSlot(kSlot);
    page->Editor().ArmHoveredSlot();
    editorWatch.Expect(Tr(kArmedButtonText));
    editorWatch.Wait();
    // A person's key comes at any moment of the page tick's period, not just after a tick.
    QElapsedTimer phase;
    phase.start();
    const auto wait = static_cast<qint64>(i * 7 % (kPageTickPeriod.count() + 1));
    while (phase.elapsed() < wait)
      QCoreApplication::processEvents();
    editorTimes.push_back(
        PressUntilPainted(slotButton, editorWatch, name, key.qtKey, key.scanCode));
    bareTimes.push_back(PressUntilPainted(bareButton, bareWatch, name, key.qtKey, key.scanCode));
    state.SetIterationTime(editorTimes.back());
  }
  const double editorMedian = Median(editorTimes), bareMedian = Median(bareTimes);
  state.counters["editor_median_ms"] = 1000 * editorMedian;
  state.counters["editor_max_ms"] =
      1000 * *std::max_element(editorTimes.begin(), editorTimes.end());
  state.counters["bare_median_ms"] = 1000 * bareMedian;
  state.counters["median_ratio"] = editorMedian / bareMedian;
}

#if QUENVAR_WITH_PICTURE
// The key tester from a key press with its native scan code to the lit slots on the page and on
// the picture, both repainted: what must fit in one page tick (15 ms).
void TesterHighlight(benchmark::State& state) {
  PageFixture f;
  ControllerPanel* panel = f.dlg->Panel();
  panel->Tester().SetActive(true);
  QWidget* target = panel->Line();
  constexpr std::uint32_t kScanQ = 16 + 8;  // evdev KEY_Q + 8
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, kScanQ, 0, 0, QStringLiteral("q"));
    QSpontaneKeyEvent::setSpontaneous(&press);
    QApplication::instance()->notify(target, &press);
    panel->View()->repaint();
    panel->Highlight()->repaint();
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, kScanQ, 0, 0,
                      QStringLiteral("q"));
    QSpontaneKeyEvent::setSpontaneous(&release);
    QApplication::instance()->notify(target, &release);
  }
}
BENCHMARK(TesterHighlight)->Unit(benchmark::kMicrosecond);

// The cheat sheet of the factory set's mode 1: one profile or all twelve, as PDF, PNG or SVG.
void SheetRender(benchmark::State& state) {
  SheetRequest request;
  request.mode = 1;
  request.format = static_cast<SheetFormat>(state.range(0));
  if (state.range(1) == 0)
    request.profile = 2;
  std::size_t size = 0;
  for (auto _ : state) {
    const SheetResult sheet = RenderSheet(DefaultProfileSet(), request);
    size = sheet.bytes.size();
    benchmark::DoNotOptimize(size);
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(SheetRender)
    ->ArgNames({"format", "all"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
#endif

// The restore list opened over a folder of state.range(0) backups: the newest kBackupsListed
// listed by name and size, the dialog built, shown and painted, the rows in view read.
void RestoreListOpen(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "quenvar-bench-restore-list";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path first =
      folder / BackupFileName("2020-01-01T00-00-00", 1, BackupReason::Writing, 0);
  WriteProfileFileAtomically(first, DefaultProfileSet());
  const long long count = state.range(0);
  for (long long i = 1; i < count; ++i) {
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "2020-01-%02lldT%02lld-%02lld-%02lld", 1 + i / 86400,
                  i / 3600 % 24, i / 60 % 60, i % 60);
    fs::copy_file(first, folder / BackupFileName(stamp, 1, BackupReason::Writing, 0));
  }
  const BackupStore store(folder);
  const ProfileSet now = DefaultProfileSet();
  for (auto _ : state) {
    BackupDialog dialog(store.List(), now);
    dialog.show();
    WaitUntilExposed(dialog);
  }
  fs::remove_all(folder);
  state.counters["files"] = static_cast<double>(state.range(0));
}

}  // namespace

int main(int argc, char** argv) {
  // Child runs: bench_ui --child <editor|idle ms> <fd>
  if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) {
    const std::string mode = argv[2];
    int qtArgc = 1;
    if (mode == "idle" && argc >= 5)
      return RunEditorChild(qtArgc, argv, std::atoi(argv[4]), std::atoi(argv[3]));
    if (mode == "editor")
      return RunEditorChild(qtArgc, argv, std::atoi(argv[3]), 0);
    return 2;
  }
  char selfPath[4096];
  const ssize_t n = readlink("/proc/self/exe", selfPath, sizeof selfPath - 1);
  g_self = n > 0 ? std::string(selfPath, static_cast<std::size_t>(n)) : std::string(argv[0]);
  g_bare = g_self.substr(0, g_self.rfind('/') + 1) + "bench_ui_bare";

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
  benchmark::RegisterBenchmark("KeyToNameSideBySide", KeyToNameSideBySide)
      ->UseManualTime()
      ->Iterations(smoke ? 1 : kKeyRuns)
      ->Unit(benchmark::kMillisecond);
  auto* restoreList = benchmark::RegisterBenchmark("RestoreListOpen", RestoreListOpen)
                          ->Arg(1000)
                          ->Unit(benchmark::kMillisecond);
  if (!smoke)
    restoreList->Arg(100000);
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
