// The start of a self-extracting archive: restores the archive appended to this program into the
// folder named by its one argument, or into the current folder.

#include "platform/zip/Zip.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    try {
        const fs::path self = fs::read_symlink("/proc/self/exe");
        const auto range = platform::zip::embeddedArchive(self);
        if (!range) {
            std::cerr << "No archive is appended to " << self << ".\n";
            return 2;
        }
        const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::current_path();
        platform::zip::extractAll(self, folder, range);
        for (const std::string& name : platform::zip::entryNames(self, range)) {
            std::cout << name << '\n';
        }
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << '\n';
        return 1;
    }
}
