#pragma once
// Per-user settings: "settings.ini" (travels with the user), "settings-local.ini" (this workstation)
// and the native store. Every other part of the program reads and writes settings only here.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Nwt {

// Settings folder, ending in "/". Tests and the demo may redirect it with NWT_SETTINGS_DIR.
QString settingsFolder();
QString settingsFilePath();      // settings.ini
QString localSettingsFilePath(); // settings-local.ini

QString readSetting(const QString& group, const QString& key);
QString readSetting(const QString& group, const QString& key, const QString& defaultValue);
QByteArray readSettingBytes(const QString& group, const QString& key);
void writeSetting(const QString& group, const QString& key, const QString& value);
void writeSettingBytes(const QString& group, const QString& key, const QByteArray& value);
void removeSetting(const QString& group, const QString& key);
QString settingKeys(const QString& group);
void removeSettingsContaining(const QString& group, const QString& text);

QString readLocalSetting(const QString& group, const QString& key); // "-1" when missing
void writeLocalSetting(const QString& group, const QString& key, const QString& value);
void removeLocalSetting(const QString& group, const QString& key);

double fieldSizeFactor();
void setFieldSizeFactor(double factor);
int sshCompressionLevel();
void setSshCompressionLevel(int level);
int tableviewRowHeight();
void setTableviewRowHeight(int height);

// Native store (organisation "Quenda AG", application "Quenda Desktop Client").
QString readNativeSetting(const QString& key);
void writeNativeSetting(const QString& key, const QString& value);

} // namespace Nwt
