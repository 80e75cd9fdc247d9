/*
 * Maps named settings onto three QSettings stores: two ini files in one folder and the platform's
 * native store. The typed `storedSetting` overloads tell a missing value from a stored one, and
 * the numeric ones parse what the text overload returns, so the rules for a file live in one
 * place. `setting` adds the key's default, and functions such as `sshPort()` put range checks on
 * top of that. Writers turn numbers into text and pass through the same switch over the file. A
 * QSettings object here lives for one call and its destructor writes changes out, so the functions
 * need no order among themselves.
 */
#include "settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>
#include <atomic>
#include <mutex>

namespace Nwt {

namespace {

// One object per access, as the files may be changed by the server (settings.ini) or another
// instance at any time; nothing is cached except the field size factor.
QString groupedKey(const QString& group, const QString& key)
{
    // "/" is QSettings' own group separator: group "Dashboard" and key "x" give "Dashboard/x". An
    // empty group must not leave a leading slash, hence the bare key for top-level entries.
    return group.isEmpty() ? key : group + QLatin1Char('/') + key;
}

// 0 means that nothing has been loaded yet. It can serve as the marker because both places that
// store a factor replace zero and negative values by the default first.
std::atomic<double> cachedFieldSizeFactor { 0.0 };

} // namespace

QString settingsFolder()
{
    QString base = qEnvironmentVariable("NWT_SETTINGS_DIR");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/.nwt");
    QDir().mkpath(base);
    // The two path functions append the file name directly, so the slash has to be there, also
    // when the folder comes from the environment variable.
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

QString settingsFilePath() { return settingsFolder() + QStringLiteral("settings.ini"); }
QString localSettingsFilePath() { return settingsFolder() + QStringLiteral("settings-local.ini"); }

// A hand-written value with commas and no quotes ("a, b") comes back from the ini reader as a
// list, whose toString() is empty: read as text, it is the list joined again, not nothing.
static QString textOf(const QVariant& value)
{
    // The reader drops the blanks around the commas, so an unquoted "a,b" becomes the list "a",
    // "b" and comes back as "a, b"; the original spacing is not kept.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// A missing key and a stored empty text both come back empty here. Callers that must tell them
// apart use `storedSetting`.
QString readSetting(const QString& group, const QString& key)
{
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    return textOf(s.value(groupedKey(group, key)));
}

QString readSetting(const QString& group, const QString& key, const QString& defaultValue)
{
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    return textOf(s.value(groupedKey(group, key), defaultValue));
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

void clearUserSettings()
{
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    s.clear();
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
    // `allKeys()` returns a list of its own, so removing entries during the loop does not disturb
    // it. Inside an open group the keys are relative, so the text is compared with the key without
    // the group's name.
    for (const QString& key : s.allKeys()) {
        if (key.contains(text, Qt::CaseSensitive))
            s.remove(key);
    }
}

QString readLocalSetting(const QString& group, const QString& key)
{
    QSettings s(localSettingsFilePath(), QSettings::IniFormat);
    return textOf(s.value(groupedKey(group, key), QStringLiteral("-1")));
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

namespace {

QString groupOf(const char* group) { return QString::fromLatin1(group); }
QString keyOf(const char* key) { return QString::fromLatin1(key); }

// The native store gets no group argument. A key such as "general/email" carries its group in its
// own name.
QString nativeKey(const char* key) { return QString::fromLatin1(key); }

} // namespace

std::optional<QString> storedSetting(const SettingKey<QString>& key)
{
    // User and native values count as missing when the QVariant is invalid, so a stored empty text
    // is still returned as a value. The local file goes through `readLocalSetting`, where "-1" is
    // the sign for missing.
    switch (key.file) {
    case SettingsFile::User: {
        QSettings s(settingsFilePath(), QSettings::IniFormat);
        const QVariant value = s.value(groupedKey(groupOf(key.group), keyOf(key.key)));
        return value.isValid() ? std::optional<QString>(textOf(value)) : std::nullopt;
    }
    case SettingsFile::Local: {
        const QString value = readLocalSetting(groupOf(key.group), keyOf(key.key));
        return value == QLatin1String("-1") ? std::nullopt : std::optional<QString>(value);
    }
    case SettingsFile::Native: {
        QSettings s(QStringLiteral("Quenda AG"), QStringLiteral("Quenda Desktop Client"));
        const QVariant value = s.value(nativeKey(key.key));
        return value.isValid() ? std::optional<QString>(textOf(value)) : std::nullopt;
    }
    }
    return std::nullopt;
}

std::optional<int> storedSetting(const SettingKey<int>& key)
{
    // The empty default is just a filler for the struct: the text overload never looks at it.
    // Going through that overload gives numbers the same file rules and list handling as texts.
    const std::optional<QString> text = storedSetting(SettingKey<QString> { key.file, key.group, key.key, "" });
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int value = text->trimmed().toInt(&ok);
    // The text overload has already dropped an exact "-1"; this check also catches spellings that
    // become -1 after trimming or parsing, such as " -1". In the other two files -1 is an ordinary
    // number.
    if (!ok || (key.file == SettingsFile::Local && value == -1))
        return std::nullopt;
    return value;
}

std::optional<double> storedSetting(const SettingKey<double>& key)
{
    const std::optional<QString> text = storedSetting(SettingKey<QString> { key.file, key.group, key.key, "" });
    if (!text)
        return std::nullopt;
    bool ok = false;
    // The parser expects a decimal point. An unquoted 1,1 in the file is read as a list, joined to
    // "1, 1", fails to parse and so counts as missing.
    const double value = text->trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString setting(const SettingKey<QString>& key)
{
    return storedSetting(key).value_or(QString::fromLatin1(key.defaultValue));
}

int setting(const SettingKey<int>& key) { return storedSetting(key).value_or(key.defaultValue); }

double setting(const SettingKey<double>& key) { return storedSetting(key).value_or(key.defaultValue); }

void setSetting(const SettingKey<QString>& key, const QString& value)
{
    switch (key.file) {
    case SettingsFile::User:
        writeSetting(groupOf(key.group), keyOf(key.key), value);
        break;
    case SettingsFile::Local:
        writeLocalSetting(groupOf(key.group), keyOf(key.key), value);
        break;
    case SettingsFile::Native:
        writeNativeSetting(nativeKey(key.key), value);
        break;
    }
}

void setSetting(const SettingKey<int>& key, int value)
{
    // Writing -1 to the local file makes the key read as missing afterwards, so `setting` then
    // returns the key's default.
    setSetting(SettingKey<QString> { key.file, key.group, key.key, "" }, QString::number(value));
}

void setSetting(const SettingKey<double>& key, double value)
{
    // Six significant digits: 1.23456789 is stored as "1.23457".
    setSetting(SettingKey<QString> { key.file, key.group, key.key, "" }, QString::number(value, 'g', 6));
}

void removeStoredSetting(SettingsFile file, const char* group, const char* key)
{
    switch (file) {
    case SettingsFile::User:
        removeSetting(groupOf(group), keyOf(key));
        break;
    case SettingsFile::Local:
        removeLocalSetting(groupOf(group), keyOf(key));
        break;
    case SettingsFile::Native: {
        QSettings s(QStringLiteral("Quenda AG"), QStringLiteral("Quenda Desktop Client"));
        s.remove(nativeKey(key));
        break;
    }
    }
}

QString dashboardEntries() { return settingKeys(QStringLiteral("Dashboard")); }

bool dashboardSubscribed(const QString& activity)
{
    return readSetting(QStringLiteral("Dashboard"), activity).toInt() != 0;
}

void setDashboardSubscribed(const QString& activity, bool subscribed)
{
    // Unsubscribing removes the key instead of writing "0", because `dashboardEntries()` lists
    // keys without looking at their values.
    if (subscribed)
        writeSetting(QStringLiteral("Dashboard"), activity, QStringLiteral("1"));
    else
        removeSetting(QStringLiteral("Dashboard"), activity);
}

double fieldSizeFactor()
{
    // No lock is needed: threads that find 0 at the same time each read the file and store what
    // they found. Once the cache is filled, a change made to the file by another process stays
    // unseen until `setFieldSizeFactor` runs here or the program restarts.
    double cached = cachedFieldSizeFactor.load();
    if (cached > 0)
        return cached;
    double value = setting(Settings::fieldSizeFactor);
    if (value <= 0)
        value = Settings::fieldSizeFactor.defaultValue;
    cachedFieldSizeFactor.store(value);
    return value;
}

void setFieldSizeFactor(double factor)
{
    setSetting(Settings::fieldSizeFactor, factor);
    // The cache gets the corrected factor, the file the given one. After a call with 0 the file
    // holds "0", yet both the cache and a later fresh read give 1.1.
    cachedFieldSizeFactor.store(factor > 0 ? factor : Settings::fieldSizeFactor.defaultValue);
}

int sshCompressionLevel()
{
    const int level = setting(Settings::sshCompressionLevel);
    return level < 1 ? Settings::sshCompressionLevel.defaultValue : level;
}

void setSshCompressionLevel(int level) { setSetting(Settings::sshCompressionLevel, level); }

int tableviewRowHeight() { return setting(Settings::tableviewRowHeight); }

void setTableviewRowHeight(int height) { setSetting(Settings::tableviewRowHeight, height); }

int sshPort()
{
    const int port = setting(Settings::sshPort);
    // 65535 is the highest TCP port. A stored 0 or 70000 therefore gives 22.
    return port > 0 && port < 65536 ? port : Settings::sshPort.defaultValue;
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
