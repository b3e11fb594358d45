/*
 * Finds a program's data folder from its own path, read on Linux from the /proc/self/exe link:
 * /opt/x/bin/app with the name "app" gives /opt/x/share/app.
 */
#include "engine/core/install_paths.hpp"

namespace engine {

namespace fs = std::filesystem;

fs::path installed_data_dir_of(const fs::path& program, std::string_view name) {
    const fs::path bin = program.parent_path();
    if (bin.filename() != "bin") return {};
    fs::path data = bin.parent_path() / "share" / name;
    std::error_code error;
    // A failed check gives an empty path rather than an exception.
    return fs::is_directory(data, error) ? data : fs::path{};
}

fs::path installed_data_dir(std::string_view name) {
#ifdef __linux__
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) return installed_data_dir_of(program, name);
#endif
    return {};
}

}  // namespace engine
