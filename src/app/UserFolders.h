/*
 * Lookup of the program's per-user data folder, created on demand.
 */
#pragma once
#include <string>
namespace lumbrix {
std::string GetAppDataFolder(const std::string& name);
}
