#pragma once
/// Where an installed program finds its read-only data: a program installed as `PREFIX/bin/X`
/// keeps it in `PREFIX/share/NAME`, whatever PREFIX the installer chose, so an install can be
/// moved or put anywhere. A program run from its build tree has no such folder.

#include <filesystem>
#include <string_view>

namespace engine {

/// `PREFIX/share/name` for the running program at `PREFIX/bin/...`, when that folder exists;
/// empty otherwise (a build tree, or a platform that cannot say where the program is).
std::filesystem::path installed_data_dir(std::string_view name);

/// The folder beside `program` (a program's path) that `installed_data_dir` would give.
std::filesystem::path installed_data_dir_of(const std::filesystem::path& program, std::string_view name);

}  // namespace engine
