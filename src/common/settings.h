#pragma once
// Per-user settings: "settings.ini" (travels with the user), "settings-local.ini" (this workstation)
// and the native store. Every other part of the program reads and writes settings only here: the
// fixed keys through the named keys of `Nwt::Settings` and their typed accessors, the keys of one
// window through `FormSettings`. Groups and keys are those users' files already hold; renaming one
// would lose what users stored.
//
// Threads: every accessor opens the file for itself and nothing is cached except the field size
// factor (an atomic), so the protocol, SSH and transfer threads may read while the GUI thread writes.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <type_traits>

namespace Nwt {

enum class SettingsFile {
    User,  // settings.ini
    Local, // settings-local.ini
    Native // the platform's store (organisation "Quenda AG", application "Quenda Desktop Client")
};

// One fixed key: its file, group ("" = top level; the native store has none), name and the value it
// reads as when it is missing. T is QString, int or double; a text default is a Latin-1 literal.
template <typename T>
struct SettingKey {
    using Default = std::conditional_t<std::is_same_v<T, QString>, const char*, T>;
    SettingsFile file;
    const char* group;
    const char* key;
    Default defaultValue;
};

namespace Settings {

// settings.ini
inline constexpr SettingKey<int> mainWindowPosX { SettingsFile::User, "Quenda AG", "posX", 0 };
inline constexpr SettingKey<int> mainWindowPosY { SettingsFile::User, "Quenda AG", "posY", 0 };
// Versions of the server installation; only a settings.ini sent by the server supplies them.
inline constexpr SettingKey<QString> a4glVersion { SettingsFile::User, "", "a4gl_version", "" };
inline constexpr SettingKey<QString> xmlVersion { SettingsFile::User, "", "xml_version", "" };
inline constexpr SettingKey<QString> lastNwtUpdate { SettingsFile::User, "", "lastNWTUpdate", "" }; // dd.MM.yyyy

// settings-local.ini; read `fieldSizeFactor()`, `sshCompressionLevel()`, `tableviewRowHeight()` and
// `sshPort()` rather than these keys, they apply the rules for broken values.
inline constexpr SettingKey<double> fieldSizeFactor { SettingsFile::Local, "Quenda AG", "fieldSizeFactor", 1.1 };
inline constexpr SettingKey<int> sshCompressionLevel { SettingsFile::Local, "Quenda AG", "sshCompressionLevel", 2 };
inline constexpr SettingKey<int> sshSliderValue { SettingsFile::Local, "QUENDA AG", "sshSliderValue", 0 };
inline constexpr SettingKey<int> tableviewRowHeight { SettingsFile::Local, "", "TableviewRowHeight", -1 };
inline constexpr SettingKey<int> sshPort { SettingsFile::Local, "", "sshport", 22 };
// 1 switches SSH compression off; anything else keeps it on.
inline constexpr SettingKey<int> compression { SettingsFile::Local, "", "compression", 0 };
// 2: the editors keep UTF-8 text as it is.
inline constexpr SettingKey<int> convertText { SettingsFile::Local, "", "convertText", 0 };
inline constexpr SettingKey<QString> screenFormat { SettingsFile::Local, "", "screenFormat", "" };
inline constexpr SettingKey<QString> setDbmoney { SettingsFile::Local, "", "setDBMONEY", "" };
// 2: ask before installing an update.
inline constexpr SettingKey<int> updateWithoutAsk { SettingsFile::Local, "", "updateWithoutAsk", 0 };
// 2: the tree start menu forgets its expanded branches.
inline constexpr SettingKey<int> rememberMainMenu { SettingsFile::Local, "", "rememberMainMenu", 0 };
inline constexpr SettingKey<QString> startMenuPosition { SettingsFile::Local, "", "startMenuPosition", "tree" };
// Present and not 0: settings.ini is not kept on the server.
inline constexpr SettingKey<int> saveSettingsOnServer { SettingsFile::Local, "", "saveSettingsOnServer", 0 };
// 1 Microsoft Office, 2 Open/Libre Office; below 1 nothing was chosen yet.
inline constexpr SettingKey<int> officeStdProg { SettingsFile::Local, "", "officeStdProg", -1 };
inline constexpr SettingKey<QString> nwtInstallDir { SettingsFile::Local, "", "nwtInstallDir", "" };
inline constexpr SettingKey<QString> debugNwt { SettingsFile::Local, "", "debugNWT", "" }; // "yes" or missing
// Hosts and networks whose programs open windows without a question; "*" lets everyone in.
inline constexpr SettingKey<QString> allowedHosts { SettingsFile::Local, "", "allowedHosts", "" };
// The hosts the user answered "Allow always" for, as addresses.
inline constexpr SettingKey<QString> allowedProgramHosts { SettingsFile::Local, "", "allowedProgramHosts", "" };
// Where releases are published; empty: the maker's server.
inline constexpr SettingKey<QString> updateServer { SettingsFile::Local, "", "updateServer", "" };
// Folder on the customer's server whose update files are fetched over SFTP before the maker's
// server is asked.
inline constexpr SettingKey<QString> updateFolder { SettingsFile::Local, "", "updateFolder", "/opt/quenda/ECHT/nwt/" };
// PEM public key that signs update packages; empty: the key the program ships with.
inline constexpr SettingKey<QString> updatePublicKey { SettingsFile::Local, "", "updatePublicKey", "" };
// Addresses of the maker's documentation page and message service, and the remote-support
// program; empty: the defaults of the help menu.
inline constexpr SettingKey<QString> documentationAddress { SettingsFile::Local, "", "documentationAddress", "" };
inline constexpr SettingKey<QString> messageServiceAddress { SettingsFile::Local, "", "messageServiceAddress", "" };
inline constexpr SettingKey<QString> remoteSupportProgram { SettingsFile::Local, "", "remoteSupportProgram", "" };
// The demo account of an installation: logging in with the keyword as user and password reaches
// this host and account instead. Empty unless the installation configures it.
inline constexpr SettingKey<QString> demoKeyword { SettingsFile::Local, "Demo", "keyword", "" };
inline constexpr SettingKey<QString> demoHost { SettingsFile::Local, "Demo", "host", "" };
inline constexpr SettingKey<QString> demoUser { SettingsFile::Local, "Demo", "user", "" };
inline constexpr SettingKey<QString> demoPassword { SettingsFile::Local, "Demo", "password", "" };

// Native store
inline constexpr SettingKey<QString> font { SettingsFile::Native, "", "font", "" }; // QFont::toString()
inline constexpr SettingKey<QString> loginServer { SettingsFile::Native, "", "server", "" };
inline constexpr SettingKey<QString> loginUser { SettingsFile::Native, "", "user", "" };
inline constexpr SettingKey<QString> loginApplication { SettingsFile::Native, "", "application", "" };
inline constexpr SettingKey<QString> loginMethod { SettingsFile::Native, "", "checked", "" }; // proxy, telnet, ssh
inline constexpr SettingKey<QString> savePassword { SettingsFile::Native, "", "save", "" };      // "yes" or "no"
// The user's e-mail address, sent with a message to the maker's support.
inline constexpr SettingKey<QString> supportEmail { SettingsFile::Native, "", "general/email", "" };
// Always stored empty: the password itself lives in the desktop's secret store.
inline constexpr SettingKey<QString> loginPassword { SettingsFile::Native, "", "password", "" };

// Window id of the text editor's geometry (see FormSettings).
inline constexpr const char* editorWindowId = "QUENDA-Editor";

} // namespace Settings

// Typed accessors. `storedSetting` is empty when the key is missing; a number that does not parse
// counts as missing, and so does "-1" in settings-local.ini, which has always stood for "missing"
// there. `setting` gives the stored value or the key's default.
std::optional<QString> storedSetting(const SettingKey<QString>& key);
std::optional<int> storedSetting(const SettingKey<int>& key);
std::optional<double> storedSetting(const SettingKey<double>& key);
QString setting(const SettingKey<QString>& key);
int setting(const SettingKey<int>& key);
double setting(const SettingKey<double>& key);
void setSetting(const SettingKey<QString>& key, const QString& value);
void setSetting(const SettingKey<int>& key, int value);
void setSetting(const SettingKey<double>& key, double value); // up to six significant digits
void removeStoredSetting(SettingsFile file, const char* group, const char* key);
template <typename T>
void removeSetting(const SettingKey<T>& key)
{
    removeStoredSetting(key.file, key.group, key.key);
}

// Keys of the dashboard entries, each followed by "|".
QString dashboardEntries();
// Whether the user subscribed the dashboard tile of this activity (group "Dashboard", "1" or missing).
bool dashboardSubscribed(const QString& activity);
void setDashboardSubscribed(const QString& activity, bool subscribed);

double fieldSizeFactor(); // 1.1 when missing or not above 0; cached process-wide
void setFieldSizeFactor(double factor);
int sshCompressionLevel(); // 2 when below 1
void setSshCompressionLevel(int level);
int tableviewRowHeight(); // -1 when missing
void setTableviewRowHeight(int height);
int sshPort(); // the stored port when it is one, else 22

// Settings folder, ending in "/". Tests and the demo may redirect it with NWT_SETTINGS_DIR.
QString settingsFolder();
QString settingsFilePath();      // settings.ini
QString localSettingsFilePath(); // settings-local.ini

// The untyped layer below the typed accessors. Outside common/ only tests use it, to check what
// lands in the files.
QString readSetting(const QString& group, const QString& key);
QString readSetting(const QString& group, const QString& key, const QString& defaultValue);
QByteArray readSettingBytes(const QString& group, const QString& key);
void writeSetting(const QString& group, const QString& key, const QString& value);
void writeSettingBytes(const QString& group, const QString& key, const QByteArray& value);
void removeSetting(const QString& group, const QString& key);
QString settingKeys(const QString& group);
void removeSettingsContaining(const QString& group, const QString& text);
// Empties settings.ini: every saved form, window, table and menu state.
void clearUserSettings();

QString readLocalSetting(const QString& group, const QString& key); // "-1" when missing
void writeLocalSetting(const QString& group, const QString& key, const QString& value);
void removeLocalSetting(const QString& group, const QString& key);

QString readNativeSetting(const QString& key);
void writeNativeSetting(const QString& key, const QString& value);

} // namespace Nwt
