/*
 * Checks the address settings in three steps. First, the defaults read with nothing stored must be
 * https addresses on one fixed domain. Next, a stored non-empty value must override its default
 * while an empty one must not. Last, WriteAddresses must store the changed fields so that a later
 * ReadAddresses returns them alongside values stored earlier.
 */
#include "settings/addresses.h"

#include "common/settingsfixture.h"

#include <QUrl>

namespace {

// Gives each test the settings store of the fixture, with Store and Stored to write and read raw
// entries.
class Addresses : public SettingsTest {};

TEST_F(Addresses, DefaultsAreSecureAddressesOnOurOwnDomainAndStoredOnesWin) {
    const TQVXAddresses defaults = ReadAddresses();
    for (const QString &web : {defaults.NewsFeed, defaults.BlogFeed, defaults.WebSite, defaults.Blog,
                               defaults.UpdateDescription, defaults.ReleaseNotes}) {
        const QUrl url(web);
        EXPECT_EQ(url.scheme(), "https") << web.toStdString();
        EXPECT_TRUE(url.host().endsWith(".quenmark.example")) << web.toStdString();
    }
    EXPECT_TRUE(defaults.SupportAddress.endsWith("@quenmark.example"));
    EXPECT_TRUE(defaults.SenderAddress.endsWith("@quenmark.example"));

    // A stored address replaces its default; an empty one does not.
    Store("Local Settings/Addresses/News Feed", "http://127.0.0.1:8080/news");
    // An empty stored value must leave the default in place.
    Store("Local Settings/Addresses/Blog Feed", "");
    const TQVXAddresses read = ReadAddresses();
    EXPECT_EQ(read.NewsFeed, "http://127.0.0.1:8080/news");
    EXPECT_EQ(read.BlogFeed, defaults.BlogFeed);

    TQVXAddresses changed = read;
    changed.MailServer = "smtp://127.0.0.1:2525";
    changed.SupportAddress = "help@example.org";
    // The changed copy is written back; the mail server must then appear under its settings key.
    ASSERT_TRUE(WriteAddresses(changed));
    EXPECT_EQ(Stored("Local Settings/Addresses/Mail Server"), "smtp://127.0.0.1:2525");
    const TQVXAddresses again = ReadAddresses();
    EXPECT_EQ(again.SupportAddress, "help@example.org");
    // A value stored earlier and carried in the copy must survive the write.
    EXPECT_EQ(again.NewsFeed, "http://127.0.0.1:8080/news");
}

} // namespace
