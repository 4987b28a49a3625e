#include "ui/EditorApp.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include <cstring>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <QApplication>
#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimer>
#include <QTranslator>

#include "adaptor/usb/TerminationSignal.h"
#ifdef __linux__
#include "editing/evdev/EvdevButtonSource.h"
#endif
#include "ui/CommandLine.h"
#include "ui/DeviceInfoDialog.h"
#include "ui/DialogFont.h"
#include "ui/MainWindow.h"
#include "ui/QtText.h"
#include "ui/TerminationWatch.h"

namespace quenvar {
namespace {

// Exit code when no window can be shown.
constexpr int kNoDisplayExitCode = 2;

// The style the layout's pixel sizes were checked in; desktop themes with larger margins would
// clip the 13-unit-high buttons.
constexpr const char* kStyleName = "Fusion";

// The menu bar's "more" icon from Qt's own PNGs, read as PNG alone: Qt reads it asking every
// image-format plugin whether it knows the bytes, which loads them all (about 1.1 ms).
QIcon MenuBarExtensionIcon(bool rtl) {
  QIcon icon;
  for (const char* size : {"16", "32"}) {
    const QString name =
        QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-%1%2.png")
            .arg(QLatin1String(rtl ? "rtl-" : ""), QLatin1String(size));
    QImageReader reader(name, "png");
    reader.setAutoDetectImageFormat(false);  // else every plugin is asked about the bytes
    const QImage image = reader.read();
    if (!image.isNull())
      icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

// An icon made when it is first drawn or measured: every menu bar gets its "more" icon when it
// is made, and most never show it.
class DeferredIconEngine final : public QIconEngine {
 public:
  explicit DeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, 1.0, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

 private:
  const QIcon& Icon() {
    if (m_make) {
      m_icon = m_make();
      m_make = nullptr;
    }
    return m_icon;
  }

  std::function<QIcon()> m_make;
  QIcon m_icon;
};

// The layout's style, with one change: the menu bar's "more" button (shown only when the window
// is too narrow for its menus) gets its icon read as PNG alone, and only once it is drawn.
class ApplicationStyle final : public QProxyStyle {
 public:
  ApplicationStyle() : QProxyStyle(QStyleFactory::create(QString::fromLatin1(kStyleName))) {}

  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (standardIcon == SP_ToolBarHorizontalExtensionButton) {
      const bool rtl = (option != nullptr ? option->direction
                                          : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
      // Fusion's own, should Qt's PNGs ever not be there, while the style that made it lasts.
      const QPointer<QStyle> base(baseStyle());
      return QIcon(new DeferredIconEngine([rtl, base] {
        const QIcon icon = MenuBarExtensionIcon(rtl);
        if (!icon.isNull() || base.isNull())
          return icon;
        return base->standardIcon(SP_ToolBarHorizontalExtensionButton);
      }));
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
  }
};

// Registry-style key name the program registers under; nothing is ever stored there.
constexpr const char* kOrganisationName = "Local AppWizard-Generated Applications";

// The installed desktop entry, without its ".desktop".
constexpr const char* kDesktopFileName = "org.quenvar.Editor";

// Where the program's translations are (qt_add_translations embeds them there), and their names.
constexpr const char* kTranslationFolder = ":/i18n";
constexpr const char* kTranslationName = "quenvar";
constexpr const char* kQtTranslationName = "qtbase";

// Said once on standard error when the Japanese texts cannot be drawn.
constexpr std::string_view kNoJapaneseFontText =
    QT_TRANSLATE_NOOP("Quenvar",
                      "日本語を表示できるフォントがありません。日本語の文字は四角で表示されます。"
                      "fonts-noto-cjk か fonts-ipafont-gothic をインストールしてください。");

[[maybe_unused]] bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// The page's mouse-button source: the kernel's input devices where they can be read, otherwise
// the buttons the window receives.
std::unique_ptr<ButtonEventSource> MakeButtonSource(QueuedButtonSource*& fallback) {
#ifdef __linux__
  return MakeMouseButtonSource(fallback);
#else
  auto queued = std::make_unique<QueuedButtonSource>();
  fallback = queued.get();
  return queued;
#endif
}

// A translation from the program's resources or Qt's translation folder, owned by the
// application; false when it is not there.
bool InstallTranslator(const QLocale& locale, const char* name, const QString& folder) {
  auto* translator = new QTranslator(qApp);
  if (!translator->load(locale, QString::fromLatin1(name), QStringLiteral("_"), folder)) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace

std::optional<UiLanguage> LanguageNamed(std::string_view name) {
  // The language is what comes before a region ("_JP", "-GB"), an encoding or a modifier.
  const std::string_view language = name.substr(0, name.find_first_of("_-.@"));
  if (language == "ja")
    return UiLanguage::Japanese;
  if (language == "en")
    return UiLanguage::English;
  return std::nullopt;
}

UiLanguage ChooseLanguage(std::optional<UiLanguage> option, const char* languageVariable,
                          const QString& localeName) {
  if (option)
    return *option;
  if (languageVariable != nullptr) {
    std::string_view list = languageVariable;
    while (!list.empty()) {
      const std::size_t colon = list.find(':');
      if (const auto named = LanguageNamed(list.substr(0, colon)))
        return *named;
      list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
  }
  const QByteArray locale = localeName.toLatin1();
  return LanguageNamed(std::string_view(
             locale.constData(), static_cast<std::size_t>(locale.size()))) == UiLanguage::Japanese
             ? UiLanguage::Japanese
             : UiLanguage::English;
}

bool InstallTranslations(UiLanguage language) {
  const QLocale system = QLocale::system();
  const QLocale::Language wanted =
      language == UiLanguage::Japanese ? QLocale::Japanese : QLocale::English;
  // The system's country where it speaks the chosen language (its dates and numbers). Not the
  // system locale itself: its list of languages is LANGUAGE's, and the translations would be
  // looked for in that order (a French Qt in a Japanese window for LANGUAGE=fr:ja).
  const QLocale locale =
      system.language() == wanted ? QLocale(wanted, system.territory()) : QLocale(wanted);
  QLocale::setDefault(locale);
  bool complete =
      InstallTranslator(locale, kTranslationName, QString::fromLatin1(kTranslationFolder));
  // Qt's texts are English to begin with.
  if (language != UiLanguage::English)
    complete = InstallTranslator(locale, kQtTranslationName,
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
               complete;
  return complete;
}

namespace {

// Tells once, on standard error, that the Japanese texts will be boxes.
void WarnWithoutJapaneseFont() {
  if (!JapaneseFontInstalled())
    std::fprintf(stderr, "%s\n", Tr(kNoJapaneseFontText).toLocal8Bit().constData());
}

}  // namespace

void ApplyApplicationLook() {
  // Once: replacing a style re-polishes every widget there is.
  if (dynamic_cast<ApplicationStyle*>(QApplication::style()) == nullptr)
    QApplication::setStyle(new ApplicationStyle);
  QApplication::setFont(DialogFont());
  QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisationName));
  // Lets the desktop match the window to its menu entry and icon.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
}

namespace {

// Shows the main window modally over the variant's adaptor and returns once it has closed.
// `file`, when not empty, is opened once the window is up, as "開く" opens it.
int RunMainWindow(const EditorVariant& variant, UiLanguage language, const std::string& file) {
  ApplyApplicationLook();
  if (!InstallTranslations(language))
    std::fprintf(stderr, "%s: some translations are missing; texts without one stay as written\n",
                 qPrintable(QCoreApplication::applicationName()));
  WarnWithoutJapaneseFont();

  std::unique_ptr<HidTransport> transport = variant.makeTransport();
  SystemClock clock;
  QtMessagePresenter messages;
  QtFileChooser files;
  QueuedButtonSource* fallback = nullptr;
  std::unique_ptr<ButtonEventSource> buttons = MakeButtonSource(fallback);
  const QString suffix = Tr(variant.titleSuffix);
  MainWindowDeps deps{*transport, clock, messages, files, std::move(buttons), fallback, suffix};
  deps.legends = LegendChoice::AsKeyboard;
  if (*variant.backupFolderName != '\0' && !DefaultBackupFolder().empty())
    deps.backupFolder = DefaultBackupFolder().parent_path() / variant.backupFolderName;
  deps.settingsPath = DefaultSettingsPath();
  std::unique_ptr<InterfaceLister> lister;
  if (variant.makeLister != nullptr) {
    lister = variant.makeLister(*transport);
    deps.interfaceLister = lister.get();
  }
  MainWindow window(std::move(deps));
  const TerminationWatch termination([&window] { window.EndBySignal(); });
  if (!file.empty()) {
    // Once the window shows, so that a refusal's box has it behind it; the path in the file box
    // is the whole one.
#if defined(_WIN32)
    const QString given = QString::fromStdString(file);  // UTF-8, from Qt's wide command line
#else
    const QString given = QString::fromLocal8Bit(file.c_str());
#endif
    const QString path = QFileInfo(given).absoluteFilePath();
    QTimer::singleShot(0, &window, [&window, path] { window.OpenProfilePath(path); });
  }
  window.exec();  // the modal result is not looked at
  return 0;
}

}  // namespace

bool DisplayAvailable() {
#if defined(__unix__) && !defined(__APPLE__)
  return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY") ||
         EnvironmentSet("QT_QPA_PLATFORM");
#else
  return true;
#endif
}

int EditorMain(int argc, char** argv, EditorVariant variant) {
  const std::string program =
      argc > 0 ? std::filesystem::path(argv[0]).filename().string() : std::string("quenvar-editor");
  const EditorCommandLine line = ParseEditorCommandLine(
      std::span<const char* const>(argv + (argc > 0 ? 1 : 0), argc > 0 ? argc - 1 : 0));
  std::optional<UiLanguage> languageOption;
  switch (line.action) {
    case EditorAction::Help:
      std::fputs(EditorUsage(program).c_str(), stdout);
      return 0;
    case EditorAction::Version:
      std::fputs(EditorVersion(program).c_str(), stdout);
      return 0;
    case EditorAction::Error:
      std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program.c_str(), line.error.c_str(),
                   program.c_str());
      return kUsageExitCode;
    case EditorAction::Run:
      break;
  }
  if (line.languageGiven) {
    languageOption = LanguageNamed(line.language);
    if (!languageOption) {
      std::fprintf(stderr, "%s: --lang takes ja or en, not \"%s\"\n", program.c_str(),
                   line.language.c_str());
      return kUsageExitCode;
    }
  }
  if (!DisplayAvailable()) {
    std::fprintf(stderr,
                 "%s: no display to show the editor on: neither DISPLAY nor WAYLAND_DISPLAY is "
                 "set.\nStart it from a graphical desktop session, or under a virtual display "
                 "(xvfb-run -a %s).\n",
                 argv[0], argv[0]);
    return kNoDisplayExitCode;
  }
  // The last line: nothing is meant to throw, but if something does the user is told why the
  // window went away instead of meeting a bare abort.
  try {
    QApplication app(argc, argv);
    const UiLanguage language =
        ChooseLanguage(languageOption, std::getenv("LANGUAGE"), QLocale::system().name());
#if defined(_WIN32)
    // main's argv is in the ANSI code page, which may not hold the file's name (a file opened
    // from Explorer by its type, say); Qt reads the wide command line.
    std::vector<std::string> utf8;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
      utf8.push_back(argument.toStdString());
    std::vector<const char*> pointers;
    for (const std::string& argument : utf8)
      pointers.push_back(argument.c_str());
    const std::string file = ParseEditorCommandLine(pointers).file;
#else
    const std::string file = line.file;
#endif
    const int status = RunMainWindow(variant, language, file);
    // The window and the adaptor are let go: a termination signal that ended them now ends the
    // process as it would have.
    ResumeTermination();
    return status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: stopped by an unexpected error: %s\n", argv[0], e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: stopped by an unexpected error\n", argv[0]);
  }
  return EXIT_FAILURE;
}

}  // namespace quenvar
