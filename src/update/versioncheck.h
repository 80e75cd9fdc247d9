#pragma once
// The rules that decide whether a fetched release replaces the installed one, and when a check
// runs and asks. Shared by the check inside NWT and by the `update` program; pure and thread-safe.
#include "update/versiondescription.h"

#include <QDate>
#include <QString>

class VersionCheck {
public:
    enum class Outcome {
        NoDescription, // a description is empty (missing, unreadable or without entries)
        UpToDate, // the server's release is older or the same build
        NoUpdateForA4gl, // the release needs a newer 4GL runtime than the client's
        NoUpdateForXml, // the release needs a newer protocol than the client's
        UpdateApplies,
    };
    struct Verdict {
        Outcome outcome = Outcome::NoDescription;
        bool forced = false; // the server says "UPDATE_REQUIRED"
    };

    // Example: server {NWT_RELEASE_DATE "02.03.2024", NWT_CHECKSUM "b"}, installed
    // {NWT_RELEASE_DATE "01.03.2024", NWT_CHECKSUM "a"}, client "" and "" -> UpdateApplies.
    // Versions compare as text by character codes: "10" sorts before "9".
    static Verdict compare(const VersionDescription::Entries& server, const VersionDescription::Entries& installed,
        const QString& clientA4glVersion, const QString& clientXmlVersion);
    // A release date "dd.MM.yyyy"; invalid when missing or malformed.
    static QDate releaseDate(const VersionDescription::Entries& entries);
    // The check at a program's start runs only outside a backup installation and when the
    // client knows its 4GL version (a stored empty value counts): step 2 of the one rule,
    // Nwt::UpdateStartRule (common/updatestartrule.h).
    static bool checksAtProgramStart(const QString& programPath, bool hasA4glVersion);
    // Local setting "updateWithoutAsk": "2" asks first, anything else (missing too) installs.
    static bool installsWithoutAsking(const QString& updateWithoutAsk);
};
