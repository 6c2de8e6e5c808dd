// Writes a generated network of N sections as a scheme file, for measuring the commands.

#include <cstdlib>
#include <iostream>
#include <string>

#include "generated_network.hpp"
#include "workspace/table_set_file.hpp"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: kvilon_make_network SECTIONS OUT.sxm [KIND]\n";
        return 2;
    }
    const int sections = std::atoi(argv[1]);
    const int kind = argc > 3 ? std::atoi(argv[3]) : 0;
    if (sections < 1) return 2;
    kvilon::Workspace ws = kvilon::bench::GeneratedNetwork(sections, kind);
    kvilon::StoreCurrentValues(ws);
    return kvilon::WriteTableSet(argv[2], ws.scheme.Tables()) ? 0 : 1;
}
