/*
 * Compares two version descriptions and interprets the settings around a check. compare() goes
 * from the broadest reason to the narrowest and the first match decides: empty description, older
 * date or same checksum, 4GL version, XML version. Nothing is stored between calls.
 */
#include "update/versioncheck.h"

#include "common/updatestartrule.h"
#include "update/updatenames.h"

QDate VersionCheck::releaseDate(const VersionDescription::Entries& entries)
{
    return QDate::fromString(entries.value(UpdateNames::releaseDateEntry), QStringLiteral("dd.MM.yyyy"));
}

VersionCheck::Verdict VersionCheck::compare(const VersionDescription::Entries& server,
    const VersionDescription::Entries& installed, const QString& clientA4glVersion, const QString& clientXmlVersion)
{
    Verdict verdict;
    if (server.isEmpty() || installed.isEmpty())
        return verdict;
    // A missing or non-numeric entry counts as 0. The flag is independent of the outcome, so it
    // can be set together with UpToDate.
    verdict.forced = server.value(QStringLiteral("UPDATE_REQUIRED")).toInt() != 0;

    const QDate serverDate = releaseDate(server);
    const QDate installedDate = releaseDate(installed);
    // A release without a readable date is older than any dated one.
    const bool serverEarlier
        = serverDate.isValid() ? installedDate.isValid() && serverDate < installedDate : installedDate.isValid();
    // Equal dates are not "earlier", so the checksum decides there. Two missing checksums are
    // equal too and give UpToDate.
    if (serverEarlier
        || server.value(QStringLiteral("NWT_CHECKSUM")) == installed.value(QStringLiteral("NWT_CHECKSUM")))
        verdict.outcome = Outcome::UpToDate;
    else if (QString::compare(server.value(QStringLiteral("A4GL_VERSION")), clientA4glVersion, Qt::CaseSensitive) < 0)
        verdict.outcome = Outcome::NoUpdateForA4gl;
    else if (QString::compare(server.value(QStringLiteral("XML_VERSION")), clientXmlVersion, Qt::CaseSensitive) < 0)
        verdict.outcome = Outcome::NoUpdateForXml;
    else
        verdict.outcome = Outcome::UpdateApplies;
    return verdict;
}

bool VersionCheck::checksAtProgramStart(const QString& programPath, bool hasA4glVersion)
{
    return Nwt::UpdateStartRule::checkRuns(programPath, hasA4glVersion);
}

bool VersionCheck::installsWithoutAsking(const QString& updateWithoutAsk)
{
    // Compared as a number, so "02" asks as well.
    return updateWithoutAsk.trimmed().toInt() != 2;
}
