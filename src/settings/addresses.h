#pragma once
// Every address Quivex contacts or shows, kept with the local settings so that
// administrators can redirect them and tests can point them at loopback servers.

#include <QString>

inline constexpr const char *AddressesGroup = "Local Settings/Addresses";

struct TQVXAddresses {
    QString NewsFeed;
    QString BlogFeed;
    QString WebSite;
    QString Blog;
    QString UpdateDescription;
    QString ReleaseNotes;
    // "smtp://host:port"; the report mailbox's server.
    QString MailServer;
    QString SupportAddress;
    QString SenderAddress;

    // The built-in addresses on the product's own domain.
    static TQVXAddresses Defaults();
};

// Each stored address, or its default where none is stored or the stored one is empty.
TQVXAddresses ReadAddresses();
// False when the store could not be written.
bool WriteAddresses(const TQVXAddresses &addresses);
