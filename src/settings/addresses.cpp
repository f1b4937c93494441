/*
 * Maps each field of TQVXAddresses to a stored key through a table of member pointers, so reading
 * and writing walk the same entries in the same order. Defaults supplies the built-in values,
 * ReadAddresses lays stored non-empty values over them, and WriteAddresses stores every field.
 */
#include "settings/addresses.h"

#include "settings/settingsstore.h"

#include <array>
#include <utility>

namespace {

using Field = QString TQVXAddresses::*;

// The stored key of each address, in the order an administrator reads them.
const std::array<std::pair<const char *, Field>, 9> &Keys() {
    // Each entry pairs a key with a member pointer, and addresses.*field reaches that member of
    // any TQVXAddresses. A new field needs one entry here, with the array size raised to match.
    static const std::array<std::pair<const char *, Field>, 9> keys = {{
        {"News Feed", &TQVXAddresses::NewsFeed},
        {"Blog Feed", &TQVXAddresses::BlogFeed},
        {"Web Site", &TQVXAddresses::WebSite},
        {"Blog", &TQVXAddresses::Blog},
        {"Update Description", &TQVXAddresses::UpdateDescription},
        {"Release Notes", &TQVXAddresses::ReleaseNotes},
        {"Mail Server", &TQVXAddresses::MailServer},
        {"Support Address", &TQVXAddresses::SupportAddress},
        {"Sender Address", &TQVXAddresses::SenderAddress},
    }};
    return keys;
}

} // namespace

TQVXAddresses TQVXAddresses::Defaults() {
    const QString site = QStringLiteral("https://quivex.quenmark.example");
    // The feed, page and update addresses are built on one site root.
    return {
        .NewsFeed = site + QStringLiteral("/category/recent-news/feed/"),
        .BlogFeed = QStringLiteral("https://blog.quenmark.example/feeds/posts/default?alt=rss"),
        .WebSite = site + QStringLiteral("/"),
        .Blog = QStringLiteral("https://blog.quenmark.example/"),
        .UpdateDescription = site + QStringLiteral("/auto-update/quivex/version.details"),
        .ReleaseNotes = site + QStringLiteral("/auto-update/quivex/version.description"),
        .MailServer = QStringLiteral("smtp://mail.quenmark.example:25"),
        .SupportAddress = QStringLiteral("support@quenmark.example"),
        .SenderAddress = QStringLiteral("bugreport@quenmark.example"),
    };
}

TQVXAddresses ReadAddresses() {
    const auto settings = OpenQuivexSettings();
    settings->beginGroup(QLatin1String(AddressesGroup));
    TQVXAddresses addresses = TQVXAddresses::Defaults();
    for (const auto &[key, field] : Keys()) {
        // A missing key and a blank value both keep the default, and whitespace around a stored
        // value is trimmed.
        const QString stored = ReadSettingText(*settings, QLatin1String(key)).value_or(QString()).trimmed();
        if (!stored.isEmpty()) addresses.*field = stored;
    }
    return addresses;
}

bool WriteAddresses(const TQVXAddresses &addresses) {
    const auto settings = OpenQuivexSettings();
    settings->beginGroup(QLatin1String(AddressesGroup));
    // Every field is written, defaults included, so the store afterwards holds all the keys.
    for (const auto &[key, field] : Keys())
        settings->setValue(QLatin1String(key), addresses.*field);
    settings->endGroup();
    // The store is flushed before its status is checked, so a failed write shows in the result.
    settings->sync();
    return settings->status() == QSettings::NoError;
}
