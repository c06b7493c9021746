#pragma once
/// The starting coin balance is shipped as a cipher text made under the build's cipher salt.
/// A build whose salt differs would start normally and then fail every coin read, so the
/// salt is checked once at start.

namespace game {

/// Throws std::runtime_error, naming assets/settings.json and its field "cipherSalt", when
/// Constant::MyStatics::DefualtCoin does not decrypt to "10" under the configured salt and the
/// empty passphrase.
void checkCipherSalt();

}  // namespace game
