// The service's secrets: random tokens and transfer codes, the hashes they are stored as, and base64.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dogbed::cloud {

// Makes libsodium ready; every other function here needs it. Throws when the system has no randomness.
void InitSecrets();

// A new random account id: 32 lower-case hex digits.
std::string NewAccountId();
// A new bearer token: 32 random bytes in URL-safe base64 without padding (43 characters).
std::string NewToken();
// A new transfer code, XXXX-XXXX-XXXX-XXXX in the 32 letters and digits that cannot be mistaken for
// each other (no I, L, O or U): 80 random bits.
std::string NewTransferCode();
// A code as a player typed it, made canonical: case and the spaces around it do not matter, and the letters
// O, I and L read as the digits 0, 1 and 1 they look like. Nothing when it is not a transfer code.
std::optional<std::string> CanonicalTransferCode(std::string_view typed);

// What a token or a transfer code is stored as: its BLAKE2b hash, in hex. The secrets themselves have
// enough randomness that no salt or slow hash is needed.
std::string SecretHash(std::string_view secret);
// Compares two hashes without telling by its time where they differ.
bool SameHash(std::string_view a, std::string_view b);

std::string ToBase64(std::string_view bytes);
// Standard base64 with padding, as JSON clients send it; nothing when the text is not that.
std::optional<std::string> FromBase64(std::string_view text);

}  // namespace dogbed::cloud
