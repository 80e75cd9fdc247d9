#pragma once
// Addresses on the maker's update server. The server is the local setting "updateServer"
// (for example "https://update.example.com" or "http://10.0.0.5:8080"); https is used where the
// address says so. Thread-safe.
#include <QString>
#include <QUrl>

class UpdateServer {
public:
    static QString defaultAddress();
    static QString address();
    // Example: address "https://a.example" and "nwtupdate.xml" ->
    // "https://a.example/wp-content/uploads/downloads/autoupdate/nwtupdate.xml".
    static QUrl fileUrl(const QString& fileName);
    // Packages live one folder deeper: ".../autoupdate/binaries/NWTUpdateWin.zip".
    static QUrl packageUrl(const QString& fileName);
};
