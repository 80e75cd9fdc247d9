#include "settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <atomic>
#include <mutex>

namespace Nwt {

namespace {

// One object per access, as the files may be changed by the server (settings.ini) or another
// instance at any time; nothing is cached except the field size factor.
QString groupedKey(const QString& group, const QString& key)
{
    return group.isEmpty() ? key : group + QLatin1Char('/') + key;
}

std::atomic<double> cachedFieldSizeFactor { 0.0 };

} // namespace

QString settingsFolder()
{
    QString base = qEnvironmentVariable("NWT_SETTINGS_DIR");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/.nwt");
    QDir().mkpath(base);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

QString settingsFilePath() { return settingsFolder() + QStringLiteral("settings.ini"); }
QString localSettingsFilePath() { return settingsFolder() + QStringLiteral("settings-local.ini"); }

QString readSetting(const QString& group, const QString& key)
{
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    return s.value(groupedKey(group, key)).toString();
}

QString readSetting(const QString& group, const QString& key, const QString& defaultValue)
{
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    return s.value(groupedKey(group, key), defaultValue).toString();
}

QByteArray readSettingBytes(const QString& group, const QString& key)
{
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    return s.value(groupedKey(group, key)).toByteArray();
}

void writeSetting(const QString& group, const QString& key, const QString& value)
{
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    s.setValue(groupedKey(group, key), value);
}

void writeSettingBytes(const QString& group, const QString& key, const QByteArray& value)
{
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    s.setValue(groupedKey(group, key), value);
}

void removeSetting(const QString& group, const QString& key)
{
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    s.remove(groupedKey(group, key));
}

QString settingKeys(const QString& group)
{
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    if (!group.isEmpty())
        s.beginGroup(group);
    QString result;
    for (const QString& key : s.allKeys())
        result += key + QLatin1Char('|');
    return result;
}

void removeSettingsContaining(const QString& group, const QString& text)
{
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    if (!group.isEmpty())
        s.beginGroup(group);
    for (const QString& key : s.allKeys()) {
        if (key.contains(text, Qt::CaseSensitive))
            s.remove(key);
    }
}

QString readLocalSetting(const QString& group, const QString& key)
{
    QSettings s(localSettingsFilePath(), QSettings::IniFormat);
    return s.value(groupedKey(group, key), QStringLiteral("-1")).toString();
}

void writeLocalSetting(const QString& group, const QString& key, const QString& value)
{
    QSettings s(localSettingsFilePath(), QSettings::IniFormat);
    s.setValue(groupedKey(group, key), value);
}

void removeLocalSetting(const QString& group, const QString& key)
{
    QSettings s(localSettingsFilePath(), QSettings::IniFormat);
    s.remove(groupedKey(group, key));
}

double fieldSizeFactor()
{
    double cached = cachedFieldSizeFactor.load();
    if (cached > 0)
        return cached;
    bool ok = false;
    double value = readLocalSetting(QStringLiteral("Quenda AG"), QStringLiteral("fieldSizeFactor")).toDouble(&ok);
    if (!ok || value <= 0)
        value = 1.1;
    cachedFieldSizeFactor.store(value);
    return value;
}

void setFieldSizeFactor(double factor)
{
    writeLocalSetting(QStringLiteral("Quenda AG"), QStringLiteral("fieldSizeFactor"), QString::number(factor, 'g', 6));
    cachedFieldSizeFactor.store(factor > 0 ? factor : 1.1);
}

int sshCompressionLevel()
{
    int level = readLocalSetting(QStringLiteral("Quenda AG"), QStringLiteral("sshCompressionLevel")).toInt();
    return level < 1 ? 2 : level;
}

void setSshCompressionLevel(int level)
{
    writeLocalSetting(QStringLiteral("Quenda AG"), QStringLiteral("sshCompressionLevel"), QString::number(level));
}

int tableviewRowHeight()
{
    return readLocalSetting(QString(), QStringLiteral("TableviewRowHeight")).toInt();
}

void setTableviewRowHeight(int height)
{
    writeLocalSetting(QString(), QStringLiteral("TableviewRowHeight"), QString::number(height));
}

QString readNativeSetting(const QString& key)
{
    QSettings s(QStringLiteral("Quenda AG"), QStringLiteral("Quenda Desktop Client"));
    return s.value(key).toString();
}

void writeNativeSetting(const QString& key, const QString& value)
{
    QSettings s(QStringLiteral("Quenda AG"), QStringLiteral("Quenda Desktop Client"));
    s.setValue(key, value);
}

} // namespace Nwt
