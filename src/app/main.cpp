#include "app/serial.h"
#include "app/startupcatalogue.h"
#include "platform/appdir.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "serial") {
        if (argc < 3) return 2;
        TQVXCommandList catalogue;
        LoadStartupCatalogue(catalogue, ExecutableDirectory(argv[0]));
        return RunSerial(argv[2], catalogue);
    }
    std::printf("Quivex %s - an editor for Windows batch scripts.\n"
                "  quivex serial SCRIPT   regenerate SCRIPT into SCRIPT~\n",
                QUIVEX_VERSION);
    return 0;
}
