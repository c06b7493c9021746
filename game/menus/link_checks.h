#pragma once
/// Checks on addresses that come from data before the platform is asked to open them.

#include <string>
#include <string_view>

namespace game {

/// A store package id: one or more of [A-Za-z0-9_.].
bool isPackageId(std::string_view id);
/// An https:// address with something after the scheme (any case of the scheme).
bool isHttpsUrl(std::string_view url);
/// "market://details?id=" followed by the id; empty when the id is not a package id.
std::string marketLink(std::string_view packageId);

}  // namespace game
