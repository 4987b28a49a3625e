// What the window keeps between runs, and nothing else: the recent files, its size and position,
// the last mode and the choice of key names. An INI file of QSettings at a path the program
// chooses; a missing, unreadable or broken file, or a value of the wrong kind in it, reads as
// nothing kept.
#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSettings;

namespace quenvar {

// The recent files the File menu lists.
inline constexpr int kRecentFilesKept = 8;

class WindowSettings {
 public:
  // `path` empty: nothing is read or written (the tests' windows).
  explicit WindowSettings(const QString& path);
  ~WindowSettings();
  WindowSettings(const WindowSettings&) = delete;
  WindowSettings& operator=(const WindowSettings&) = delete;

  // True when no settings were there when the window started: the program's first start.
  // Never without a path: nothing is kept then, so no start is the first.
  bool FirstStart() const { return m_firstStart; }

  // Newest first, at most kRecentFilesKept, each once.
  QStringList RecentFiles() const;
  // Puts `path` first, removing it further down and the oldest beyond kRecentFilesKept.
  void AddRecentFile(const QString& path);
  QByteArray Geometry() const;
  void SetGeometry(const QByteArray& geometry);
  // The mode last shown (0 "PS3" or 1 "PS4"); none when not kept or out of range.
  std::optional<int> Mode() const;
  void SetMode(int mode);
  // Which key names the buttons show (the names of ui/KeyboardLegends.h: "keyboard", "jp", "us",
  // "design"), and the layout chosen last by hand; empty when not kept.
  QString Legends() const;
  void SetLegends(const QString& choice);
  QString LegendsFallback() const;
  void SetLegendsFallback(const QString& choice);

 private:
  std::unique_ptr<QSettings> m_settings;  // null: nothing kept
  bool m_firstStart = false;
};

// Where the program keeps them: quenvar/NAME.conf in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config), NAME being the program's name.
QString DefaultSettingsPath();

}  // namespace quenvar
