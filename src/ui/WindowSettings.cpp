/*
 * Keeps the window's state in one INI file through QSettings. Getters read the value afresh on
 * each call, and setters sync at once, so a change does not wait for the window to close. With an
 * empty path m_settings stays null: getters then return empty values and setters do nothing. What
 * the file holds is checked on reading, not on writing.
 */
#include "ui/WindowSettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace quenvar {
namespace {

constexpr const char* kRecentFilesKey = "recentFiles";
constexpr const char* kGeometryKey = "window/geometry";
constexpr const char* kModeKey = "window/mode";
constexpr const char* kLegendsKey = "keys/legends";
constexpr const char* kLegendsFallbackKey = "keys/lastLayoutChosen";
constexpr int kModesShown = 2;  // "PS3" and "PS4"

}  // namespace

WindowSettings::WindowSettings(const QString& path) {
  if (path.isEmpty())
    return;
  // Looked up before a setter's sync can create the file, and stored, so the answer holds for the
  // whole run.
  m_firstStart = !QFileInfo::exists(path);
  m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

// Defined here because the header only declares QSettings, and unique_ptr needs the complete type
// to delete it.
WindowSettings::~WindowSettings() = default;

QStringList WindowSettings::RecentFiles() const {
  if (!m_settings)
    return {};
  const QVariant value = m_settings->value(QString::fromLatin1(kRecentFilesKey));
  QStringList files;
  // A broken file may hold anything here: only non-empty texts count.
  for (const QVariant& item : value.toList()) {
    const QString file = item.toString();
    // A repeated path keeps its first, newest place. Of ten different paths in the file, the first
    // eight are returned.
    if (!file.isEmpty() && !files.contains(file) && files.size() < kRecentFilesKept)
      files << file;
  }
  if (files.isEmpty() && value.typeId() == QMetaType::QString && !value.toString().isEmpty())
    files << value.toString();  // a list of one reads back as one text
  return files;
}

void WindowSettings::AddRecentFile(const QString& path) {
  if (!m_settings)
    return;
  QStringList files = RecentFiles();
  // A path already listed moves to the front. A new one added to eight makes nine, and the loop
  // below drops the last. Paths are compared as exact text, so two spellings of one file count as
  // two entries.
  files.removeAll(path);
  files.prepend(path);
  while (files.size() > kRecentFilesKept)
    files.removeLast();
  m_settings->setValue(QString::fromLatin1(kRecentFilesKey), files);
  m_settings->sync();
}

QByteArray WindowSettings::Geometry() const {
  return m_settings ? m_settings->value(QString::fromLatin1(kGeometryKey)).toByteArray()
                    : QByteArray();
}

void WindowSettings::SetGeometry(const QByteArray& geometry) {
  if (!m_settings)
    return;
  m_settings->setValue(QString::fromLatin1(kGeometryKey), geometry);
  m_settings->sync();
}

std::optional<int> WindowSettings::Mode() const {
  if (!m_settings)
    return std::nullopt;
  bool ok = false;
  // `ok` tells a missing or non-numeric value from a stored 0, which is a valid mode.
  const int mode = m_settings->value(QString::fromLatin1(kModeKey)).toInt(&ok);
  if (!ok || mode < 0 || mode >= kModesShown)
    return std::nullopt;
  return mode;
}

// Stores any number unchecked; a 2 would be written but read back by Mode as none.
void WindowSettings::SetMode(int mode) {
  if (!m_settings)
    return;
  m_settings->setValue(QString::fromLatin1(kModeKey), mode);
  m_settings->sync();
}

QString WindowSettings::Legends() const {
  return m_settings ? m_settings->value(QString::fromLatin1(kLegendsKey)).toString() : QString();
}

void WindowSettings::SetLegends(const QString& choice) {
  if (!m_settings)
    return;
  m_settings->setValue(QString::fromLatin1(kLegendsKey), choice);
  m_settings->sync();
}

QString WindowSettings::LegendsFallback() const {
  return m_settings ? m_settings->value(QString::fromLatin1(kLegendsFallbackKey)).toString()
                    : QString();
}

void WindowSettings::SetLegendsFallback(const QString& choice) {
  if (!m_settings)
    return;
  m_settings->setValue(QString::fromLatin1(kLegendsFallbackKey), choice);
  m_settings->sync();
}

// The application name becomes the file name, so it must be set before this is called. An empty
// result, given to WindowSettings as its path, means nothing is kept.
QString DefaultSettingsPath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (folder.isEmpty())
    return {};
  return folder + QStringLiteral("/quenvar/") + QCoreApplication::applicationName() +
         QStringLiteral(".conf");
}

}  // namespace quenvar
