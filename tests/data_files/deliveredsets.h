#pragma once
// The command-set files delivered in data/Language, loaded the way start-up loads them.

#include "catalogue/commandlist.h"

#include <string>

inline std::string DeliveredSetPath(const std::string &fileName) {
    return std::string(QUIVEX_SOURCE_DATA) + "/Language/" + fileName;
}

// Reads the header first, since loading relies on the format version it fills in.
inline TQVXCommandListFile LoadDeliveredSet(TQVXCommandList &list, const std::string &fileName) {
    TQVXCommandListFile header;
    header.ReadHeader(DeliveredSetPath(fileName));
    list.LoadFromFile(header);
    return header;
}

// The standard set and the network set together, in that order, loaded once.
inline const TQVXCommandList &DeliveredCatalogue() {
    static const TQVXCommandList *catalogue = [] {
        auto *list = new TQVXCommandList;
        LoadDeliveredSet(*list, "Commands.xml");
        LoadDeliveredSet(*list, "Network.xml");
        return list;
    }();
    return *catalogue;
}
